/*
 * Checks saving, voiding, deleting and loading welding records, together with the welder dashboard
 * and the defect catalogue. A save sends the record first, then its photos one by one, then
 * reloads the records and the dashboard; voiding and deleting reload the same two lists. The
 * reloads use the filter of the last records load, which the controller remembers until sign-out.
 * The tests script the service, run a controller task to its end and compare the requests sent,
 * the data held and the number of change notifications. Several of them fail one step on purpose,
 * to show what is still sent after it and what the caller is told.
 */
#include "core/app_controller_fixture.h"
#include "support/json_compare.h"

#include <QFile>
#include <QTest>

using namespace torvan;
using namespace torvan::test;

namespace {

// A signed-in user whose later list loads answer with fresh data.
void signInWithFreshLists(ControllerRig& rig) {
    // The sign-in loads its own data, a record with id 41 and a dashboard with 2 shifts. The
    // answers scripted below apply to later loads, so id 77 and 3 shifts in the controller prove
    // that a reload happened, and the old values prove that none did.
    rig.signIn(userRecord(7));
    rig.script.answer("GET", "/api/welding-records", jsonAnswer(listOf({Json{{"id", 77}}})));
    rig.script.answer("GET", "/api/welder-dashboard", jsonAnswer(Json{{"shifts", 3}}));
    // Drops the sign-in's requests, so the first recorded request is the first one the test
    // causes.
    rig.service.clearRequests();
}

}  // namespace

// Slots ending in _data fill the table for the test of the same name. Each test builds its own
// rig, so the tests share no state and may run in any order.
class AppControllerWeldRecordsTest : public QObject {
    Q_OBJECT
private slots:
    void saveSendsTheBodyThenReloadsInTurn_data();
    void saveSendsTheBodyThenReloadsInTurn();
    void saveUploadsAtMostSixPhotosInOrder();
    void failedUploadStopsTheRest();
    void unreadablePhotoReachesTheCallerAsAServiceError();
    void signedOutSaveSendsNothing();
    void voidAndDeleteReloadBoth_data();
    void voidAndDeleteReloadBoth();
    void failedChangeReloadsNothing();
    void saveReloadsWithTheLastFilter();
    void failureAfterTheRecordExistsCarriesIt_data();
    void failureAfterTheRecordExistsCarriesIt();
    void signOutForgetsTheFilter();
    void loadRecordReturnsTheItem();
    void dashboardLoadReplacesAndCaches();
    void failedDashboardKeepsThePrevious();
    void signedOutDashboardIsEmptied();
    void defectQuery_data();
    void defectQuery();
    void failedDefectsKeepTheList();
};

void AppControllerWeldRecordsTest::saveSendsTheBodyThenReloadsInTurn_data() {
    QTest::addColumn<qint64>("id");  // 0: a new record
    QTest::addColumn<QString>("request");
    QTest::newRow("new record") << qint64(0) << QStringLiteral("POST /api/welding-records");
    QTest::newRow("record 15") << qint64(15) << QStringLiteral("PATCH /api/welding-records/15");
}

void AppControllerWeldRecordsTest::saveSendsTheBodyThenReloadsInTurn() {
    QFETCH(qint64, id);
    QFETCH(QString, request);
    ControllerRig rig;
    signInWithFreshLists(rig);
    const Json item = {{"id", 77}, {"status", "draft"}};
    // Both methods are scripted in either row, so a save that picks the wrong one still gets an
    // answer and is caught by the comparison of the requests.
    rig.script.answer("POST", "/api/welding-records", jsonAnswer(Json{{"item", item}}));
    rig.script.answer("PATCH", "/api/welding-records/15", jsonAnswer(Json{{"item", item}}));
    // The spaces around the object name are deliberate: the body must arrive as given, without
    // trimming.
    const Json body = {{"object_name", " Цех 2 "}, {"kind", "weld_log"}, {"joint_number", "С-1"}};

    // The zero of the first row becomes an empty optional, which makes the save create a record;
    // 15 is passed on and makes it change that one.
    const Json saved = runTask(rig.controller->saveWeldingRecord(
        body, {}, id ? std::optional<qint64>(id) : std::nullopt));

    // The service wraps the record in "item", and the caller gets the record without the wrapper.
    QCOMPARE(dump(saved), dump(item));
    // The exact order is compared: the records are reloaded first and the dashboard after them.
    QCOMPARE(sentRequests(rig), QStringList({request, "GET /api/welding-records",
                                             "GET /api/welder-dashboard"}));
    QCOMPARE(bodyText(rig.service.requests().first()), dump(body));
    QCOMPARE(dump(rig.controller->weldingRecords()), dump(R"([{"id":77}])"));
    QCOMPARE(dump(rig.controller->welderDashboard()), dump(R"({"shifts":3})"));
}

