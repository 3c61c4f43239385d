/*
 * Sends the program's HTTP requests as coroutines that give back decoded JSON or throw. The get,
 * post, patch and delete helpers lead to request(), which sends, waits under a deadline, follows
 * redirects on its own origin and decodes; file uploads take a separate path with the same checks.
 * Timers and signal handlers record in an Exchange why a reply was aborted, and the coroutine
 * reads those flags once the reply has finished. All calls share the access token in memory, so
 * restoreToken() or saveToken() has to complete before requests that need it.
 */
#include "core/api_client.h"
#include "site_origin.h"

#include "core/api_exception.h"
#include "core/answer_decoding.h"
#include "core/network_access.h"
#include "core/upload_limit.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QTimer>
#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QtConcurrent/QtConcurrentRun>

#include <chrono>
#include <exception>
#include <memory>

// Requests are logged with the path from pathForLog(), not with the full address.
Q_LOGGING_CATEGORY(lcApi, "torvan.api")

namespace torvan {

// Name of the token's entry in the secure store. Reading, writing and removing all use it, so a
// changed value would leave tokens saved earlier unfound.
const QString ApiClient::kTokenKey = QStringLiteral("torvan_access_token");
const QString ApiClient::kAnswerTooLarge = QStringLiteral("Ответ сервера слишком большой.");

namespace {

// Counts one exchange for as long as its coroutine lives.
struct InFlight {
    // Inside the constructor `count` is the parameter, yet it refers to the same integer as the
    // member, so the caller's counter goes up.
    explicit InFlight(int& count) : count(count) { ++count; }
    // Runs on return, on an exception and when a suspended coroutine is destroyed, so the counter
    // cannot stay raised after a failure.
    ~InFlight() { --count; }
    // A copy would lower the counter a second time for one exchange.
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;
    int& count;
};

using std::chrono::milliseconds;
// Five redirects are followed, at hops 0 to 4. A redirect in answer to the sixth request, at hop
// 5, is refused.
constexpr int kMaxRedirects = 5;

// A long answer (a conversation, a big list) is read on a worker thread so
// the window keeps drawing meanwhile; short ones cost less than the hop.
constexpr qsizetype kWorkerDecodeBytes = 256 * 1024;

// Decodes on a pool thread and resumes the caller with the result. The parameters are taken by
// value because the coroutine and the worker go on after the caller's own variables may have
// changed or gone.
QCoro::Task<Json> decodeOnWorker(QByteArray body, QByteArray contentType) {
    struct Decoded {
        Json answer;
        std::exception_ptr failure;
    };
    // Handed back by pointer: the awaited future's result is copied out. The
    // future is a named value: g++ 12 mishandles a temporary awaited in place.
    QFuture<std::shared_ptr<Decoded>> work = QtConcurrent::run([body, contentType] {
        auto result = std::make_shared<Decoded>();
        try {
            result->answer = decodeJsonAnswer(body, contentType);
        } catch (...) {
            // The failure is carried over as a value and thrown again after the await, so callers
            // meet the same exception as when decoding happens in place.
            result->failure = std::current_exception();
        }
        return result;
    });
    const std::shared_ptr<Decoded> decoded = co_await work;
    if (decoded->failure) std::rethrow_exception(decoded->failure);
    co_return std::move(decoded->answer);
}

// Replies are deleted later, whatever way the coroutine leaves.
struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const {
        // The coroutine can be resumed from within the reply's own finished signal, where deleting
        // the reply directly is not allowed; deleteLater() waits for the event loop.
        if (reply) reply->deleteLater();
    }
};
using ReplyPtr = std::unique_ptr<QNetworkReply, ReplyDeleter>;

// What became of one exchange, read after the reply finished.
struct Exchange {
    // An abort looks the same in the reply's error code whatever caused it. These flags keep the
    // cause apart, and the object has to stay alive while the reply can still emit signals.
    bool timedOutBeforeHead = false;
    bool timedOutInBody = false;
    bool headArrived = false;
    bool tooLarge = false;
};

// Abandons an answer whose announced or received length passes `limit`.
void capAnswerSize(QNetworkReply* reply, qint64 limit, Exchange* exchange) {
    // An announced length over the limit stops the transfer before the body is read; a length
    // equal to the limit passes. An answer that announces no length is left to the readyRead
    // handler below.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, limit, exchange] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (!length.isValid() || length.toLongLong() <= limit || exchange->tooLarge) return;
        exchange->tooLarge = true;
        reply->abort();
    });
    // Nothing reads the body before the end, so what is buffered is all that
    // arrived. (Qt reports no download progress for a body of unknown length.)
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, limit, exchange] {
        if (reply->bytesAvailable() <= limit || exchange->tooLarge) return;
        exchange->tooLarge = true;
        reply->abort();
    });
}

