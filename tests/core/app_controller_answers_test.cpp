/*
 * Checks how AppController loads the answers to a question and how it posts a new one with photos.
 * addAnswer works in a fixed order: it posts the trimmed text, uploads up to three photos to the
 * id the service returned, then loads the answers again. A refused post stops everything, while a
 * failed upload stops the remaining uploads but not the reload. What loadAnswers returns is also
 * kept per question in answersByQuestion, and the tests read it there.
 */
#include "core/app_controller_fixture.h"
#include "support/json_compare.h"

#include <QFile>
#include <QSet>
#include <QTest>

using namespace torvan;
using namespace torvan::test;

namespace {

// Names count from 1, so p3.png is the third photo, which the upload checks rely on. The files lie
// in the rig's own folder.
QStringList photos(ControllerRig& rig, int count) {
    QStringList paths;
    for (int i = 1; i <= count; ++i) {
        const QString path = rig.dir.filePath(QStringLiteral("p%1.png").arg(i));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write a photo");
        file.write("png");
        paths << path;
    }
    return paths;
}

// Question 5 whose new answer gets id 31; uploads fail from the `failFrom`-th one on.
void scriptAnswering(ControllerRig& rig, int failFrom = 0) {
    // This list holds answer 31 from the start, whether or not it was posted, so the order of
    // requests is what shows a reload.
    rig.script.answer("GET", "/api/questions/5/answers",
                      jsonAnswer(listOf({Json{{"id", 31}, {"created_at", "2026-12-16T10:00:00Z"}}})));
    rig.script.answer("POST", "/api/questions/5/answers", jsonAnswer(Json{{"id", 31}, {"body", "Ответ"}}, 201));
    // The handler runs long after this function has returned, so the counter lives in a shared
    // pointer that the handler keeps alive.
    auto uploads = std::make_shared<int>(0);
    rig.script.answer("POST", "/api/answers/31/media", [uploads, failFrom](const RecordedRequest&) {
        ++*uploads;
        // With failFrom 0 no upload fails. With 2, the first passes and the second gets 422, as
        // would any after it.
        if (failFrom && *uploads >= failFrom) return jsonAnswer(Json{{"message", "Файл повреждён."}}, 422);
        return jsonAnswer(Json::object());
    });
}

}  // namespace

class AppControllerAnswersTest : public QObject {
    Q_OBJECT
private slots:
    void answersAreSortedByCreationText();
    void failedAnswersLoadKeepsTheList();
    void answerIsTrimmedUploadedAndReloaded();
    void onlyTheFirstThreePhotosAreUploaded();
    void failedUploadAfterAnswerCarriesTheAnswer();
    void refusedAnswerUploadsNothing();
};

void AppControllerAnswersTest::answersAreSortedByCreationText() {
    ControllerRig rig;
    // The times share one ISO format in UTC, so comparing them as text puts them in time order.
    // One answer lacks the time and another has null in its place.
    rig.script.answer("GET", "/api/questions/5/answers",
                      jsonAnswer(listOf({Json{{"id", 1}, {"created_at", "2026-12-16T10:00:00Z"}},
                                         Json{{"id", 2}},
                                         Json{{"id", 3}, {"created_at", "2026-12-15T08:00:00Z"}},
                                         Json{{"id", 4}, {"created_at", nullptr}},
                                         Json{{"id", 5}, {"created_at", "2026-12-16T09:59:59Z"}}})));
    rig.controller->flushNotifications();
    QSignalSpy spy(rig.controller.get(), &AppController::changed);
    const JsonList answers = runTask(rig.controller->loadAnswers(5));
    QStringList order;
    for (const Json& answer : answers) order << QString::number(json::integer(answer, "id"));
    // 15 December comes first, then 09:59:59 and 10:00:00 of the 16th.
    QCOMPARE(order.mid(0, 3), QStringList({"3", "5", "1"}));
    // Answers without a usable time go last. Their order among themselves is left open, hence a
    // set.
    QCOMPARE(QSet<QString>(order.begin() + 3, order.end()), QSet<QString>({"2", "4"}));
    QCOMPARE(dump(rig.controller->answersByQuestion().value(5)), dump(Json(answers)));
    rig.controller->flushNotifications();
    QCOMPARE(spy.size(), 1);
}

