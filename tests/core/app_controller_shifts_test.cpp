/*
 * Checks how the controller starts, changes and imports a welder's shift against a scripted
 * service. Each test builds its own rig, scripts the answers, runs a controller task to its end
 * and compares the recorded requests, their bodies and the dashboard the controller holds. A
 * change is expected to be followed by a dashboard reload, and starting a shift also imports the
 * assigned tasks in between. The failure tests tell two cases apart: a refused request keeps its
 * own message, while a change that went through before the reload failed is reported as a
 * ReloadError.
 */
#include "core/app_controller_fixture.h"
#include "core/reload_error.h"
#include "support/json_compare.h"

#include <QTest>

#include <ctime>

using namespace torvan;
using namespace torvan::test;

namespace {

// 2026-03-04T20:30:00Z: already 5 March five hours east of Greenwich.
constexpr qint64 kEveningOfMarch4Utc = 1'772'656'200'000;

// The new dashboard answer is scripted after the sign-in, so the controller still holds the
// sign-in's dashboard, {"shifts":2}, until something reloads it. That difference shows whether a
// reload took place. Clearing the requests last makes index 0 the first request of the test
// itself.
void signInWithFreshDashboard(ControllerRig& rig) {
    rig.signIn(userRecord(7));
    rig.script.answer("GET", "/api/welder-dashboard", jsonAnswer(Json{{"current_shift", {{"id", 31}}}}));
    rig.service.clearRequests();
}

}  // namespace

// Qt Test runs initTestCase before the other slots, and calls a slot ending in _data to fill the
// table for the test of the same name, which then runs once per row.
class AppControllerShiftsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void startingAShiftImportsItsTasksAndReloads();
    void signedOutStartSendsNothing();
    void failedImportStillReloads();
    void failedImportAndReloadReportTheImport();
    void changesReloadTheDashboard_data();
    void changesReloadTheDashboard();
    void importReturnsTheCount_data();
    void importReturnsTheCount();
    void failedReloadIsPassedOn();
    void failedReloadAfterImportKeepsTheCount();
};

void AppControllerShiftsTest::initTestCase() {
    // Local time five hours ahead of UTC, so the local date differs from the UTC one.
    qputenv("TZ", "XYZ-5");
    // POSIX writes the offset with the opposite sign, so "XYZ-5" means UTC+5. The C library may go
    // on using the old zone until tzset reads the variable again.
    tzset();
}

void AppControllerShiftsTest::startingAShiftImportsItsTasksAndReloads() {
    ControllerRig rig;
    signInWithFreshDashboard(rig);
    // Five hours ahead of 20:30 UTC is 01:30 on 5 March, so the body must carry 2026-03-05. A date
    // taken from UTC would give 2026-03-04 and fail the comparison below.
    rig.now = kEveningOfMarch4Utc;
    rig.script.answer("POST", "/api/welder-shifts", jsonAnswer(Json{{"shift", {{"id", 31}, {"status", "active"}}}}));
    // The path takes its 31 from the id in the answer to the first request, so the import cannot
    // be sent before the shift exists.
    rig.script.answer("POST", "/api/welder-shifts/31/tasks", jsonAnswer(Json{{"imported", 2}}));

    runTask(rig.controller->createWelderShift());

    QCOMPARE(sentRequests(rig), QStringList({"POST /api/welder-shifts", "POST /api/welder-shifts/31/tasks",
                                             "GET /api/welder-dashboard"}));
    QCOMPARE(bodyText(rig.service.requests().at(0)), dump(R"({"shift_date":"2026-03-05","status":"active"})"));
    QCOMPARE(bodyText(rig.service.requests().at(1)), dump(R"({"import_assigned":true})"));
    QCOMPARE(dump(rig.controller->welderDashboard()), dump(R"({"current_shift":{"id":31}})"));
}

