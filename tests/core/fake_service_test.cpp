/*
 * Runs a scriptable HTTP service in the test process and checks it over loopback, partly through
 * QNetworkAccessManager and partly through sockets that send hand-written bytes. A typical test
 * scripts answers with on(), sends requests, then compares what the client received with what the
 * service recorded. The service and the client are built anew for every test function and data
 * row, so scripts and recorded requests don't carry over. Socket tests also share one receive
 * buffer, which connectTo() clears and then fills through a slot, so it grows only while the event
 * loop runs.
 */
#include "support/fake_service.h"

#include <QElapsedTimer>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

#include <memory>

#ifdef Q_OS_UNIX
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

using namespace torvan::test;

// Data columns carry their values through Qt's metatype system, so FakeAnswer has to be known
// there before addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(torvan::test::FakeAnswer)

namespace {

// Upper limit for waits on the network, in milliseconds. The signal and condition waits end as
// soon as they are satisfied, so a generous value costs time only when a test is failing.
constexpr int kWaitMs = 5000;

// Echoes the request target, so answers show which request they belong to.
FakeAnswer echoTarget(const RecordedRequest& request) {
    return FakeAnswer::text(request.target, "text/plain");
}

}  // namespace

// QTest runs the private slots as tests and calls a slot of the same name with the suffix _data
// first to collect its rows. The helpers at the end are ordinary private members, which keeps them
// from being run as tests. QVERIFY and QCOMPARE return from the function they stand in when they
// fail, so release of the service and client is left to cleanup().
class FakeServiceTest : public QObject {
    Q_OBJECT

private slots:
    // Called before each test function and again before each data row, so a test may leave
    // scripts, recorded requests or open replies behind.
    void init() {
        _service = std::make_unique<FakeService>();
        _manager = std::make_unique<QNetworkAccessManager>();
        // Proxy settings of the machine could otherwise send the loopback requests elsewhere.
        _manager->setProxy(QNetworkProxy::NoProxy);
    }

    void cleanup() {
        // The replies are children of the manager, and the tests don't delete them, so this is
        // where they go. The client leaves before the service it talks to. A test may already have
        // reset _service; resetting an empty unique_ptr does nothing.
        _manager.reset();
        _service.reset();
    }

    void recordsRequestFromQtClient() {
        QNetworkRequest request = requestTo("/api/items?page=2&q=a%20b");
        request.setRawHeader("X-Trace-Id", "t-1");
        request.setRawHeader("Authorization", "Bearer abc");
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        QNetworkReply* reply = _manager->post(request, QByteArray(R"({"a":1})"));
        QVERIFY(finish(reply));

        QCOMPARE(_service->requests().size(), 1);
        const RecordedRequest& recorded = _service->lastRequest();
        QCOMPARE(recorded.method, "POST");
        // The target is recorded as sent: %20 stays encoded and the query stays attached. path()
        // and query() split it at the question mark without decoding.
        QCOMPARE(recorded.target, "/api/items?page=2&q=a%20b");
        QCOMPARE(recorded.path(), "/api/items");
        QCOMPARE(recorded.query(), "page=2&q=a%20b");
        QCOMPARE(recorded.body, R"({"a":1})");
        QCOMPARE(recorded.header("authorization"), "Bearer abc");
        // Qt adds this header itself; {"a":1} is 7 bytes long. The odd spellings here and in the
        // lines around it show that header lookup ignores case.
        QCOMPARE(recorded.header("CONTENT-LENGTH"), "7");
        QVERIFY(recorded.hasHeader("x-trace-id"));
        QVERIFY(!recorded.hasHeader("X-Missing"));
        // Names keep their case and order.
        const QList<QByteArray> names = recorded.headerNames();
        // headerNames() has to give lower-case names at the same indexes as headers, which keeps
        // the spelling from the wire; that is why an index found in one list is used in the other
        // below. The hasHeader() check above rules out -1 for x-trace-id, which would pass this
        // comparison.
        QVERIFY(names.indexOf("x-trace-id") < names.indexOf("authorization"));
        QCOMPARE(recorded.headers.at(names.indexOf("x-trace-id")).first, "X-Trace-Id");
    }

    void answersAsScripted_data() {
        // False leaves /api/thing without a script, so the row sees the service's default fallback
        // and its answer column goes unused.
        QTest::addColumn<bool>("scripted");
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reason");
        QTest::addColumn<QByteArray>("headerName");
        QTest::addColumn<QByteArray>("headerValue");
        QTest::addColumn<QByteArray>("body");

        QTest::newRow("json") << true << FakeAnswer::json(R"({"id":7})") << 200 << QByteArray("OK")
                              << QByteArray("Content-Type") << QByteArray("application/json")
                              << QByteArray(R"({"id":7})");
        QTest::newRow("json error") << true << FakeAnswer::json(R"({"message":"bad"})", 422) << 422
                                    << QByteArray("Unprocessable Content") << QByteArray("Content-Type")
                                    << QByteArray("application/json") << QByteArray(R"({"message":"bad"})");
        QTest::newRow("text") << true << FakeAnswer::text("hello", "text/plain; charset=utf-8", 201) << 201
                              << QByteArray("Created") << QByteArray("Content-Type")
                              << QByteArray("text/plain; charset=utf-8") << QByteArray("hello");
        // An empty headerValue means that the named header must be absent: a 204 answer carries no
        // Content-Length.
        QTest::newRow("empty") << true << FakeAnswer::empty() << 204 << QByteArray("No Content")
                               << QByteArray("Content-Length") << QByteArray() << QByteArray();
        QTest::newRow("redirect") << true << FakeAnswer::redirect(302, "/api/elsewhere") << 302
                                  << QByteArray("Found") << QByteArray("Location")
                                  << QByteArray("/api/elsewhere") << QByteArray();
        FakeAnswer custom;
        custom.status = 503;
        custom.headers = {{"Retry-After", "5"}};
        custom.body = "busy";
        QTest::newRow("custom") << true << custom << 503 << QByteArray("Service Unavailable")
                                << QByteArray("Retry-After") << QByteArray("5") << QByteArray("busy");
        QTest::newRow("fallback") << false << FakeAnswer() << 404 << QByteArray("Not Found")
                                  << QByteArray("Content-Type") << QByteArray("application/json")
                                  << QByteArray(R"({"message":"not scripted"})");
    }