void AppControllerWeldRecordsTest::saveUploadsAtMostSixPhotosInOrder() {
    ControllerRig rig;
    signInWithFreshLists(rig);
    rig.script.answer("POST", "/api/welding-records", jsonAnswer(Json{{"item", {{"id", 77}}}}));
    rig.script.answer("POST", "/api/welding-records/77/media", jsonAnswer(Json{{"item", {{"id", 1}}}}));
    QStringList photos;
    // Two photos more than the limit of six. Each file has its own content, so a swapped or
    // repeated upload shows in the comparison below. The file object closes at the end of each
    // round, which writes the content out before the save reads it.
    for (int i = 1; i <= 8; ++i) {
        const QString path = rig.dir.filePath(QStringLiteral("photo-%1.jpg").arg(i));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("jpeg " + QByteArray::number(i));
        photos << path;
    }

    runTask(rig.controller->saveWeldingRecord(Json{{"kind", "weld_log"}}, photos));

    const QStringList sent = sentRequests(rig);
    // One save, six uploads and two reloads make nine. Photos 7 and 8 are left out without an
    // error.
    QCOMPARE(sent.size(), 9);
    QCOMPARE(sent.first(), QStringLiteral("POST /api/welding-records"));
    QCOMPARE(sent.mid(1, 6), QStringList(6, QStringLiteral("POST /api/welding-records/77/media")));
    QCOMPARE(sent.mid(7), QStringList({"GET /api/welding-records", "GET /api/welder-dashboard"}));
    for (int i = 1; i <= 6; ++i) {
        // Request 0 is the save itself, so photo i is in request i. Each photo travels alone, as
        // the single part of its own request.
        const auto& parts = rig.service.requests().at(i).parts;
        QCOMPARE(parts.size(), 1);
        QCOMPARE(parts.first().fileName().value_or(QString()), QStringLiteral("photo-%1.jpg").arg(i));
        QCOMPARE(parts.first().body, "jpeg " + QByteArray::number(i));
    }
}

void AppControllerWeldRecordsTest::unreadablePhotoReachesTheCallerAsAServiceError() {
    ControllerRig rig;
    signInWithFreshLists(rig);
    rig.script.answer("POST", "/api/welding-records", jsonAnswer(Json{{"item", {{"id", 77}}}}));
    // The path is never created, so opening the photo fails on this side, before an upload can be
    // sent.
    const QString missing = rig.dir.filePath(QStringLiteral("gone.jpg"));
    try {
        runTask(rig.controller->saveWeldingRecord(Json{{"kind", "weld_log"}}, QStringList{missing}));
        QFAIL("the save did not fail");
    } catch (const ApiException& e) {
        // The local file error comes out as the same exception type as a service error, so callers
        // need one handler. Status code 0 marks that no answer was involved, and the message gives
        // the file name without its folder.
        QCOMPARE(e.message, QStringLiteral("Не удалось открыть файл: gone.jpg"));
        QCOMPARE(e.statusCode, 0);
    }
    QVERIFY(rig.service.requestsTo(QStringLiteral("/api/welding-records/77/media")).isEmpty());
}

