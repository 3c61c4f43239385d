/*
 * Runs the API client against a local fake web service and checks both ends of an exchange: what
 * reached the service and what came back to the caller. A test first tells the service how to
 * answer, then drives one of the client's tasks to its end through runTask or expectApiError, and
 * after that inspects the recorded request, the decoded JSON or the exception. Service, token
 * store and client are shared fields rebuilt around each test and data row, so tokens, limits and
 * prepared answers do not carry over. Path masking and correlation ids are checked on static
 * functions, without any traffic.
 */
#include "core/api_client.h"
#include "support/in_flight.h"
#include "support/fake_service.h"
#include "support/json_compare.h"
#include "support/expect_api_error.h"
#include "support/run_task.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>

using namespace torvan;
using namespace std::chrono_literals;
using test::FakeAnswer;
using test::FakeService;
using test::expectApiError;
using test::runTask;

// Lets a FakeAnswer travel through QVariant, which addColumn and QFETCH use to hand a row to its
// test. The macro has to stand at global scope, outside the anonymous namespace below.
Q_DECLARE_METATYPE(torvan::test::FakeAnswer)

namespace {

// The anchors make this a match of the whole value: the fixed prefix, a base 36 time part of any
// length, and exactly 12 base 36 characters. Capitals do not match.
const QRegularExpression kCorrelationId(QStringLiteral("^windows-[0-9a-z]+-[0-9a-z]{12}$"));

}  // namespace

// Qt Test calls the private slots in the order of their declaration. A slot named like another
// plus "_data" is not a test itself: it fills the table of rows that its partner then runs
// through, one call per row.
class ApiClientTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void getSendsAcceptAndCorrelationIdOnly();
    void tokenGoesOutAsBearerUnlessEmpty();
    void postWithBodySendsJson();
    void postWithoutBodySendsNeitherBodyNorContentType_data();
    void postWithoutBodySendsNeitherBodyNorContentType();
    void patchWithoutBodySendsEmptyObject();
    void deleteAndOtherMethods();
    void pathAndQueryGoOutAsBuilt();

    void decodesSuccessfulAnswers_data();
    void decodesSuccessfulAnswers();
    void mapsErrorAnswers_data();
    void mapsErrorAnswers();
    void readsTheCharsetOfTheAnswer_data();
    void readsTheCharsetOfTheAnswer();

    void timeoutCoversTheWholeExchange_data();
    void timeoutCoversTheWholeExchange();
    void droppedOrRefusedConnectionIsNoConnection();

    void answersPastTheSizeCapAreAbandoned_data();
    void answersPastTheSizeCapAreAbandoned();
    void pathForLogHidesIdentifiers_data();
    void pathForLogHidesIdentifiers();
    void failureLogCarriesNoIdentifier();

    void correlationIdFormat();
    void followsOnlySameOriginRedirects();
    void keepsNoCookies();
    void tokenAccessorsUseTheStore();
    void storeFailurePropagatesAfterTheMemoryChange();

private:
    // The client is built on the store and on the address of the service, so it is declared last:
    // members are destroyed in reverse order, and the client goes first even if cleanup has not
    // run.
    std::unique_ptr<FakeService> _service;
    std::unique_ptr<MemorySecureStore> _store;
    std::unique_ptr<ApiClient> _api;
};

// Runs before each test and again before each data row, so a row starts with no token, no recorded
// requests and default limits other than the two time limits set here.
void ApiClientTest::init() {
    _service = std::make_unique<FakeService>();
    _store = std::make_unique<MemorySecureStore>();
    _api = std::make_unique<ApiClient>(*_store, _service->apiBaseUrl());
    // The first limit is the one that getJson has to meet, as the timeout test shows by lowering
    // it alone. Tests that depend on timing override both values.
    _api->setTimeouts(1500ms, 1500ms);
}

// Tears down in the reverse order of init, so that the client is gone before the store it refers
// to. Resetting a pointer that a test has already emptied, as the refused connection test does
// with the service, does nothing.
void ApiClientTest::cleanup() {
    _api.reset();
    _store.reset();
    _service.reset();
}

void ApiClientTest::getSendsAcceptAndCorrelationIdOnly() {
    // Answers are registered under the full path: the base address already ends in "/api", so the
    // client's "/config" arrives as "/api/config".
    _service->on("GET", "/api/config", FakeAnswer::json(R"({"ok":true})"));
    const Json answer = runTask(_api->getJson(QStringLiteral("/config")));
    QCOMPARE(test::dump(answer), test::dump(R"({"ok":true})"));

    const auto& request = _service->lastRequest();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.target, QByteArray("/api/config"));
    QCOMPARE(request.header("Accept"), QByteArray("application/json"));
    // The id is different for each request, so its shape is checked here and not its value.
    QVERIFY(kCorrelationId.match(QString::fromLatin1(request.header("X-Correlation-ID"))).hasMatch());
    QVERIFY(!request.hasHeader("Content-Type"));
    QVERIFY(!request.hasHeader("Authorization"));
    QVERIFY(!request.hasHeader("Cookie"));
    QVERIFY(request.body.isEmpty());
    // Our own headers go out in this order.
    const auto names = request.headerNames();
    // indexOf gives -1 for a missing name, which would count as coming first. The value checks
    // above have already proved that both headers are there.
    QVERIFY(names.indexOf("accept") < names.indexOf("x-correlation-id"));
}