// Longer segments are not resource names (the longest is "professional-test-progress").
constexpr qsizetype kMaxResourceNameLength = 32;

// Accepts lowercase letters, hyphens and underscores, so a segment with a digit, a capital or a
// dot fails. An empty segment passes, which keeps the leading slash of a path intact.
bool isResourceName(QStringView segment) {
    if (segment.size() > kMaxResourceNameLength) return false;
    for (const QChar c : segment) {
        if (!((c >= u'a' && c <= u'z') || c == u'-' || c == u'_')) return false;
    }
    return true;
}

// Bounds the wait for the answer's head and, when `body` is given, restarts
// the limit for the body once the head has arrived; without it one limit
// covers the whole exchange.
void startDeadline(QNetworkReply* reply, QTimer* timer, milliseconds head,
                   std::optional<milliseconds> body, Exchange* exchange) {
    // Has to be called right after sending, because the wait is counted from here. The handlers
    // write to `exchange`, and the timer belongs to the caller, who stops it once the reply has
    // finished.
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, [reply, exchange] {
        if (exchange->headArrived) {
            exchange->timedOutInBody = true;
        } else {
            exchange->timedOutBeforeHead = true;
        }
        // Aborting makes the reply finish, which in turn wakes the coroutine that awaits it.
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, timer, [timer, exchange, body] {
        // The signal can come more than once. Only the first one counts as the arrival of the
        // head; otherwise each later one would extend the time for the body.
        if (exchange->headArrived) return;
        exchange->headArrived = true;
        if (body) timer->start(*body);
    });
    // With a limit of 0 the timer fires at the next turn of the event loop, so a spent deadline
    // ends the exchange almost at once.
    timer->start(head);
}

// Failures of the transport itself, as opposed to an answer with an error status.
bool isTransportFailure(const QNetworkReply& reply) {
    // Qt also reports HTTP error statuses as reply errors, with codes from 201 up: a 404 is
    // ContentNotFoundError, 203. Those carry an answer worth reading and give false here. Codes
    // below 200 are network and proxy errors, and the two protocol errors named are added to them.
    const auto error = reply.error();
    if (error == QNetworkReply::NoError) return false;
    const int code = int(error);
    return code < 200 || error == QNetworkReply::ProtocolUnknownError ||
           error == QNetworkReply::ProtocolFailure;
}

// Empty when no HTTP response arrived, for example when the connection was refused; the callers
// treat that as having no connection.
std::optional<int> answerStatus(const QNetworkReply& reply) {
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) return std::nullopt;
    return status.toInt();
}

// Makes a name fit between the quotes of a form-data header: a quote or line break in a file name
// would otherwise end the value or the header line. For example a"b becomes a%22b.
QByteArray escapeDispositionValue(const QString& value) {
    QString escaped = value;
    // The pair is replaced first, so one Windows line break gives a single %0D%0A; the single
    // characters handled next would turn it into two.
    escaped.replace(QStringLiteral("\r\n"), QStringLiteral("%0D%0A"));
    escaped.replace(u'\r', QStringLiteral("%0D%0A"));
    escaped.replace(u'\n', QStringLiteral("%0D%0A"));
    escaped.replace(u'"', QStringLiteral("%22"));
    return escaped.toUtf8();
}

bool isPlainAscii(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() > 0x7F) return false;
    }
    return true;
}

QUrl composeUrl(const QUrl& base, const QString& path) {
    // The path is appended to the base as text. Resolving it as a relative reference would drop
    // the base's own path: /api with /users has to give /api/users. Nothing is inserted between
    // them, so the path brings its own leading slash.
    QUrl url(base.toString(QUrl::FullyEncoded) + path, QUrl::TolerantMode);
    if (!url.isValid()) throw std::invalid_argument("request path is not a valid address");
    // The network layer resolves "." and ".." segments (encoded ones too), which
    // would let a value inserted into the path reach another resource.
    if (url.path() != url.adjusted(QUrl::NormalizePathSegments).path()) {
        // With the base path /api, a path of /users/../admin normalises to /api/admin. The two
        // forms differ, so the request is refused before anything is sent.
        qCWarning(lcApi) << "refused a request path with dot segments";
        throw ApiException(ApiException::kRequestFailed);
    }
    return url;
}

}  // namespace