void AppControllerWeldRecordsTest::failedUploadStopsTheRest() {
    ControllerRig rig;
    signInWithFreshLists(rig);
    rig.script.answer("PATCH", "/api/welding-records/15", jsonAnswer(Json{{"item", {{"id", 15}}}}));
    int uploads = 0;
    rig.script.answer("POST", "/api/welding-records/15/media", [&uploads](const RecordedRequest&) {
        // The counter is captured by reference and goes up with each upload: the first is
        // accepted, the second gets 413.
        return ++uploads == 2 ? jsonAnswer(Json{{"message", "Файл слишком большой"}}, 413)
                              : jsonAnswer(Json::object());
    });
    QStringList photos;
    for (int i = 1; i <= 3; ++i) {
        const QString path = rig.dir.filePath(QStringLiteral("p%1.jpg").arg(i));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
        photos << path;
    }

    try {
        runTask(rig.controller->saveWeldingRecord(Json::object(), photos, 15));
        QFAIL("the failed upload was not passed on");
    } catch (const ApiException& e) {
        QCOMPARE(e.message, QStringLiteral("Файл слишком большой"));
    }
    // The list ends with the refused upload: the third photo is not sent, and neither list is
    // reloaded.
    QCOMPARE(sentRequests(rig), QStringList({"PATCH /api/welding-records/15",
                                             "POST /api/welding-records/15/media",
                                             "POST /api/welding-records/15/media"}));
}

void AppControllerWeldRecordsTest::signedOutSaveSendsNothing() {
    ControllerRig rig;
    try {
        runTask(rig.controller->saveWeldingRecord(Json{{"kind", "weld_log"}}, {}));
        QFAIL("a signed-out save was not refused");
    } catch (const ApiException& e) {
        QCOMPARE(e.message, QStringLiteral("Войдите, чтобы сохранить запись в журнал."));
        // As with the missing photo, 0 means that the refusal came from the controller and not
        // from the service.
        QCOMPARE(e.statusCode, 0);
    }
    QVERIFY(rig.service.requests().isEmpty());
}

void AppControllerWeldRecordsTest::voidAndDeleteReloadBoth_data() {
    QTest::addColumn<bool>("voiding");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("body");
    QTest::newRow("void") << true << QStringLiteral("POST /api/welding-records/15/void")
                          << dump(R"({"reason":"Ошибка в марке"})");
    // Deleting sends no body, hence the empty string; voiding sends the reason.
    QTest::newRow("delete") << false << QStringLiteral("DELETE /api/welding-records/15") << QString();
}

void AppControllerWeldRecordsTest::voidAndDeleteReloadBoth() {
    QFETCH(bool, voiding);
    QFETCH(QString, request);
    QFETCH(QString, body);
    ControllerRig rig;
    signInWithFreshLists(rig);
    rig.script.answer("POST", "/api/welding-records/15/void", jsonAnswer(Json::object()));
    // The service answers a delete without content, and the controller has to accept that as
    // success.
    rig.script.answer("DELETE", "/api/welding-records/15", FakeAnswer::empty());
    // The reload keeps the filter of the last load.
    runTask(rig.controller->loadWeldingRecords(QStringLiteral("weld_log"), QStringLiteral(" С-1 ")));
    // Forgets the request that set the filter, so that the change comes first in the list below.
    rig.service.clearRequests();

    if (voiding) {
        // The spaces and the line break around the reason must be gone from the body that is sent.
        runTask(rig.controller->voidWeldingRecord(15, QStringLiteral("  Ошибка в марке \n")));
    } else {
        runTask(rig.controller->deleteWeldingRecord(15));
    }

    QStringList sent = sentRequests(rig);
    QCOMPARE(sent.takeFirst(), request);
    // Here the order of the two reloads is left open, so they are sorted before the comparison;
    // only the change itself must come first.
    sent.sort();
    // The search text was given with spaces around it and is sent trimmed, with its Cyrillic
    // letter as the UTF-8 bytes D0 A1.
    QCOMPARE(sent, QStringList({"GET /api/welder-dashboard",
                                "GET /api/welding-records?kind=weld_log&search=%D0%A1-1"}));
    QCOMPARE(rig.controller->weldingRecordsKind(), QStringLiteral("weld_log"));
    QCOMPARE(bodyText(rig.service.requests().first()), body);
    QCOMPARE(dump(rig.controller->weldingRecords()), dump(R"([{"id":77}])"));
    QCOMPARE(dump(rig.controller->welderDashboard()), dump(R"({"shifts":3})"));
}