void ApiClientTest::tokenGoesOutAsBearerUnlessEmpty() {
    _service->on("GET", "/api/me", FakeAnswer::json("{}"));
    _service->on("POST", "/api/auth/login", FakeAnswer::json("{}"));

    // An empty token must leave the header out altogether; a bare "Bearer " would be a malformed
    // credential. This has to run before the real token is saved.
    runTask(_api->saveToken(QString()));
    runTask(_api->getJson(QStringLiteral("/me")));
    QVERIFY(!_service->lastRequest().hasHeader("Authorization"));

    runTask(_api->saveToken(QStringLiteral("tok-123")));
    runTask(_api->getJson(QStringLiteral("/me")));
    QCOMPARE(_service->lastRequest().header("Authorization"), QByteArray("Bearer tok-123"));
    // Sign-in requests carry it too.
    runTask(_api->postJson(QStringLiteral("/auth/login"), Json{{"email", "a@b.c"}}));
    QCOMPARE(_service->lastRequest().header("Authorization"), QByteArray("Bearer tok-123"));
    const auto names = _service->lastRequest().headerNames();
    QVERIFY(names.indexOf("content-type") < names.indexOf("authorization"));
}

// Checks the exact bytes of a JSON body and that a 201 answer is decoded like a 200.
void ApiClientTest::postWithBodySendsJson() {
    _service->on("POST", "/api/publications", FakeAnswer::json(R"({"item":{"id":5}})", 201));
    Json body;
    // The keys are deliberately not in alphabetical order, and 12.0 stands next to 12. Sorted keys
    // would give count, price, title, and a lost number type would give "price":12, so the text
    // comparison below catches either change.
    body["title"] = "Сварка труб";
    body["price"] = 12.0;
    body["count"] = 12;
    const Json answer = runTask(_api->postJson(QStringLiteral("/publications"), body));
    QCOMPARE(json::integer(json::at(answer, "item"), "id"), 5);

    const auto& request = _service->lastRequest();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
    QCOMPARE(QString::fromUtf8(request.body),
             QStringLiteral(R"({"title":"Сварка труб","price":12.0,"count":12})"));
}

void ApiClientTest::postWithoutBodySendsNeitherBodyNorContentType_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("plain path") << "/professional-tests/4/attempts";
    QTest::newRow("path with query") << "/notifications/read?all=1";
}

void ApiClientTest::postWithoutBodySendsNeitherBodyNorContentType() {
    QFETCH(QString, path);
    // The fallback answers whatever path is asked for, which lets one test body serve rows with
    // different paths.
    _service->setFallback(FakeAnswer::json(R"({"attempt":{}})"));
    runTask(_api->postJson(path));
    const auto& request = _service->lastRequest();
    QCOMPARE(request.method, QByteArray("POST"));
    // The query has to survive untouched behind the prefix: "/notifications/read?all=1" arrives as
    // "/api/notifications/read?all=1", with the question mark not escaped into the path.
    QCOMPARE(QString::fromLatin1(request.target), QStringLiteral("/api") + path);
    QVERIFY(!request.hasHeader("Content-Type"));
    QVERIFY(request.body.isEmpty());
}

// PATCH differs from POST here: with no body given it still sends an empty object, but without
// declaring a content type. Once a body is given, both the type and the JSON go out.
void ApiClientTest::patchWithoutBodySendsEmptyObject() {
    _service->setFallback(FakeAnswer::json("{}"));
    runTask(_api->request(QStringLiteral("PATCH"), QStringLiteral("/profile")));
    QCOMPARE(_service->lastRequest().method, QByteArray("PATCH"));
    QCOMPARE(_service->lastRequest().body, QByteArray("{}"));
    QVERIFY(!_service->lastRequest().hasHeader("Content-Type"));

    runTask(_api->patchJson(QStringLiteral("/profile"), Json{{"city", "Омск"}}));
    QCOMPARE(_service->lastRequest().header("Content-Type"), QByteArray("application/json"));
    QCOMPARE(QString::fromUtf8(_service->lastRequest().body), QStringLiteral(R"({"city":"Омск"})"));
}

