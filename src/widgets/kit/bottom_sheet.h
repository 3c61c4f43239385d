#pragma once
// Modal bottom sheet over a window: a scrim that closes the sheet on a click,
// Esc to close, a drag handle, and a result. Content-sized sheets take the
// height their content asks for (up to a part of the window, then the content
// scrolls); draggable sheets open at a part of the window's height and are
// dragged between a lower and an upper part. Sheets stack: a sheet opened over
// another covers it, and Esc closes the top one first.
//
//     auto* sheet = new kit::BottomSheet(this, {.dragHandle = true});
//     sheet->setContent(list);                   // a tap calls sheet->done(code)
//     std::optional<QVariant> code = co_await sheet->exec();
//
// A sheet deletes itself after it has closed.

#include <qcorotask.h>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <optional>

class QScrollArea;
class QVariantAnimation;

namespace torvan::kit {

namespace detail {
class SheetPanel;
class SheetHandle;
}  // namespace detail

struct SheetDrag {
    double initial = 0.86;  // parts of the window's height
    double minimum = 0.55;
    double maximum = 0.96;
};

struct SheetOptions {
    bool dragHandle = true;
    bool dismissible = true;         // scrim click, Esc and dragging down close it
    double maxHeightFraction = 1.0;  // content-sized sheets
    std::optional<SheetDrag> draggable;
};

class BottomSheet : public QWidget {
    Q_OBJECT
public:
    using Draggable = SheetDrag;
    using Options = SheetOptions;

    explicit BottomSheet(QWidget* context, Options options = {});
    ~BottomSheet() override;

    // Takes ownership; the content is placed in the sheet's scroll area.
    void setContent(QWidget* content);
    QWidget* content() const { return _content; }
    QScrollArea* scrollArea() const { return _scroll; }
    QWidget* panel() const;

    void open();
    // Closes with `result`.
    void done(const QVariant& result = {});
    // Closes without a result.
    void dismiss();
    bool isOpen() const { return _open; }

    // Opens the sheet (when not open yet) and completes when it closes: the
    // value given to done(), or nothing when it was dismissed.
    QCoro::Task<std::optional<QVariant>> exec();

    // Shown height as a part of the window's height.
    double currentFraction() const;
    int panelHeight() const;

    // The sheet that holds `widget`, if any.
    static BottomSheet* containing(QWidget* widget);
    // Open sheets of the window of `context`, bottom first.
    static QList<BottomSheet*> openSheets(QWidget* context);
    // Duration of the slide in and out; tests set 0.
    static void setAnimationDuration(int milliseconds);

signals:
    void finished(bool accepted, const QVariant& result);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Tab and Shift+Tab stay inside the sheet.
    bool focusNextPrevChild(bool next) override;

private:
    friend class detail::SheetHandle;
    void close(bool accepted, const QVariant& result);
    void layoutPanel();
    int contentHeight(int width) const;
    void dragBy(int dy);
    void dragEnded();
    void animateTo(double progress);

    Options _options;
    QPointer<QWidget> _window;
    QPointer<QWidget> _previousFocus;
    detail::SheetPanel* _panel;
    detail::SheetHandle* _handle = nullptr;
    QScrollArea* _scroll;
    QWidget* _content = nullptr;
    QVariantAnimation* _animation;
    double _progress = 0.0;  // 0 hidden, 1 fully shown
    double _fraction = 0.0;  // draggable sheets
    double _dragStartFraction = 0.0;
    int _dragOffset = 0;  // pixels moved down past the resting position
    bool _open = false;
    bool _closing = false;
    bool _accepted = false;
    QVariant _result;
};

}  // namespace torvan::kit