    void answersAsScripted() {
        QFETCH(bool, scripted);
        QFETCH(FakeAnswer, answer);
        QFETCH(int, status);
        QFETCH(QByteArray, reason);
        QFETCH(QByteArray, headerName);
        QFETCH(QByteArray, headerValue);
        QFETCH(QByteArray, body);
        if (scripted) _service->on("GET", "/api/thing", answer);

        QNetworkRequest request = requestTo("/api/thing");
        // Qt 6 follows redirects by default. The client would then go on to /api/elsewhere, which
        // has no script, and report the 404 from there instead of the 302.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        QNetworkReply* reply = _manager->get(request);
        QVERIFY(finish(reply));

        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
        QCOMPARE(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray(), reason);
        // Covers both kinds of row: with an expected value the header must exist, with an empty
        // one it must be missing, and rawHeader() then gives an empty array too.
        QCOMPARE(reply->hasRawHeader(headerName), !headerValue.isEmpty());
        QCOMPARE(reply->rawHeader(headerName), headerValue);
        QCOMPARE(reply->readAll(), body);
    }

    // The exact bytes of an answer's head on the wire.
    void writesAnswerHead_data() {
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("expected");

        // Scripted headers come first, in the order they were added and with their spelling kept;
        // the service appends Content-Length and Connection after them.
        FakeAnswer ordered = FakeAnswer::text("ok", "text/plain", 201);
        ordered.headers.append(std::pair<QByteArray, QByteArray>("X-B", "2"));
        ordered.headers.append(std::pair<QByteArray, QByteArray>("x-a", "1"));
        QTest::newRow("headers in order") << ordered << QByteArray("GET /a HTTP/1.1\r\nHost: h\r\n\r\n")
                                          << QByteArray("HTTP/1.1 201 Created\r\nContent-Type: text/plain\r\n"
                                                        "X-B: 2\r\nx-a: 1\r\nContent-Length: 2\r\n"
                                                        "Connection: keep-alive\r\n\r\nok");
        // A body set on a 204 answer is neither sent nor counted, so the head ends without a
        // Content-Length.
        FakeAnswer noContent = FakeAnswer::empty(204);
        noContent.body = "ignored";
        QTest::newRow("no content") << noContent << QByteArray("DELETE /a HTTP/1.1\r\n\r\n")
                                    << QByteArray("HTTP/1.1 204 No Content\r\nConnection: keep-alive\r\n\r\n");
        // Like 204, a 304 answer goes out without Content-Length, but its scripted headers are
        // still written.
        FakeAnswer notModified = FakeAnswer::empty(304);
        notModified.headers = {{"ETag", "\"v1\""}};
        QTest::newRow("not modified") << notModified << QByteArray("GET /a HTTP/1.1\r\n\r\n")
                                      << QByteArray("HTTP/1.1 304 Not Modified\r\nETag: \"v1\"\r\n"
                                                    "Connection: keep-alive\r\n\r\n");
        // The scripted length is found although it is in lower case, so the service must not add a
        // second one. Connection is still appended.
        FakeAnswer ownLength = FakeAnswer::text("abc", "text/plain");
        ownLength.headers.append(std::pair<QByteArray, QByteArray>("content-length", "3"));
        QTest::newRow("own content length") << ownLength << QByteArray("GET /a HTTP/1.1\r\n\r\n")
                                            << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n"
                                                          "content-length: 3\r\nConnection: keep-alive\r\n\r\nabc");
        // The answer repeats the client's wish to close. An empty body with a status that may have
        // one is announced as Content-Length: 0, unlike in the 204 and 304 rows.
        QTest::newRow("client closes") << FakeAnswer::redirect(301, "/b")
                                       << QByteArray("GET /a HTTP/1.1\r\nConnection: close\r\n\r\n")
                                       << QByteArray("HTTP/1.1 301 Moved Permanently\r\nLocation: /b\r\n"
                                                     "Content-Length: 0\r\nConnection: close\r\n\r\n");
        // rawResponse replaces the whole answer: the double space and the trailing space in X-Odd
        // survive, headers is ignored and no Connection line is added.
        FakeAnswer raw;
        raw.rawResponse = "HTTP/1.1 200 OK\r\nX-Odd:  spaced \r\nContent-Length: 1\r\n\r\nz";
        raw.headers = {{"X-Unused", "1"}};
        QTest::newRow("raw") << raw << QByteArray("GET /a HTTP/1.1\r\n\r\n") << raw.rawResponse;
    }

    void writesAnswerHead() {
        QFETCH(FakeAnswer, answer);
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, expected);
        // The method to script is cut from the request text up to its first space, so "DELETE /a
        // HTTP/1.1" registers DELETE. Each row's request therefore has to target /a.
        _service->on(request.left(request.indexOf(' ')), "/a", answer);

        QTcpSocket socket;
        QVERIFY(connectTo(socket));
        socket.write(request);
        // Waits for at least the expected number of bytes. The comparison after it is for
        // equality, so surplus bytes that have arrived by then fail the test as well.
        QVERIFY(readUntil(socket, expected.size()));
        QCOMPARE(_received, expected);
    }

    void matchesTargets_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("expected");

        QTest::newRow("path") << QByteArray("GET") << "/api/items" << QByteArray("path");
        QTest::newRow("exact query wins") << QByteArray("GET") << "/api/items?page=2" << QByteArray("exact");
        QTest::newRow("other query uses path") << QByteArray("GET") << "/api/items?page=3" << QByteArray("path");
        // Scripted below is a=2&b=1. Queries are compared as text, not as sets of parameters, so
        // the swapped order misses that key and falls back to the plain path.
        QTest::newRow("query order matters") << QByteArray("GET") << "/api/items?b=1&a=2" << QByteArray("path");
        QTest::newRow("longer path") << QByteArray("GET") << "/api/items/1" << QByteArray("fallback");
        QTest::newRow("prefix path") << QByteArray("GET") << "/api" << QByteArray("fallback");
        QTest::newRow("other method") << QByteArray("DELETE") << "/api/items" << QByteArray("fallback");
        // A key with a query matches only a target with that same query. The next row asks for the
        // bare path, finds no key without a query for it and gets the fallback.
        QTest::newRow("query only key") << QByteArray("GET") << "/api/search?q=%D1%88%D0%BE%D0%B2"
                                        << QByteArray("search");
        QTest::newRow("query only key, no query") << QByteArray("GET") << "/api/search" << QByteArray("fallback");
    }

    void matchesTargets() {
        QFETCH(QByteArray, method);
        QFETCH(QString, target);
        QFETCH(QByteArray, expected);
        // A key without a query accepts its path with any query, but a key that names the exact
        // query takes precedence. Paths must match in full: neither /api nor /api/items/1 reaches
        // this key.
        _service->on("GET", "/api/items", FakeAnswer::text("path", "text/plain"));
        _service->on("GET", "/api/items?page=2", FakeAnswer::text("exact", "text/plain"));
        _service->on("GET", "/api/search?q=%D1%88%D0%BE%D0%B2", FakeAnswer::text("search", "text/plain"));
        _service->on("GET", "/api/items?a=2&b=1", FakeAnswer::text("sorted", "text/plain"));
        // The fallback gets a body of its own, so a row can tell a missed match from a wrong one
        // by the body alone.
        _service->setFallback(FakeAnswer::text("fallback", "text/plain", 404));

        // Takes the method from the row, so GET and DELETE go through the same call.
        QNetworkReply* reply = _manager->sendCustomRequest(requestTo(target), method);
        QVERIFY(finish(reply));
        QCOMPARE(reply->readAll(), expected);
    }

    void usesQueuedAnswersInOrderAndRepeatsTheLast() {
        _service->on("GET", "/api/poll", FakeAnswer::json(R"({"n":1})"));
        _service->on("GET", "/api/poll", FakeAnswer::json(R"({"n":2})", 202));
        QList<QByteArray> bodies;
        QList<int> statuses;
        // Two more requests than scripted answers: the first two use up the queue in order, and
        // the second answer then serves the rest, giving 200, 202, 202, 202.
        for (int i = 0; i < 4; ++i) {
            QNetworkReply* reply = _manager->get(requestTo("/api/poll"));
            QVERIFY(finish(reply));
            bodies.append(reply->readAll());
            statuses.append(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
        }
        QCOMPARE(bodies, QList<QByteArray>({R"({"n":1})", R"({"n":2})", R"({"n":2})", R"({"n":2})"}));
        QCOMPARE(statuses, QList<int>({200, 202, 202, 202}));

        // Also removes the answer that was being repeated, so the same target now gets the 404
        // fallback.
        _service->clearScript();
        QNetworkReply* reply = _manager->get(requestTo("/api/poll"));
        QVERIFY(finish(reply));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);
    }

    void handlerBuildsAnswerFromRequest() {
        // A callable in place of a fixed answer is given the request and builds the answer from
        // it. Body, query and header are joined here, which gives payload|v=3|fast.
        _service->on("PATCH", "/api/echo", [](const RecordedRequest& request) {
            return FakeAnswer::json(request.body + "|" + request.query().toUtf8() + "|" +
                                    request.header("X-Mode"), 201);
        });
        QNetworkRequest request = requestTo("/api/echo?v=3");
        request.setRawHeader("X-Mode", "fast");
        QNetworkReply* reply = _manager->sendCustomRequest(request, "PATCH", QByteArray("payload"));
        QVERIFY(finish(reply));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 201);
        QCOMPARE(reply->readAll(), "payload|v=3|fast");
    }

    void emitsRequestReceivedBeforeAnswering() {
        // Starts at -1 so that a slot that was not called can be told from one that saw no
        // recorded requests.
        qsizetype recordedAtSignal = -1;
        // The answer is scripted only inside this slot. Getting 200 instead of the 404 fallback
        // shows that the service looks up its script after the signal, and a count of 1 shows that
        // the request is recorded before it. A test can therefore script in reaction to a request.
        connect(_service.get(), &FakeService::requestReceived, this,
                [&](const RecordedRequest& request) {
                    recordedAtSignal = _service->requests().size();
                    QCOMPARE(request.target, "/api/late");
                    _service->on("GET", "/api/late", FakeAnswer::json("[]"));
                });
        QSignalSpy spy(_service.get(), &FakeService::requestReceived);
        QNetworkReply* reply = _manager->get(requestTo("/api/late"));
        QVERIFY(finish(reply));
        QCOMPARE(recordedAtSignal, 1);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).value<RecordedRequest>().method, "GET");
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        QCOMPARE(reply->readAll(), "[]");
    }

    void filtersAndClearsRecordedRequests() {
        for (const char* target : {"/api/a?x=1", "/api/a", "/api/b?x=1"}) {
            QVERIFY(finish(_manager->get(requestTo(target))));
        }
        // A target without a query counts requests to that path whatever their query, here two of
        // the three; with a query it has to match exactly.
        QCOMPARE(_service->requestsTo("/api/a").size(), 2);
        QCOMPARE(_service->requestsTo("/api/a?x=1").size(), 1);
        QCOMPARE(_service->requestsTo("/api/a?x=2").size(), 0);
        QCOMPARE(_service->lastRequest().target, "/api/b?x=1");
        // With the three requests already recorded, a timeout of 0 has to succeed at once.
        QVERIFY(_service->waitForRequests(3, 0));

        _service->clearRequests();
        QVERIFY(_service->requests().isEmpty());
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!_service->waitForRequests(1, 100));
        // The failed wait has to use up its time rather than return early. The 10 ms of slack
        // allow for timers that fire a little ahead of their 100 ms.
        QVERIFY(timer.elapsed() >= 90);
    }

    void receivesBodies_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("none") << QByteArray();
        QTest::newRow("small") << QByteArray("x=1");
        QByteArray large(2 * 1024 * 1024, Qt::Uninitialized);
        // The pattern repeats every 251 bytes, a prime, so it doesn't line up with buffers of a
        // power-of-two size, and a lost or swapped block shows up in the comparison. The values
        // run from 0 to 250 and so include zero bytes, CR and LF.
        for (qsizetype i = 0; i < large.size(); ++i) large[i] = char(i * 7 % 251);
        QTest::newRow("2 MB") << large;
    }

    void receivesBodies() {
        QFETCH(QByteArray, body);
        QNetworkRequest request = requestTo("/api/upload");
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/octet-stream");
        request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
        QNetworkReply* reply = _manager->sendCustomRequest(request, "PUT", body);
        QVERIFY(finish(reply));
        QCOMPARE(_service->lastRequest().body.size(), body.size());
        // The size check above reports both numbers when they differ; this one only says whether
        // the bytes, up to 2 MB of them, are equal.
        QVERIFY(_service->lastRequest().body == body);
    }

    void splitsMultipartFromQtClient() {
        auto* multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart field;
        field.setHeader(QNetworkRequest::ContentDispositionHeader, R"(form-data; name="title")");
        field.setBody("Шов №1");
        QHttpPart file;
        file.setHeader(QNetworkRequest::ContentTypeHeader, "application/pdf");
        file.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QString(R"(form-data; name="file"; filename="отчёт 1.pdf")"));
        // Holds line breaks, an empty line and a line that starts like a delimiter. A splitter
        // that stopped at anything but the real boundary would cut this body short, and the final
        // line break must stay part of it.
        const QByteArray content = "%PDF\r\n--not-a-boundary\r\n\r\nend\r\n";
        file.setBody(content);
        multiPart->append(field);
        multiPart->append(file);
        QNetworkReply* reply = _manager->post(requestTo("/api/files"), multiPart);
        // The upload reads from multiPart while it is being sent, so it has to live as long as the
        // reply. As the reply's child it is also deleted with it.
        multiPart->setParent(reply);
        QVERIFY(finish(reply));

        const RecordedRequest& recorded = _service->lastRequest();
        QVERIFY(recorded.header("Content-Type").startsWith("multipart/form-data; boundary=\""));
        QCOMPARE(recorded.parts.size(), 2);
        const MultipartPart& first = recorded.parts.at(0);
        QCOMPARE(first.name(), "title");
        // A part without a filename parameter gives no value at all, which is distinct from an
        // empty file name.
        QCOMPARE(first.fileName(), std::nullopt);
        QCOMPARE(first.body, QString("Шов №1").toUtf8());
        const MultipartPart& second = recorded.parts.at(1);
        QCOMPARE(second.name(), "file");
        QCOMPARE(second.fileName(), std::optional<QString>("отчёт 1.pdf"));
        QCOMPARE(second.header("content-type"), "application/pdf");
        QCOMPARE(second.headers.at(0).first, "Content-Type");
        QCOMPARE(second.headers.at(1).first, "Content-Disposition");
        QCOMPARE(second.body, content);
    }

    // Requests written straight to the socket, whole or one byte at a time.
    void parsesRequestsFromTheWire_data() {
        QTest::addColumn<QByteArray>("wire");
        QTest::addColumn<QList<QByteArray>>("targets");
        QTest::addColumn<QList<QByteArray>>("bodies");

        const QByteArray fixed = "POST /api/a?x=1 HTTP/1.1\r\nHost: h\r\nContent-Length: 5\r\n\r\nhello";
        // Chunk sizes are hexadecimal: 4 covers "Wiki" and A covers the ten bytes of "pedia in"
        // plus its line break, which together give the expected body. The extension after the
        // semicolon is skipped, and the trailer has to be consumed so that it isn't taken for the
        // start of the next request.
        const QByteArray chunked =
            "POST /api/c HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"
            "4;ext=1\r\nWiki\r\nA\r\npedia in\r\n\r\n0\r\nX-Trailer: t\r\n\r\n";
        // A header line that begins with a space continues the one before it; the two are joined
        // to "one two".
        const QByteArray folded = "GET /api/f HTTP/1.1\r\nX-Long: one\r\n two\r\n\r\n";
        QTest::newRow("content length") << fixed << QList<QByteArray>{"/api/a?x=1"}
                                        << QList<QByteArray>{"hello"};
        QTest::newRow("chunked") << chunked << QList<QByteArray>{"/api/c"}
                                 << QList<QByteArray>{"Wikipedia in\r\n"};
        // Three requests back to back in one stream, so each parse has to stop exactly where the
        // next request begins.
        QTest::newRow("keep-alive series") << fixed + chunked + folded
                                           << QList<QByteArray>{"/api/a?x=1", "/api/c", "/api/f"}
                                           << QList<QByteArray>{"hello", "Wikipedia in\r\n", ""};
    }

    void parsesRequestsFromTheWire() {
        QFETCH(QByteArray, wire);
        QFETCH(QList<QByteArray>, targets);
        QFETCH(QList<QByteArray>, bodies);
        _service->on("GET", "/api/f", echoTarget);
        _service->on("POST", "/api/a", echoTarget);
        _service->on("POST", "/api/c", echoTarget);

        // The second pass splits the same bytes at every position, including inside CRLF pairs,
        // chunk sizes and header names, and must lead to the same requests.
        for (const bool byteByByte : {false, true}) {
            // Without this, the requests of the first pass would still be counted in the second.
            // The buffer for the answers is cleared by connectTo().
            _service->clearRequests();
            QTcpSocket socket;
            QVERIFY(connectTo(socket));
            if (byteByByte) {
                for (char c : wire) {
                    // Flushing and then running the event loop for a moment hands each byte over
                    // separately, so the parser gets its input in small pieces.
                    socket.write(&c, 1);
                    socket.flush();
                    QTest::qWait(1);
                }
            } else {
                socket.write(wire);
            }
            QVERIFY(_service->waitForRequests(targets.size(), kWaitMs));
            QCOMPARE(_service->requests().size(), targets.size());
            for (qsizetype i = 0; i < targets.size(); ++i) {
                QCOMPARE(_service->requests().at(i).target, targets.at(i));
                QCOMPARE(_service->requests().at(i).body, bodies.at(i));
            }
            // One answer per request, in order, on the same connection.
            QByteArray expected;
            // The scripted answers echo the target, so the joined bodies show both count and
            // order: /api/a?x=1/api/c/api/f for the series row.
            for (const QByteArray& target : targets) expected += target;
            QTRY_COMPARE_WITH_TIMEOUT(bodiesOf(_received), expected, kWaitMs);
        }
        const RecordedRequest& last = _service->lastRequest();
        // The rows end in different requests, so each of these checks applies only where its
        // target came last. The content length row meets neither.
        if (last.target == "/api/f") QCOMPARE(last.header("X-Long"), "one two");
        if (last.target == "/api/c") QCOMPARE(last.header("transfer-encoding"), "chunked");
    }

    void parsesMultipartFromTheWire_data() {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");

        // The second part puts filename before name, spells its header in lower case and has an
        // escaped quote in the file name. Its body ends in two line breaks, of which only the last
        // belongs to the delimiter.
        const QByteArray parts =
            "--b.1\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n"
            "--b.1\r\ncontent-disposition: form-data; filename=\"x\\\"y.txt\"; name=\"f\"\r\n"
            "Content-Type: text/plain\r\n\r\nline\r\n\r\n--b.1--\r\n";
        QTest::newRow("token boundary") << QByteArray("multipart/form-data; boundary=b.1") << parts;
        // Media type in mixed case, another parameter before the boundary, and quotes that must
        // not become part of it.
        QTest::newRow("quoted boundary") << QByteArray("Multipart/Form-Data; charset=utf-8; boundary=\"b.1\"")
                                         << parts;
        QTest::newRow("preamble") << QByteArray("multipart/form-data;boundary=b.1")
                                  << QByteArray("ignored preamble\r\n") + parts;
    }

    void parsesMultipartFromTheWire() {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QTcpSocket socket;
        QVERIFY(connectTo(socket));
        socket.write("POST /api/m HTTP/1.1\r\nContent-Type: " + contentType + "\r\nContent-Length: " +
                     QByteArray::number(body.size()) + "\r\n\r\n" + body);
        QVERIFY(_service->waitForRequests(1, kWaitMs));

        const QList<MultipartPart>& parts = _service->lastRequest().parts;
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts.at(0).name(), "a");
        QCOMPARE(parts.at(0).body, "1");
        // The filename parameter comes first and itself ends in "name", so a plain text search for
        // name= would return the file name here.
        QCOMPARE(parts.at(1).name(), "f");
        // The escaped quote doesn't end the value, and the backslash stays in the result; nothing
        // is unescaped.
        QCOMPARE(parts.at(1).fileName(), std::optional<QString>(R"(x\"y.txt)"));
        QCOMPARE(parts.at(1).headers.at(0).first, "content-disposition");
        QCOMPARE(parts.at(1).header("Content-Type"), "text/plain");
        // One of the two trailing line breaks is left: the other introduces the closing delimiter.
        QCOMPARE(parts.at(1).body, "line\r\n");
    }

    void answersPipelinedRequestsInOrder() {
        FakeAnswer slow = FakeAnswer::text("slow", "text/plain");
        slow.delayMs = 150;
        _service->on("GET", "/slow", slow);
        _service->on("GET", "/fast", FakeAnswer::text("fast", "text/plain"));
        QTcpSocket socket;
        QVERIFY(connectTo(socket));
        // Both requests are written together. The answer to /fast has no delay, yet it must wait
        // behind /slow and its 150 ms, or the bodies would read fastslow.
        socket.write("GET /slow HTTP/1.1\r\n\r\nGET /fast HTTP/1.1\r\n\r\n");
        QVERIFY(_service->waitForRequests(2, kWaitMs));
        QTRY_COMPARE_WITH_TIMEOUT(bodiesOf(_received), "slowfast", kWaitMs);
    }

    void closesAfterConnectionClose() {
        _service->on("GET", "/a", echoTarget);
        QTcpSocket socket;
        QVERIFY(connectTo(socket));
        // The second request arrives on a connection that the first one asked to close. It must be
        // neither recorded nor answered, hence one recorded request and one body at the end.
        socket.write("GET /a HTTP/1.1\r\nConnection: close\r\n\r\nGET /a?second HTTP/1.1\r\n\r\n");
        // The test doesn't close the socket itself, so reaching this state means that the service
        // has closed it.
        QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QAbstractSocket::UnconnectedState, kWaitMs);
        QCOMPARE(bodiesOf(_received), "/a");
        QVERIFY(_received.contains("\r\nConnection: close\r\n"));
        QCOMPARE(_service->requests().size(), 1);
    }

    void answersMalformedRequestWith400() {
        QTcpSocket socket;
        QVERIFY(connectTo(socket));
        // A length that isn't a number leaves the end of the body unknown, so the service can't
        // find a next request: it answers 400, closes the connection and records nothing.
        socket.write("GET /a HTTP/1.1\r\nContent-Length: nope\r\n\r\n");
        QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QAbstractSocket::UnconnectedState, kWaitMs);
        QVERIFY(_received.startsWith("HTTP/1.1 400 "));
        QVERIFY(_service->requests().isEmpty());
    }

    void delaysAnswer_data() {
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<int>("bodyDelayMs");
        QTest::newRow("whole answer") << 300 << 0;
        QTest::newRow("body only") << 0 << 300;
    }

    void delaysAnswer() {
        QFETCH(int, delayMs);
        QFETCH(int, bodyDelayMs);
        FakeAnswer answer = FakeAnswer::json(R"({"ok":true})");
        answer.delayMs = delayMs;
        answer.bodyDelayMs = bodyDelayMs;
        _service->on("GET", "/api/slow", answer);

        QElapsedTimer timer;
        // Started before the request is sent, so connection time adds to the measured delay and
        // can't make it look too short.
        timer.start();
        QNetworkReply* reply = _manager->get(requestTo("/api/slow"));
        qint64 headAt = -1;
        // The client emits this when the answer's head has arrived, which separates the delay
        // before the head from the delay before the body.
        connect(reply, &QNetworkReply::metaDataChanged, this, [&] { headAt = timer.elapsed(); });
        QVERIFY(finish(reply));
        const qint64 finishedAt = timer.elapsed();
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(reply->readAll(), R"({"ok":true})");
        // Only a lower limit is checked, so a slow machine can't fail the test. A delay of 300
        // requires at least 290 ms; a delay of 0 gives a limit of -10, which is met in any case.
        QVERIFY2(headAt >= delayMs - 10, qPrintable(QString::number(headAt)));
        // Measures from head to end, so in the body only row the 300 ms must fall between the two
        // and not before the head.
        QVERIFY2(finishedAt - headAt >= bodyDelayMs - 10, qPrintable(QString::number(finishedAt - headAt)));
    }

    void dropsConnection() {
        // The plain socket uses the GET script with its delay; Qt's client uses the POST script,
        // which drops without one.
        _service->on("GET", "/api/drop", FakeAnswer::dropped(50));
        _service->on("POST", "/api/drop", FakeAnswer::dropped());
        QTcpSocket socket;
        QVERIFY(connectTo(socket));
        socket.write("GET /api/drop HTTP/1.1\r\n\r\n");
        QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QAbstractSocket::UnconnectedState, kWaitMs);
        QVERIFY(_received.isEmpty());

        // Qt's client resends once after a drop without answer (POST too);
        // the repeated answer drops that attempt as well.
        _service->clearRequests();
        QNetworkRequest request = requestTo("/api/drop");
        request.setHeader(QNetworkRequest::ContentTypeHeader, "text/plain");
        QNetworkReply* reply = _manager->post(request, QByteArray("x"));
        QVERIFY(finish(reply));
        QCOMPARE(reply->error(), QNetworkReply::RemoteHostClosedError);
        // No head arrived, so there is no status attribute at all, not even one of 0.
        QVERIFY(!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid());
        // Checks only that something arrived, since the client's own second attempt makes the
        // exact count a matter of its behaviour.
        QVERIFY(!_service->requests().isEmpty());
    }

    void cutsTheBodyShortAndCloses() {
        const QByteArray body = R"({"items":[1,2,3,4,5,6,7,8,9]})";
        // The head announces all 29 bytes of the body, but only the first 10, {"items":[, are sent
        // before the close. That mismatch is what lets the client notice the cut.
        _service->on("GET", "/api/cut", FakeAnswer::cutJson(body, 10));
        QNetworkReply* reply = _manager->get(requestTo("/api/cut"));
        QVERIFY(finish(reply));
        QCOMPARE(reply->error(), QNetworkReply::RemoteHostClosedError);
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        QCOMPARE(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(), body.size());
        QCOMPARE(reply->readAll(), body.left(10));
        QCOMPARE(_service->requests().size(), 1);  // the head arrived: no second attempt
    }

    // What a plain socket sees: the bytes before the end and how it ended.
    void endsWithResetOrClose_data() {
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<bool>("reset");
        QTest::addColumn<QByteArray>("bodyReceived");
        QTest::newRow("dropped: orderly close") << FakeAnswer::dropped() << false << QByteArray();
        QTest::newRow("reset before the head") << FakeAnswer::reset() << true << QByteArray();
        QTest::newRow("reset after a delay") << FakeAnswer::reset(100) << true << QByteArray();
        QTest::newRow("cut body: orderly close") << FakeAnswer::cutJson(R"({"a":"bcdef"})", 5) << false
                                                 << QByteArray(R"({"a":)");
        // A reset may discard bytes that the peer hasn't read yet, so how much of the head and
        // body arrives isn't fixed. The empty expectation here means "not checked" rather than
        // "nothing received".
        FakeAnswer cutAndReset = FakeAnswer::cutJson(R"({"a":"bcdef"})", 5);
        cutAndReset.resetConnection = true;
        QTest::newRow("cut body, then reset") << cutAndReset << true << QByteArray();
    }

    void endsWithResetOrClose() {
#ifdef Q_OS_UNIX
        QFETCH(FakeAnswer, answer);
        QFETCH(bool, reset);
        QFETCH(QByteArray, bodyReceived);
        _service->on("GET", "/api/end", answer);
        // The POSIX calls tell the two endings apart: recv() returns 0 after an orderly close and
        // fails with ECONNRESET after a reset.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(_service->port());
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // This blocking call can finish without the event loop, because the system completes the
        // handshake for a listening port before the service accepts the connection.
        QCOMPARE(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        const QByteArray request = "GET /api/end HTTP/1.1\r\nHost: x\r\n\r\n";
        QCOMPARE(::send(fd, request.constData(), size_t(request.size()), 0), ssize_t(request.size()));

        QByteArray received;
        bool ended = false;
        bool wasReset = false;
        QElapsedTimer clock;
        clock.start();
        while (!ended && clock.elapsed() < kWaitMs) {
            char buffer[4096];
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0) {
                received.append(buffer, n);
            } else if (n == 0) {
                ended = true;
            } else if (errno == ECONNRESET) {
                ended = wasReset = true;
            } else {
                // Nothing to read yet. Waiting here keeps this thread's event loop running, which
                // a blocking recv() would stop. Other errors also end up here and, if they
                // persist, run into the time limit, so the check on ended fails.
                QTest::qWait(5);
            }
        }
        ::close(fd);
        // The descriptor is closed before the checks that follow, as a failing one leaves the
        // function at once.
        QVERIFY(ended);
        QCOMPARE(wasReset, reset);
        if (!bodyReceived.isEmpty()) {
            QVERIFY2(received.startsWith("HTTP/1.1 200 OK\r\n"), received.constData());
            // The head must be complete and the body must stop exactly at the cut: after 5 bytes,
            // {"a": is all there is.
            QVERIFY(received.endsWith("\r\n\r\n" + bodyReceived));
        }
        // A plain reset must leave nothing behind. The row that cuts the body first is excluded
        // through cutBodyAfter, because part of its answer may have arrived.
        if (reset && bodyReceived.isEmpty() && answer.cutBodyAfter < 0) QVERIFY(received.isEmpty());

        // The service goes on answering.
        _service->on("GET", "/api/next", FakeAnswer::json("[2]"));
        QNetworkReply* next = _manager->get(requestTo("/api/next"));
        QVERIFY(finish(next));
        QCOMPARE(next->readAll(), "[2]");
#else
        QSKIP("reads the socket's end with the POSIX calls");
#endif
    }

    void resetIsATransportFailureForQt() {
        _service->on("POST", "/api/reset", FakeAnswer::reset());
        QNetworkRequest request = requestTo("/api/reset");
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        QNetworkReply* reply = _manager->post(request, QByteArray("{}"));
        QVERIFY(finish(reply));
        // Which error the client reports is left open; what counts is that it reports one and that
        // no status or body reaches the caller.
        QVERIFY(reply->error() != QNetworkReply::NoError);
        QVERIFY(!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid());
        QVERIFY(reply->readAll().isEmpty());
    }

    void stallsAfterTheHead() {
        _service->on("GET", "/api/stall", FakeAnswer::stalledJson());
        QNetworkReply* reply = _manager->get(requestTo("/api/stall"));
        // Attached after the request is issued but before the event loop runs again, so the
        // arrival of the head can't be missed.
        QSignalSpy head(reply, &QNetworkReply::metaDataChanged);
        QVERIFY(head.wait(kWaitMs));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        // The head promises 12 bytes that don't follow, so the client goes on waiting rather than
        // treating the answer as complete.
        QCOMPARE(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(), qint64(12));
        // Long enough for a late body or a close to show up; the reply must still be open and
        // empty afterwards.
        QTest::qWait(500);
        QVERIFY(!reply->isFinished());
        QCOMPARE(reply->bytesAvailable(), 0);

        // The client gives up; the service answers the next request.
        reply->abort();
        _service->on("GET", "/api/next", FakeAnswer::json("[3]"));
        QNetworkReply* next = _manager->get(requestTo("/api/next"));
        QVERIFY(finish(next));
        QCOMPARE(next->readAll(), "[3]");
    }

    void serverErrorsThenTheAnswer() {
        // The first four requests get errors that cycle through 502, 503 and 500, so the fourth is
        // 502 again. After that the given answer is repeated.
        _service->on("GET", "/api/storm", serverErrorsThen(4, FakeAnswer::json(R"({"ok":true})")));
        QList<int> statuses;
        QList<QByteArray> types;
        for (int i = 0; i < 6; ++i) {
            QNetworkReply* reply = _manager->get(requestTo("/api/storm"));
            QVERIFY(finish(reply));
            statuses << reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            types << reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
            // Index 1 is the 503 answer, which tells the client when to try again.
            if (i == 1) QCOMPARE(reply->rawHeader("Retry-After"), "5");
            if (i >= 4) QCOMPARE(reply->readAll(), R"({"ok":true})");
        }
        QCOMPARE(statuses, (QList<int>{502, 503, 500, 502, 200, 200}));
        QCOMPARE(types[0], "text/html");
        QCOMPARE(types[2], "application/json");
        // One recorded request per loop pass: the client doesn't resend on an error status by
        // itself.
        QCOMPARE(_service->requests().size(), 6);
    }

    void refusesThenListensAgainOnItsPort() {
        _service->on("GET", "/api/x", FakeAnswer::json("[4]"));
        // Kept for comparison later on: the service must come back on the same port, or addresses
        // handed out before the refusal would stop working.
        const quint16 port = _service->port();
        QNetworkReply* first = _manager->get(requestTo("/api/x"));
        QVERIFY(finish(first));
        QCOMPARE(first->readAll(), "[4]");

        // The kept-alive connection goes too, so the next request must connect anew.
        QVERIFY(_service->refuseConnections(true));
        QNetworkReply* refused = _manager->get(requestTo("/api/x"));
        QVERIFY(finish(refused));
        QCOMPARE(refused->error(), QNetworkReply::ConnectionRefusedError);

        QVERIFY(_service->refuseConnections(false));
        QCOMPARE(_service->port(), port);
        QNetworkReply* again = _manager->get(requestTo("/api/x"));
        QVERIFY(finish(again));
        QCOMPARE(again->readAll(), "[4]");
        // The refused attempt didn't reach the service, so only the first and the last request are
        // recorded.
        QCOMPARE(_service->requests().size(), 2);
    }

    // Every row has 100 ms to wait, before the answer or before its body, which leaves time for
    // the client to go away first.
    void survivesClientLeavingDuringDelay_data() {
        QTest::addColumn<FakeAnswer>("answer");
        FakeAnswer delayed = FakeAnswer::json("{}");
        delayed.delayMs = 100;
        FakeAnswer bodyDelayed = FakeAnswer::json("{}");
        bodyDelayed.bodyDelayMs = 100;
        QTest::newRow("delay") << delayed;
        QTest::newRow("body delay") << bodyDelayed;
        QTest::newRow("drop") << FakeAnswer::dropped(100);
        QTest::newRow("reset") << FakeAnswer::reset(100);
        FakeAnswer stalled = FakeAnswer::stalledJson();
        stalled.delayMs = 100;
        QTest::newRow("stall") << stalled;
        FakeAnswer cut = FakeAnswer::cutJson(R"({"a":1})", 3);
        cut.delayMs = 100;
        QTest::newRow("cut body") << cut;
    }

    void survivesClientLeavingDuringDelay() {
        QFETCH(FakeAnswer, answer);
        _service->on("GET", "/api/slow", answer);
        QNetworkReply* reply = _manager->get(requestTo("/api/slow"));
        // Aborting only after the request is recorded makes sure that the service is already
        // working on the answer; an earlier abort could mean that it saw no request at all.
        QVERIFY(_service->waitForRequests(1, kWaitMs));
        reply->abort();
        // Twice the delay in the rows, so the pending step comes due while its client is gone and
        // any fault shows up within this test.
        QTest::qWait(200);

        _service->on("GET", "/api/next", FakeAnswer::json("[1]"));
        QNetworkReply* next = _manager->get(requestTo("/api/next"));
        QVERIFY(finish(next));
        QCOMPARE(next->readAll(), "[1]");
    }

    void survivesDestructionWithRequestsInFlight_data() {
        // Registers the same columns and rows for this test, so a row added there runs in both.
        survivesClientLeavingDuringDelay_data();
    }

    void survivesDestructionWithRequestsInFlight() {
        QFETCH(FakeAnswer, answer);
        // Puts a wait before the head in every row, including the body delay row that sets none
        // itself, so the request is still unanswered when the service is destroyed.
        answer.delayMs += 100;
        _service->on("GET", "/api/slow", answer);
        QNetworkReply* reply = _manager->get(requestTo("/api/slow"));
        QTcpSocket socket;
        QVERIFY(connectTo(socket));
        // Announces 100 bytes but sends 9, which leaves the parser in the middle of a body. This
        // request isn't complete and isn't recorded, so the wait below is for the GET alone.
        socket.write("POST /api/partial HTTP/1.1\r\nContent-Length: 100\r\n\r\nonly part");
        QVERIFY(_service->waitForRequests(1, kWaitMs));

        // Destroys the service with one answer pending and one request half read. From here on
        // _service is empty, so requestTo() and connectTo(), which dereference it, can't be used
        // in the rest of this test.
        _service.reset();
        QVERIFY(finish(reply));
        QVERIFY(reply->error() != QNetworkReply::NoError);
        // The half-read connection must be closed along with the service instead of being left
        // open.
        QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QAbstractSocket::UnconnectedState, kWaitMs);
        QTest::qWait(300);  // past every timer the service had started
    }