void ApiClientTest::deleteAndOtherMethods() {
    _service->setFallback(FakeAnswer::empty(204));
    // A 204 has no body to parse, and the caller still receives an empty object, so code that
    // looks up keys needs no special case.
    QCOMPARE(test::dump(runTask(_api->deleteJson(QStringLiteral("/welding-records/3")))), QStringLiteral("{}"));
    QCOMPARE(_service->lastRequest().method, QByteArray("DELETE"));
    QVERIFY(_service->lastRequest().body.isEmpty());
    QVERIFY(!_service->lastRequest().hasHeader("Content-Type"));

    // Any other method is a GET without a body, even when a body is given.
    runTask(_api->request(QStringLiteral("PUT"), QStringLiteral("/x"), Json{{"a", 1}}));
    QCOMPARE(_service->lastRequest().method, QByteArray("GET"));
    QVERIFY(_service->lastRequest().body.isEmpty());
    // Content-Type depends on whether the caller passed a body, not on whether one was sent. That
    // is why it appears on this bodiless GET and is missing from the "{}" of the PATCH test.
    QCOMPARE(_service->lastRequest().header("Content-Type"), QByteArray("application/json"));
}

void ApiClientTest::pathAndQueryGoOutAsBuilt() {
    _service->setFallback(FakeAnswer::json("{}"));
    // The value is encoded before it is joined to the path, and the client must not encode it
    // again. The space becomes "+", the slash "%2F", and each Cyrillic letter two escaped UTF-8
    // bytes: "ш" is D1 88, sent as %D1%88.
    const QString query = QStringLiteral("/search?q=") + json::encodeQueryComponent(QStringLiteral("шов TIG/MIG"));
    runTask(_api->getJson(query));
    QCOMPARE(_service->lastRequest().target,
             QByteArray("/api/search?q=%D1%88%D0%BE%D0%B2+TIG%2FMIG"));

    // A dot segment would climb the path: the request is refused before it is sent.
    _service->clearRequests();
    // The record of requests was cleared just above, so the check after the loop speaks about
    // these two calls alone. The earlier search request would otherwise make it fail.
    for (const QString& value : {QStringLiteral(".."), QStringLiteral(".")}) {
        const ApiException e = expectApiError(
            _api->getJson(QStringLiteral("/specialist-passports/") + json::encodePathSegment(value)));
        // Status 0 stands for an error that has no usable HTTP answer behind it; here nothing was
        // sent at all.
        QCOMPARE(e.statusCode, 0);
        QCOMPARE(e.message, QStringLiteral("Не удалось выполнить запрос."));
    }
    QVERIFY(_service->requests().isEmpty());
}

// Callers of getJson get an object in every case: a valid document whose top level is an array,
// number or string is replaced by "{}", and so is an answer with nothing but white space. An
// object comes back with its key order and number types kept.
void ApiClientTest::decodesSuccessfulAnswers_data() {
    QTest::addColumn<FakeAnswer>("answer");
    QTest::addColumn<QString>("expected");
    QTest::newRow("204 empty") << FakeAnswer::empty(204) << "{}";
    QTest::newRow("200 array") << FakeAnswer::json("[]") << "{}";
    QTest::newRow("200 number") << FakeAnswer::json("42") << "{}";
    QTest::newRow("200 string") << FakeAnswer::json(R"("x")") << "{}";
    QTest::newRow("200 blanks") << FakeAnswer::json(" \r\n\t ") << "{}";
    QTest::newRow("201 object keeps order") << FakeAnswer::json(R"({"b":1,"a":[1,2.0]})", 201)
                                            << R"({"b":1,"a":[1,2.0]})";
    // Long answers are read off the window's thread: the same result.
    QByteArray items;
    // The comma goes before each item except the first, since i is 0 there, so the list can be put
    // between brackets as it is.
    for (int i = 0; i < 20000; ++i) items += (i ? "," : "") + QByteArray(R"({"id":)") + QByteArray::number(i) + R"(,"t":"шов"})";
    const QByteArray longObject = R"({"z":true,"items":[)" + items + "]}";
    // Guards the rows themselves. The object takes roughly 509,000 bytes against the 307,200
    // required here; a shorter list might no longer count as long, and the two rows below would
    // then repeat the short cases.
    QVERIFY(longObject.size() > 300 * 1024);
    QTest::newRow("long object keeps order") << FakeAnswer::json(longObject) << QString::fromUtf8(longObject);
    QTest::newRow("long array") << FakeAnswer::json("[" + items + "]") << "{}";
}

void ApiClientTest::decodesSuccessfulAnswers() {
    QFETCH(FakeAnswer, answer);
    QFETCH(QString, expected);
    _service->setFallback(answer);
    const Json result = runTask(_api->getJson(QStringLiteral("/x")));
    // Compares the text as dumped, not parsed values, because equality of values could hide a
    // changed key order or 2.0 turned into 2.
    QCOMPARE(QString::fromStdString(result.dump()), expected);
}

