/*
 * Checks how AppController changes workgroups when a scripted service answers: a change is sent
 * first, then the group list, the selected group and, for some changes, the welder dashboard are
 * loaded again. signInWithGroups prepares the common start, with group 5 selected and the answers
 * for these reloads already scripted, so a test scripts only what differs. The tests then cover
 * which group ends up selected, what is kept when a change or a reload fails, and what a load does
 * without a token. Requests from the setup are cleared before a test goes on.
 */
#include "core/app_controller_fixture.h"
#include "support/json_compare.h"

#include <QTest>

using namespace torvan;
using namespace torvan::test;

namespace {

// Signed in with groups 3 and 5 listed and group 5 selected.
void signInWithGroups(ControllerRig& rig) {
    rig.signIn(userRecord(7));
    // One answer carries the groups, the pending invitations and the two catalogues. It stays
    // scripted after the setup, so the reload after a change meets the same two groups unless a
    // test scripts the path anew.
    rig.script.answer("GET", "/api/workgroups",
                      jsonAnswer(Json{{"items", {{{"id", 3}}, {{"id", 5}}}},
                                      {"pending_invitations", {{{"id", 8}}}},
                                      {"role_catalog", {{"lead", {{"title", "Бригадир"}}}}},
                                      {"group_types", {{"site", "Участок"}}}}));
    // Both groups have a detail answer because a change may end with either of them selected.
    rig.script.answer("GET", "/api/workgroups/3", jsonAnswer(Json{{"group", {{"id", 3}, {"name", "Цех"}}}}));
    rig.script.answer("GET", "/api/workgroups/5", jsonAnswer(Json{{"group", {{"id", 5}, {"name", "Мост"}}}}));
    rig.script.answer("GET", "/api/welder-dashboard", jsonAnswer(Json{{"assigned_group_tasks", Json::array()}}));
    // Asks for group 5 although 3 comes first in the list, so falling back to the first group
    // shows as a move from 5 to 3.
    runTask(rig.controller->loadWorkgroups(5));
    rig.service.clearRequests();
}

using Change = std::function<QCoro::Task<Json>(AppController&)>;

// Gives all controller calls one return type, so that tasks with and without a result fit into one
// table. A task without a result yields a null Json; the compile-time branch is needed because a
// void result cannot be returned as a value. The task is taken by value so that the coroutine owns
// it while suspended; a reference to the caller's temporary would dangle.
template <typename T>
QCoro::Task<Json> asJson(QCoro::Task<T> task) {
    if constexpr (std::is_void_v<T>) {
        co_await std::move(task);
        co_return Json();
    } else {
        co_return co_await std::move(task);
    }
}

// Maps a row's name to its controller call; a name that is not a key would give an empty
// std::function, which throws when called. Some arguments are untidy on purpose: the join code "
// K7-QX \n" must go out as "K7-QX", the reason " Нет металла " without its outer spaces, and the
// blank reason not at all. Accepting and declining an invitation are one method with a flag.
const QHash<QString, Change>& changes() {
    static const QHash<QString, Change> all = {
        {"create", [](AppController& c) { return asJson(c.createWorkgroup(Json{{"name", "Цех"}, {"join_policy", "invite_or_code"}})); }},
        {"update", [](AppController& c) { return asJson(c.updateWorkgroup(5, Json{{"name", "Мост"}, {"city", "Омск"}})); }},
        {"join", [](AppController& c) { return asJson(c.joinWorkgroup(QStringLiteral("  K7-QX \n"))); }},
        {"leave", [](AppController& c) { return asJson(c.leaveWorkgroup(5)); }},
        {"archive", [](AppController& c) { return asJson(c.archiveWorkgroup(5)); }},
        {"invite", [](AppController& c) { return asJson(c.inviteWorkgroupMember(5, Json{{"email", "a@b.ru"}, {"role", "welder"}, {"position_name", ""}})); }},
        {"revokeInvitation", [](AppController& c) { return asJson(c.revokeWorkgroupInvitation(5, 8)); }},
        {"accept", [](AppController& c) { return asJson(c.decideWorkgroupInvitation(8, true)); }},
        {"decline", [](AppController& c) { return asJson(c.decideWorkgroupInvitation(8, false)); }},
        {"joinCode", [](AppController& c) { return asJson(c.createWorkgroupJoinCode(5, Json{{"role", "welder"}, {"max_uses", 10}, {"expires_in_hours", 72}})); }},
        {"revokeJoinCode", [](AppController& c) { return asJson(c.revokeWorkgroupJoinCode(5, 4)); }},
        {"memberRole", [](AppController& c) { return asJson(c.updateWorkgroupMemberRole(5, 12, QStringLiteral("lead"))); }},
        {"removeMember", [](AppController& c) { return asJson(c.removeWorkgroupMember(5, 12)); }},
        {"createTask", [](AppController& c) { return asJson(c.createWorkgroupTask(5, Json{{"assigned_to", 12}, {"title", "Стык 1"}})); }},
        {"taskInProgress", [](AppController& c) { return asJson(c.updateWorkgroupTaskStatus(5, 6, QStringLiteral("in_progress"), QStringLiteral("   "))); }},
        {"taskBlocked", [](AppController& c) { return asJson(c.updateWorkgroupTaskStatus(5, 6, QStringLiteral("blocked"), QStringLiteral(" Нет металла "))); }},
        {"cancelTask", [](AppController& c) { return asJson(c.cancelWorkgroupTask(5, 6)); }},
    };
    return all;
}

}  // namespace