private:
    // The target is appended to the origin as it stands, so it has to start with a slash and be
    // percent-encoded where needed.
    QNetworkRequest requestTo(const QString& target) const {
        return QNetworkRequest(QUrl(_service->origin().toString() + target));
    }

    // Waits for the end of a reply and returns false on a timeout. True says only that the reply
    // ended, perhaps with an error, so callers check error() or the status themselves. The check
    // up front matters because a finished reply doesn't emit finished again, and waiting for it
    // would take the whole time limit.
    static bool finish(QNetworkReply* reply) {
        if (reply->isFinished()) return true;
        QSignalSpy spy(reply, &QNetworkReply::finished);
        return spy.wait(kWaitMs);
    }

    // Starts a new recording: clears the buffer, then appends whatever the socket receives to it.
    // All sockets share that buffer, so a test should have one connected at a time. The slot
    // refers to the socket by reference, which holds because the connection ends when the socket,
    // its sender, is destroyed.
    bool connectTo(QTcpSocket& socket) {
        _received.clear();
        connect(&socket, &QTcpSocket::readyRead, this, [this, &socket] { _received += socket.readAll(); });
        socket.connectToHost(QHostAddress::LocalHost, _service->port());
        return socket.waitForConnected(kWaitMs);
    }

    // Waits until size bytes have been received or the connection ends, whichever comes first,
    // which spares the full wait when the service closes early. The socket must come from
    // connectTo(), as the count is taken from the shared buffer.
    bool readUntil(QTcpSocket& socket, qsizetype size) {
        (void)QTest::qWaitFor(
            [&] { return _received.size() >= size || socket.state() != QAbstractSocket::ConnectedState; },
            kWaitMs);
        // Decided by the byte count and not by the reason for stopping, so an answer followed at
        // once by a close still counts as complete.
        return _received.size() >= size;
    }

    // Joins the bodies of a series of answers that carry Content-Length.
    static QByteArray bodiesOf(const QByteArray& answers) {
        QByteArray bodies;
        qsizetype pos = 0;
        while (true) {
            const qsizetype headEnd = answers.indexOf("\r\n\r\n", pos);
            if (headEnd < 0) break;
            // Matches this exact spelling only. A hit beyond the end of the current head belongs
            // to a later answer, so the loop stops instead of using the wrong length.
            const qsizetype lengthAt = answers.indexOf("Content-Length: ", pos);
            if (lengthAt < 0 || lengthAt > headEnd) break;
            const qsizetype lengthEnd = answers.indexOf("\r\n", lengthAt);
            // 16 is the length of "Content-Length: ", so this takes the digits up to the end of
            // the line.
            const qsizetype length = answers.mid(lengthAt + 16, lengthEnd - lengthAt - 16).toLongLong();
            // The last answer hasn't arrived in full. Leaving it out keeps the result short, so
            // callers that poll try again until the whole body is there. The 4 is the empty line
            // that ends the head.
            if (answers.size() < headEnd + 4 + length) break;
            bodies += answers.mid(headEnd + 4, length);
            pos = headEnd + 4 + length;
        }
        return bodies;
    }

    // Empty only outside a test or after a test has reset it to check destruction.
    std::unique_ptr<FakeService> _service;
    // Declared after the service, so it would also be destroyed first without cleanup().
    std::unique_ptr<QNetworkAccessManager> _manager;
    // Bytes received since the last connectTo(), across all answers on that connection.
    QByteArray _received;
};

// Runs with QCoreApplication, so the tests need no display. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(FakeServiceTest)
#include "fake_service_test.moc"
