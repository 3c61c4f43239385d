/*
 * Runs the controller's create, edit and archive operations against a scripted service, then
 * checks the recorded requests, the raised errors and the stored draft. scriptCreation signs a
 * user in, sets the answers and clears the request list, so in each test index 0 is the
 * operation's own request, uploads follow it and list refreshes come last. Creation empties the
 * saved draft once the record exists, even if a photo fails later; a refused creation and an edit
 * leave it alone. A failed photo ends the uploads, and its error carries the record and the number
 * of files already accepted.
 */
#include "core/app_controller_fixture.h"
#include "support/json_compare.h"

#include <QFile>
#include <QTest>

using namespace torvan;
using namespace torvan::test;

namespace {

// Looked up by exact text in the list of sent targets, so a change in the order or format of the
// query parameters makes the lookup return -1.
const QString kFeedPage1 = QStringLiteral("/api/publications?per_page=20&page=1");
const QString kMine = QStringLiteral("/api/me/publications");

// Photos written into the rig's folder, in this order.
QStringList photos(ControllerRig& rig, int count) {
    QStringList paths;
    // Numbering starts at 1 and marks both name and content: a count of 2 gives "фото-1.jpg"
    // holding "jpeg-1" and "фото-2.jpg" holding "jpeg-2". The non-ASCII name also exercises how
    // file names are written into the upload.
    for (int i = 1; i <= count; ++i) {
        const QString path = rig.dir.filePath(QStringLiteral("фото-%1.jpg").arg(i));
        QFile file(path);
        // The QVERIFY macros return without a value and so cannot be used in a function that
        // returns a list; qFatal ends the run instead.
        if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write a photo");
        file.write("jpeg-" + QByteArray::number(i));
        paths << path;
    }
    return paths;
}

// A signed-in rig whose publication 7 is created by POST and whose media uploads
// fail from the `failFrom`-th one on (0: none fails).
void scriptCreation(ControllerRig& rig, int failFrom = 0) {
    scriptPublicLoads(rig.script);
    rig.signIn(userRecord(3));
    rig.script.answer("POST", "/api/publications",
                      jsonAnswer(Json{{"item", {{"id", 7}, {"title", "Нужен сварщик"}}}}, 201));
    rig.script.answer("PATCH", "/api/publications/7",
                      jsonAnswer(Json{{"item", {{"id", 7}, {"title", "Правка"}}}}));
    // The answer function runs after this function has returned, so the counter lives on the heap
    // and is shared by copies of the lambda.
    auto uploads = std::make_shared<int>(0);
    rig.script.answer("POST", "/api/publications/7/media", [uploads, failFrom](const RecordedRequest&) {
        ++*uploads;
        // With failFrom 2, upload 1 is accepted with id 1, and upload 2 and later ones get 413.
        // Zero skips the comparison altogether.
        if (failFrom && *uploads >= failFrom) return jsonAnswer(Json{{"message", "Файл слишком большой."}}, 413);
        return jsonAnswer(Json{{"item", {{"id", *uploads}}}});
    });
    // Has to stay last: it drops the sign-in traffic, and the tests read the first remaining
    // request as the one sent by the operation under test.
    rig.service.clearRequests();
}

QStringList uploadedNames(const ControllerRig& rig, const QString& target) {
    QStringList names;
    for (const auto& request : rig.service.requestsTo(target)) {
        // The file is expected in the first part of the upload. A request without parts, or a part
        // without a file name, yields an empty string, so the list keeps one entry per request.
        names << request.parts.value(0).fileName().value_or(QString());
    }
    return names;
}

// Index of the first request to `target`, -1 when none.
int firstIndexOf(const ControllerRig& rig, const QString& target) {
    return int(rig.requestTargets().indexOf(target));
}

}  // namespace

// Each slot builds its own rig, so the slots do not depend on the order in which they run.
class AppControllerPublicationsTest : public QObject {
    Q_OBJECT
private slots:
    void creationUploadsInOrderThenRefreshes();
    void failedUploadAfterCreationCarriesTheRecord();
    void refusedCreationKeepsDraftAndUploadsNothing();
    void editUploadsAndRefreshesButKeepsDraft();
    void failedUploadAfterEditCarriesTheRecord();
    void archiveDeletesThenRefreshes();
};