// An answer is judged in two steps. If its body cannot be read as expected, the result is status
// 0, a fixed message and no correlation id, whatever the HTTP status was. If it can be read, or is
// empty, the HTTP status is kept and the body's message is used when there is one.
void ApiClientTest::mapsErrorAnswers_data() {
    QTest::addColumn<FakeAnswer>("answer");
    QTest::addColumn<QString>("message");
    QTest::addColumn<qint64>("status");
    QTest::addColumn<QString>("errorCode");      // "-" for none
    QTest::addColumn<QString>("correlationId");  // "sent", "none" or the expected text

    FakeAnswer validation = FakeAnswer::json(R"({"message":"Проверьте поля.","error":"validation"})", 422);
    // An id sent back by the service takes the place of the one the client made up; the rows
    // marked "sent" cover the answer without that header.
    validation.headers.append(qMakePair(QByteArray("x-correlation-id"), QByteArray("svc-42")));
    QTest::newRow("422 with message, error and id")
        << validation << "Проверьте поля." << qint64(422) << "validation" << "svc-42";
    QTest::newRow("500 empty body") << FakeAnswer::empty(500) << "Не удалось выполнить запрос."
                                    << qint64(500) << "-" << "sent";
    QTest::newRow("401 keeps its status") << FakeAnswer::json(R"({"message":"Нет доступа"})", 401)
                                          << "Нет доступа" << qint64(401) << "-" << "sent";
    // A null counts as absent for both fields: the general message is used and the error code
    // stays empty.
    QTest::newRow("404 null message") << FakeAnswer::json(R"({"message":null,"error":null})", 404)
                                      << "Не удалось выполнить запрос." << qint64(404) << "-" << "sent";
    // The unreadable body outweighs the 502: the caller sees status 0, not 502. Code that branches
    // on statusCode can't tell this from a 200 with broken JSON.
    QTest::newRow("502 html page") << FakeAnswer::text("<html><body>Bad gateway</body></html>", "text/html", 502)
                                   << "Сервер вернул некорректный ответ." << qint64(0) << "-" << "none";
    QTest::newRow("200 not json") << FakeAnswer::text("{oops", "application/json")
                                  << "Сервер вернул некорректный ответ." << qint64(0) << "-" << "none";
    // A field of the wrong type is treated like broken JSON and not skipped, so here even the 400
    // is lost.
    QTest::newRow("message not text") << FakeAnswer::json(R"({"message":{"ru":"x"}})", 400)
                                      << "Сервер вернул некорректный ответ." << qint64(0) << "-" << "none";
    QTest::newRow("error not text") << FakeAnswer::json(R"({"message":"x","error":7})", 400)
                                    << "Сервер вернул некорректный ответ." << qint64(0) << "-" << "none";
    // The bytes FF and FE occur in no valid UTF-8 text, so decoding must fail and not put
    // replacement characters into the result.
    QTest::newRow("invalid utf-8") << FakeAnswer::text("{\"m\":\"\xff\xfe\"}", "application/json")
                                   << "Сервер вернул некорректный ответ." << qint64(0) << "-" << "none";
    // The brackets are balanced, so this is well-formed JSON. A parser that calls itself for each
    // level could exhaust the stack at such a depth; the client has to answer with an ordinary
    // error.
    QTest::newRow("nested 100000 deep") << FakeAnswer::json(R"({"a":)" + QByteArray(100000, '[') + QByteArray(100000, ']') + "}")
                                        << "Сервер вернул некорректный ответ." << qint64(0) << "-" << "none";
    // Adds 409,600 bytes to the two rows that use it, to show that length changes neither the
    // message nor the status of an error.
    const QByteArray padding(400 * 1024, 'x');
    QTest::newRow("long 422 with message") << FakeAnswer::json(R"({"message":"Проверьте поля.","pad":")" + padding + R"("})", 422)
                                           << "Проверьте поля." << qint64(422) << "-" << "sent";
    QTest::newRow("long, not json") << FakeAnswer::text("{oops" + padding, "application/json")
                                    << "Сервер вернул некорректный ответ." << qint64(0) << "-" << "none";
    // ASCII ends at 7F, so E9 breaks the declared character set. The same byte is accepted when
    // the set is ISO-8859-1, as the charset test shows.
    QTest::newRow("non-ascii in ascii") << FakeAnswer::text("{\"m\":\"\xe9\"}", "application/json; charset=us-ascii")
                                        << "Сервер вернул некорректный ответ." << qint64(0) << "-" << "none";
}

