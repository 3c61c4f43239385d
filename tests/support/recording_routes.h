#pragma once
// A route table for screen tests: records every route a screen opens and
// pushes a blank page in its place, so a test asserts where a click went
// without the application's screens.

#include "widgets/nav/navigator.h"
#include "widgets/nav/route.h"

#include <QList>
#include <QTest>
#include <QWidget>

#include <memory>

namespace torvan::test {

class RecordingRoutes {
public:
    explicit RecordingRoutes(Navigator& navigator) : _routes(std::make_shared<QList<nav::Route>>()) {
        navigator.setPageFactory([routes = _routes](const nav::Route& route) -> QWidget* {
            routes->append(route);
            auto* page = new QWidget;
            page->setObjectName(QStringLiteral("route-page"));
            return page;
        });
    }

    const QList<nav::Route>& routes() const { return *_routes; }
    // The one route opened so far; a default route (Search) when there is not exactly one.
    nav::Route only() const { return _routes->size() == 1 ? _routes->first() : nav::Route{}; }
    qsizetype count() const { return _routes->size(); }

private:
    std::shared_ptr<QList<nav::Route>> _routes;
};

}  // namespace torvan::test

namespace torvan::nav {
// Failure output of QCOMPARE on routes.
inline char* toString(const Route& route) {
    return QTest::toString(QStringLiteral("%1 id=%2 tab=%3 category=%4 type=%5 publicId=%6 own=%7 record=%8")
                               .arg(kindName(route.kind))
                               .arg(route.id)
                               .arg(route.tab)
                               .arg(route.category, route.type, route.publicId)
                               .arg(route.own)
                               .arg(route.record ? QString::fromStdString(route.record->dump()) : QStringLiteral("none")));
}
}  // namespace torvan::nav
