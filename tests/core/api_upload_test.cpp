/*
 * Drives ApiClient's two upload calls against a FakeService and checks both the request that goes
 * out and the result or exception that comes back. A test scripts the service's answer, names a
 * file in the temporary folder, runs the upload task to its end and then reads what the service
 * recorded. The service, the token store and the client are rebuilt around every test row, so
 * scripted answers, a saved token and changed limits do not leak into the next one. The temporary
 * folder is the one piece of state that lives on.
 */
#include "core/api_client.h"
#include "support/in_flight.h"
#include "support/fake_service.h"
#include "support/expect_api_error.h"
#include "support/run_task.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace torvan;
using namespace std::chrono_literals;
using test::FakeAnswer;
using test::FakeService;
using test::expectApiError;
using test::runTask;

namespace {

// Leaving the function destroys the QFile, which flushes and closes it, so the upload that follows
// reads the whole content. A failure ends the process through qFatal, since a QTest check cannot
// return from a function with a result.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& content) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write the fixture file");
    file.write(content);
    return path;
}

}  // namespace

class ApiUploadTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void fieldsComeFirstThenTheFile();
    // A slot ending in _data supplies the rows for the slot of the same name, and QTest calls init
    // and cleanup around every row.
    void fileNameIsEscaped_data();
    void fileNameIsEscaped();
    void largeFileIsSentWhole();
    void errorStatusUsesTheUploadFallback();
    void noAnswerHeadInTimeIsAConnectionFailure();
    void slowAnswerBodyIsBoundedToo();
    void answerPastTheSizeCapIsAbandoned();
    void unreadableFileFailsBeforeAnythingIsSent();

private:
    // Shared by the whole run. Several tests write f.txt here, which works because opening with
    // WriteOnly truncates the earlier file.
    QTemporaryDir _dir;
    std::unique_ptr<FakeService> _service;
    std::unique_ptr<MemorySecureStore> _store;
    std::unique_ptr<ApiClient> _api;
};

void ApiUploadTest::init() {
    _service = std::make_unique<FakeService>();
    _store = std::make_unique<MemorySecureStore>();
    // The client takes the store and the service's address, so both have to exist before it.
    // cleanup goes the opposite way and drops the client first.
    _api = std::make_unique<ApiClient>(*_store, _service->apiBaseUrl());
    _api->setTimeouts(2000ms, 2000ms);
}

void ApiUploadTest::cleanup() {
    _api.reset();
    _store.reset();
    _service.reset();
}

void ApiUploadTest::fieldsComeFirstThenTheFile() {
    // The length 17 is given because the content holds a zero byte: 13 characters, CR LF, then 0
    // and 1. Without it the array would end before the zero, and the byte-for-byte check at the
    // end would prove less.
    const QString path = writeFile(_dir, QStringLiteral("акт.pdf"), QByteArray("%PDF-1.4 body\r\n\x00\x01", 17));
    _service->on("POST", "/api/welding-projects/7/documents", FakeAnswer::json(R"({"document":{"id":1}})", 201));
    // Saved before the upload, since this token is what the Authorization check below expects.
    runTask(_api->saveToken(QStringLiteral("tok")));

    // The path is given without /api; the base address adds it, which is why the route scripted
    // above has the prefix.
    const Json answer = runTask(_api->uploadWithFields(
        QStringLiteral("/welding-projects/7/documents"), path,
        {{QStringLiteral("document_type"), QStringLiteral("wps")},
         {QStringLiteral("title"), QStringLiteral("Технологическая карта")},
         {QStringLiteral("reference_number"), QStringLiteral("WPS-12")}}));
    QCOMPARE(json::integer(json::at(answer, "document"), "id"), 1);

    const auto& request = _service->lastRequest();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.header("Accept"), QByteArray("application/json"));
    QCOMPARE(request.header("Authorization"), QByteArray("Bearer tok"));
    QVERIFY(request.header("X-Correlation-ID").startsWith("windows-"));
    QVERIFY(request.header("Content-Type").startsWith("multipart/form-data; boundary="));
    // Three fields and one file, with the file last.
    QCOMPARE(request.parts.size(), 4);

    QCOMPARE(request.parts[0].name(), QStringLiteral("document_type"));
    // A plain ASCII value gets the disposition header alone; compare the title part below, which
    // has three headers.
    QCOMPARE(request.parts[0].headers.size(), 1);
    QCOMPARE(request.parts[0].headers[0].first, QByteArray("content-disposition"));
    QCOMPARE(request.parts[0].headers[0].second, QByteArray("form-data; name=\"document_type\""));
    QCOMPARE(request.parts[0].body, QByteArray("wps"));

    // A Russian value travels as UTF-8 with two more headers, in this order.
    const auto& title = request.parts[1];
    QCOMPARE(title.name(), QStringLiteral("title"));
    QCOMPARE(title.headers.size(), 3);
    QCOMPARE(title.headers[1], qMakePair(QByteArray("content-type"), QByteArray("text/plain; charset=utf-8")));
    QCOMPARE(title.headers[2], qMakePair(QByteArray("content-transfer-encoding"), QByteArray("binary")));
    QCOMPARE(QString::fromUtf8(title.body), QStringLiteral("Технологическая карта"));

    QCOMPARE(request.parts[2].name(), QStringLiteral("reference_number"));

    const auto& file = request.parts[3];
    // The file part lists its content type before the disposition, the reverse of a text field.
    // The file name stays in raw UTF-8 and is not percent-encoded.
    QCOMPARE(file.headers.size(), 2);
    QCOMPARE(file.headers[0], qMakePair(QByteArray("content-type"), QByteArray("application/octet-stream")));
    QCOMPARE(file.headers[1].first, QByteArray("content-disposition"));
    QCOMPARE(QString::fromUtf8(file.headers[1].second),
             QStringLiteral("form-data; name=\"file\"; filename=\"акт.pdf\""));
    QCOMPARE(file.body, QByteArray("%PDF-1.4 body\r\n\x00\x01", 17));
}

