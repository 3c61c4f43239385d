#pragma once
// Makes the controller reachable from the shell's widgets and rebuilds a
// dependant at every notification of the controller.

#include <QObject>

#include <functional>

class QWidget;

namespace torvan {

class AppController;

class AppScope : public QObject {
    Q_OBJECT
public:
    // Places the scope on `host`: widgets below it find the controller with of().
    AppScope(AppController& controller, QWidget* host);

    AppController& controller() const { return _controller; }

    // The controller of the nearest scope above `widget`; null when there is none.
    static AppController* of(const QWidget* widget);
    // Runs `rebuild` at every notification of the controller while `dependant` lives.
    static void depend(AppController& controller, QObject* dependant, std::function<void()> rebuild);

private:
    AppController& _controller;
};

}  // namespace torvan