void ApiClientTest::mapsErrorAnswers() {
    QFETCH(FakeAnswer, answer);
    QFETCH(QString, message);
    QFETCH(qint64, status);
    QFETCH(QString, errorCode);
    QFETCH(QString, correlationId);
    _service->setFallback(answer);

    const ApiException e = expectApiError(_api->getJson(QStringLiteral("/x")));
    QCOMPARE(e.message, message);
    QCOMPARE(e.statusCode, status);
    // An absent code becomes "-", so that one text column can express both cases. A real code of
    // "-" would look the same.
    QCOMPARE(e.errorCode.value_or(QStringLiteral("-")), errorCode);
    // The id is random, so the expected value is taken from the request as the service received
    // it.
    const QString sent = QString::fromLatin1(_service->lastRequest().header("X-Correlation-ID"));
    if (correlationId == u"none") {
        // The optional itself must be empty here. An empty text inside it would not pass.
        QVERIFY(!e.correlationId);
    } else {
        QCOMPARE(e.correlationId.value_or(QString()), correlationId == u"sent" ? sent : correlationId);
    }
}

// Moves the same few letters through different byte encodings. The content type picks the
// decoding; it does not decide whether the body is parsed as JSON, as the text/plain row shows.
void ApiClientTest::readsTheCharsetOfTheAnswer_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QString>("expected");
    const QByteArray utf8 = QStringLiteral(R"({"t":"Шов é"})").toUtf8();
    QTest::newRow("json without charset is UTF-8") << utf8 << QByteArray("application/json") << "Шов é";
    // The name of the character set is accepted in quotes and in capitals.
    QTest::newRow("explicit UTF-8") << utf8 << QByteArray("application/json; charset=\"UTF-8\"") << "Шов é";
    QTest::newRow("latin-1 named") << QByteArray("{\"t\":\"caf\xe9\"}")
                                   << QByteArray("application/json; charset=ISO-8859-1") << "café";
    // Other types without a known character set are read as Latin-1.
    QTest::newRow("text without charset") << QByteArray("{\"t\":\"\xc3\xa9\"}") << QByteArray("text/plain")
                                          << QStringLiteral("Ã©");
    // A named but unknown set falls back to Latin-1 even for JSON, where naming none would mean
    // UTF-8. E9 alone is invalid UTF-8, so reading it as "é" proves which of the two was used.
    QTest::newRow("unknown charset") << QByteArray("{\"t\":\"\xe9\"}")
                                     << QByteArray("application/json; charset=x-unknown") << "é";
}

void ApiClientTest::readsTheCharsetOfTheAnswer() {
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    QFETCH(QString, expected);
    _service->setFallback(FakeAnswer::text(body, contentType));
    const Json answer = runTask(_api->getJson(QStringLiteral("/x")));
    QCOMPARE(json::text(answer, "t"), expected);
}

void ApiClientTest::timeoutCoversTheWholeExchange_data() {
    QTest::addColumn<FakeAnswer>("answer");
    FakeAnswer late = FakeAnswer::json("{}");
    // 800 ms lies well past the 300 ms limit of the test, yet far below its second limit of 5000
    // ms, so the row fails if the wrong limit is applied.
    late.delayMs = 800;
    QTest::newRow("no head in time") << late;
    FakeAnswer slowBody = FakeAnswer::json(R"({"a":1})");
    slowBody.bodyDelayMs = 800;
    QTest::newRow("head in time, body late") << slowBody;
    // Each part alone fits the limit, together they do not: a limit restarted
    // when the head arrives would let this through.
    FakeAnswer halfAndHalf = FakeAnswer::json(R"({"a":1})");
    // 200 ms + 200 ms makes 400 ms, past the limit of 300 ms, while neither wait reaches it alone.
    halfAndHalf.delayMs = 200;
    halfAndHalf.bodyDelayMs = 200;
    QTest::newRow("head late, body late, each under the limit") << halfAndHalf;
}

void ApiClientTest::timeoutCoversTheWholeExchange() {
    QFETCH(FakeAnswer, answer);
    // Has to come before the request is started. The long second limit shows that getJson does not
    // go by it.
    _api->setTimeouts(300ms, 5000ms);
    _service->setFallback(answer);
    const ApiException e = expectApiError(_api->getJson(QStringLiteral("/slow")));
    QCOMPARE(e.message, QStringLiteral("Нет соединения с сервером."));
    QCOMPARE(e.statusCode, 0);
    QVERIFY(!e.errorCode);
    // An error without any answer still carries the id that was sent, so that the failed call can
    // be matched with the service's own records.
    QCOMPARE(e.correlationId.value_or(QString()),
             QString::fromLatin1(_service->lastRequest().header("X-Correlation-ID")));
}