void AppControllerWeldRecordsTest::failedChangeReloadsNothing() {
    ControllerRig rig;
    signInWithFreshLists(rig);
    rig.script.answer("DELETE", "/api/welding-records/15", jsonAnswer(Json{{"message", "Запись подписана"}}, 409));
    QVERIFY_THROWS_EXCEPTION(ApiException, runTask(rig.controller->deleteWeldingRecord(15)));
    rig.script.answer("POST", "/api/welding-records", jsonAnswer(Json{{"message", "Нет прав"}}, 403));
    QVERIFY_THROWS_EXCEPTION(ApiException, runTask(rig.controller->saveWeldingRecord(Json::object(), {})));
    // Two refused changes and no GET at all: a change that did not happen leaves nothing to
    // reload.
    QCOMPARE(sentRequests(rig), QStringList({"DELETE /api/welding-records/15", "POST /api/welding-records"}));
    // Id 41 is the record from the sign-in, so the list was left alone.
    QCOMPARE(dump(rig.controller->weldingRecords()), dump(R"([{"id":41}])"));
}

void AppControllerWeldRecordsTest::saveReloadsWithTheLastFilter() {
    ControllerRig rig;
    signInWithFreshLists(rig);
    rig.script.answer("POST", "/api/welding-records", jsonAnswer(Json{{"item", {{"id", 77}}}}));
    runTask(rig.controller->loadWeldingRecords(QStringLiteral("procedure_draft"), QString()));
    rig.service.clearRequests();
    runTask(rig.controller->saveWeldingRecord(Json::object(), {}));
    // The empty search text is left out of the query altogether instead of being sent as an empty
    // parameter.
    QCOMPARE(sentRequests(rig), QStringList({"POST /api/welding-records",
                                             "GET /api/welding-records?kind=procedure_draft",
                                             "GET /api/welder-dashboard"}));
}

void AppControllerWeldRecordsTest::failureAfterTheRecordExistsCarriesIt_data() {
    QTest::addColumn<bool>("uploadFails");
    QTest::addColumn<int>("uploaded");
    QTest::addColumn<QString>("message");
    // In this row the second of two photos is refused, so one was uploaded. In the next row both
    // go through and the records reload fails, so the count is 2.
    QTest::newRow("second upload") << true << 1 << QStringLiteral("Файл слишком большой");
    QTest::newRow("reload") << false << 2 << QStringLiteral("Сбой списка");
}

void AppControllerWeldRecordsTest::failureAfterTheRecordExistsCarriesIt() {
    QFETCH(bool, uploadFails);
    QFETCH(int, uploaded);
    QFETCH(QString, message);
    ControllerRig rig;
    signInWithFreshLists(rig);
    rig.script.answer("POST", "/api/welding-records", jsonAnswer(Json{{"item", {{"id", 91}}}}));
    int uploads = 0;
    rig.script.answer("POST", "/api/welding-records/91/media", [&](const RecordedRequest&) {
        // The counter moves only in the row where an upload is to fail; in the other row the first
        // condition already decides and each upload is accepted.
        return uploadFails && ++uploads == 2 ? jsonAnswer(Json{{"message", "Файл слишком большой"}}, 413)
                                             : jsonAnswer(Json::object());
    });
    if (!uploadFails) {
        // Replaces the answer from signInWithFreshLists, so the reload after the uploads fails.
        rig.script.answer("GET", "/api/welding-records", jsonAnswer(Json{{"message", "Сбой списка"}}, 500));
    }
    QStringList photos;
    for (int i = 1; i <= 2; ++i) {
        const QString path = rig.dir.filePath(QStringLiteral("w%1.jpg").arg(i));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
        photos << path;
    }
    try {
        runTask(rig.controller->saveWeldingRecord(Json::object(), photos));
        QFAIL("the failure was not passed on");
    } catch (const MediaUploadError& e) {
        QCOMPARE(e.message, message);
        QCOMPARE(json::integer(e.record, "id"), qint64(91));
        QCOMPARE(e.uploadedFiles, uploaded);
    }
    // The save and the records reload share a path, so the first request to it has to be the POST.
    QCOMPARE(rig.service.requestsTo(QStringLiteral("/api/welding-records")).first().method, QByteArray("POST"));
}