// The network manager is created as a child of this object and is destroyed with it.
ApiClient::ApiClient(SecureStore& store, QUrl baseUrl, QObject* parent)
    : QObject(parent),
      _httpClient(network::createServiceManager(this)),
      _secureStorage(store),
      _baseUrl(std::move(baseUrl)) {}

ApiClient::~ApiClient() = default;

QString ApiClient::siteOrigin() {
    // The macro has to be a string literal for QStringLiteral to accept it. Trailing slashes are
    // cut so that appending /api gives no double slash.
    QString origin = QStringLiteral(TORVAN_SITE_ORIGIN);
    while (origin.endsWith(u'/')) origin.chop(1);
    return origin;
}

QUrl ApiClient::defaultBaseUrl() { return QUrl(siteOrigin() + QStringLiteral("/api")); }

// The JSON limit covers a whole request with all its redirects. The upload limit is applied twice,
// first until the answer's head arrives, which includes sending the file, and then anew for the
// body.
void ApiClient::setTimeouts(milliseconds json, milliseconds upload) {
    _jsonTimeout = json;
    _uploadTimeout = upload;
}

QString ApiClient::makeCorrelationId() {
    using namespace std::chrono;
    const auto micros =
        duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    return makeCorrelationId(micros);
}

// Joins a fixed prefix, the time in base 36 and 12 random characters, which keep ids made in the
// same microsecond apart. A time of 36, for instance, gives "windows-10-" followed by the random
// part. The result is pure ASCII, so it fits into a header unchanged.
QString ApiClient::makeCorrelationId(qint64 microsecondsSinceEpoch) {
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    QString id = QStringLiteral("windows-") + QString::number(microsecondsSinceEpoch, 36) + u'-';
    auto* random = QRandomGenerator::system();
    for (int i = 0; i < 12; ++i) id.append(QChar(kDigits[random->bounded(36)]));
    return id;
}

// Holds what JSON requests and uploads have in common. The Authorization header is not set here;
// both callers add it themselves.
QNetworkRequest ApiClient::_makeRequest(const QString& path, const QString& correlationId) const {
    QNetworkRequest request(composeUrl(_baseUrl, path));
    network::applyServicePolicy(request);
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("X-Correlation-ID", correlationId.toLatin1());
    return request;
}

Json ApiClient::decodeAnswer(const QByteArray& body, const QByteArray& contentType) {
    return decodeJsonAnswer(body, contentType);
}

// Replaces each segment that does not look like a resource name, so /api/users/42 is logged as
// /api/users/{id}. The query is left out because only the path is read.
QString ApiClient::pathForLog(const QUrl& url) {
    QStringList segments = url.path(QUrl::FullyEncoded).split(u'/');
    for (QString& segment : segments) {
        if (!isResourceName(segment)) segment = QStringLiteral("{id}");
    }
    return segments.join(u'/');
}

Json ApiClient::_decode(const QByteArray& body, const QByteArray& contentType) {
    return decodeAnswer(body, contentType);
}

// Turns a decoded answer with an error status into an exception. A 409 with the message "Busy" and
// the error "busy" gives that text, status 409 and that error code; without a message the caller's
// fallback text is used.
ApiException ApiClient::_statusError(const Json& answer, const QNetworkReply& reply,
                                     const QString& sentId, const QString& fallbackMessage) {
    const Json& message = json::at(answer, "message");
    const Json& error = json::at(answer, "error");
    // A message or code that is not text is an answer we cannot read.
    if ((!message.is_null() && !message.is_string()) || (!error.is_null() && !error.is_string())) {
        return ApiException::malformed();
    }
    ApiException failure(message.is_string() ? json::text(message) : fallbackMessage,
                         answerStatus(reply).value_or(0));
    if (error.is_string()) failure.errorCode = json::text(error);
    // The id returned by the server wins over the one sent, so that the exception names the id the
    // server used.
    failure.correlationId = reply.hasRawHeader("x-correlation-id")
                                ? QString::fromLatin1(reply.rawHeader("x-correlation-id"))
                                : sentId;
    return failure;
}