// The slots run as Qt Test cases, and those ending in _data supply rows to their namesakes. Each
// case builds a new rig, so the selection always starts at group 5.
class AppControllerWorkgroupsTest : public QObject {
    Q_OBJECT
private slots:
    void changeSendsItsRequestAndReloads_data();
    void changeSendsItsRequestAndReloads();
    void failedChangeReloadsNothing();
    void reloadFailureAfterAChangeIsPassedOn();
    void issuedAccessSurvivesAFailedReload_data();
    void issuedAccessSurvivesAFailedReload();
    void selectReplacesTheGroup();
    void failedSelectKeepsTheGroup();
    void signedOutListLoadKeepsTheCatalogues();
    void leavingTheOnlyGroupSelectsNothing();
};

// The selected column is the group expected after the reload, and it also decides which detail
// request is expected. The dashboard column is true for leaving, archiving and the task changes,
// which must load the welder dashboard as well; the other rows must not send that request.
void AppControllerWorkgroupsTest::changeSendsItsRequestAndReloads_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("dashboard");
    QTest::addColumn<QString>("returned");  // "": nothing returned

    // The answer names group 3, so the selection moves there from 5. An answer without a group, as
    // in the update row, keeps 5.
    QTest::newRow("create selects the new group")
        << "create" << "POST /api/workgroups" << dump(R"({"name":"Цех","join_policy":"invite_or_code"})")
        << R"({"group":{"id":3}})" << 3 << false << "";
    QTest::newRow("update") << "update" << "PATCH /api/workgroups/5" << dump(R"({"name":"Мост","city":"Омск"})")
                            << "{}" << 5 << false << "";
    QTest::newRow("join trims the code")
        << "join" << "POST /api/workgroups/join" << dump(R"({"code":"K7-QX"})") << R"({"group":{"id":3}})" << 3
        << false << "";
    // The scripted list still holds both 3 and 5 after leaving. Ending on 3 therefore shows that
    // the controller no longer asks for the group just left, and not merely that 5 was missing
    // from the list.
    QTest::newRow("leave selects the first remaining")
        << "leave" << "POST /api/workgroups/5/leave" << "" << "{}" << 3 << true << "";
    QTest::newRow("archive selects the first remaining")
        << "archive" << "DELETE /api/workgroups/5" << "" << "{}" << 3 << true << "";
    // The empty position_name is sent as an empty text, not dropped. The answer is handed back
    // whole because the caller needs the link in it.
    QTest::newRow("invite returns the answer")
        << "invite" << "POST /api/workgroups/5/invitations"
        << dump(R"({"email":"a@b.ru","role":"welder","position_name":""})")
        << R"({"invite_url":"/invite/abc"})" << 5 << false << dump(R"({"invite_url":"/invite/abc"})");
    QTest::newRow("revoke invitation") << "revokeInvitation" << "DELETE /api/workgroups/5/invitations/8" << ""
                                       << "{}" << 5 << false << "";
    QTest::newRow("accept selects the invitation's group")
        << "accept" << "POST /api/workgroup-invitations/8/accept" << "" << R"({"group":{"id":3}})" << 3 << false
        << "";
    // A null group in the answer counts as no group, so the held 5 is loaded again.
    QTest::newRow("decline keeps the held group")
        << "decline" << "POST /api/workgroup-invitations/8/decline" << "" << R"({"group":null})" << 5 << false
        << "";
    QTest::newRow("join code returns the answer")
        << "joinCode" << "POST /api/workgroups/5/join-codes"
        << dump(R"({"role":"welder","max_uses":10,"expires_in_hours":72})") << R"({"join_code":{"code":"K7-QX"}})"
        << 5 << false << dump(R"({"join_code":{"code":"K7-QX"}})");
    QTest::newRow("revoke join code") << "revokeJoinCode" << "DELETE /api/workgroups/5/join-codes/4" << ""
                                      << "{}" << 5 << false << "";
    QTest::newRow("member role") << "memberRole" << "PATCH /api/workgroups/5/members/12"
                                 << dump(R"({"role":"lead"})") << "{}" << 5 << false << "";
    QTest::newRow("remove member") << "removeMember" << "DELETE /api/workgroups/5/members/12" << "" << "{}" << 5
                                   << false << "";
    QTest::newRow("create task") << "createTask" << "POST /api/workgroups/5/tasks"
                                 << dump(R"({"assigned_to":12,"title":"Стык 1"})") << "{}" << 5 << true << "";
    // The reason is three spaces, which trim to nothing, so the blocked_reason key must be absent
    // from the body, not sent empty.
    QTest::newRow("status with a blank reason sends only the status")
        << "taskInProgress" << "PATCH /api/workgroups/5/tasks/6" << dump(R"({"status":"in_progress"})") << "{}"
        << 5 << true << "";
    QTest::newRow("blocked with its trimmed reason")
        << "taskBlocked" << "PATCH /api/workgroups/5/tasks/6"
        << dump(R"({"status":"blocked","blocked_reason":"Нет металла"})") << "{}" << 5 << true << "";
    QTest::newRow("cancel task") << "cancelTask" << "DELETE /api/workgroups/5/tasks/6" << "" << "{}" << 5 << true
                                 << "";
}

