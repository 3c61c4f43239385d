#include "app/app_root.h"

#include "app/main_shell.h"
#include "app/splash_screen.h"
#include "core/app_controller.h"
#include "widgets/common/area_subscription.h"

#include <QCoreApplication>
#include <QStackedLayout>

namespace torvan {

AppRoot::AppRoot(AppController& controller, QWidget* parent)
    : QWidget(parent), _controller(controller), _stack(new QStackedLayout(this)), _splash(new app::SplashScreen(this)) {
    setObjectName(QStringLiteral("app-root"));
    _stack->addWidget(_splash);
    common::AreaSubscription::subscribe(this, _controller, Area::Session | Area::Feed, [this] { sync(); });
    sync();
}

bool AppRoot::showsShell(const AppController& controller) {
    return controller.initialized() || !controller.feed().empty();
}

MainShell* AppRoot::shell() const { return _shell; }

bool AppRoot::isShowingShell() const { return _shell && _stack->currentWidget() == _shell; }

void AppRoot::sync() {
    if (!showsShell(_controller)) {
        _stack->setCurrentWidget(_splash);
        return;
    }
    if (!_shell) {
        _shell = new MainShell(_controller, this);
        _stack->addWidget(_shell);
        _stack->setCurrentWidget(_shell);
        paintNow();
        return;
    }
    _stack->setCurrentWidget(_shell);
}

void AppRoot::paintNow() {
    // The shell's first frame is painted at once rather than after whatever
    // start-up has queued behind it (answers, failures, their notifications):
    // a cached feed then shows as soon as it is restored.
    if (!isVisible()) return;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    repaint();
}

}  // namespace torvan
