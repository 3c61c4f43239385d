/*
 * Checks how AppController works with welding projects when a scripted service answers: which
 * requests a call sends, what it returns, and what the held list, the changed signal and the
 * stored workspace entry look like afterwards. Each test owns a ControllerRig, fills it through
 * signInWithProjects and then scripts the answers it needs before it runs a controller task. That
 * helper clears the recorded requests last, so later comparisons see only what the call under test
 * sent. Tests that count signals flush waiting notifications before they attach the spy and again
 * before they read it.
 */
#include "core/app_controller_fixture.h"
#include "support/json_compare.h"

#include <QFile>
#include <QTest>

using namespace torvan;
using namespace torvan::test;

namespace {

// Keeps the order of the held list, because the tests check where a project stands as well as
// whether it is there.
QList<qint64> projectIds(const AppController& controller) {
    QList<qint64> ids;
    for (const Json& project : controller.weldingProjects()) ids << json::integer(project, "id");
    return ids;
}

// Reads the project list back from the stored workspace of user 7, the same id that
// signInWithProjects signs in with; the two must change together. Gives a null Json while no entry
// is stored, since parsing an empty text would throw. That lets a polling comparison call it
// before the entry has been written.
Json cachedProjects(const ControllerRig& rig) {
    const QString text = rig.store.entries().value(AppController::kWorkspaceKeyPrefix + u'7');
    return text.isEmpty() ? Json() : json::at(Json::parse(text.toStdString()), "projects");
}

// Signed in with projects 51, 52 and 53 held, in that order.
void signInWithProjects(ControllerRig& rig) {
    rig.signIn(userRecord(7));
    rig.script.answer("GET", "/api/welding-projects",
                      jsonAnswer(listOf({Json{{"id", 51}}, Json{{"id", 52}}, Json{{"id", 53}}})));
    // Has to finish before the requests are cleared, or its own GET would be counted as part of a
    // test.
    runTask(rig.controller->loadWeldingProjects());
    rig.service.clearRequests();
}

using Change = std::function<QCoro::Task<Json>(AppController&)>;

// Maps the name in a test row to the controller call it stands for, so a row needs only text. A
// name that is not a key makes value() return an empty std::function, and calling that throws
// std::bad_function_call; the names here and in the rows must match exactly. The table is built on
// first use and handed out by reference.
const QHash<QString, Change>& changes() {
    static const QHash<QString, Change> all = {
        {"load", [](AppController& c) { return c.loadWeldingProject(52); }},
        {"create", [](AppController& c) { return c.createWeldingProject(Json{{"title", "Мост"}, {"standards", {"ГОСТ 14771"}}}); }},
        {"update", [](AppController& c) { return c.updateWeldingProject(52, Json{{"status", "active"}, {"visibility", "private"}}); }},
        {"createRequirement", [](AppController& c) { return c.createWeldingProjectRequirement(52, Json{{"code", "R-1"}, {"owner_user_id", nullptr}}); }},
        {"updateRequirement", [](AppController& c) { return c.updateWeldingProjectRequirement(52, 9, Json{{"code", "R-1"}, {"status", "met"}}); }},
        {"linkEvidence", [](AppController& c) { return c.linkWeldingProjectEvidence(52, 9, Json{{"entity_type", "welding_record"}, {"entity_id", 41}}); }},
        {"addJoint", [](AppController& c) { return c.addWeldingProjectJoint(52, Json{{"joint_number", "С-1"}, {"thickness_mm", 12.0}}); }},
        {"inspection", [](AppController& c) { return c.recordWeldingProjectInspection(52, 4, Json{{"method", "VT"}, {"result", "accepted"}}); }},
        {"addMember", [](AppController& c) { return c.addWeldingProjectMember(52, Json{{"email", "a@b.ru"}, {"role", "inspector"}}); }},
        {"rotateLink", [](AppController& c) { return c.rotateWeldingProjectLink(52); }},
    };
    return all;
}

}  // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot it
// is named after, which then runs once for each row. Nothing is kept in members, so no test
// depends on what another one left behind.
class AppControllerWeldingProjectsTest : public QObject {
    Q_OBJECT
private slots:
    void changeStoresTheAnsweredProject_data();
    void changeStoresTheAnsweredProject();
    void removalsReloadTheProject_data();
    void removalsReloadTheProject();
    void failedRemovalReloadsNothing();
    void memberDeletionAloneStoresNothing();
    void documentUploadSendsFieldsThenFile();
    void malformedAnswerStoresNothing_data();
    void malformedAnswerStoresNothing();
    void failedChangeStoresNothing();
    void projectOfAnEndedSessionIsNotStored();
    void signedOutListLoadEmptiesWithoutARequest();
    void failedListLoadKeepsTheList();
};