void AppControllerPublicationsTest::creationUploadsInOrderThenRefreshes() {
    ControllerRig rig;
    scriptCreation(rig);
    // A draft is stored first, so that the empty one found at the end is the result of the
    // creation.
    runTask(rig.controller->saveDraft(Json{{"title", "черновик"}}));
    const Json body = Json::parse(R"({"type":"order","title":"Нужен сварщик","price":12.0,"tags":["TIG"]})");

    const Json record = runTask(rig.controller->createPublication(body, photos(rig, 2)));

    QCOMPARE(dump(record), dump(R"({"id":7,"title":"Нужен сварщик"})"));
    const auto& requests = rig.service.requests();
    QCOMPARE(requests.first().method, QByteArray("POST"));
    QCOMPARE(requests.first().target, QByteArray("/api/publications"));
    // Compared as bytes, not as parsed JSON: the key order must survive, and 12.0 must not turn
    // into 12.
    QCOMPARE(requests.first().body, QByteArray(R"({"type":"order","title":"Нужен сварщик","price":12.0,"tags":["TIG"]})"));
    QCOMPARE(uploadedNames(rig, "/api/publications/7/media"), QStringList({"фото-1.jpg", "фото-2.jpg"}));
    QCOMPARE(rig.requestTargets().mid(1, 2), QStringList({"/api/publications/7/media", "/api/publications/7/media"}));
    // Index 0 is the POST, 1 and 2 are the photos, so a value above 2 means the refresh began
    // after the last upload. A refresh that was never sent gives -1 and fails as well.
    QVERIFY(firstIndexOf(rig, kFeedPage1) > 2);
    QVERIFY(firstIndexOf(rig, kMine) > 2);
    QCOMPARE(rig.service.requestsTo("/api/publications").size(), 1 + 1 + 3);  // POST, feed, three types
    QCOMPARE(dump(runTask(rig.controller->loadDraft())), dump("{}"));
}

void AppControllerPublicationsTest::failedUploadAfterCreationCarriesTheRecord() {
    ControllerRig rig;
    // The second of three photos is refused: one file accepted, two upload requests, and the third
    // photo never sent.
    scriptCreation(rig, 2);
    runTask(rig.controller->saveDraft(Json{{"title", "черновик"}}));
    try {
        runTask(rig.controller->createPublication(Json{{"title", "Нужен сварщик"}}, photos(rig, 3)));
        QFAIL("no error");
    } catch (const MediaUploadError& e) {
        QCOMPARE(dump(e.record), dump(R"({"id":7,"title":"Нужен сварщик"})"));
        QCOMPARE(e.uploadedFiles, 1);
        QCOMPARE(e.statusCode, 413);
        // The message has two parts: a lead saying that the publication exists, and the service's
        // own reason for refusing the file.
        QVERIFY2(e.message.startsWith(QStringLiteral("Публикация создана")), qPrintable(e.message));
        QVERIFY(e.message.contains(QStringLiteral("Файл слишком большой.")));
    }
    // One publication, two attempts at photos, the third not tried.
    QCOMPARE(rig.service.requestsTo("/api/publications/7/media").size(), 2);
    // The refused photo is listed too, because requests are recorded whatever their answer.
    QCOMPARE(uploadedNames(rig, "/api/publications/7/media"), QStringList({"фото-1.jpg", "фото-2.jpg"}));
    int posts = 0;
    // The feed refreshes use the same path with GET, so the method has to be checked; each match
    // adds 1.
    for (const auto& request : rig.service.requestsTo("/api/publications")) posts += request.method == "POST";
    QCOMPARE(posts, 1);
    // The lists show the new publication, and the draft cannot post it again.
    QVERIFY(firstIndexOf(rig, kFeedPage1) > 2);
    QVERIFY(firstIndexOf(rig, kMine) > 2);
    QCOMPARE(dump(runTask(rig.controller->loadDraft())), dump("{}"));
}

