/*
 * Checks the administration calls of AppController: the overview joined from three answers, and
 * the decisions on competencies and disputes. A test builds its own ControllerRig, scripts answers
 * by method and target, signs in where the role matters, and then looks at the returned value, the
 * recorded requests and the changed signal. Pending notifications are flushed before a spy is
 * attached and again before it is read, so its count belongs to the call under test alone.
 */
#include "core/app_controller_fixture.h"
#include "support/json_compare.h"

#include <QTest>

using namespace torvan;
using namespace torvan::test;

namespace {

// The answers carry more than the overview should keep: an extra key beside the stats, a text
// among the users and a pagination block. The join test relies on these being dropped.
void scriptOverview(ControllerRig& rig) {
    rig.script.answer("GET", "/api/admin/stats", jsonAnswer(Json{{"stats", {{"users", 120}, {"publications", 48}}}, {"extra", 1}}));
    rig.script.answer("GET", "/api/admin/users?per_page=50",
                      jsonAnswer(Json{{"items", {{{"id", 1}, {"role", "admin"}}, "x", {{"id", 2}}}}, {"pagination", {{"pages", 3}}}}));
    rig.script.answer("GET", "/api/admin/verifications",
                      jsonAnswer(Json{{"competencies", {{{"id", 5}, {"user_name", "Иван"}}}},
                                      {"disputes", {{{"id", 8}, {"project_title", "Эстакада"}}}}}));
}

}  // namespace

class AppControllerAdminTest : public QObject {
    Q_OBJECT
private slots:
    void overviewIsForStaffOnly_data();
    void overviewIsForStaffOnly();
    void overviewJoinsThreeAnswers();
    void overviewFailsAsAWhole();
    void competencyReviewSendsTrimmedReason();
    void disputeResolutionSendsTrimmedText();
};

void AppControllerAdminTest::overviewIsForStaffOnly_data() {
    QTest::addColumn<QString>("role");  // empty: signed out
    QTest::addColumn<bool>("allowed");
    QTest::newRow("administrator") << QStringLiteral("admin") << true;
    QTest::newRow("moderator") << QStringLiteral("moderator") << true;
    QTest::newRow("user") << QStringLiteral("user") << false;
    // The role is compared exactly, so a capital letter is enough to be refused.
    QTest::newRow("role in other case") << QStringLiteral("Admin") << false;
    QTest::newRow("signed out") << QString() << false;
}

void AppControllerAdminTest::overviewIsForStaffOnly() {
    QFETCH(QString, role);
    QFETCH(bool, allowed);
    ControllerRig rig;
    scriptOverview(rig);
    if (!role.isEmpty()) rig.signIn(userRecord(3, role.toUtf8().constData()));
    // Signing in sends requests and raises notifications of its own. Both are cleared here, or the
    // counts below would include them.
    rig.service.clearRequests();
    rig.controller->flushNotifications();
    QSignalSpy spy(rig.controller.get(), &AppController::changed);
    if (allowed) {
        runTask(rig.controller->loadAdminOverview());
        QCOMPARE(rig.service.requests().size(), 3);
    } else {
        // Written as try and catch because the message and the status are compared, not just the
        // type. QFAIL leaves the test if nothing was thrown.
        try {
            runTask(rig.controller->loadAdminOverview());
            QFAIL("no error");
        } catch (const ApiException& e) {
            QCOMPARE(e.message, QStringLiteral("Раздел доступен только администрации."));
            // Status 0 marks a refusal made in the controller; the empty request list below
            // confirms that the service was not asked.
            QCOMPARE(e.statusCode, 0);
        }
        QVERIFY(rig.service.requests().isEmpty());
    }
    rig.controller->flushNotifications();
    // Neither outcome announces a change: the overview goes to the caller as a return value.
    QCOMPARE(spy.size(), 0);
}

