#pragma once
// Holds the controller for the shell's widgets and rebuilds a dependant at
// every notification of the controller.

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

    // Runs `rebuild` at every notification of the controller while `dependant` lives.
    static void depend(AppController& controller, QObject* dependant, std::function<void()> rebuild);

private:
    AppController& _controller;
};

}  // namespace torvan