void AppControllerPublicationsTest::refusedCreationKeepsDraftAndUploadsNothing() {
    ControllerRig rig;
    scriptCreation(rig);
    // Takes the place of the 201 answer set by scriptCreation for the same method and path.
    rig.script.answer("POST", "/api/publications", jsonAnswer(Json{{"message", "Заполните заголовок."}}, 422));
    runTask(rig.controller->saveDraft(Json{{"title", "черновик"}}));
    try {
        runTask(rig.controller->createPublication(Json{{"title", ""}}, photos(rig, 1)));
        QFAIL("no error");
    } catch (const MediaUploadError&) {
        // A refused POST leaves no record to carry, so the caller must get the plain service error
        // here.
        QFAIL("not a partial failure");
    } catch (const ApiException& e) {
        QCOMPARE(e.message, QStringLiteral("Заполните заголовок."));
    }
    // Equality with a single entry rules out uploads and list refreshes alike.
    QCOMPARE(rig.requestTargets(), QStringList({"/api/publications"}));
    QCOMPARE(dump(runTask(rig.controller->loadDraft())), dump(R"({"title":"черновик"})"));
}

void AppControllerPublicationsTest::editUploadsAndRefreshesButKeepsDraft() {
    ControllerRig rig;
    scriptCreation(rig);
    runTask(rig.controller->saveDraft(Json{{"title", "черновик"}}));
    const Json record = runTask(rig.controller->updatePublication(7, Json{{"title", "Правка"}, {"city", "Омск"}},
                                                                  photos(rig, 1)));
    QCOMPARE(dump(record), dump(R"({"id":7,"title":"Правка"})"));
    const auto& first = rig.service.requests().first();
    QCOMPARE(first.method, QByteArray("PATCH"));
    QCOMPARE(first.target, QByteArray("/api/publications/7"));
    QCOMPARE(first.body, QByteArray(R"({"title":"Правка","city":"Омск"})"));
    QCOMPARE(rig.requestTargets().value(1), QStringLiteral("/api/publications/7/media"));
    // The PATCH is at index 0 and the single photo at 1, so refreshes start from 2.
    QVERIFY(firstIndexOf(rig, kFeedPage1) > 1);
    QVERIFY(firstIndexOf(rig, kMine) > 1);
    QCOMPARE(dump(runTask(rig.controller->loadDraft())), dump(R"({"title":"черновик"})"));
}

void AppControllerPublicationsTest::failedUploadAfterEditCarriesTheRecord() {
    ControllerRig rig;
    // Failing from the first upload covers the lower bound: no file accepted, and the second photo
    // not attempted.
    scriptCreation(rig, 1);
    try {
        runTask(rig.controller->updatePublication(7, Json{{"title", "Правка"}}, photos(rig, 2)));
        QFAIL("no error");
    } catch (const MediaUploadError& e) {
        QCOMPARE(json::integer(e.record, "id"), 7);
        QCOMPARE(e.uploadedFiles, 0);
    }
    QCOMPARE(rig.service.requestsTo("/api/publications/7/media").size(), 1);
}

void AppControllerPublicationsTest::archiveDeletesThenRefreshes() {
    ControllerRig rig;
    scriptCreation(rig);
    rig.script.answer("DELETE", "/api/publications/7", FakeAnswer::empty());
    // Delivers changes still pending from the sign-in before the spy is attached, so that they are
    // not credited to the archiving.
    rig.controller->flushNotifications();
    QSignalSpy spy(rig.controller.get(), &AppController::changed);
    runTask(rig.controller->archivePublication(7));
    const auto& first = rig.service.requests().first();
    QCOMPARE(first.method, QByteArray("DELETE"));
    QCOMPARE(first.target, QByteArray("/api/publications/7"));
    QVERIFY(firstIndexOf(rig, kFeedPage1) > 0);
    QVERIFY(firstIndexOf(rig, kMine) > 0);
    // One feed request and three by type. The DELETE goes to a path of its own and is not counted.
    QCOMPARE(rig.service.requestsTo("/api/publications").size(), 1 + 3);
    QVERIFY(spy.size() > 0);
}

QTEST_GUILESS_MAIN(AppControllerPublicationsTest)
#include "app_controller_publications_test.moc"
