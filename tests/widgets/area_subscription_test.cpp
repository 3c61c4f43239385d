// A widget subscribed to areas of the controller: it syncs for its own areas
// only, and a widget that is not on show syncs once when it is shown again.
#include "core/app_controller_fixture.h"
#include "widgets/common/area_subscription.h"

#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

using namespace torvan;
using namespace torvan::test;

namespace {

// Counts its syncs and the areas each one got.
class Subscriber : public QWidget {
public:
    Subscriber(AppController& controller, Areas areas) {
        subscription = common::AreaSubscription::subscribe(this, controller, areas,
                                                           [this](Areas changed) { syncs.append(changed); });
    }
    common::AreaSubscription* subscription;
    QList<Areas> syncs;
};

// Changes the navigation area.
void changeNavigation(AppController& controller) {
    controller.setNavigationIndex(controller.navigationIndex() == MainTab::Feed ? MainTab::Questions
                                                                             : MainTab::Feed);
    controller.flushNotifications();
}

// Changes the projects area (signed out, the list empties at once).
void changeProjects(AppController& controller) {
    runTask(controller.loadWeldingProjects());
    controller.flushNotifications();
}

}  // namespace

class AreaSubscriptionTest : public QObject {
    Q_OBJECT
private slots:
    void syncsForItsAreasOnly();
    void hiddenPageSyncsWhenShownAgain();
    void backgroundTabSyncsWhenChosen();
    void unshownWindowStillSyncs();
    void widgetThatHidesItselfKeepsSyncing();
};

void AreaSubscriptionTest::syncsForItsAreasOnly() {
    ControllerRig rig;
    Subscriber widget(*rig.controller, Area::Navigation | Area::Feed);
    changeProjects(*rig.controller);
    QVERIFY(widget.syncs.isEmpty());
    changeNavigation(*rig.controller);
    QCOMPARE(widget.syncs, QList<Areas>{Area::Navigation});
    // A notification of several areas passes on only the widget's own.
    rig.controller->setNavigationIndex(MainTab::Feed);
    runTask(rig.controller->loadWeldingProjects());
    rig.controller->flushNotifications();
    QCOMPARE(widget.syncs.size(), 2);
    QCOMPARE(widget.syncs.last(), Areas(Area::Navigation));
}

void AreaSubscriptionTest::hiddenPageSyncsWhenShownAgain() {
    ControllerRig rig;
    QStackedWidget stack;
    auto* under = new Subscriber(*rig.controller, Area::Navigation | Area::Projects);
    auto* top = new QWidget;
    stack.addWidget(under);
    stack.addWidget(top);
    stack.setCurrentWidget(top);
    stack.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stack));

    changeNavigation(*rig.controller);
    changeProjects(*rig.controller);
    changeNavigation(*rig.controller);
    QVERIFY(under->syncs.isEmpty());
    QCOMPARE(under->subscription->staleAreas(), Area::Navigation | Area::Projects);

    stack.setCurrentWidget(under);
    QCOMPARE(under->syncs, QList<Areas>{Area::Navigation | Area::Projects});
    QVERIFY(!under->subscription->staleAreas());
    // Shown again with nothing missed: no sync.
    stack.setCurrentWidget(top);
    stack.setCurrentWidget(under);
    QCOMPARE(under->syncs.size(), 1);
}

void AreaSubscriptionTest::backgroundTabSyncsWhenChosen() {
    ControllerRig rig;
    QTabWidget tabs;
    auto* first = new Subscriber(*rig.controller, Area::Navigation);
    auto* second = new Subscriber(*rig.controller, Area::Navigation);
    tabs.addTab(first, QStringLiteral("Лента"));
    tabs.addTab(second, QStringLiteral("Вопросы"));
    tabs.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tabs));
    changeNavigation(*rig.controller);
    QCOMPARE(first->syncs.size(), 1);
    QCOMPARE(second->syncs.size(), 0);
    tabs.setCurrentIndex(1);
    QCOMPARE(second->syncs.size(), 1);
    QCOMPARE(first->syncs.size(), 1);
}

void AreaSubscriptionTest::unshownWindowStillSyncs() {
    // A screen built before its window opens follows the controller as it is.
    ControllerRig rig;
    QWidget window;
    auto* widget = new Subscriber(*rig.controller, Area::Navigation);
    (new QVBoxLayout(&window))->addWidget(widget);
    changeNavigation(*rig.controller);
    QCOMPARE(widget->syncs.size(), 1);
    Subscriber alone(*rig.controller, Area::Navigation);
    changeNavigation(*rig.controller);
    QCOMPARE(alone.syncs.size(), 1);
}

void AreaSubscriptionTest::widgetThatHidesItselfKeepsSyncing() {
    ControllerRig rig;
    QWidget window;
    auto* panel = new Subscriber(*rig.controller, Area::Navigation);
    panel->subscription->setHidesItself(true);
    (new QVBoxLayout(&window))->addWidget(panel);
    window.show();
    panel->hide();
    changeNavigation(*rig.controller);
    QCOMPARE(panel->syncs.size(), 1);
    // A hidden parent still keeps it stale until the parent shows.
    auto* box = new QWidget(&window);
    auto* inner = new Subscriber(*rig.controller, Area::Navigation);
    inner->subscription->setHidesItself(true);
    (new QVBoxLayout(box))->addWidget(inner);
    box->hide();
    inner->hide();
    changeNavigation(*rig.controller);
    QCOMPARE(inner->syncs.size(), 0);
    box->show();
    QCOMPARE(inner->syncs.size(), 1);
}

QTEST_MAIN(AreaSubscriptionTest)
#include "area_subscription_test.moc"