void AppControllerWeldRecordsTest::signOutForgetsTheFilter() {
    ControllerRig rig;
    signInWithFreshLists(rig);
    runTask(rig.controller->loadWeldingRecords(QStringLiteral("weld_log"), QStringLiteral("шов")));
    rig.script.answer("POST", "/api/auth/logout", FakeAnswer::empty());
    runTask(rig.controller->logout());
    // Both halves of the filter must go, or the next user's first load would be narrowed by the
    // previous user's choice.
    QVERIFY(rig.controller->weldingRecordsKind().isEmpty());
    QVERIFY(rig.controller->weldingRecordsSearch().isEmpty());
}

void AppControllerWeldRecordsTest::loadRecordReturnsTheItem() {
    ControllerRig rig;
    signInWithFreshLists(rig);
    rig.script.answer("GET", "/api/welding-records/15",
                      jsonAnswer(Json{{"item", {{"id", 15}, {"checklist", {{"fitup", true}}}}}}));
    rig.controller->flushNotifications();
    QSignalSpy spy(rig.controller.get(), &AppController::changed);
    const Json record = runTask(rig.controller->loadWeldingRecord(15));
    QCOMPARE(dump(record), dump(R"({"id":15,"checklist":{"fitup":true}})"));
    rig.controller->flushNotifications();
    // Loading a single record hands it to the caller and changes nothing the controller shows, so
    // there is no notification.
    QCOMPARE(spy.size(), 0);
}

void AppControllerWeldRecordsTest::dashboardLoadReplacesAndCaches() {
    ControllerRig rig;
    signInWithFreshLists(rig);
    rig.controller->flushNotifications();
    QSignalSpy spy(rig.controller.get(), &AppController::changed);
    runTask(rig.controller->loadWelderDashboard());
    rig.controller->flushNotifications();
    // One notification for the start of loading and one for its end.
    QCOMPARE(spy.size(), 2);
    QVERIFY(!rig.controller->dashboardLoading());
    QCOMPARE(dump(rig.controller->welderDashboard()), dump(R"({"shifts":3})"));
    // The cache entry's key ends in the user's id, here 7 from userRecord(7), which keeps the
    // dashboards of different users apart.
    const Json cached = Json::parse(
        rig.store.entries().value(AppController::kWorkspaceKeyPrefix + u'7').toStdString());
    QCOMPARE(dump(json::at(cached, "dashboard")), dump(R"({"shifts":3})"));
}

void AppControllerWeldRecordsTest::failedDashboardKeepsThePrevious() {
    ControllerRig rig;
    signInWithFreshLists(rig);
    rig.script.answer("GET", "/api/welder-dashboard", jsonAnswer(Json{{"message", "Сбой"}}, 500));
    rig.controller->flushNotifications();
    QSignalSpy spy(rig.controller.get(), &AppController::changed);
    QVERIFY_THROWS_EXCEPTION(ApiException, runTask(rig.controller->loadWelderDashboard()));
    rig.controller->flushNotifications();
    // A failed load notifies as often as a successful one, since its end has to be shown too.
    QCOMPARE(spy.size(), 2);
    QVERIFY(!rig.controller->dashboardLoading());
    // Two shifts is the value from the sign-in: the failure leaves the older dashboard in place.
    QCOMPARE(dump(rig.controller->welderDashboard()), dump(R"({"shifts":2})"));
}

