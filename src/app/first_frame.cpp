#include "app/first_frame.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace torvan::app {
namespace {

// Watches the window for its first exposure and runs the step once, on a turn
// of the event loop after the one that painted the frame.
class FirstFrameWatch : public QObject {
public:
    FirstFrameWatch(QWindow* window, std::function<void()> step, int fallbackMs)
        : QObject(window), _window(window), _step(std::move(step)) {
        window->installEventFilter(this);
        QTimer::singleShot(fallbackMs, this, [this] { run(); });
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // The window paints its frame after the filters have seen the expose.
        if (event->type() == QEvent::Expose && _window->isExposed()) {
            QTimer::singleShot(0, this, [this] { run(); });
        }
        return false;
    }

private:
    void run() {
        if (!_step) return;
        const std::function<void()> step = std::move(_step);
        _step = nullptr;
        deleteLater();
        step();
    }

    QWindow* _window;
    std::function<void()> _step;
};

}  // namespace

void afterFirstFrame(QWidget* window, std::function<void()> step, int fallbackMs) {
    QWindow* handle = window ? window->windowHandle() : nullptr;
    if (!handle || handle->isExposed()) {
        QTimer::singleShot(0, std::move(step));
        return;
    }
    new FirstFrameWatch(handle, std::move(step), fallbackMs);
}

}  // namespace torvan::app
