/*
 * Keeps the application's look in step with the chosen mode and the desktop's setting. `setMode`
 * and theme change events both lead to `refresh`, which works out the brightness and switches only
 * when it differs. A switch takes pictures of the visible windows, applies the new theme and lays
 * each picture over its window to fade out.
 */
#include "widgets/theme_controller.h"

#include "widgets/system_theme.h"
#include "widgets/theme_widgets.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

namespace torvan::theme {
namespace {

// A still picture of the window's old look that fades out over the new one.
class FadeOverlay : public QWidget {
public:
    FadeOverlay(QWidget* window, QPixmap picture, int durationMs) : QWidget(window), _picture(std::move(picture)) {
        // The overlay covers the whole window, so clicks must pass through to the widgets below
        // while it fades.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setGeometry(window->rect());
        auto* animation = new QVariantAnimation(this);
        animation->setStartValue(1.0);
        animation->setEndValue(0.0);
        animation->setDuration(durationMs);
        connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            _opacity = value.toReal();
            update();
        });
        // The overlay removes itself after the fade; if the window goes first, it is deleted as
        // the window's child.
        connect(animation, &QVariantAnimation::finished, this, &QObject::deleteLater);
        raise();
        show();
        animation->start();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setOpacity(_opacity);
        painter.drawPixmap(rect(), _picture);
    }

private:
    QPixmap _picture;
    qreal _opacity = 1.0;
};

}  // namespace

void crossFadeWindows(const std::function<void()>& change, int durationMs) {
    QList<std::pair<QPointer<QWidget>, QPixmap>> pictures;
    if (durationMs > 0) {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && !window->isMinimized() && window->width() > 0) {
                // The grab must come before `change`, while the window still has its old look.
                pictures.append({window, window->grab()});
            }
        }
    }
    change();
    for (auto& [window, picture] : pictures) {
        // The guarded pointer skips a window that was deleted while `change` ran.
        if (window) new FadeOverlay(window, picture, durationMs);
    }
}

ThemeController::ThemeController(QApplication& app, ThemeMode mode, std::function<Brightness()> system,
                                 QObject* parent)
    : QObject(parent), _app(app), _mode(mode), _system(system ? std::move(system) : std::function(systemBrightness)) {
    // The first theme is applied directly, with no fade and no signal.
    _brightness = resolveBrightness(_mode, _system());
    apply(_app, _brightness);
    _app.installEventFilter(this);
}

void ThemeController::setMode(ThemeMode mode) {
    _mode = mode;
    refresh();
}

void ThemeController::refresh() {
    // Cleared first so that the next theme change event can queue another look.
    _refreshQueued = false;
    const Brightness next = resolveBrightness(_mode, _system());
    if (next != _brightness) switchTo(next);
}

void ThemeController::switchTo(Brightness brightness) {
    // Stored before the fade because the callback reads it; the signal follows once the theme is
    // applied.
    _brightness = brightness;
    crossFadeWindows([this] { apply(_app, _brightness); }, _durationMs);
    emit brightnessChanged(_brightness);
}

bool ThemeController::eventFilter(QObject* watched, QEvent* event) {
    // The platform reports a changed desktop theme to every window; look once.
    if (event->type() == QEvent::ThemeChange && _mode == ThemeMode::System && !_refreshQueued) {
        // The filter sits on the application and sees the event once per receiver; the flag folds
        // those arriving before the timer fires into one refresh. A fixed light or dark mode
        // ignores them.
        _refreshQueued = true;
        QTimer::singleShot(0, this, &ThemeController::refresh);
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace torvan::theme
