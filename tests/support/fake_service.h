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

class QTcpServer;
class QTcpSocket;

namespace torvan::test {

using HeaderList = QList<std::pair<QByteArray, QByteArray>>;

struct FakeAnswer {
    int status = 200;
    HeaderList headers;          // sent in this order; Content-Length is added
    QByteArray body;
    int delayMs = 0;             // wait before sending anything
    bool dropConnection = false; // close the socket without an answer (after the delay)
    int bodyDelayMs = 0;         // send the head, wait this long, then send the body
    QByteArray rawResponse;      // when set, sent byte for byte instead of the above

    static FakeAnswer json(const QByteArray& body, int status = 200);  // Content-Type: application/json
    static FakeAnswer text(const QByteArray& body, const QByteArray& contentType, int status = 200);
    static FakeAnswer empty(int status = 204);
    static FakeAnswer dropped(int delayMs = 0);
    static FakeAnswer redirect(int status, const QByteArray& location);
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
    const RecordedRequest& lastRequest() const;
    void clearRequests();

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
