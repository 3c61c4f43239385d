// The controller's notifications: the areas a change names, merged into one
// emission per turn of the event loop.
#include "core/app_controller_fixture.h"

#include <QTest>

using namespace torvan;
using namespace torvan::test;


namespace {

// Every emission of areasChanged, in order, with changed() counted beside it.
struct Emissions {
    // Both connections name context as receiver, so Qt drops them when this struct is destroyed
    // and neither lambda can run on a dead this.
    explicit Emissions(AppController& controller) {
        QObject::connect(&controller, &AppController::areasChanged, &context,
                         [this](Areas areas) { seen.append(areas); });
        QObject::connect(&controller, &AppController::changed, &context, [this] { ++changed; });
    }
    QObject context;
    QList<Areas> seen;
    int changed = 0;
};

}  // namespace

class AppControllerNotificationsTest : public QObject {
    Q_OBJECT
private slots:
    void oneTurnGivesOneEmissionWithTheMergedAreas();
    void turnsStaySeparate();
    void aChangeDuringTheEmissionIsNotLost();
    void flushEmitsAtOnceAndOnlyOnce();
    void aNewUserNotifiesEveryUserArea();
    void aListLoadNamesItsArea_data();
    void aListLoadNamesItsArea();
};

void AppControllerNotificationsTest::oneTurnGivesOneEmissionWithTheMergedAreas() {
    ControllerRig rig;
    Emissions emissions(*rig.controller);
    // Three changes in one turn; signed out, the user's lists empty at once.
    rig.controller->setNavigationIndex(MainTab::Questions);
    // Each task has to finish without letting the queued emission run; otherwise the count of 0
    // below would fail and the areas would arrive separately.
    runTask(rig.controller->loadWelderDashboard());
    runTask(rig.controller->loadWeldingProjects());
    rig.controller->setNavigationIndex(MainTab::Feed);
    QCOMPARE(emissions.changed, 0);  // nothing before the turn ends
    QTRY_COMPARE(emissions.changed, 1);
    // Navigation comes from both index changes, Workspace from the dashboard and Projects from the
    // projects load. Areas is a set of flags, so the second index change adds nothing to it.
    QCOMPARE(emissions.seen, QList<Areas>{Area::Navigation | Area::Workspace | Area::Projects});
    // QTRY_COMPARE returns as soon as the count is 1; this wait gives a stray second emission 20
    // ms to show itself.
    QTest::qWait(20);
    QCOMPARE(emissions.changed, 1);
}

void AppControllerNotificationsTest::turnsStaySeparate() {
    ControllerRig rig;
    Emissions emissions(*rig.controller);
    rig.controller->setNavigationIndex(MainTab::Questions);
    // Waiting here ends the first turn. Without it both changes would merge into one emission, as
    // in the test above.
    QTRY_COMPARE(emissions.changed, 1);
    runTask(rig.controller->loadWeldingProjects());
    QTRY_COMPARE(emissions.changed, 2);
    // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
    // comma inside the braces.
    QCOMPARE(emissions.seen, (QList<Areas>{Area::Navigation, Area::Projects}));
}

void AppControllerNotificationsTest::aChangeDuringTheEmissionIsNotLost() {
    ControllerRig rig;
    QList<Areas> seen;
    // A listener that changes another area while the first emission runs.
    connect(rig.controller.get(), &AppController::areasChanged, this, [&](Areas areas) {
        seen.append(areas);
        // The load causes a second emission, which calls this listener again; the size check keeps
        // it from loading once more each time.
        if (seen.size() == 1) runTask(rig.controller->loadWeldingProjects());
    });
    rig.controller->setNavigationIndex(MainTab::Questions);
    QTRY_COMPARE(seen.size(), 2);
    // The area changed by the listener is neither folded into the emission already running nor
    // cleared along with it.
    QCOMPARE(seen, (QList<Areas>{Area::Navigation, Area::Projects}));
}

void AppControllerNotificationsTest::flushEmitsAtOnceAndOnlyOnce() {
    ControllerRig rig;
    Emissions emissions(*rig.controller);
    rig.controller->flushNotifications();  // nothing pending: nothing emitted
    QCOMPARE(emissions.changed, 0);
    rig.controller->setNavigationIndex(MainTab::Questions);
    rig.controller->flushNotifications();
    QCOMPARE(emissions.changed, 1);
    QCOMPARE(emissions.seen, QList<Areas>{Area::Navigation});
    // The turn's queued emission finds nothing left.
    QTest::qWait(20);
    QCOMPARE(emissions.changed, 1);
}

void AppControllerNotificationsTest::aNewUserNotifiesEveryUserArea() {
    ControllerRig rig;
    rig.signIn(userRecord(7));
    Emissions emissions(*rig.controller);
    runTask(rig.controller->logout());
    rig.controller->flushNotifications();
    Areas all;
    // Logout may spread its areas over several emissions, so they are joined first. testFlags then
    // asks for each required flag and lets extra ones pass.
    for (Areas areas : emissions.seen) all |= areas;
    QVERIFY(all.testFlags(Area::Session | areas::kPerUser));
    QVERIFY(!rig.controller->user());
}

void AppControllerNotificationsTest::aListLoadNamesItsArea_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<Areas>("area");
    QTest::newRow("records") << QStringLiteral("records") << Areas(Area::Workspace);
    QTest::newRow("defects") << QStringLiteral("defects") << Areas(Area::Workspace);
    QTest::newRow("projects") << QStringLiteral("projects") << Areas(Area::Projects);
    QTest::newRow("groups") << QStringLiteral("groups") << Areas(Area::Groups);
    QTest::newRow("feed") << QStringLiteral("feed") << Areas(Area::Feed);
}

void AppControllerNotificationsTest::aListLoadNamesItsArea() {
    QFETCH(QString, list);
    QFETCH(Areas, area);
    ControllerRig rig;
    rig.signIn(userRecord(7));
    rig.script.answer("GET", "/api/welding-reference/defects", jsonAnswer(listOf({})));
    scriptPublicLoads(rig.script);
    Emissions emissions(*rig.controller);
    // A new data row needs its own branch here, since a name that matches none of them loads
    // nothing.
    if (list == u"records") runTask(rig.controller->loadWeldingRecords());
    if (list == u"defects") runTask(rig.controller->loadWeldingDefects());
    if (list == u"projects") runTask(rig.controller->loadWeldingProjects());
    if (list == u"groups") runTask(rig.controller->loadWorkgroups());
    if (list == u"feed") runTask(rig.controller->loadFeed(true));
    rig.controller->flushNotifications();
    // Without this check the loop below would pass on an empty list. Its equality, unlike
    // testFlags, also rejects an emission that names a second area.
    QVERIFY(!emissions.seen.isEmpty());
    for (Areas areas : emissions.seen) QCOMPARE(areas, area);
}

// A QCoreApplication is enough here: the tests need an event loop but no GUI. The .moc include
// below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(AppControllerNotificationsTest)
#include "app_controller_notifications_test.moc"