// A row gives the call's name, the request as "METHOD path", its body, the id in the answer and
// the order of ids expected afterwards. An empty body text means that the request must carry no
// body. Expected bodies go through dump, like the returned values, so layout in the literals does
// not matter.
void AppControllerWeldingProjectsTest::changeStoresTheAnsweredProject_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("body");
    QTest::addColumn<qint64>("answeredId");
    QTest::addColumn<QList<qint64>>("order");
    const QList<qint64> inPlace = {51, 52, 53};
    QTest::newRow("load") << "load" << "GET /api/welding-projects/52" << "" << qint64(52) << inPlace;
    // Id 60 is not among the held 51, 52 and 53, so it is put in front and the list grows to 60,
    // 51, 52, 53. The other rows answer with 52, which is already held and must be replaced where
    // it stands.
    QTest::newRow("create puts a new project first")
        << "create" << "POST /api/welding-projects" << dump(R"({"title":"Мост","standards":["ГОСТ 14771"]})")
        << qint64(60) << QList<qint64>{60, 51, 52, 53};
    QTest::newRow("update") << "update" << "PATCH /api/welding-projects/52"
                            << dump(R"({"status":"active","visibility":"private"})") << qint64(52) << inPlace;
    // The null owner must go out as an explicit null; leaving the key out would give a different
    // body.
    QTest::newRow("create requirement") << "createRequirement" << "POST /api/welding-projects/52/requirements"
                                        << dump(R"({"code":"R-1","owner_user_id":null})") << qint64(52) << inPlace;
    QTest::newRow("update requirement") << "updateRequirement" << "PATCH /api/welding-projects/52/requirements/9"
                                        << dump(R"({"code":"R-1","status":"met"})") << qint64(52) << inPlace;
    QTest::newRow("link evidence") << "linkEvidence" << "POST /api/welding-projects/52/requirements/9/evidence"
                                   << dump(R"({"entity_type":"welding_record","entity_id":41})") << qint64(52)
                                   << inPlace;
    QTest::newRow("add joint") << "addJoint" << "POST /api/welding-projects/52/joints"
                               << dump(R"({"joint_number":"С-1","thickness_mm":12.0})") << qint64(52) << inPlace;
    QTest::newRow("inspection") << "inspection" << "POST /api/welding-projects/52/joints/4/inspections"
                                << dump(R"({"method":"VT","result":"accepted"})") << qint64(52) << inPlace;
    QTest::newRow("add member") << "addMember" << "POST /api/welding-projects/52/members"
                                << dump(R"({"email":"a@b.ru","role":"inspector"})") << qint64(52) << inPlace;
    QTest::newRow("rotate link") << "rotateLink" << "POST /api/welding-projects/52/rotate-link" << "" << qint64(52)
                                 << inPlace;
}

