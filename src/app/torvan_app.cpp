/*
 * Puts the main window together: navigator, route table, frame and root page, then the start
 * section if one was given. Named routes go through openRoute(), which has generateRoute() make
 * the page and pushes it.
 */
#include "app/torvan_app.h"

#include "app/adaptive_app_frame.h"
#include "app/app_root.h"
#include "app/app_scope.h"
#include "app/route_table.h"
#include "widgets/nav/navigator.h"
#include "core/app_controller.h"
#include "core/brand_colors.h"

#include <QUrl>
#include <QVBoxLayout>

namespace torvan {

TorvanApp::TorvanApp(AppController& controller, std::optional<QString> initialRoute, Navigator* navigatorKey,
                     QWidget* parent)
    : QWidget(parent), _controller(controller), _navigator(navigatorKey ? navigatorKey : new Navigator) {
    setObjectName(QStringLiteral("torvan-app"));
    setWindowTitle(brand::kProductName);
    new AppScope(controller, this);
    Navigator::setWindowNavigator(this, _navigator);
    app::installRouteTable(*_navigator, controller);

    _frame = new app::AdaptiveAppFrame(controller, _navigator, _navigator, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_frame);

    _root = new AppRoot(controller);
    // The root goes in before a start route is opened, so that page lies on top of it and
    // popToFirst() leads back here.
    _navigator->setRoot(_root);
    // In run() this happens before controller.initialize() starts, so the section's page is built
    // while start-up is still to come.
    if (initialRoute) openRoute(*initialRoute);
}

// Returns null for an invalid address and for an empty or "/" path, which stand for the root and
// need no new page.
QWidget* TorvanApp::generateRoute(const QString& name) {
    const QUrl uri(name, QUrl::StrictMode);
    if (!uri.isValid()) return nullptr;
    const QString path = uri.path();
    if (path.isEmpty() || path == QStringLiteral("/")) return nullptr;
    return app::deepLinkScreen(_controller, uri);
}

bool TorvanApp::openRoute(const QString& name) {
    // The root already exists, so "/" uncovers it by popping the pages above and makes nothing
    // new.
    if (name == QStringLiteral("/")) {
        _navigator->popToFirst();
        return true;
    }
    QWidget* page = generateRoute(name);
    if (!page) return false;
    _navigator->push(page);
    return true;
}

}  // namespace torvan