// Any verb other than POST, PATCH and DELETE is sent as GET. The request comes in by value, so the
// header added for an empty POST does not stay on the copy that request() reuses for the next hop.
QNetworkReply* ApiClient::_send(QNetworkRequest request, const QString& verb,
                                const std::optional<QByteArray>& body) {
    if (verb == u"POST") {
        if (body) return _httpClient->sendCustomRequest(request, "POST", *body);
        // A bodiless POST must carry no Content-Type at all.
        request.setHeader(QNetworkRequest::ContentLengthHeader, 0);
        return _httpClient->sendCustomRequest(request, "POST");
    }
    if (verb == u"PATCH") {
        // A PATCH without a body sends an empty JSON object.
        return _httpClient->sendCustomRequest(request, "PATCH", body.value_or(QByteArrayLiteral("{}")));
    }
    if (verb == u"DELETE") return _httpClient->deleteResource(request);
    return _httpClient->get(request);
}

// Runs one JSON exchange from start to end and throws for every failure. Arguments are taken by
// value because the coroutine outlives the call expression that supplied them.
QCoro::Task<Json> ApiClient::request(QString method, QString path, std::optional<Json> body) {
    const InFlight counted(_inFlight);
    const QString correlationId = makeCorrelationId();
    QNetworkRequest request = _makeRequest(path, correlationId);
    if (body) request.setRawHeader("Content-Type", "application/json");
    // A missing or empty token sends no Authorization header at all, so the request goes out as an
    // anonymous one.
    if (_accessToken && !_accessToken->isEmpty()) {
        request.setRawHeader("Authorization", "Bearer " + _accessToken->toUtf8());
    }

    QString verb = method.toUpper();
    if (verb != u"POST" && verb != u"PATCH" && verb != u"DELETE") verb = QStringLiteral("GET");
    std::optional<QByteArray> data;
    // The body is written out once, and every hop that keeps its verb sends these same bytes
    // again. Other verbs send no body.
    if (body && (verb == u"POST" || verb == u"PATCH")) data = QByteArray::fromStdString(body->dump());

    // One deadline covers the whole exchange, redirects included.
    QElapsedTimer clock;
    clock.start();
    ReplyPtr reply;
    for (int hop = 0;; ++hop) {
        // Each hop gets what is left of the limit: with 30 s allowed and 12 s spent, the next hop
        // has 18 s. Going below zero would give the timer an invalid interval, hence the bound.
        const auto remaining = std::max<qint64>(0, _jsonTimeout.count() - clock.elapsed());
        // Replacing the reply hands the one from the previous hop to deleteLater().
        reply.reset(_send(request, verb, data));
        Exchange exchange;
        QTimer deadline;
        startDeadline(reply.get(), &deadline, milliseconds(remaining), std::nullopt, &exchange);
        capAnswerSize(reply.get(), _maxAnswerBytes, &exchange);
        co_await reply.get();
        deadline.stop();

        const auto status = answerStatus(*reply);
        // Checked before the transport errors, because the abort for an oversized answer also
        // leaves a transport error on the reply and would be reported as a lost connection.
        if (exchange.tooLarge) {
            qCInfo(lcApi) << verb << pathForLog(reply->url()) << "answer too large";
            throw ApiException(kAnswerTooLarge, 0, std::nullopt, correlationId);
        }
        if (exchange.timedOutBeforeHead || exchange.timedOutInBody || !status || isTransportFailure(*reply)) {
            qCInfo(lcApi) << verb << pathForLog(reply->url()) << "failed:" << reply->error();
            throw ApiException(ApiException::kNoConnection, 0, std::nullopt, correlationId);
        }
        const auto target = network::redirectTarget(*reply);
        if (!target) break;
        // Redirects are followed on the service's own origin only, so the
        // token never travels to another host.
        if (!network::sameOrigin(_baseUrl, *target) || hop >= kMaxRedirects) {
            qCWarning(lcApi) << "refused a redirect to" << target->host();
            throw ApiException(ApiException::kRequestFailed, *status, std::nullopt,
                               reply->hasRawHeader("x-correlation-id")
                                   ? QString::fromLatin1(reply->rawHeader("x-correlation-id"))
                                   : correlationId);
        }
        // The request is reused, so its headers, the correlation id among them, go along to the
        // new address.
        request.setUrl(*target);
        if (network::redirectBecomesGet(*status, verb)) {
            // From here on the remaining hops are GETs, and the body has to be dropped together
            // with the verb.
            verb = QStringLiteral("GET");
            data.reset();
        }
    }

    const auto status = answerStatus(*reply);
    const QByteArray received = reply->readAll();
    // A connection closed early can leave a cut-off body. It is reported as a connection failure
    // here, before the decoder would call it malformed.
    if (network::endedShort(*reply, received.size())) {
        qCInfo(lcApi) << verb << pathForLog(reply->url()) << "answer ended before its length";
        throw ApiException(ApiException::kNoConnection, 0, std::nullopt, correlationId);
    }
    const QByteArray contentType = reply->rawHeader("Content-Type");
    // Plain statements: g++ 12 mishandles the temporaries of a co_await
    // inside a conditional expression.
    Json answer;
    // Answers below 262144 bytes are decoded in place, larger ones go to the worker.
    if (received.size() < kWorkerDecodeBytes) {
        answer = _decode(received, contentType);
    } else {
        auto decoding = decodeOnWorker(received, contentType);
        answer = co_await std::move(decoding);
    }
    // Decoding comes before the status check, since an error answer carries its message as JSON. A
    // blank 500 decodes to an empty object and gets the fallback message, whereas a 502 with an
    // HTML page has already thrown as malformed.
    if (*status >= 200 && *status <= 299) co_return answer;
    throw _statusError(answer, *reply, correlationId, ApiException::kRequestFailed);
}