void AppControllerWeldingProjectsTest::changeStoresTheAnsweredProject() {
    QFETCH(QString, change);
    QFETCH(QString, request);
    QFETCH(QString, body);
    QFETCH(qint64, answeredId);
    QFETCH(QList<qint64>, order);
    ControllerRig rig;
    signInWithProjects(rig);
    // Title and revision are missing from the held {"id":52}, so a list that was left as it was
    // cannot pass the comparison below.
    const Json project = {{"id", answeredId}, {"title", "Мост"}, {"revision", 4}};
    // Splits the request at its first space: "PATCH /api/welding-projects/52" gives the method
    // PATCH and the path /api/welding-projects/52. The same text is later compared with what was
    // sent, so the script and the expectation cannot drift apart.
    rig.script.answer(request.section(u' ', 0, 0).toLatin1(), request.section(u' ', 1),
                      jsonAnswer(Json{{"project", project}}));
    // Signing in and loading the list may leave a notification waiting. Delivered after the spy is
    // attached, it would be counted as one of the change's own.
    rig.controller->flushNotifications();
    QSignalSpy spy(rig.controller.get(), &AppController::changed);

    const Json returned = runTask(changes().value(change)(*rig.controller));

    QCOMPARE(sentRequests(rig), QStringList({request}));
    QCOMPARE(bodyText(rig.service.requests().first()), body);
    QCOMPARE(dump(returned), dump(project));
    QCOMPARE(projectIds(*rig.controller), order);
    // Looks at the answered project's own place: index 1 for id 52, index 0 for the new id 60.
    QCOMPARE(dump(rig.controller->weldingProjects().at(order.indexOf(answeredId))), dump(project));
    rig.controller->flushNotifications();
    QCOMPARE(spy.size(), 1);
    // The workspace entry follows on its own.
    QTRY_COMPARE(dump(cachedProjects(rig)), dump(Json(rig.controller->weldingProjects())));
}

// The removal text serves twice: its path part scripts the DELETE, and the whole of it is the
// first request expected. The flag picks the controller call to run.
void AppControllerWeldingProjectsTest::removalsReloadTheProject_data() {
    QTest::addColumn<bool>("member");
    QTest::addColumn<QString>("removal");
    QTest::newRow("member") << true << QStringLiteral("DELETE /api/welding-projects/52/members/12");
    QTest::newRow("evidence") << false << QStringLiteral("DELETE /api/welding-projects/52/requirements/9/evidence/3");
}

// A removal is answered with an empty body, so the project's new state has to come from a second
// request. The test expects the DELETE, then a GET of project 52, and the fetched project in the
// place of the old one.
void AppControllerWeldingProjectsTest::removalsReloadTheProject() {
    QFETCH(bool, member);
    QFETCH(QString, removal);
    ControllerRig rig;
    signInWithProjects(rig);
    rig.script.answer("DELETE", removal.section(u' ', 1), FakeAnswer::empty());
    // The empty members and requirements lists are not in the held project, so finding them there
    // shows that the GET's answer was stored.
    const Json reloaded = {{"id", 52}, {"members", Json::array()}, {"requirements", Json::array()}};
    rig.script.answer("GET", "/api/welding-projects/52", jsonAnswer(Json{{"project", reloaded}}));

    if (member) {
        runTask(rig.controller->removeWeldingProjectMember(52, 12));
    } else {
        // The ids are project, requirement and evidence, in the order in which they appear in the
        // path.
        runTask(rig.controller->removeWeldingProjectEvidence(52, 9, 3));
    }

    QCOMPARE(sentRequests(rig), QStringList({removal, "GET /api/welding-projects/52"}));
    QCOMPARE(projectIds(*rig.controller), QList<qint64>({51, 52, 53}));
    QCOMPARE(dump(rig.controller->weldingProjects().at(1)), dump(reloaded));
}

// A refused DELETE must end the call before its GET: the exception reaches the caller and the
// DELETE stays the only request.
void AppControllerWeldingProjectsTest::failedRemovalReloadsNothing() {
    ControllerRig rig;
    signInWithProjects(rig);
    rig.script.answer("DELETE", "/api/welding-projects/52/members/12",
                      jsonAnswer(Json{{"message", "Нельзя удалить владельца"}}, 409));
    QVERIFY_THROWS_EXCEPTION(ApiException, runTask(rig.controller->removeWeldingProjectMember(52, 12)));
    QCOMPARE(sentRequests(rig), QStringList({"DELETE /api/welding-projects/52/members/12"}));
}

