#pragma once
// Holds the controller for the shell's widgets and rebuilds a dependant at
// every notification of the controller.

#include "core/app_area.h"

#include <QObject>

#include <functional>

class QWidget;

namespace torvan {

class AppController;

class AppScope : public QObject {
    Q_OBJECT
public:
    // The scope lives as long as `host`.
    AppScope(AppController& controller, QWidget* host);

    AppController& controller() const { return _controller; }

    // Runs `sync` at every notification of one of `areas` while `dependant`
    // lives; while it is hidden, once when it is shown again.
    static void depend(AppController& controller, QWidget* dependant, Areas areas, std::function<void()> sync);

private:
    AppController& _controller;
};

}  // namespace torvan