void ApiClientTest::droppedOrRefusedConnectionIsNoConnection() {
    _service->setFallback(FakeAnswer::dropped());
    // A connection closed without an answer gives the same message as a timeout; callers can't
    // tell the two apart by text or status.
    ApiException e = expectApiError(_api->getJson(QStringLiteral("/x")));
    QCOMPARE(e.message, QStringLiteral("Нет соединения с сервером."));
    QCOMPARE(e.statusCode, 0);
    QVERIFY(e.correlationId.has_value());

    // Nothing listens on the port of a closed server.
    const QUrl deadBase = _service->apiBaseUrl();
    // The address is taken beforehand because it can't be asked for once the service is gone. The
    // port was in use a moment ago, so a refusal is to be expected there.
    _service.reset();
    // A separate client for the dead address, with its time limits left at their defaults: a
    // refusal shows at once and needs no short limit.
    ApiClient orphan(*_store, deadBase);
    e = expectApiError(orphan.postJson(QStringLiteral("/x"), Json::object()));
    QCOMPARE(e.message, QStringLiteral("Нет соединения с сервером."));
    // No service is left to say what was sent, so the id can be checked for its shape alone.
    QVERIFY(kCorrelationId.match(e.correlationId.value_or(QString())).hasMatch());
}

void ApiClientTest::answersPastTheSizeCapAreAbandoned_data() {
    QTest::addColumn<FakeAnswer>("answer");
    QTest::addColumn<bool>("tooLarge");
    // The frame {"t":""} takes 8 bytes, so 992 letters bring the body to exactly 1000, the cap set
    // in the test. The cap itself is still allowed.
    const QByteArray atCap = R"({"t":")" + QByteArray(1000 - 8, 'x') + R"("})";
    QTest::newRow("at the cap") << FakeAnswer::json(atCap) << false;
    // One trailing space makes 1001 bytes and leaves the JSON valid, so nothing but the length can
    // be the cause of the error.
    QTest::newRow("announced past the cap") << FakeAnswer::json(atCap + ' ') << true;
    // The cap comes before the status: the caller is told that the answer is too large, with
    // status 0 and not 500.
    QTest::newRow("error status past the cap") << FakeAnswer::json(atCap + ' ', 500) << true;
    // No length and the connection stays open: only the bytes that arrive tell.
    FakeAnswer endless;
    // Written as raw bytes to leave out Content-Length. The body is 4006 bytes long and never
    // closes its JSON, so a client that waits for the end would run into the time limit.
    endless.rawResponse = QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n") +
                          R"({"t":")" + QByteArray(4000, 'x');
    QTest::newRow("unannounced and endless") << endless << true;
}

void ApiClientTest::answersPastTheSizeCapAreAbandoned() {
    QFETCH(FakeAnswer, answer);
    QFETCH(bool, tooLarge);
    _api->setMaxAnswerBytes(1000);
    // Raised to 5 seconds to keep the two ways of stopping apart: an answer given up by size ends
    // under the 2 seconds checked below, one given up by time could not.
    _api->setTimeouts(5000ms, 5000ms);
    _service->setFallback(answer);
    QElapsedTimer clock;
    clock.start();
    if (!tooLarge) {
        QCOMPARE(json::text(runTask(_api->getJson(QStringLiteral("/x"))), "t").size(), 1000 - 8);
        return;
    }
    const ApiException e = expectApiError(_api->getJson(QStringLiteral("/x")));
    QVERIFY2(clock.elapsed() < 2000, "abandoned at once, not at the time limit");
    QCOMPARE(e.message, QStringLiteral("Ответ сервера слишком большой."));
    QCOMPARE(e.statusCode, 0);
    QVERIFY(!e.errorCode);
    QCOMPARE(e.correlationId.value_or(QString()),
             QString::fromLatin1(_service->lastRequest().header("X-Correlation-ID")));
}

// A segment is replaced as a whole when it looks like an identifier, and its neighbours stay
// readable. The rows give the signs one by one: digits, capitals, length, percent escapes and an
// at sign. Query and host are dropped, not masked.
void ApiClientTest::pathForLogHidesIdentifiers_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("logged");
    QTest::newRow("resource only") << "http://h/api/publications" << "/api/publications";
    QTest::newRow("number") << "http://h/api/publications/42/answers" << "/api/publications/{id}/answers";
    QTest::newRow("passport code") << "http://h/api/specialist-passports/TV-7KQ2"
                                   << "/api/specialist-passports/{id}";
    QTest::newRow("capitals without digits") << "http://h/api/specialist-passports/ABCDEF"
                                             << "/api/specialist-passports/{id}";
    // These 34 small letters have no digit or capital to give them away, so length must decide.
    // The longest name kept in the last row has 26 characters.
    QTest::newRow("long public id") << "http://h/api/profiles/abcdefghijklmnopqrstuvwxyzabcdefgh"
                                    << "/api/profiles/{id}";
    QTest::newRow("percent-encoded") << "http://h/api/users/%D0%98%D0%B2%D0%B0%D0%BD/x"
                                     << "/api/users/{id}/x";
    QTest::newRow("e-mail in the path") << "http://h/api/invites/a@b.c" << "/api/invites/{id}";
    QTest::newRow("query never logged") << "http://h/api/search?q=Иван&email=a@b.c" << "/api/search";
    QTest::newRow("snake and kebab names stay") << "http://h/api/job_applications/professional-test-progress"
                                                << "/api/job_applications/professional-test-progress";
}