// deleteWeldingProjectMember sends the same DELETE as removeWeldingProjectMember but stops there:
// no reload, no change to the held list and no signal. A caller that wants the new member list has
// to load the project itself.
void AppControllerWeldingProjectsTest::memberDeletionAloneStoresNothing() {
    ControllerRig rig;
    signInWithProjects(rig);
    rig.script.answer("DELETE", "/api/welding-projects/52/members/12", FakeAnswer::empty());
    rig.controller->flushNotifications();
    QSignalSpy spy(rig.controller.get(), &AppController::changed);

    runTask(rig.controller->deleteWeldingProjectMember(52, 12));

    QCOMPARE(sentRequests(rig), QStringList({"DELETE /api/welding-projects/52/members/12"}));
    rig.controller->flushNotifications();
    QCOMPARE(spy.size(), 0);
    QCOMPARE(dump(rig.controller->weldingProjects()), dump(R"([{"id":51},{"id":52},{"id":53}])"));
    // A refused deletion is passed on as it came.
    rig.script.answer("DELETE", "/api/welding-projects/52/members/12",
                      jsonAnswer(Json{{"message", "Нельзя удалить владельца"}}, 409));
    try {
        runTask(rig.controller->deleteWeldingProjectMember(52, 12));
        // Reached only when nothing was thrown; without it, a swallowed refusal would let the test
        // pass.
        QFAIL("the refusal was not passed on");
    } catch (const ApiException& e) {
        QCOMPARE(e.message, QStringLiteral("Нельзя удалить владельца"));
    }
}