QCoro::Task<Json> ApiClient::getJson(QString path) {
    return request(QStringLiteral("GET"), std::move(path));
}

QCoro::Task<Json> ApiClient::postJson(QString path, std::optional<Json> body) {
    return request(QStringLiteral("POST"), std::move(path), std::move(body));
}

QCoro::Task<Json> ApiClient::patchJson(QString path, Json body) {
    return request(QStringLiteral("PATCH"), std::move(path), std::move(body));
}

QCoro::Task<Json> ApiClient::deleteJson(QString path) {
    return request(QStringLiteral("DELETE"), std::move(path));
}

QCoro::Task<Json> ApiClient::upload(QString path, QString filePath) {
    return uploadWithFields(std::move(path), std::move(filePath), {});
}

// Sends the text fields first and the file last as one multipart form, then treats the answer as
// request() does, but with the upload's own messages and limits.
QCoro::Task<Json> ApiClient::uploadWithFields(QString path, QString filePath,
                                              QList<std::pair<QString, QString>> fields) {
    const InFlight counted(_inFlight);
    const QString correlationId = makeCorrelationId();
    QNetworkRequest request = _makeRequest(path, correlationId);
    if (_accessToken && !_accessToken->isEmpty()) {
        request.setRawHeader("Authorization", "Bearer " + _accessToken->toUtf8());
    }

    auto* multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    // Owns the form until the reply takes it over, so a file error thrown below frees it together
    // with the file, its child.
    std::unique_ptr<QHttpMultiPart> multipartOwner(multipart);
    for (const auto& [name, value] : fields) {
        QHttpPart part;
        part.setRawHeader("content-disposition",
                          "form-data; name=\"" + escapeDispositionValue(name) + '"');
        // Plain ASCII values go without these headers; any other value states its charset so that
        // the receiver reads the UTF-8 bytes correctly.
        if (!isPlainAscii(value)) {
            part.setRawHeader("content-type", "text/plain; charset=utf-8");
            part.setRawHeader("content-transfer-encoding", "binary");
        }
        part.setBody(value.toUtf8());
        multipart->append(part);
    }

    // The file is opened and measured before anything is sent.
    auto* file = new QFile(filePath, multipart);
    if (!file->open(QIODevice::ReadOnly)) {
        throw FileError(QStringLiteral("Не удалось открыть файл: %1").arg(QFileInfo(filePath).fileName()));
    }
    if (file->size() < 0) throw FileError(QStringLiteral("Не удалось прочитать размер файла."));
    // A file of exactly the maximum size is accepted. Throwing here means that a file too large
    // costs no traffic.
    if (file->size() > kMaxUploadBytes) throw FileError(uploadTooLargeMessage(QFileInfo(filePath).fileName()));
    QHttpPart filePart;
    filePart.setRawHeader("content-type", "application/octet-stream");
    filePart.setRawHeader("content-disposition",
                          "form-data; name=\"file\"; filename=\"" +
                              escapeDispositionValue(QFileInfo(filePath).fileName()) + '"');
    filePart.setBodyDevice(file);  // streamed from disk while sending
    multipart->append(filePart);

    ReplyPtr reply(_httpClient->post(request, multipart));
    // The form and its file are read while the upload runs, so they have to live as long as the
    // reply. As its children they are deleted with it.
    multipartOwner.release()->setParent(reply.get());

    Exchange exchange;
    QTimer deadline;
    // The same limit is given for both phases: the time until the head arrives, then a fresh one
    // for the body.
    startDeadline(reply.get(), &deadline, _uploadTimeout, _uploadTimeout, &exchange);
    capAnswerSize(reply.get(), _maxAnswerBytes, &exchange);
    co_await reply.get();
    deadline.stop();

    const auto status = answerStatus(*reply);
    if (exchange.tooLarge) {
        qCInfo(lcApi) << "upload" << pathForLog(reply->url()) << "answer too large";
        throw ApiException(kAnswerTooLarge, 0, std::nullopt, correlationId);
    }
    if (exchange.timedOutBeforeHead || exchange.timedOutInBody || !status || isTransportFailure(*reply)) {
        qCInfo(lcApi) << "upload" << pathForLog(reply->url()) << "failed:" << reply->error();
        throw ApiException(ApiException::kUploadNoConnection, 0, std::nullopt, correlationId);
    }

    const QByteArray body = reply->readAll();
    if (network::endedShort(*reply, body.size())) {
        qCInfo(lcApi) << "upload" << pathForLog(reply->url()) << "answer ended before its length";
        throw ApiException(ApiException::kUploadNoConnection, 0, std::nullopt, correlationId);
    }
    // Decoded on the current thread whatever the size, unlike in request().
    const Json answer = _decode(body, reply->rawHeader("Content-Type"));
    if (*status >= 200 && *status <= 299) co_return answer;
    throw _statusError(answer, *reply, correlationId, ApiException::kUploadFailed);
}