void ApiClientTest::pathForLogHidesIdentifiers() {
    QFETCH(QString, url);
    QFETCH(QString, logged);
    QCOMPARE(ApiClient::pathForLog(QUrl(url)), logged);
}

namespace {
// Qt takes a plain function pointer as message handler, which can't capture a local list, so the
// list is reached through this pointer. It is null outside the one test that uses it.
QStringList* capturedLog = nullptr;
void captureLog(QtMsgType, const QMessageLogContext& context, const QString& message) {
    // Other categories are dropped, so unrelated Qt messages can't upset the line count. While the
    // handler is installed they are not printed either.
    if (capturedLog && QByteArray(context.category) == "torvan.api") capturedLog->append(message);
}
}  // namespace

void ApiClientTest::failureLogCarriesNoIdentifier() {
    _service->setFallback(FakeAnswer::dropped());
    QStringList lines;
    // The pointer is set before the handler goes in and cleared after the old one is back, so no
    // message can reach a list that is gone.
    capturedLog = &lines;
    const QtMessageHandler previous = qInstallMessageHandler(captureLog);
    expectApiError(_api->getJson(QStringLiteral("/specialist-passports/TV-7KQ2?email=ivan@example.ru")));
    qInstallMessageHandler(previous);
    capturedLog = nullptr;

    QCOMPARE(lines.size(), 1);
    // Checked before the two absences: a line without any path would pass those without proving
    // that masking took place.
    QVERIFY2(lines[0].contains(QStringLiteral("/api/specialist-passports/{id}")), qPrintable(lines[0]));
    QVERIFY(!lines[0].contains(QStringLiteral("7KQ2")));
    QVERIFY(!lines[0].contains(QStringLiteral("ivan")));
}

void ApiClientTest::correlationIdFormat() {
    // 2026-12-14 19:00:00.123456 UTC
    const QString fixed = ApiClient::makeCorrelationId(1797274800123456);
    QVERIFY(fixed.startsWith(QStringLiteral("windows-hp2wn7qedc-")));
    QVERIFY(kCorrelationId.match(fixed).hasMatch());
    const QString same = ApiClient::makeCorrelationId(1797274800123456);
    // 19 characters are the prefix with its hyphen (8), the time part (10) and the second hyphen
    // (1). They depend on the given time alone, so two calls with the same value must agree on
    // them.
    QCOMPARE(same.left(19), fixed.left(19));
    QVERIFY(same != fixed);  // 12 random characters tell them apart

    // The time part is now, in microseconds.
    const QString now = ApiClient::makeCorrelationId();
    bool ok = false;
    // Split at hyphens, field 0 is "windows" and field 1 the time, read back from base 36.
    const qint64 micros = now.section(u'-', 1, 1).toLongLong(&ok, 36);
    QVERIFY(ok);
    // The division turns microseconds into milliseconds for the comparison; 5 seconds leave room
    // for a slow machine.
    QVERIFY(qAbs(micros / 1000 - QDateTime::currentMSecsSinceEpoch()) < 5000);

    // Every random character is used and none beyond base 36.
    QSet<QChar> seen;
    // 400 ids of 12 characters make 4800 draws, about 133 for each of 36 characters, so missing
    // one by chance is practically impossible.
    for (int i = 0; i < 400; ++i) {
        for (const QChar c : ApiClient::makeCorrelationId().right(12)) seen.insert(c);
    }
    // A smaller number means that a character never comes up, a larger one that something outside
    // the set got in.
    QCOMPARE(seen.size(), 36);
}

