#pragma once
// Keeps the application's theme in step with its mode: light when forced, else
// the desktop's setting, re-read when the platform reports a theme change.
// A change after the first one cross-fades each window over 200 ms.

#include "core/theme.h"

#include <QObject>

#include <functional>

class QApplication;

namespace torvan::theme {

class ThemeController : public QObject {
    Q_OBJECT
public:
    static constexpr int kSwitchDurationMs = 200;

    // `system` reports the desktop's brightness; the default reads it from the platform.
    ThemeController(QApplication& app, ThemeMode mode, std::function<Brightness()> system = {},
                    QObject* parent = nullptr);

    ThemeMode mode() const { return _mode; }
    Brightness brightness() const { return _brightness; }
    void setMode(ThemeMode mode);
    // Re-reads the desktop's setting and switches when it changed.
    void refresh();
    void setSwitchDuration(int milliseconds) { _durationMs = milliseconds; }

signals:
    void brightnessChanged(torvan::theme::Brightness brightness);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void switchTo(Brightness brightness);

    QApplication& _app;
    ThemeMode _mode;
    std::function<Brightness()> _system;
    Brightness _brightness = Brightness::Light;
    int _durationMs = kSwitchDurationMs;
    bool _refreshQueued = false;
};

// Cross-fades every visible top-level window from its current look to the look
// after `change` has run.
void crossFadeWindows(const std::function<void()>& change, int durationMs);

}  // namespace torvan::theme