// Tells whether a token can go into the Authorization header unchanged. Spaces, line breaks and
// non-ASCII characters fail. Padding counts at the end only: "abc==" passes, "ab=c" does not.
bool ApiClient::isBearerToken(const QString& token) {
    // b64token: 1*( ALPHA / DIGIT / "-" / "." / "_" / "~" / "+" / "/" ) *"="
    qsizetype end = token.size();
    while (end > 0 && token.at(end - 1) == u'=') --end;
    // Covers both an empty token and one made of padding alone, such as "==".
    if (end == 0) return false;
    for (qsizetype i = 0; i < end; ++i) {
        const char16_t c = token.at(i).unicode();
        const bool allowed = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')
                             || c == u'-' || c == u'.' || c == u'_' || c == u'~' || c == u'+' || c == u'/';
        if (!allowed) return false;
    }
    return true;
}

// Replaces the token in memory with the stored one; when nothing is stored, or the entry was
// dropped, the client ends up without a token.
QCoro::Task<> ApiClient::restoreToken() {
    std::optional<QString> stored = co_await _secureStorage.read(kTokenKey);
    if (stored && !stored->isEmpty() && !isBearerToken(*stored)) {
        // Never sent: it could add header lines to every request.
        qCWarning(lcApi) << "the stored token is not a bearer token; it is dropped";
        stored.reset();
        co_await _secureStorage.remove(kTokenKey);
    }
    _accessToken = std::move(stored);
}

// A token of the wrong form throws before memory or store is touched, so the previous one stays in
// use.
QCoro::Task<> ApiClient::saveToken(QString token) {
    // An empty token is held but never sent.
    if (!token.isEmpty() && !isBearerToken(token)) throw ApiException::malformed();
    // Kept in memory first: when the store fails the session still has it.
    _accessToken = token;
    co_await _secureStorage.write(kTokenKey, token);
}

QCoro::Task<> ApiClient::clearToken() {
    // Cleared before the store is awaited, so requests started during the removal no longer carry
    // the token.
    _accessToken.reset();
    co_await _secureStorage.remove(kTokenKey);
}

// Clears the copy in memory only. The stored one remains, and a later restoreToken() can bring it
// back; clearToken() removes both.
void ApiClient::forgetToken() {
    _accessToken.reset();
}

}  // namespace torvan