void AppControllerWorkgroupsTest::changeSendsItsRequestAndReloads() {
    QFETCH(QString, change);
    QFETCH(QString, request);
    QFETCH(QString, body);
    QFETCH(QString, answer);
    QFETCH(int, selected);
    QFETCH(bool, dashboard);
    QFETCH(QString, returned);
    ControllerRig rig;
    signInWithGroups(rig);
    rig.script.answer(request.section(u' ', 0, 0).toLatin1(), request.section(u' ', 1),
                      jsonAnswer(Json::parse(answer.toStdString())));

    const Json result = runTask(changes().value(change)(*rig.controller));

    QStringList sent = sentRequests(rig);
    // The change itself must come first, since a reload sent before it could bring back the old
    // state. Taking it off the list leaves just the reloads to compare.
    QCOMPARE(sent.takeFirst(), request);
    QCOMPARE(bodyText(rig.service.requests().first()), body);
    QStringList reloads = {"GET /api/workgroups", "GET /api/workgroups/" + QString::number(selected)};
    if (dashboard) reloads << "GET /api/welder-dashboard";
    // The order among the reloads is left open, so both lists are sorted. After leaving, for
    // example, the dashboard, the list and group 3 are expected, in whatever order they were sent.
    sent.sort();
    reloads.sort();
    QCOMPARE(sent, reloads);
    // The default 0 stands for no selected group and matches no row's expected id.
    QCOMPARE(rig.controller->workgroup().value("id", 0), selected);
    QVERIFY(!rig.controller->workgroupsLoading());
    // For rows that expect nothing back, both sides are empty texts and the result is not looked
    // at; asJson gives a null Json there, whose dump is not empty.
    QCOMPARE(returned.isEmpty() ? QString() : dump(result), returned);
    if (dashboard) QCOMPARE(dump(rig.controller->welderDashboard()), dump(R"({"assigned_group_tasks":[]})"));
}