void ApiClientTest::followsOnlySameOriginRedirects() {
    // A second service on its own port. A different port is already a different origin, even on
    // the same host.
    FakeService other;
    other.setFallback(FakeAnswer::json(R"({"stolen":true})"));
    // The token has to be set before the redirects: without one, no request could show whether it
    // is passed on.
    runTask(_api->saveToken(QStringLiteral("secret")));

    _service->on("GET", "/api/old", FakeAnswer::redirect(302, "/api/new"));
    _service->on("GET", "/api/new", FakeAnswer::json(R"({"moved":true})"));
    QCOMPARE(test::dump(runTask(_api->getJson(QStringLiteral("/old")))), test::dump(R"({"moved":true})"));
    QCOMPARE(_service->lastRequest().target, QByteArray("/api/new"));
    // Within the origin the token goes along to the new address.
    QCOMPARE(_service->lastRequest().header("Authorization"), QByteArray("Bearer secret"));

    // A chain of redirects on the same origin is followed to its end.
    _service->on("GET", "/api/hop1", FakeAnswer::redirect(301, "/api/hop2"));
    _service->on("GET", "/api/hop2", FakeAnswer::redirect(307, "/api/new"));
    QCOMPARE(test::dump(runTask(_api->getJson(QStringLiteral("/hop1")))), test::dump(R"({"moved":true})"));

    // "See other" turns a POST into a bodiless GET.
    _service->on("POST", "/api/form", FakeAnswer::redirect(303, "/api/new"));
    runTask(_api->postJson(QStringLiteral("/form"), Json{{"a", 1}}));
    QCOMPARE(_service->lastRequest().method, QByteArray("GET"));
    QVERIFY(_service->lastRequest().body.isEmpty());

    // A loop ends after a few hops instead of running forever.
    _service->on("GET", "/api/loop", FakeAnswer::redirect(302, "/api/loop"));
    // When the hops run out, the last redirect itself is reported as the error, which is why its
    // 302 shows up as the status.
    QCOMPARE(expectApiError(_api->getJson(QStringLiteral("/loop"))).statusCode, 302);

    // The base address already includes "/api", so the full target ends in "/api/grab".
    const QByteArray away = other.apiBaseUrl().toString().toLatin1() + "/grab";
    _service->on("GET", "/api/away", FakeAnswer::redirect(307, away));
    const ApiException e = expectApiError(_api->getJson(QStringLiteral("/away")));
    // A redirect that is not followed ends as an error with its own status and the general
    // message, not as a lost connection.
    QCOMPARE(e.statusCode, 307);
    QCOMPARE(e.message, QStringLiteral("Не удалось выполнить запрос."));
    // Giving up on the redirect must also end the exchange, not leave it open in the background.
    QCOMPARE(test::exchangesInFlight(_api.get()), 0);
    QVERIFY(other.requests().isEmpty());  // the token never left the service's origin
}

void ApiClientTest::keepsNoCookies() {
    FakeAnswer withCookie = FakeAnswer::json("{}");
    // "Path=/" makes the cookie valid for "/api/b" too, so a client that kept cookies would send
    // it with the second request.
    withCookie.headers.append(qMakePair(QByteArray("Set-Cookie"), QByteArray("session=abc; Path=/")));
    _service->on("GET", "/api/a", withCookie);
    _service->on("GET", "/api/b", FakeAnswer::json("{}"));
    runTask(_api->getJson(QStringLiteral("/a")));
    runTask(_api->getJson(QStringLiteral("/b")));
    QVERIFY(!_service->lastRequest().hasHeader("Cookie"));
}

// The token lives twice, in the client's memory and in the store. Restoring copies from store to
// memory, saving and clearing change both.
void ApiClientTest::tokenAccessorsUseTheStore() {
    runTask(_api->restoreToken());
    QVERIFY(!_api->accessToken());

    // Written straight into the store, past the client, so the value can reach accessToken through
    // restoreToken alone.
    _store->setEntry(ApiClient::kTokenKey, QStringLiteral("stored"));
    runTask(_api->restoreToken());
    QCOMPARE(_api->accessToken().value_or(QString()), QStringLiteral("stored"));

    runTask(_api->saveToken(QStringLiteral("fresh")));
    QCOMPARE(_store->entries().value(ApiClient::kTokenKey), QStringLiteral("fresh"));
    QCOMPARE(_api->accessToken().value_or(QString()), QStringLiteral("fresh"));

    runTask(_api->clearToken());
    QVERIFY(!_api->accessToken());
    QVERIFY(!_store->entries().contains(ApiClient::kTokenKey));
}

// Memory is changed first and the store second. A failing store therefore reports its error, but
// the session goes on with the new token, or without one after clearing. Swapping the two steps
// would break both accessToken checks.
void ApiClientTest::storeFailurePropagatesAfterTheMemoryChange() {
    _store->setFailing(true);
    QVERIFY_THROWS_EXCEPTION(StoreError, runTask(_api->saveToken(QStringLiteral("t"))));
    QCOMPARE(_api->accessToken().value_or(QString()), QStringLiteral("t"));
    QVERIFY_THROWS_EXCEPTION(StoreError, runTask(_api->clearToken()));
    QVERIFY(!_api->accessToken());
    QVERIFY_THROWS_EXCEPTION(StoreError, runTask(_api->restoreToken()));
}

// Supplies main with a QCoreApplication, whose event loop network traffic needs, and no display.
// The .moc file is included below because the class with Q_OBJECT is defined in this source file
// and not in a header.
QTEST_GUILESS_MAIN(ApiClientTest)
#include "api_client_test.moc"