// The upload call takes the reference number, title and document type after the path, while the
// form sends them the other way round, with the file last. All three are plain strings, so a
// mix-up would compile; checking names and bodies part by part catches it.
void AppControllerWeldingProjectsTest::documentUploadSendsFieldsThenFile() {
    ControllerRig rig;
    signInWithProjects(rig);
    const QString path = rig.dir.filePath(QStringLiteral("wps.jpg"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("scan");
    // QFile buffers what is written, so the file is closed to put "scan" on disk before the upload
    // reads it.
    file.close();
    rig.script.answer("POST", "/api/welding-projects/53/documents",
                      jsonAnswer(Json{{"project", {{"id", 53}, {"documents", {{{"id", 1}}}}}}}));

    const Json project = runTask(rig.controller->uploadWeldingProjectDocument(
        53, path, QStringLiteral("№ 17"), QStringLiteral("WPS стыков"), QStringLiteral("wps")));

    const auto& parts = rig.service.lastRequest().parts;
    QStringList names;
    for (const auto& part : parts) names << part.name();
    QCOMPARE(names, QStringList({"document_type", "title", "reference_number", "file"}));
    QCOMPARE(QString::fromUtf8(parts.at(0).body), QStringLiteral("wps"));
    QCOMPARE(QString::fromUtf8(parts.at(1).body), QStringLiteral("WPS стыков"));
    QCOMPARE(QString::fromUtf8(parts.at(2).body), QStringLiteral("№ 17"));
    QCOMPARE(parts.at(3).body, QByteArray("scan"));
    QCOMPARE(json::integer(project, "id"), 53);
    // Project 53 is third in the held list, and its stored copy must be the one that was returned.
    QCOMPARE(dump(rig.controller->weldingProjects().at(2)), dump(project));
}

// All three answers are valid JSON with a success status and fail only by their shape. The last
// one shows that an id given as the text "52" is refused, not converted.
void AppControllerWeldingProjectsTest::malformedAnswerStoresNothing_data() {
    QTest::addColumn<QString>("answer");
    QTest::newRow("no project") << R"({"item":{"id":52}})";
    QTest::newRow("project not an object") << R"({"project":[52]})";
    QTest::newRow("id not a number") << R"({"project":{"id":"52"}})";
}

void AppControllerWeldingProjectsTest::malformedAnswerStoresNothing() {
    QFETCH(QString, answer);
    ControllerRig rig;
    signInWithProjects(rig);
    rig.script.answer("PATCH", "/api/welding-projects/52", jsonAnswer(Json::parse(answer.toStdString())));
    try {
        runTask(rig.controller->updateWeldingProject(52, Json{{"status", "active"}}));
        QFAIL("a malformed answer was taken");
    } catch (const ApiException& e) {
        // The caller gets an ApiException with the fixed malformed-answer message. An exception of
        // another type, such as one from the JSON library, would get past this catch and fail the
        // test.
        QCOMPARE(e.message, ApiException::kMalformedAnswer);
    }
    QCOMPARE(dump(rig.controller->weldingProjects()), dump(R"([{"id":51},{"id":52},{"id":53}])"));
}

// A refused change passes on both the service's message and its status code, and leaves no trace
// in the controller: no signal, and the same ids in the same order.
void AppControllerWeldingProjectsTest::failedChangeStoresNothing() {
    ControllerRig rig;
    signInWithProjects(rig);
    rig.script.answer("POST", "/api/welding-projects/52/rotate-link", jsonAnswer(Json{{"message", "Нет прав"}}, 403));
    rig.controller->flushNotifications();
    QSignalSpy spy(rig.controller.get(), &AppController::changed);
    try {
        runTask(rig.controller->rotateWeldingProjectLink(52));
        QFAIL("the refusal was not passed on");
    } catch (const ApiException& e) {
        QCOMPARE(e.message, QStringLiteral("Нет прав"));
        QCOMPARE(e.statusCode, 403);
    }
    rig.controller->flushNotifications();
    QCOMPARE(spy.size(), 0);
    QCOMPARE(projectIds(*rig.controller), QList<qint64>({51, 52, 53}));
}

void AppControllerWeldingProjectsTest::projectOfAnEndedSessionIsNotStored() {
    ControllerRig rig;
    signInWithProjects(rig);
    rig.script.answer("GET", "/api/welding-projects/52",
                      jsonAnswer(Json{{"project", {{"id", 52}, {"title", "Мост"}}}}, 200, 200));
    rig.script.answer("POST", "/api/auth/logout", FakeAnswer::empty());
    // A QCoro task starts running when it is called, so the load is already under way when logout
    // runs to its end. Awaiting the load before logout would store the project in a live session
    // and miss the case.
    auto load = rig.controller->loadWeldingProject(52);
    runTask(rig.controller->logout());
    // The late answer still reaches whoever asked for it; only storing it is skipped. Were it
    // stored, project 52 would turn up in the list that logout emptied.
    const Json returned = runTask(std::move(load));
    QCOMPARE(json::text(returned, "title"), QStringLiteral("Мост"));
    QVERIFY(rig.controller->weldingProjects().empty());
}

// With the token gone, loading the list sends nothing and empties what was held. It gives one
// notification, where the failed load in failedListLoadKeepsTheList gives two.
void AppControllerWeldingProjectsTest::signedOutListLoadEmptiesWithoutARequest() {
    ControllerRig rig;
    signInWithProjects(rig);
    runTask(rig.controller->api().clearToken());
    rig.service.clearRequests();
    rig.controller->flushNotifications();
    QSignalSpy spy(rig.controller.get(), &AppController::changed);
    runTask(rig.controller->loadWeldingProjects());
    rig.controller->flushNotifications();
    QCOMPARE(spy.size(), 1);
    QVERIFY(rig.controller->weldingProjects().empty());
    QVERIFY(rig.service.requests().isEmpty());
}

// A failed list load throws to its caller, yet the projects from the last good load stay, and the
// loading flag must be down again afterwards.
void AppControllerWeldingProjectsTest::failedListLoadKeepsTheList() {
    ControllerRig rig;
    signInWithProjects(rig);
    rig.script.answer("GET", "/api/welding-projects", jsonAnswer(Json{{"message", "Сбой"}}, 500));
    rig.controller->flushNotifications();
    QSignalSpy spy(rig.controller.get(), &AppController::changed);
    QVERIFY_THROWS_EXCEPTION(ApiException, runTask(rig.controller->loadWeldingProjects()));
    rig.controller->flushNotifications();
    QCOMPARE(spy.size(), 2);
    QVERIFY(!rig.controller->projectsLoading());
    QCOMPARE(projectIds(*rig.controller), QList<qint64>({51, 52, 53}));
}

// Defines main with a QCoreApplication, which gives the tasks and timers an event loop without
// needing a display. The moc include below is needed because the Q_OBJECT class is declared in a
// .cpp file.
QTEST_GUILESS_MAIN(AppControllerWeldingProjectsTest)
#include "app_controller_welding_projects_test.moc"
