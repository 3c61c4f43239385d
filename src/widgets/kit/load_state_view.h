#pragma once
// The four states of a list or a record on its way: loading (a progress
// ring), a failed load (icon, message, "Повторить"), nothing to show (the
// screen's empty view) and the content (the screen's own widget). Exactly one
// shows at a time; a screen gives the views it needs and says the state.

#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace torvan {
struct LoadStatus;
}

namespace torvan::kit {

class Button;
class IconView;
class Label;
class ProgressRing;

// The failure look: a centred icon, the message in bold and "Повторить".
class ErrorView : public QWidget {
    Q_OBJECT
public:
    explicit ErrorView(const QString& icon, const QString& message = {}, QWidget* parent = nullptr);

    void setMessage(const QString& message);
    QString message() const;
    Label* messageLabel() const { return _message; }
    Button* retryButton() const { return _retry; }

signals:
    void retryRequested();

private:
    IconView* _icon;
    Label* _message;
    Button* _retry;
};

class LoadStateView : public QWidget {
    Q_OBJECT
public:
    enum class State { Loading, Error, Empty, Content };

    explicit LoadStateView(QWidget* parent = nullptr);

    // The loading view is a ring of `diameter`: centred in the view's space,
    // or, with `gapAbove`, at the top below that gap. Default: 36, centred.
    void setLoadingRing(int diameter, std::optional<int> gapAbove = std::nullopt);
    // Views of the states; one given replaces (and deletes) the one before.
    // The default error view is an ErrorView; a view given for it may hold one,
    // whose message and "Повторить" the view then drives.
    void setErrorView(QWidget* view);
    void setEmptyView(QWidget* view);
    void setContent(QWidget* content);
    // False (the default): a view keeps its own height at the top and the
    // empty view takes the spare height. True: the shown view takes all of it.
    void setFillsSpace(bool fills);

    State state() const { return _state; }
    void setState(State state);
    void showLoading() { setState(State::Loading); }
    void showEmpty() { setState(State::Empty); }
    void showContent() { setState(State::Content); }
    void showError(const QString& message);
    QString errorMessage() const { return _errorMessage; }
    // A list of `status`: the ring while a load runs and nothing is held, the
    // failure while nothing is held, the empty view, else the content (a
    // failed reload keeps the list on show).
    void showList(const LoadStatus& status, bool empty);

    QWidget* view(State state) const;
    ProgressRing* progressRing() const { return _ring; }
    // The ErrorView of the error view; null when the view given has none.
    ErrorView* errorView() const { return _errorView; }

signals:
    // "Повторить" was pressed.
    void retryRequested();

private:
    void _place(State state, QWidget* view);
    void _apply();

    QVBoxLayout* _layout;
    QWidget* _views[4] = {};
    ProgressRing* _ring = nullptr;
    ErrorView* _errorView = nullptr;
    State _state = State::Loading;
    QString _errorMessage;
    bool _fills = false;
};

}  // namespace torvan::kit