void AppControllerWeldRecordsTest::signedOutDashboardIsEmptied() {
    ControllerRig rig;
    signInWithFreshLists(rig);
    // Signed out without sign-out itself: the token is gone, the lists are not.
    runTask(rig.controller->api().clearToken());
    rig.service.clearRequests();
    rig.controller->flushNotifications();
    QSignalSpy spy(rig.controller.get(), &AppController::changed);
    runTask(rig.controller->loadWelderDashboard());
    // Delivers the notification of the first load before the second one starts. Together the two
    // loads give two.
    rig.controller->flushNotifications();
    runTask(rig.controller->loadWeldingRecords());
    rig.controller->flushNotifications();
    QCOMPARE(spy.size(), 2);
    QCOMPARE(dump(rig.controller->welderDashboard()), dump("{}"));
    QVERIFY(rig.controller->weldingRecords().empty());
    // Without a token both loads empty their data on the spot and ask the service nothing.
    QVERIFY(rig.service.requests().isEmpty());
}

void AppControllerWeldRecordsTest::defectQuery_data() {
    QTest::addColumn<QString>("process");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QByteArray>("target");
    // A search of nothing but spaces is empty after trimming, so the target has no question mark
    // either.
    QTest::newRow("nothing") << QString() << QStringLiteral("  ") << QByteArray("/api/welding-reference/defects");
    QTest::newRow("process kept as given") << QStringLiteral("MIG MAG") << QString()
                                           << QByteArray("/api/welding-reference/defects?process=MIG+MAG");
    QTest::newRow("search trimmed") << QString() << QStringLiteral(" пора ")
                                    << QByteArray("/api/welding-reference/defects?search=%D0%BF%D0%BE%D1%80%D0%B0");
    // An ampersand inside the text must be escaped as %26, or the service would read it as the
    // start of another parameter.
    QTest::newRow("both") << QStringLiteral("tig") << QStringLiteral("a&b")
                          << QByteArray("/api/welding-reference/defects?process=tig&search=a%26b");
}

void AppControllerWeldRecordsTest::defectQuery() {
    QFETCH(QString, process);
    QFETCH(QString, search);
    QFETCH(QByteArray, target);
    ControllerRig rig;  // the catalogue is public: nobody signs in
    rig.script.answer("GET", "/api/welding-reference/defects",
                      jsonAnswer(listOf({Json{{"code", "2011"}}, Json{{"code", "1001"}}})));
    rig.controller->flushNotifications();
    QSignalSpy spy(rig.controller.get(), &AppController::changed);
    runTask(rig.controller->loadWeldingDefects(process, search));
    // Compares the raw bytes of the target, so the encoding counts as well: a space in the process
    // is expected as a plus sign.
    QCOMPARE(rig.service.lastRequest().target, target);
    rig.controller->flushNotifications();
    QCOMPARE(spy.size(), 2);
    QVERIFY(!rig.controller->defectsLoading());
    // The codes come back as 2011 before 1001, in the service's order; the controller does not
    // sort them.
    QCOMPARE(dump(rig.controller->weldingDefects()), dump(R"([{"code":"2011"},{"code":"1001"}])"));
}

void AppControllerWeldRecordsTest::failedDefectsKeepTheList() {
    ControllerRig rig;
    rig.script.answer("GET", "/api/welding-reference/defects", jsonAnswer(listOf({Json{{"code", "2011"}}})));
    runTask(rig.controller->loadWeldingDefects());
    // The first load filled the list; from here on the connection is dropped without an answer,
    // which also has to reach the caller as an ApiException.
    rig.script.answer("GET", "/api/welding-reference/defects", FakeAnswer::dropped());
    QVERIFY_THROWS_EXCEPTION(ApiException, runTask(rig.controller->loadWeldingDefects()));
    QVERIFY(!rig.controller->defectsLoading());
    QCOMPARE(rig.controller->weldingDefects().size(), std::size_t(1));
}

// No GUI application is created. The moc output included below belongs to the class above and is
// needed because that class is defined in a source file, not a header.
QTEST_GUILESS_MAIN(AppControllerWeldRecordsTest)
#include "app_controller_weld_records_test.moc"
