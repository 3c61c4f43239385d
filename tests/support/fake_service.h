#pragma once
// A real HTTP/1.1 server on 127.0.0.1 with a random port for tests. Tests script
// answers per method and path and assert on the requests it recorded.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QTcpServer;
class QTcpSocket;

namespace torvan::test {

using HeaderList = QList<std::pair<QByteArray, QByteArray>>;

// Holds back the answers that carry it until open(): the test acts while
// their requests are surely on their way, without a timed delay.
class AnswerGate {
public:
    void open();
    bool isOpen() const { return _open; }
    // Runs `send` at once when open, else when open() is called.
    void whenOpen(std::function<void()> send);

private:
    bool _open = false;
    std::vector<std::function<void()>> _waiting;
};

struct FakeAnswer {
    int status = 200;
    HeaderList headers;          // sent in this order; Content-Length is added
    QByteArray body;
    int delayMs = 0;             // wait before sending anything
    bool dropConnection = false; // close the socket without an answer (after the delay)
    int bodyDelayMs = 0;         // send the head, wait this long, then send the body
    QByteArray rawResponse;      // when set, sent byte for byte instead of the above
    qsizetype cutBodyAfter = -1; // when >= 0: send the head and this many body bytes, then close
    bool resetConnection = false;// end with a TCP reset instead of a close: at once (after the
                                 // delay), or after the cut body when cutBodyAfter is set
    bool stallBody = false;      // send the head, then nothing; the connection stays open
    std::shared_ptr<AnswerGate> gate;  // when set: nothing is sent before it opens (then the delay)

    static FakeAnswer json(const QByteArray& body, int status = 200);  // Content-Type: application/json
    static FakeAnswer text(const QByteArray& body, const QByteArray& contentType, int status = 200);
    static FakeAnswer empty(int status = 204);
    static FakeAnswer dropped(int delayMs = 0);
    static FakeAnswer redirect(int status, const QByteArray& location);
    // A connection reset (RST) after `delayMs`, before any byte of an answer.
    static FakeAnswer reset(int delayMs = 0);
    // A JSON answer whose connection closes after `bytes` bytes of its body.
    static FakeAnswer cutJson(const QByteArray& body, qsizetype bytes);
    // A JSON answer whose head arrives and whose body never does.
    static FakeAnswer stalledJson(const QByteArray& body = R"({"items":[]})");
    // `answer` held back until `gate` opens.
    static FakeAnswer held(FakeAnswer answer, std::shared_ptr<AnswerGate> gate);
    // The `index`-th answer of a run of server errors: 502 with an HTML page,
    // 503 with an empty body and Retry-After, 500 with a JSON message, again.
    static FakeAnswer serverError(int index);
};

struct MultipartPart {
    HeaderList headers;          // as sent, in order, names as sent
    QByteArray body;
    QByteArray header(const QByteArray& name) const;  // case-insensitive, first match
    QString name() const;        // from content-disposition
    std::optional<QString> fileName() const;  // raw filename="..." value
};

struct RecordedRequest {
    QByteArray method;
    QByteArray target;           // path with query, as sent ("/api/publications?page=1")
    HeaderList headers;          // in order, names as sent
    QByteArray body;             // raw body (chunked bodies already joined)
    QList<MultipartPart> parts;  // filled for multipart/form-data bodies

    QString path() const;        // target without the query
    QString query() const;       // after "?", "" when none
    bool hasHeader(const QByteArray& name) const;       // case-insensitive
    QByteArray header(const QByteArray& name) const;    // case-insensitive, first match
    QList<QByteArray> headerNames() const;              // lower-cased, in order
};

using AnswerHandler = std::function<FakeAnswer(const RecordedRequest&)>;

// A handler that answers the first `count` requests with server errors
// (FakeAnswer::serverError in turn) and every later one with `then`.
AnswerHandler serverErrorsThen(int count, FakeAnswer then);

class FakeService : public QObject {
    Q_OBJECT
public:
    explicit FakeService(QObject* parent = nullptr);
    ~FakeService() override;

    quint16 port() const;
    QUrl origin() const;         // http://127.0.0.1:<port>
    QUrl apiBaseUrl() const;     // http://127.0.0.1:<port>/api

    // Scripts an answer. `target` is matched against the request's path with its
    // query when it contains "?", else against the path alone. Several answers
    // for one key are used in order and the last one repeats.
    void on(const QByteArray& method, const QString& target, FakeAnswer answer);
    // A handler for one method and target that builds the answer from the request.
    void on(const QByteArray& method, const QString& target,
            std::function<FakeAnswer(const RecordedRequest&)> handler);
    // The answer for requests nobody scripted (default: 404 {"message":"not scripted"}).
    void setFallback(FakeAnswer answer);
    void clearScript();

    const QList<RecordedRequest>& requests() const;
    // Requests whose path (without query) equals `path`; with a "?" the whole target.
    QList<RecordedRequest> requestsTo(const QString& target) const;
    // The requests that change something: every method but GET, in order.
    QList<RecordedRequest> changeRequests() const;
    const RecordedRequest& lastRequest() const;
    void clearRequests();

    // While true, nothing listens on the port (a connection attempt is refused)
    // and open connections are dropped; false listens on the same port again.
    // False when the port could not be taken back.
    bool refuseConnections(bool refuse);

    // Waits (running the event loop) until `count` requests have been recorded;
    // false on time-out.
    bool waitForRequests(int count, int timeoutMs = 5000);

signals:
    void requestReceived(const torvan::test::RecordedRequest& request);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace torvan::test