// A refused change must stop before the reloads: the message reaches the caller, the POST stays
// the only request, and group 5 is still selected.
void AppControllerWorkgroupsTest::failedChangeReloadsNothing() {
    ControllerRig rig;
    signInWithGroups(rig);
    rig.script.answer("POST", "/api/workgroups/5/leave", jsonAnswer(Json{{"message", "Вы владелец группы"}}, 409));
    try {
        runTask(rig.controller->leaveWorkgroup(5));
        QFAIL("the refusal was not passed on");
    } catch (const ApiException& e) {
        QCOMPARE(e.message, QStringLiteral("Вы владелец группы"));
    }
    QCOMPARE(sentRequests(rig), QStringList({"POST /api/workgroups/5/leave"}));
    QCOMPARE(rig.controller->workgroup().value("id", 0), 5);
}

// The DELETE succeeds but the list load after it fails, and the caller of cancelWorkgroupTask gets
// that failure as an exception. So an exception from this call does not mean that the task is
// still there.
void AppControllerWorkgroupsTest::reloadFailureAfterAChangeIsPassedOn() {
    ControllerRig rig;
    signInWithGroups(rig);
    rig.script.answer("DELETE", "/api/workgroups/5/tasks/6", FakeAnswer::empty());
    rig.script.answer("GET", "/api/workgroups", jsonAnswer(Json{{"message", "Сбой"}}, 500));
    QVERIFY_THROWS_EXCEPTION(ApiException, runTask(rig.controller->cancelWorkgroupTask(5, 6)));
    // The dashboard reload ran all the same; the groups are those of the last good load.
    QVERIFY(rig.service.requestsTo("/api/welder-dashboard").size() == 1);
    // The cast gives both sides the same type, which QCOMPARE asks for.
    QCOMPARE(rig.controller->workgroups().size(), std::size_t(2));
    QCOMPARE(rig.controller->workgroup().value("id", 0), 5);
    QVERIFY(!rig.controller->workgroupsLoading());
}

// Covers the two calls whose answers cannot simply be loaded again. The answer column is both what
// the service sends and what the caller must receive.
void AppControllerWorkgroupsTest::issuedAccessSurvivesAFailedReload_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("answer");
    QTest::newRow("invitation") << "invite" << "/api/workgroups/5/invitations" << R"({"invite_url":"/invite/abc"})";
    QTest::newRow("join code") << "joinCode" << "/api/workgroups/5/join-codes"
                               << R"({"join_code":{"code":"K7QX-2M9P"}})";
}

// A link or code is shown only once: the answer comes back though the list
// reload after it fails, and the list keeps that failure.
void AppControllerWorkgroupsTest::issuedAccessSurvivesAFailedReload() {
    QFETCH(QString, change);
    QFETCH(QString, path);
    QFETCH(QString, answer);
    ControllerRig rig;
    signInWithGroups(rig);
    rig.script.answer("POST", path, jsonAnswer(Json::parse(answer.toStdString())));
    // Scripts the list path again, so the setup's good answer no longer applies to the reload.
    rig.script.answer("GET", "/api/workgroups", jsonAnswer(Json{{"message", "Сбой"}}, 500));
    const Json result = runTask(changes().value(change)(*rig.controller));
    QCOMPARE(dump(result), dump(answer.toUtf8().constData()));
    // Compared without sorting: no dashboard load is involved, and the failed list load is not
    // followed by a request for a group, so just these two remain, one after the other.
    QCOMPARE(sentRequests(rig), QStringList({"POST " + path, "GET /api/workgroups"}));
    // The failure is kept in the list's state, where it can still be shown, and is not thrown. In
    // reloadFailureAfterAChangeIsPassedOn, where no answer would be lost, the same failure is
    // thrown.
    QCOMPARE(rig.controller->workgroupsState().error, std::optional<QString>(QStringLiteral("Сбой")));
    QVERIFY(!rig.controller->workgroupsLoading());
    QCOMPARE(rig.controller->workgroup().value("id", 0), 5);
}

