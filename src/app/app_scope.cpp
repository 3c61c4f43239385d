#include "app/app_scope.h"

#include "core/app_controller.h"
#include "widgets/common/area_subscription.h"

#include <QVariant>
#include <QWidget>

namespace torvan {
namespace {
constexpr char kScopeProperty[] = "torvanAppScope";
}

AppScope::AppScope(AppController& controller, QWidget* host) : QObject(host), _controller(controller) {
    host->setProperty(kScopeProperty, QVariant::fromValue<QObject*>(this));
}

AppController* AppScope::of(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* scope = qobject_cast<AppScope*>(w->property(kScopeProperty).value<QObject*>())) {
            return &scope->controller();
        }
    }
    return nullptr;
}

void AppScope::depend(AppController& controller, QWidget* dependant, Areas areas, std::function<void()> sync) {
    common::AreaSubscription::subscribe(dependant, controller, areas, std::move(sync));
}

}  // namespace torvan