void AppControllerAnswersTest::failedAnswersLoadKeepsTheList() {
    ControllerRig rig;
    scriptAnswering(rig);
    runTask(rig.controller->loadAnswers(5));
    // Replaces the good answer, so the second load fails while the first one's list is still held.
    rig.script.answer("GET", "/api/questions/5/answers", jsonAnswer(Json{{"message", "Сбой"}}, 500));
    QVERIFY_THROWS_EXCEPTION(ApiException, runTask(rig.controller->loadAnswers(5)));
    QCOMPARE(rig.controller->answersByQuestion().value(5).size(), std::size_t(1));
}

void AppControllerAnswersTest::answerIsTrimmedUploadedAndReloaded() {
    ControllerRig rig;
    scriptAnswering(rig);
    runTask(rig.controller->addAnswer(5, QStringLiteral("  Проверьте ток.\n"), photos(rig, 3)));
    // The first and the last target are the same; the method tells the post from the reload.
    QCOMPARE(rig.requestTargets(),
             QStringList({"/api/questions/5/answers", "/api/answers/31/media", "/api/answers/31/media",
                          "/api/answers/31/media", "/api/questions/5/answers"}));
    QCOMPARE(rig.service.requests().first().body, QByteArray(R"({"body":"Проверьте ток."})"));
    QCOMPARE(rig.service.requests().last().method, QByteArray("GET"));
    // Index 3 is the third upload, after the post and two others. value() gives an empty default
    // where an index is out of range.
    QCOMPARE(rig.service.requests().value(3).parts.value(0).fileName().value_or(QString()), QStringLiteral("p3.png"));
    QCOMPARE(rig.controller->answersByQuestion().value(5).size(), std::size_t(1));
}

void AppControllerAnswersTest::onlyTheFirstThreePhotosAreUploaded() {
    ControllerRig rig;
    scriptAnswering(rig);
    // The two surplus photos are dropped without an error.
    runTask(rig.controller->addAnswer(5, QStringLiteral("Ответ"), photos(rig, 5)));
    const auto uploads = rig.service.requestsTo("/api/answers/31/media");
    QCOMPARE(uploads.size(), 3);
    QCOMPARE(uploads.last().parts.value(0).fileName().value_or(QString()), QStringLiteral("p3.png"));
}

void AppControllerAnswersTest::failedUploadAfterAnswerCarriesTheAnswer() {
    ControllerRig rig;
    scriptAnswering(rig, 2);
    try {
        runTask(rig.controller->addAnswer(5, QStringLiteral("Ответ"), photos(rig, 3)));
        QFAIL("no error");
    } catch (const MediaUploadError& e) {
        // The record is what the post returned, with its body, and not the entry from the reloaded
        // list, which has a time instead.
        QCOMPARE(dump(e.record), dump(R"({"id":31,"body":"Ответ"})"));
        QCOMPARE(e.uploadedFiles, 1);
        QVERIFY2(e.message.startsWith(QStringLiteral("Ответ опубликован")), qPrintable(e.message));
    }
    // Two requests but one uploaded file: the second was refused and the third not tried.
    QCOMPARE(rig.service.requestsTo("/api/answers/31/media").size(), 2);
    // The discussion shows the answer that was posted.
    QCOMPARE(rig.service.requests().last().method, QByteArray("GET"));
    QCOMPARE(rig.controller->answersByQuestion().value(5).size(), std::size_t(1));
}

void AppControllerAnswersTest::refusedAnswerUploadsNothing() {
    ControllerRig rig;
    scriptAnswering(rig);
    rig.script.answer("POST", "/api/questions/5/answers", jsonAnswer(Json{{"message", "Войдите в аккаунт."}}, 401));
    QVERIFY_THROWS_EXCEPTION(ApiException, runTask(rig.controller->addAnswer(5, QStringLiteral("Ответ"), photos(rig, 1))));
    // A single request means neither an upload nor a reload followed the refusal.
    QCOMPARE(rig.requestTargets(), QStringList({"/api/questions/5/answers"}));
    QVERIFY(rig.controller->answersByQuestion().isEmpty());
}

QTEST_GUILESS_MAIN(AppControllerAnswersTest)
#include "app_controller_answers_test.moc"