void ApiUploadTest::fileNameIsEscaped_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sent");
    QTest::newRow("plain") << "photo.jpg" << "photo.jpg";
    QTest::newRow("double quote") << "шов \"1\".jpg" << "шов %221%22.jpg";
    // A lone line feed, a lone carriage return and the pair each turn into a single %0D%0A, so the
    // pair must not be escaped twice.
    QTest::newRow("line feed") << "a\nb.png" << "a%0D%0Ab.png";
    QTest::newRow("carriage return and line feed") << "a\r\nb.png" << "a%0D%0Ab.png";
    QTest::newRow("carriage return") << "a\rb.png" << "a%0D%0Ab.png";
}

void ApiUploadTest::fileNameIsEscaped() {
    QFETCH(QString, name);
    QFETCH(QString, sent);
    const QString path = writeFile(_dir, name, "x");
    _service->setFallback(FakeAnswer::json("{}"));
    runTask(_api->upload(QStringLiteral("/welding-records/3/media"), path));
    const auto& request = _service->lastRequest();
    QCOMPARE(request.parts.size(), 1);
    // value_or turns a part without a file name into an empty text, so the comparison fails with a
    // readable message instead of throwing.
    QCOMPARE(request.parts[0].fileName().value_or(QString()), sent);
    // No token was saved in this test, so the header has to be absent altogether, not present and
    // empty.
    QVERIFY(!request.hasHeader("Authorization"));
}

void ApiUploadTest::largeFileIsSentWhole() {
    QByteArray content(3 * 1024 * 1024, '\0');
    // The pattern repeats after 251 bytes, a prime, so it does not line up with blocks of a
    // power-of-two size. A block that is lost, doubled or swapped on the way therefore changes the
    // content.
    for (int i = 0; i < content.size(); ++i) content[i] = char(i * 7 % 251);
    const QString path = writeFile(_dir, QStringLiteral("big.bin"), content);
    _service->setFallback(FakeAnswer::json(R"({"ok":true})"));
    runTask(_api->upload(QStringLiteral("/publications/1/media"), path));
    QCOMPARE(_service->lastRequest().parts.size(), 1);
    QVERIFY(_service->lastRequest().parts[0].body == content);
}

void ApiUploadTest::errorStatusUsesTheUploadFallback() {
    const QString path = writeFile(_dir, QStringLiteral("f.txt"), "x");
    // An error status with no body leaves nothing to quote, so the message is the upload's own
    // fallback while the 413 is kept.
    _service->setFallback(FakeAnswer::empty(413));
    ApiException e = expectApiError(_api->upload(QStringLiteral("/answers/2/media"), path));
    QCOMPARE(e.message, QStringLiteral("Не удалось загрузить файл."));
    QCOMPARE(e.statusCode, 413);
    // The exception carries the id that was sent in the request header, which ties the error to
    // one exchange.
    QCOMPARE(e.correlationId.value_or(QString()),
             QString::fromLatin1(_service->lastRequest().header("X-Correlation-ID")));

    // A message in the JSON body takes precedence over the fallback text, and its error field
    // becomes errorCode.
    _service->setFallback(FakeAnswer::json(R"({"message":"Файл слишком большой","error":"too_large"})", 422));
    e = expectApiError(_api->upload(QStringLiteral("/answers/2/media"), path));
    QCOMPARE(e.message, QStringLiteral("Файл слишком большой"));
    QCOMPARE(e.errorCode.value_or(QString()), QStringLiteral("too_large"));

    // HTML cannot be read as an answer, so the error is of another kind: status 0 instead of 502,
    // and no correlation id.
    _service->setFallback(FakeAnswer::text("<html>", "text/html", 502));
    e = expectApiError(_api->upload(QStringLiteral("/answers/2/media"), path));
    QCOMPARE(e.message, QStringLiteral("Сервер вернул некорректный ответ."));
    QCOMPARE(e.statusCode, 0);
    QVERIFY(!e.correlationId);
}

