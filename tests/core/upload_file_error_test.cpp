// A picked file that cannot be read fails every upload of the controller with
// the one error type the screens show, before anything of it is sent.

#include "core/app_controller_fixture.h"
#include "core/async.h"
#include "core/media_upload_error.h"

#include <QTest>

#include <functional>

using namespace torvan;
using namespace torvan::test;

using Upload = std::function<QCoro::Task<>(AppController&, QString file)>;
// Lets a std::function travel through a test data column, which stores its values in QVariant.
Q_DECLARE_METATYPE(Upload)

class UploadFileErrorTest : public QObject {
    Q_OBJECT
private slots:
    void unreadableFileIsAServiceError_data();
    void unreadableFileIsAServiceError();
};

// Each row wraps one upload of the controller in the same signature, so a single test body can run
// them all. `lead` is the text expected in front of the file error, telling the user what was
// saved despite it.
void UploadFileErrorTest::unreadableFileIsAServiceError_data() {
    QTest::addColumn<Upload>("upload");
    QTest::addColumn<QString>("lead");
    QTest::addColumn<bool>("carriesRecord");  // the record was saved before the file failed
    // The column's type returns an empty task, so calls that yield a record go through
    // async::discard; those that already return an empty task are passed on as they are.
    QTest::newRow("publication photo") << Upload([](AppController& c, QString file) {
        return async::discard(c.createPublication(Json{{"type", "question"}}, {file}));
    }) << QStringLiteral("Публикация создана, но не все фото загружены. ") << true;
    QTest::newRow("edited publication photo") << Upload([](AppController& c, QString file) {
        return async::discard(c.updatePublication(9, Json{{"type", "question"}}, {file}));
    }) << QStringLiteral("Изменения сохранены, но не все фото загружены. ") << true;
    QTest::newRow("answer photo") << Upload([](AppController& c, QString file) {
        return c.addAnswer(9, QStringLiteral("Ответ"), {file});
    }) << QStringLiteral("Ответ опубликован, но не все фото загружены. ") << true;
    // Carries the saved record although its message has no lead, which is why the two are separate
    // columns.
    QTest::newRow("weld record photo") << Upload([](AppController& c, QString file) {
        return async::discard(c.saveWeldingRecord(Json{{"kind", "weld_log"}}, {file}));
    }) << QString() << true;
    // From this row on nothing is saved before the file is opened, so a plain ApiException is
    // expected.
    QTest::newRow("message attachment") << Upload([](AppController& c, QString file) {
        return c.sendMessageAttachment(4, file);
    }) << QString() << false;
    QTest::newRow("project document") << Upload([](AppController& c, QString file) {
        return async::discard(c.uploadWeldingProjectDocument(51, file, QStringLiteral("№ 1"), QStringLiteral("Акт"),
                                                             QStringLiteral("act")));
    }) << QString() << false;
    QTest::newRow("engineering deliverable") << Upload([](AppController& c, QString file) {
        return async::discard(c.uploadEngineeringDeliverable(3, file, QStringLiteral("Описание"), QStringLiteral("Карта")));
    }) << QString() << false;
    QTest::newRow("professional document") << Upload([](AppController& c, QString file) {
        return c.uploadProfessionalDocument(file, QStringLiteral("Удостоверение"), QStringLiteral("certificate"));
    }) << QString() << false;
}

void UploadFileErrorTest::unreadableFileIsAServiceError() {
    QFETCH(Upload, upload);
    QFETCH(QString, lead);
    QFETCH(bool, carriesRecord);
    ControllerRig rig;
    rig.signIn(userRecord(7));
    // Whatever is asked besides the file answers as a stored record with an id.
    rig.service.setFallback(jsonAnswer(Json{{"id", 9}, {"item", {{"id", 9}}}, {"items", Json::array()}}));
    // Drops what signing in sent, leaving only the upload's own requests for the loop at the end.
    rig.service.clearRequests();
    // Never created. The expected message names just gone.jpg, so the folder must not appear in
    // it.
    const QString missing = rig.dir.filePath(QStringLiteral("gone.jpg"));
    try {
        runTask(upload(*rig.controller, missing));
        QFAIL("the upload did not fail");
    } catch (const ApiException& e) {
        QCOMPARE(e.message, lead + QStringLiteral("Не удалось открыть файл: gone.jpg"));
        // Zero, since the failure arises on this side and not from an HTTP answer.
        QCOMPARE(e.statusCode, 0);
        // The exception is caught by reference, so its real type survives; the cast gives null for
        // an ApiException that is not a MediaUploadError.
        QCOMPARE(dynamic_cast<const MediaUploadError*>(&e) != nullptr, carriesRecord);
    }
    // Requests as such are allowed, for instance the one that creates the publication. What none
    // of them may have is a multipart part, which would mean that the upload itself had begun.
    for (const RecordedRequest& request : rig.service.requests()) {
        QVERIFY2(request.parts.isEmpty(), qPrintable(request.target));
    }
}

QTEST_MAIN(UploadFileErrorTest)
#include "upload_file_error_test.moc"