void AppControllerAdminTest::overviewJoinsThreeAnswers() {
    ControllerRig rig;
    scriptOverview(rig);
    rig.signIn(userRecord(3, "admin"));
    const Json overview = runTask(rig.controller->loadAdminOverview());
    // Of the scripted data, "extra", the pagination and the text "x" are gone, while user 2 stays
    // although it has no role.
    QCOMPARE(dump(overview),
             dump(R"({"stats":{"users":120,"publications":48},
                      "users":[{"id":1,"role":"admin"},{"id":2}],
                      "verifications":{"competencies":[{"id":5,"user_name":"Иван"}],
                                       "disputes":[{"id":8,"project_title":"Эстакада"}]}})"));
}

void AppControllerAdminTest::overviewFailsAsAWhole() {
    ControllerRig rig;
    scriptOverview(rig);
    // Replaces the good answer scripted just before for the same route. It comes 50 ms late, when
    // the other two have had time to succeed, and still fails the whole call.
    rig.script.answer("GET", "/api/admin/verifications", jsonAnswer(Json{{"message", "Нет доступа."}}, 403, 50));
    rig.signIn(userRecord(3, "moderator"));
    rig.service.clearRequests();
    try {
        runTask(rig.controller->loadAdminOverview());
        QFAIL("no error");
    } catch (const ApiException& e) {
        QCOMPARE(e.message, QStringLiteral("Нет доступа."));
        QCOMPARE(e.statusCode, 403);
    }
    // The two other requests went out as well, so one failing source does not keep the rest from
    // being asked.
    QCOMPARE(rig.service.requests().size(), 3);
}

void AppControllerAdminTest::competencyReviewSendsTrimmedReason() {
    ControllerRig rig;
    rig.script.answer("POST", "/api/admin/engineering-competencies/5/review", jsonAnswer(Json{{"ok", true}}));
    rig.controller->flushNotifications();
    QSignalSpy spy(rig.controller.get(), &AppController::changed);
    // No one is signed in here, yet the request is sent: unlike the overview, this call leaves the
    // decision about rights to the service. Blanks and the line break are cut from both ends of
    // the reason, and the spaces between words stay.
    runTask(rig.controller->reviewEngineeringCompetency(5, QStringLiteral("rejected"),
                                                        QStringLiteral("  Нет удостоверения НАКС \n")));
    const auto& request = rig.service.lastRequest();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.target, QByteArray("/api/admin/engineering-competencies/5/review"));
    // Compared as raw bytes, so the order of the keys counts too.
    QCOMPARE(request.body, QByteArray(R"({"status":"rejected","reason":"Нет удостоверения НАКС"})"));
    rig.controller->flushNotifications();
    QCOMPARE(spy.size(), 0);

    rig.script.answer("POST", "/api/admin/engineering-competencies/5/review", jsonAnswer(Json{{"message", "Нет прав."}}, 403));
    // With the route now answering 403, the refusal reaches the caller as an exception.
    QVERIFY_THROWS_EXCEPTION(ApiException, runTask(rig.controller->reviewEngineeringCompetency(5, QStringLiteral("verified"), {})));
}

void AppControllerAdminTest::disputeResolutionSendsTrimmedText() {
    ControllerRig rig;
    rig.script.answer("PATCH", "/api/admin/engineering-disputes/8", jsonAnswer(Json{{"ok", true}}));
    runTask(rig.controller->resolveEngineeringDispute(8, QStringLiteral("resolved_customer"),
                                                      QStringLiteral(" Работы переделать за счёт подрядчика ")));
    const auto& request = rig.service.lastRequest();
    QCOMPARE(request.method, QByteArray("PATCH"));
    // The text travels under "resolution" here, not "reason" as in a competency review, and the
    // method is PATCH.
    QCOMPARE(request.body,
             QByteArray(R"({"status":"resolved_customer","resolution":"Работы переделать за счёт подрядчика"})"));
}

QTEST_GUILESS_MAIN(AppControllerAdminTest)
#include "app_controller_admin_test.moc"