void ApiUploadTest::noAnswerHeadInTimeIsAConnectionFailure() {
    const QString path = writeFile(_dir, QStringLiteral("f.txt"), "x");
    // The second limit bounds the wait for the answer. The first stays at 5000 ms so that the 900
    // ms delay can trip nothing but the 300 ms one.
    _api->setTimeouts(5000ms, 300ms);
    FakeAnswer late = FakeAnswer::json("{}");
    late.delayMs = 900;
    _service->setFallback(late);
    const ApiException e = expectApiError(_api->upload(QStringLiteral("/x"), path));
    QCOMPARE(e.message, QStringLiteral("Не удалось загрузить файл. Проверьте соединение."));
    QCOMPARE(e.statusCode, 0);
    QVERIFY(e.correlationId.has_value());

    // A connection closed without an answer gives the same message as a timeout.
    _service->setFallback(FakeAnswer::dropped());
    QCOMPARE(expectApiError(_api->upload(QStringLiteral("/x"), path)).message,
             QStringLiteral("Не удалось загрузить файл. Проверьте соединение."));
}

void ApiUploadTest::slowAnswerBodyIsBoundedToo() {
    const QString path = writeFile(_dir, QStringLiteral("f.txt"), "x");
    _api->setTimeouts(5000ms, 300ms);
    FakeAnswer slowBody = FakeAnswer::json(R"({"ok":true})");
    // Here the head comes promptly and just the body is late, so a limit that stopped counting at
    // the head would miss it.
    slowBody.bodyDelayMs = 900;
    _service->setFallback(slowBody);
    const ApiException e = expectApiError(_api->upload(QStringLiteral("/x"), path));
    QCOMPARE(e.message, QStringLiteral("Не удалось загрузить файл. Проверьте соединение."));
    QCOMPARE(e.statusCode, 0);

    // The head and the body each have their own limit: 200 ms to the head and
    // 200 ms more to the body stay within 300 ms each, though not in all.
    FakeAnswer halfAndHalf = FakeAnswer::json(R"({"ok":true})", 201);
    halfAndHalf.delayMs = 200;
    halfAndHalf.bodyDelayMs = 200;
    _service->setFallback(halfAndHalf);
    Json answer;
    QVERIFY_THROWS_NO_EXCEPTION(answer = runTask(_api->upload(QStringLiteral("/x"), path)));
    QVERIFY(json::isTrue(answer, "ok"));
}

void ApiUploadTest::answerPastTheSizeCapIsAbandoned() {
    const QString path = writeFile(_dir, QStringLiteral("f.txt"), "x");
    _api->setMaxAnswerBytes(100);
    // The wrapper adds 8 bytes to the 200, which makes 208 against a cap of 100. The 201 in the
    // head is not reported: statusCode is 0.
    _service->setFallback(FakeAnswer::json(R"({"t":")" + QByteArray(200, 'x') + R"("})", 201));
    const ApiException e = expectApiError(_api->upload(QStringLiteral("/x"), path));
    QCOMPARE(e.message, QStringLiteral("Ответ сервера слишком большой."));
    QCOMPARE(e.statusCode, 0);
    QVERIFY(e.correlationId.has_value());

    // The same client goes on working after the abandoned answer; this body has 13 bytes and fits
    // under the cap.
    _service->setFallback(FakeAnswer::json(R"({"t":"short"})", 201));
    QCOMPARE(json::text(runTask(_api->upload(QStringLiteral("/x"), path)), "t"), QStringLiteral("short"));
}

void ApiUploadTest::unreadableFileFailsBeforeAnythingIsSent() {
    _service->setFallback(FakeAnswer::json("{}"));
    // The missing file shows up as FileError, not ApiException. The two checks after it prove that
    // no exchange was left open and that the service saw no request.
    QVERIFY_THROWS_EXCEPTION(FileError, runTask(_api->upload(QStringLiteral("/x"), _dir.filePath(QStringLiteral("missing.jpg")))));
    QCOMPARE(test::exchangesInFlight(_api.get()), 0);
    QVERIFY(_service->requests().isEmpty());
}

QTEST_GUILESS_MAIN(ApiUploadTest)
#include "api_upload_test.moc"
