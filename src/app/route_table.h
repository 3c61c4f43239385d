#pragma once
// The route table: the one place that knows which class shows each route. A
// deep link's address is read into a route and made by the same table.

#include "core/main_tab.h"
#include "widgets/nav/route.h"

#include <QUrl>

class QWidget;

namespace torvan {

class AppController;
class Navigator;

namespace app {

// The page of `route`.
QWidget* makePage(AppController& controller, const nav::Route& route);

// The view of a main tab without an app bar.
QWidget* makeTabView(AppController& controller, MainTab tab, QWidget* parent);

// Gives `navigator` this table for `controller`.
void installRouteTable(Navigator& navigator, AppController& controller);

// The page for `uri`: a publication's loading page, a section's screen or the search.
QWidget* deepLinkScreen(AppController& controller, const QUrl& uri);

}  // namespace app
}  // namespace torvan