void AppControllerShiftsTest::signedOutStartSendsNothing() {
    ControllerRig rig;
    try {
        runTask(rig.controller->createWelderShift());
        // Reached when no exception came. Without it a start that was wrongly let through would
        // skip the catch block and its checks.
        QFAIL("a signed-out start was not refused");
    } catch (const ApiException& e) {
        QCOMPARE(e.message, QStringLiteral("Войдите, чтобы начать рабочую смену."));
        QCOMPARE(e.statusCode, 0);
    }
    QVERIFY(rig.service.requests().isEmpty());
}

void AppControllerShiftsTest::failedImportStillReloads() {
    ControllerRig rig;
    signInWithFreshDashboard(rig);
    rig.script.answer("POST", "/api/welder-shifts", jsonAnswer(Json{{"shift", {{"id", 31}}}}));
    rig.script.answer("POST", "/api/welder-shifts/31/tasks", jsonAnswer(Json{{"message", "Сбой импорта"}}, 500));
    try {
        runTask(rig.controller->createWelderShift());
        QFAIL("the failed import was not reported");
    } catch (const ReloadError&) {
        // This handler stands before the one for ApiException so that a ReloadError is caught here
        // and not taken for the plain import failure expected below.
        QFAIL("the import's failure came out as a reload failure");
    } catch (const ApiException& e) {
        QCOMPARE(e.message, QStringLiteral("Сбой импорта"));
    }
    // The new shift is on the dashboard, so the card does not offer a second start.
    QCOMPARE(sentRequests(rig), QStringList({"POST /api/welder-shifts", "POST /api/welder-shifts/31/tasks",
                                             "GET /api/welder-dashboard"}));
    QCOMPARE(dump(rig.controller->welderDashboard()), dump(R"({"current_shift":{"id":31}})"));
}

void AppControllerShiftsTest::failedImportAndReloadReportTheImport() {
    ControllerRig rig;
    signInWithFreshDashboard(rig);
    rig.script.answer("POST", "/api/welder-shifts", jsonAnswer(Json{{"shift", {{"id", 31}}}}));
    rig.script.answer("POST", "/api/welder-shifts/31/tasks", jsonAnswer(Json{{"message", "Сбой импорта"}}, 500));
    // Both steps fail with different texts, which shows which error wins: the import's, since it
    // came first and explains what the user has to repeat.
    rig.script.answer("GET", "/api/welder-dashboard", jsonAnswer(Json{{"message", "Сводка недоступна"}}, 502));
    try {
        runTask(rig.controller->createWelderShift());
        QFAIL("the failed import was not reported");
    } catch (const ApiException& e) {
        QCOMPARE(e.message, QStringLiteral("Сбой импорта"));
    }
    // The loading flag has to drop on the failure path too, or the dashboard would look busy for
    // good.
    QVERIFY(!rig.controller->dashboardLoading());
}

void AppControllerShiftsTest::changesReloadTheDashboard_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("body");
    QTest::newRow("complete the shift")
        << "update" << "PATCH /api/welder-shifts/31"
        << dump(R"({"status":"completed","summary_note":"Готово","handover_note":""})");
    QTest::newRow("add a task") << "createTask" << "POST /api/welder-shifts/31/tasks"
                                << dump(R"({"title":"Стык 4","description":"","priority":"normal"})");
    QTest::newRow("block a task") << "updateTask" << "PATCH /api/welder-shifts/31/tasks/8"
                                  << dump(R"({"status":"blocked","blocked_reason":"Нет электродов"})");
    // Removing a task sends no body, hence the empty string in this row.
    QTest::newRow("remove a task") << "cancelTask" << "DELETE /api/welder-shifts/31/tasks/8" << QString();
}

