/*
 * Ties a controller reference to the lifetime of a host widget and passes dependants' callbacks on
 * to the area subscriptions, keeping no list itself.
 */
#include "app/app_scope.h"

#include "core/app_controller.h"
#include "widgets/common/area_subscription.h"

#include <QWidget>

namespace torvan {

AppScope::AppScope(AppController& controller, QWidget* host) : QObject(host), _controller(controller) {}

void AppScope::depend(AppController& controller, QWidget* dependant, Areas areas, std::function<void()> sync) {
    common::AreaSubscription::subscribe(dependant, controller, areas, std::move(sync));
}

}  // namespace torvan
