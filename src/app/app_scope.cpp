#include "app/app_scope.h"

#include "core/app_controller.h"

#include <QWidget>

namespace torvan {

AppScope::AppScope(AppController& controller, QWidget* host) : QObject(host), _controller(controller) {}

void AppScope::depend(AppController& controller, QObject* dependant, std::function<void()> rebuild) {
    QObject::connect(&controller, &AppController::changed, dependant, std::move(rebuild));
}

}  // namespace torvan