void AppControllerShiftsTest::changesReloadTheDashboard() {
    QFETCH(QString, operation);
    QFETCH(QString, request);
    QFETCH(QString, body);
    ControllerRig rig;
    signInWithFreshDashboard(rig);
    // Splits at the first space: "DELETE /api/welder-shifts/31/tasks/8" gives the method "DELETE"
    // and everything after it as the target.
    const QString method = request.section(u' ', 0, 0);
    const QString target = request.section(u' ', 1);
    rig.script.answer(method.toLatin1(), target, jsonAnswer(Json{{"ok", true}}));
    // An empty string is not valid JSON and would make the parser throw, so the row without a body
    // gets an empty object, which cancelTask does not use.
    const Json sent = body.isEmpty() ? Json::object() : Json::parse(body.toStdString());
    // Delivers what the sign-in left pending before the spy is attached, so that the count at the
    // end covers this change alone.
    rig.controller->flushNotifications();
    QSignalSpy spy(rig.controller.get(), &AppController::changed);

    if (operation == u"update") runTask(rig.controller->updateWelderShift(31, sent));
    if (operation == u"createTask") runTask(rig.controller->createWelderShiftTask(31, sent));
    if (operation == u"updateTask") runTask(rig.controller->updateWelderShiftTask(31, 8, sent));
    if (operation == u"cancelTask") runTask(rig.controller->cancelWelderShiftTask(31, 8));

    QCOMPARE(sentRequests(rig), QStringList({request, "GET /api/welder-dashboard"}));
    QCOMPARE(bodyText(rig.service.requests().first()), body);
    QCOMPARE(dump(rig.controller->welderDashboard()), dump(R"({"current_shift":{"id":31}})"));
    rig.controller->flushNotifications();
    QCOMPARE(spy.size(), 2);  // the reload's start and end
}

void AppControllerShiftsTest::importReturnsTheCount_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<qint64>("count");
    QTest::newRow("three") << R"({"imported":3})" << qint64(3);
    QTest::newRow("absent") << R"({"items":[]})" << qint64(0);
    // A missing count and a null one both read as zero instead of raising an error.
    QTest::newRow("null") << R"({"imported":null})" << qint64(0);
}

void AppControllerShiftsTest::importReturnsTheCount() {
    QFETCH(QString, answer);
    QFETCH(qint64, count);
    ControllerRig rig;
    signInWithFreshDashboard(rig);
    rig.script.answer("POST", "/api/welder-shifts/31/tasks",
                      jsonAnswer(Json::parse(answer.toStdString())));
    QCOMPARE(runTask(rig.controller->importWelderShiftTasks(31)), count);
    QCOMPARE(sentRequests(rig), QStringList({"POST /api/welder-shifts/31/tasks", "GET /api/welder-dashboard"}));
    QCOMPARE(bodyText(rig.service.requests().first()), dump(R"({"import_assigned":true})"));
}

void AppControllerShiftsTest::failedReloadIsPassedOn() {
    ControllerRig rig;
    signInWithFreshDashboard(rig);
    rig.script.answer("PATCH", "/api/welder-shifts/31", jsonAnswer(Json::object()));
    rig.script.answer("GET", "/api/welder-dashboard", jsonAnswer(Json{{"message", "Сбой"}}, 502));
    // The change went through: the failure says it was only the reload.
    QVERIFY_THROWS_EXCEPTION(ReloadError,
                             runTask(rig.controller->updateWelderShift(31, Json{{"status", "active"}})));
    // The sign-in's dashboard is still there: a failed reload neither empties nor replaces it.
    QCOMPARE(dump(rig.controller->welderDashboard()), dump(R"({"shifts":2})"));
    QVERIFY(!rig.controller->dashboardLoading());
}

void AppControllerShiftsTest::failedReloadAfterImportKeepsTheCount() {
    ControllerRig rig;
    signInWithFreshDashboard(rig);
    rig.script.answer("POST", "/api/welder-shifts/31/tasks", jsonAnswer(Json{{"imported", 3}}));
    rig.script.answer("GET", "/api/welder-dashboard", jsonAnswer(Json{{"message", "Сбой"}}, 502));
    try {
        runTask(rig.controller->importWelderShiftTasks(31));
        QFAIL("the failed reload was not reported");
    } catch (const ReloadError& e) {
        QCOMPARE(e.message, QStringLiteral("Сбой"));
        // The tasks were imported before the reload failed, so the error carries the count, 3,
        // that the call would otherwise have returned.
        QCOMPARE(json::integer(e.result), qint64(3));
    }
}

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// below; without it the meta-object code would be missing at link time.
QTEST_MAIN(AppControllerShiftsTest)
#include "app_controller_shifts_test.moc"