// Selecting sends one request, for the group's details; the list is not loaded again. The whole
// held group is replaced, name included, with two notifications on the way.
void AppControllerWorkgroupsTest::selectReplacesTheGroup() {
    ControllerRig rig;
    signInWithGroups(rig);
    rig.controller->flushNotifications();
    QSignalSpy spy(rig.controller.get(), &AppController::changed);
    runTask(rig.controller->selectWorkgroup(3));
    QCOMPARE(sentRequests(rig), QStringList({"GET /api/workgroups/3"}));
    QCOMPARE(dump(rig.controller->workgroup()), dump(R"({"id":3,"name":"Цех"})"));
    rig.controller->flushNotifications();
    QCOMPARE(spy.size(), 2);
    QVERIFY(!rig.controller->workgroupsLoading());
}

// A refused selection throws and gives the same two notifications as a good one, but group 5 stays
// with all its fields, and the loading flag is down again.
void AppControllerWorkgroupsTest::failedSelectKeepsTheGroup() {
    ControllerRig rig;
    signInWithGroups(rig);
    rig.script.answer("GET", "/api/workgroups/3", jsonAnswer(Json{{"message", "Нет доступа"}}, 403));
    rig.controller->flushNotifications();
    QSignalSpy spy(rig.controller.get(), &AppController::changed);
    QVERIFY_THROWS_EXCEPTION(ApiException, runTask(rig.controller->selectWorkgroup(3)));
    rig.controller->flushNotifications();
    QCOMPARE(spy.size(), 2);
    QVERIFY(!rig.controller->workgroupsLoading());
    QCOMPARE(dump(rig.controller->workgroup()), dump(R"({"id":5,"name":"Мост"})"));
}

// Without a token the load sends nothing and drops what belongs to the user: the groups, the
// invitations and the selected group, although group 5 is asked for. The role and type catalogues
// came in the same answer as the groups but must survive. One notification covers it all.
void AppControllerWorkgroupsTest::signedOutListLoadKeepsTheCatalogues() {
    ControllerRig rig;
    signInWithGroups(rig);
    // Signed out without sign-out itself: the token is gone, the user record is not.
    runTask(rig.controller->api().clearToken());
    rig.service.clearRequests();
    rig.controller->flushNotifications();
    QSignalSpy spy(rig.controller.get(), &AppController::changed);
    runTask(rig.controller->loadWorkgroups(5));
    rig.controller->flushNotifications();
    QCOMPARE(spy.size(), 1);
    QVERIFY(rig.service.requests().isEmpty());
    QVERIFY(rig.controller->workgroups().empty());
    QVERIFY(rig.controller->workgroupInvitations().empty());
    // No selection is an empty object, not null, so reading a key with a default still works on
    // it.
    QCOMPARE(dump(rig.controller->workgroup()), dump("{}"));
    QCOMPARE(dump(rig.controller->workgroupRoleCatalog()), dump(R"({"lead":{"title":"Бригадир"}})"));
    QCOMPARE(dump(rig.controller->workgroupTypes()), dump(R"({"site":"Участок"})"));
}

void AppControllerWorkgroupsTest::leavingTheOnlyGroupSelectsNothing() {
    ControllerRig rig;
    signInWithGroups(rig);
    rig.script.answer("POST", "/api/workgroups/5/leave", FakeAnswer::empty());
    // With no groups left there is no id to select, so the reload must stop after the list and
    // send no request for a group's details.
    rig.script.answer("GET", "/api/workgroups", jsonAnswer(listOf({})));
    runTask(rig.controller->leaveWorkgroup(5));
    QStringList sent = sentRequests(rig);
    sent.sort();
    // Written in sorted order to match the sorted requests: GET comes before POST, and
    // welder-dashboard before workgroups.
    QCOMPARE(sent, QStringList({"GET /api/welder-dashboard", "GET /api/workgroups", "POST /api/workgroups/5/leave"}));
    QCOMPARE(dump(rig.controller->workgroup()), dump("{}"));
}

// Defines this file's own main, so it has to be built as a separate program from the welding
// project tests.
QTEST_GUILESS_MAIN(AppControllerWorkgroupsTest)
#include "app_controller_workgroups_test.moc"
