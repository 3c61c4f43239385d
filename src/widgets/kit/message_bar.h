#pragma once
// Transient message bars at the bottom of a top-level window. One host per
// window holds the bar on show and a queue:
// - replace mode hides the bar on show at once and shows the new text
//   (common::showAppMessage: error colour or dark grey, white text);
// - queued mode adds a plain bar that waits until the bar on show has gone.
// A bar is a small frameless tool window over the window's bottom edge, so it
// also shows above an open dialog (it then belongs to that dialog, which keeps
// its action button usable).

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <deque>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QTimer;

namespace torvan::kit {

struct Message {
    QString text;
    std::optional<QColor> background;  // none: the ordinary bar colours
    std::optional<QColor> foreground;
    QString actionLabel;  // empty: no action button
    std::function<void()> action;
    int durationMs = -1;  // -1: the default display time
};

class MessageBar : public QWidget {
    Q_OBJECT
public:
    MessageBar(const Message& message, QWidget* parent);

    QString text() const;
    QColor background() const { return _background; }
    QColor foreground() const { return _foreground; }
    QPushButton* actionButton() const { return _action; }

signals:
    void actionTriggered();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor _background, _foreground;
    QLabel* _label;
    QPushButton* _action = nullptr;
};

class MessageBarHost : public QObject {
    Q_OBJECT
public:
    // The host of the top-level window that holds `widget` (a dialog's owner
    // window for a widget inside a dialog); created on first use.
    static MessageBarHost* of(QWidget* widget);

    explicit MessageBarHost(QWidget* window);
    ~MessageBarHost() override;

    QWidget* window() const { return _window; }

    // Hides the bar on show at once and shows `message` now.
    void showReplacing(Message message);
    // Shows `message` after the bar on show (and those queued before it) have gone.
    void enqueue(Message message);
    void hideCurrent();
    // Hides the bar on show and drops the queue.
    void clear();

    MessageBar* currentBar() const { return _currentBar(); }
    int queuedCount() const { return int(_queue.size()); }

    // Display time of bars without their own (4 s); tests shorten it.
    static void setDefaultDuration(int milliseconds);
    static int defaultDuration();

signals:
    void shown(const QString& text);
    void hidden(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showNow(Message message);
    void showNext();
    void place(MessageBar* bar) const;
    void retire(MessageBar* bar);

    QPointer<QWidget> _window;
    // Held as a QWidget: while a bar is being destroyed its events may still
    // reach us, and a MessageBar pointer to it would be a bad downcast.
    MessageBar* _currentBar() const;
    QPointer<QWidget> _current;
    std::deque<Message> _queue;
    QTimer* _timer;
};

// common::showAppMessage's bar: replaces the bar on show; the theme's error
// colour when `error`, else dark grey 0xFF20242B; white text.
void showReplacingMessage(QWidget* context, const QString& text, bool error = false);

// The plain bar: queued behind the bar on show, ordinary colours, 4 seconds;
// with `error`, the colours of showReplacingMessage's error bar.
void queueMessage(QWidget* context, const QString& text, bool error = false);

}  // namespace torvan::kit
