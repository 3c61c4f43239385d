/*
 * Runs a small HTTP server on the loopback address that records what a client sends and answers
 * from a script. Each accepted socket gets a `Connection`, which parses requests from its buffer
 * and passes them to `Private::handle`; that stores the request, emits `requestReceived` and picks
 * the answer. Answers then leave the connection's queue one at a time, in request order, and may
 * be held, delayed, cut, stalled or replaced by a broken connection. Listeners and handlers run in
 * the middle of parsing and may change the script, clear the records or delete the service, so the
 * code copies what it needs and checks that its objects still exist.
 */
#include "support/fake_service.h"

#include <QEventLoop>
#include <QHash>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QTest>
#include <QtDebug>

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <variant>

namespace torvan::test {

namespace {

using Handler = std::function<FakeAnswer(const RecordedRequest&)>;
using ScriptItem = std::variant<FakeAnswer, Handler>;

// The first header of that name wins. A missing header and one with an empty value both give an
// empty result; `containsHeader` tells them apart.
QByteArray findHeader(const HeaderList& headers, const QByteArray& name) {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    }
    return {};
}

bool containsHeader(const HeaderList& headers, const QByteArray& name) {
    for (const auto& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

// True when the comma-separated header value lists `token` (case-insensitive).
bool hasToken(const QByteArray& value, const QByteArray& token) {
    for (const QByteArray& item : value.split(',')) {
        if (item.trimmed().compare(token, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

// Parameters of a header value such as `form-data; name="a"; filename="b"` or
// `multipart/form-data; boundary="x"`: lower-cased names, raw values with the
// quotes removed and nothing unescaped.
QHash<QByteArray, QByteArray> headerParameters(const QByteArray& value) {
    // `i` rests on a semicolon at the start of each round. For `form-data; name="a"` the first
    // round skips the semicolon and the blank, reads the key `name` and then the quoted `a`.
    QHash<QByteArray, QByteArray> result;
    qsizetype i = value.indexOf(';');
    if (i < 0) return result;
    const qsizetype n = value.size();
    while (i < n) {
        ++i;  // past ';'
        while (i < n && (value[i] == ' ' || value[i] == '\t')) ++i;
        const qsizetype keyStart = i;
        while (i < n && value[i] != '=' && value[i] != ';') ++i;
        const QByteArray key = value.mid(keyStart, i - keyStart).trimmed().toLower();
        QByteArray param;
        if (i < n && value[i] == '=') {
            ++i;
            while (i < n && (value[i] == ' ' || value[i] == '\t')) ++i;
            if (i < n && value[i] == '"') {
                const qsizetype start = ++i;
                while (i < n && value[i] != '"') {
                    // Steps over the escaped character, so that `\"` does not end the value. The
                    // backslash itself stays in the result.
                    if (value[i] == '\\' && i + 1 < n) ++i;
                    ++i;
                }
                param = value.mid(start, i - start);
                while (i < n && value[i] != ';') ++i;
            } else {
                const qsizetype start = i;
                while (i < n && value[i] != ';') ++i;
                param = value.mid(start, i - start).trimmed();
            }
        }
        // The first of several parameters with the same name is kept; a nameless one, as after a
        // trailing semicolon, is dropped.
        if (!key.isEmpty() && !result.contains(key)) result.insert(key, param);
    }
    return result;
}

// "Name: value" lines separated by CRLF; a line starting with blank continues
// the previous value. False on a line without a colon.
bool parseHeaderLines(const QByteArray& block, HeaderList& headers) {
    for (const QByteArray& line : block.split('\n')) {
        QByteArray text = line.endsWith('\r') ? line.chopped(1) : line;
        if (text.isEmpty()) continue;
        // A continuation needs a header to belong to, so an indented first line is read as an
        // ordinary header.
        if ((text[0] == ' ' || text[0] == '\t') && !headers.isEmpty()) {
            headers.last().second += ' ' + text.trimmed();
            continue;
        }
        const qsizetype colon = text.indexOf(':');
        // A colon in first place is refused as well, since the name would be empty.
        if (colon <= 0) return false;
        headers.append({text.left(colon).trimmed(), text.mid(colon + 1).trimmed()});
    }
    return true;
}

// Splits the body at its boundary lines. For boundary `b` the delimiter is `--b`, and behind the
// first part it counts only after a CRLF. That CRLF belongs to the separator, so it is not part of
// the content before it. A part with no separator behind it is left out.
QList<MultipartPart> parseMultipart(const QByteArray& body, const QByteArray& boundary) {
    QList<MultipartPart> parts;
    if (boundary.isEmpty()) return parts;
    const QByteArray delimiter = "--" + boundary;
    const QByteArray separator = "\r\n" + delimiter;
    qsizetype pos = delimiter.size();
    if (!body.startsWith(delimiter)) {  // skip a preamble
        pos = body.indexOf(separator);
        if (pos < 0) return parts;
        pos += separator.size();
    }
    while (pos < body.size()) {
        if (body.mid(pos, 2) == "--") break;  // closing delimiter
        const qsizetype lineEnd = body.indexOf("\r\n", pos);
        if (lineEnd < 0) break;
        const qsizetype start = lineEnd + 2;
        const qsizetype next = body.indexOf(separator, start);
        if (next < 0) break;
        const QByteArray raw = body.mid(start, next - start);
        MultipartPart part;
        // A blank line right at the start means a part without headers; the search for an empty
        // line further down could otherwise take content for headers.
        if (raw.startsWith("\r\n")) {
            part.body = raw.mid(2);
        } else {
            const qsizetype headEnd = raw.indexOf("\r\n\r\n");
            // With no empty line in the part, the whole of it is read as headers and its body
            // stays empty.
            if (headEnd < 0) {
                parseHeaderLines(raw, part.headers);
            } else {
                parseHeaderLines(raw.left(headEnd), part.headers);
                part.body = raw.mid(headEnd + 4);
            }
        }
        parts.append(part);
        pos = next + separator.size();
    }
    return parts;
}

QByteArray reasonPhrase(int status) {
    switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 402: return "Payment Required";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 412: return "Precondition Failed";
    case 413: return "Content Too Large";
    case 415: return "Unsupported Media Type";
    case 422: return "Unprocessable Content";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "Status";
    }
}

// HTTP allows no body for these statuses. `send()` therefore writes neither the body nor a length
// of its own, because a client would take such bytes for the start of the next response.
bool statusHasNoBody(int status) {
    return status == 204 || status == 304 || (status >= 100 && status < 200);
}

FakeAnswer defaultFallback() {
    return FakeAnswer::json(R"({"message":"not scripted"})", 404);
}

// The method is upper-cased here for both storing and looking up, so "get" and "GET" share an
// entry. The target is compared byte by byte.
QByteArray scriptKey(const QByteArray& method, const QByteArray& target) {
    return method.toUpper() + ' ' + target;
}

}  // namespace

struct FakeService::Private {
    // Back pointer for emitting the signal; the constructor of the service sets it before the
    // server starts to listen.
    FakeService* q = nullptr;
    QTcpServer* server = nullptr;
    // Remembered apart from the server, so that `refuseConnections(false)` can listen on the same
    // port again and addresses already handed out stay valid.
    quint16 port = 0;
    // Guarded pointers, because sockets delete themselves after a disconnect; `accept()` clears
    // out the dead ones.
    QList<QPointer<QTcpSocket>> sockets;
    // One queue per method and target. The last item of a queue is never removed, so it goes on
    // answering.
    std::map<QByteArray, std::deque<ScriptItem>> script;
    FakeAnswer fallback = defaultFallback();
    QList<RecordedRequest> requests;

    void accept();
    // Records the request, tells listeners and picks its answer.
    FakeAnswer handle(RecordedRequest request);
    FakeAnswer answerFor(const RecordedRequest& request);
};

namespace {

// State of one client connection. A child of its socket, so it lives exactly
// as long as the socket; timers use it as their context and die with it.
class Connection : public QObject {
public:
    // `handle` records a complete request and returns its answer; it may
    // delete this connection.
    using Handle = std::function<FakeAnswer(RecordedRequest)>;

    Connection(QTcpSocket* socket, Handle handle)
        : QObject(socket), _socket(socket), _handle(std::move(handle)) {
        connect(socket, &QTcpSocket::readyRead, this, &Connection::read);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    struct Outgoing {
        FakeAnswer answer;
        bool close = false;
    };
    // What the parser expects next. A request with a length goes from Head to FixedBody; a chunked
    // one alternates between ChunkSize and ChunkData and ends with Trailers. `complete()` leads
    // back to Head.
    enum class Stage { Head, FixedBody, ChunkSize, ChunkData, Trailers };

    void read() {
        _buffer.append(_socket->readAll());
        if (_parsing) return;  // a listener runs an event loop; the outer parse goes on
        QPointer<Connection> self(this);
        _parsing = true;
        parse();
        // The request handler may have deleted this connection, in which case no member may be
        // touched any more.
        if (!self) return;
        _parsing = false;
        // Starts the queue only when it is idle. If an answer is still under way, `finish()` moves
        // on to the next one, which keeps the answers in request order.
        if (!_sending && !_outgoing.empty()) sendNext();
    }

    // Consumes every complete request in the buffer; `_pos` is where the
    // unparsed data starts, `_scan` where to resume searching for a line end.
    void parse() {
        while (!_stopReading) {
            switch (_stage) {
            case Stage::Head: {
                const qsizetype end = _buffer.indexOf("\r\n\r\n", std::max(_scan, _pos));
                if (end < 0) {
                    // Resumes three bytes before the end, because up to three bytes of the
                    // four-byte terminator may have arrived already. A buffer ending in CR LF CR
                    // is thus completed by a single LF.
                    _scan = std::max(_pos, _buffer.size() - 3);
                    return;
                }
                if (!parseHead(_buffer.mid(_pos, end - _pos))) return fail();
                _pos = end + 4;
                _scan = _pos;
                break;
            }
            case Stage::FixedBody:
                // With no body announced `_remaining` is 0, so the request completes at once
                // without waiting for more data.
                if (_buffer.size() - _pos < _remaining) return;
                _request.body = _buffer.mid(_pos, _remaining);
                _pos += _remaining;
                if (!complete()) return;
                break;
            case Stage::ChunkSize: {
                const qsizetype end = _buffer.indexOf("\r\n", std::max(_scan, _pos));
                if (end < 0) {
                    _scan = std::max(_pos, _buffer.size() - 1);
                    return;
                }
                QByteArray line = _buffer.mid(_pos, end - _pos);
                if (const qsizetype ext = line.indexOf(';'); ext >= 0) line.truncate(ext);
                bool ok = false;
                // Chunk sizes are hexadecimal and may carry an extension: `1A;x=1` gives 26.
                _remaining = line.trimmed().toLongLong(&ok, 16);
                if (!ok || _remaining < 0) return fail();
                _pos = end + 2;
                _scan = _pos;
                _stage = _remaining == 0 ? Stage::Trailers : Stage::ChunkData;
                break;
            }
            case Stage::ChunkData:
                // Waits for the data and the CRLF behind it. For `4`, CRLF, `abcd`, CRLF the data
                // stage needs 6 bytes before it goes on.
                if (_buffer.size() - _pos < _remaining + 2) return;
                if (_buffer.mid(_pos + _remaining, 2) != "\r\n") return fail();
                _request.body.append(_buffer.constData() + _pos, _remaining);
                _pos += _remaining + 2;
                _scan = _pos;
                _stage = Stage::ChunkSize;
                break;
            case Stage::Trailers: {
                const qsizetype end = _buffer.indexOf("\r\n", std::max(_scan, _pos));
                if (end < 0) {
                    _scan = std::max(_pos, _buffer.size() - 1);
                    return;
                }
                // An empty line has its CRLF right at the current position and ends the request.
                // Trailer lines before it are skipped and not recorded.
                const bool last = end == _pos;
                _pos = end + 2;
                _scan = _pos;
                if (last && !complete()) return;
                break;
            }
            }
        }
    }

    bool parseHead(const QByteArray& head) {
        const qsizetype lineEnd = head.indexOf("\r\n");
        const QByteArray requestLine = lineEnd < 0 ? head : head.left(lineEnd);
        const QList<QByteArray> words = requestLine.split(' ');
        if (words.size() != 3 || words[0].isEmpty() || words[1].isEmpty() ||
            !words[2].startsWith("HTTP/")) {
            return false;
        }
        // Starts from a fresh record, so nothing of an earlier request on this connection is
        // carried over.
        _request = RecordedRequest{};
        _request.method = words[0];
        _request.target = words[1];
        if (lineEnd >= 0 && !parseHeaderLines(head.mid(lineEnd + 2), _request.headers)) return false;

        const QByteArray connection = findHeader(_request.headers, "Connection");
        // HTTP/1.0 closes unless the client asks for keep-alive; later versions stay open unless
        // it asks for a close.
        _closeAfter = words[2] == "HTTP/1.0" ? !hasToken(connection, "keep-alive")
                                             : hasToken(connection, "close");
        // Checked before the length, so chunked framing wins when both headers are present.
        if (findHeader(_request.headers, "Transfer-Encoding").toLower().contains("chunked")) {
            _stage = Stage::ChunkSize;
            return true;
        }
        const QByteArray length = findHeader(_request.headers, "Content-Length").trimmed();
        bool ok = true;
        _remaining = length.isEmpty() ? 0 : length.toLongLong(&ok);
        if (!ok || _remaining < 0) return false;
        _stage = Stage::FixedBody;
        return true;
    }

    // A request is complete: drop its bytes, record it and queue its answer.
    // False when this connection went away meanwhile.
    bool complete() {
        // The parser state is reset before the handler runs. An event loop inside the handler can
        // append new data to the buffer, and the outer `parse()` must then go on from a consistent
        // position.
        _buffer.remove(0, _pos);
        _pos = 0;
        _scan = 0;
        _stage = Stage::Head;
        const bool close = _closeAfter;
        // Once the client has announced a close, further bytes on this connection are not parsed
        // as requests.
        if (close) _stopReading = true;

        const QByteArray contentType = findHeader(_request.headers, "Content-Type");
        if (contentType.trimmed().toLower().startsWith("multipart/form-data")) {
            _request.parts = parseMultipart(_request.body,
                                            headerParameters(contentType).value("boundary"));
        }
        QPointer<Connection> self(this);
        // Moves the request out first, so the connection holds an empty one while the handler
        // runs.
        FakeAnswer answer = _handle(std::exchange(_request, RecordedRequest{}));
        if (!self) return false;
        _outgoing.push_back({std::move(answer), close});
        return true;
    }

    // Malformed input: answer 400 after what is queued, then close.
    void fail() {
        qWarning("FakeService: malformed request on port %u", unsigned(_socket->localPort()));
        _stopReading = true;
        // Queued like any answer, so earlier requests still get theirs first. `read()` starts the
        // sending after `parse()` has returned.
        _outgoing.push_back({FakeAnswer::text("malformed request", "text/plain", 400), true});
    }

    bool connected() const { return _socket->state() == QAbstractSocket::ConnectedState; }

    void sendNext() {
        if (_outgoing.empty() || !connected()) {
            _sending = false;
            return;
        }
        // Stays set through gates, delays and body timers, so that new requests only queue up and
        // cannot overtake this answer.
        _sending = true;
        Outgoing next = std::move(_outgoing.front());
        _outgoing.pop_front();
        if (next.answer.gate && !next.answer.gate->isOpen()) {
            // The gate is taken out of the answer before the answer moves into the callback.
            // Otherwise the gate would own a callback that owns the gate, and neither would ever
            // be freed. The local pointer keeps it alive during the call.
            const std::shared_ptr<AnswerGate> gate = std::exchange(next.answer.gate, nullptr);
            gate->whenOpen([self = QPointer<Connection>(this), next = std::move(next)] {
                // The gate may open after the client has gone, so the callback checks the guarded
                // pointer first. An answer's delay starts to count when the gate opens.
                if (self) self->sendAfterDelay(next);
            });
            return;
        }
        sendAfterDelay(next);
    }

    void sendAfterDelay(const Outgoing& next) {
        const int delay = next.answer.delayMs;
        if (delay > 0) {
            // With `this` as context the timer is dropped together with the connection.
            QTimer::singleShot(delay, this, [this, next = std::move(next)] { send(next); });
        } else {
            send(next);
        }
    }

    void send(const Outgoing& item) {
        if (!connected()) return;
        const FakeAnswer& answer = item.answer;
        // Nothing is written on this path. A reset that also has a cut position goes on instead,
        // since part of its response is sent first.
        if (answer.dropConnection || (answer.resetConnection && answer.cutBodyAfter < 0)) {
            _outgoing.clear();
            _stopReading = true;
            if (answer.resetConnection) lingerNot();
            _socket->abort();  // deletes the socket (and this) later
            return;
        }
        bool close = item.close || hasToken(findHeader(answer.headers, "Connection"), "close");
        if (!answer.rawResponse.isEmpty()) {
            // Raw bytes go out as they are, with no status line or header added. Whether to close
            // is decided from the request and the `headers` field, not from the raw text.
            _socket->write(answer.rawResponse);
            return finish(close);
        }
        const bool noBody = statusHasNoBody(answer.status);
        QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' +
                          reasonPhrase(answer.status) + "\r\n";
        for (const auto& [name, value] : answer.headers) head += name + ": " + value + "\r\n";
        // A length or transfer encoding set by the script is left alone, even when it does not
        // match the body.
        if (!noBody && !containsHeader(answer.headers, "Content-Length") &&
            !containsHeader(answer.headers, "Transfer-Encoding")) {
            head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
        }
        if (!containsHeader(answer.headers, "Connection")) {
            head += close ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
        }
        head += "\r\n";
        const QByteArray body = noBody ? QByteArray() : answer.body;
        if (answer.stallBody) {
            // Nothing follows; later requests on this connection wait behind it.
            _socket->write(head);
            _socket->flush();
            return;
        }
        if (answer.cutBodyAfter >= 0) {
            _outgoing.clear();
            _stopReading = true;
            // The head is built from the full body. With a body of 10 bytes cut after 4, the
            // client is promised 10, reads 4 and then sees the connection end.
            _socket->write(head + body.left(answer.cutBodyAfter));
            // Hands the bytes to the system now, since `abort()` would discard what is still in
            // the socket's write buffer.
            _socket->flush();
            if (answer.resetConnection) {
                lingerNot();
                _socket->abort();
            } else {
                _socket->disconnectFromHost();  // after the written bytes went out
            }
            return;
        }
        if (answer.bodyDelayMs > 0) {
            _socket->write(head);
            // Flushed so that the client can see status and headers while the body is still to
            // come.
            _socket->flush();
            QTimer::singleShot(answer.bodyDelayMs, this, [this, body, close] {
                // The client may have left during the delay.
                if (!connected()) return;
                _socket->write(body);
                finish(close);
            });
            return;
        }
        _socket->write(head + body);
        finish(close);
    }

    // A close after this sends a reset (RST) instead of the orderly end.
    void lingerNot() {
        const qintptr descriptor = _socket->socketDescriptor();
        // Without a native descriptor there is no option to set. The call has to come before
        // `abort()`, which gives the descriptor up.
        if (descriptor == -1) return;
        struct linger option{};
        // Lingering switched on with a time of 0 makes the system drop the connection at once and
        // not shut it down in order.
        option.l_onoff = 1;
        option.l_linger = 0;
#ifdef Q_OS_WIN
        ::setsockopt(SOCKET(descriptor), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&option),
                     int(sizeof option));
#else
        ::setsockopt(int(descriptor), SOL_SOCKET, SO_LINGER, &option, sizeof option);
#endif
    }

    void finish(bool close) {
        if (close) {
            // Answers to requests that came in behind this one are dropped, as nothing may follow
            // a response that closes the connection.
            _outgoing.clear();
            _sending = false;
            _socket->disconnectFromHost();  // after the written bytes went out
            return;
        }
        // Carries on with the queue until it is empty or an answer has to wait; `sendNext()` then
        // clears or keeps `_sending`.
        sendNext();
    }

    QTcpSocket* _socket;
    Handle _handle;
    QByteArray _buffer;
    qsizetype _pos = 0;
    // Saves searching the same bytes again when a line arrives in small pieces; it is moved along
    // with `_pos`.
    qsizetype _scan = 0;
    // Body bytes expected in FixedBody, or the size of the current chunk while a chunked body is
    // read.
    qint64 _remaining = 0;
    Stage _stage = Stage::Head;
    RecordedRequest _request;
    bool _closeAfter = false;
    bool _stopReading = false;
    bool _sending = false;
    bool _parsing = false;
    std::deque<Outgoing> _outgoing;
};

}  // namespace

void FakeService::Private::accept() {
    // Pointers whose sockets are gone compare equal to a null pointer, so this removes exactly
    // those.
    sockets.removeAll(QPointer<QTcpSocket>());
    while (QTcpSocket* socket = server->nextPendingConnection()) {
        sockets.append(socket);
        // Not a leak: the connection becomes a child of its socket and is deleted with it.
        new Connection(socket, [this](RecordedRequest request) { return handle(std::move(request)); });
    }
}

FakeAnswer FakeService::Private::handle(RecordedRequest request) {
    // Recorded before the signal goes out, so listeners such as `waitForRequests()` already count
    // this request.
    requests.append(std::move(request));
    const RecordedRequest recorded = requests.last();  // a copy: listeners may clear the list
    QPointer<FakeService> alive(q);
    emit q->requestReceived(recorded);
    // A listener may have deleted the service, and this object with it, so the function leaves
    // without touching a member. The connection is gone as well and the empty answer is not sent.
    if (!alive) return {};
    return answerFor(recorded);
}

FakeAnswer FakeService::Private::answerFor(const RecordedRequest& request) {
    // The exact target, query included, is tried first and the bare path second. A request for
    // `/a?x=1` therefore prefers an entry for `/a?x=1` and falls back to one for `/a`.
    auto it = script.find(scriptKey(request.method, request.target));
    if (it == script.end() || it->second.empty()) {
        it = script.find(scriptKey(request.method, request.path().toUtf8()));
    }
    if (it == script.end() || it->second.empty()) return fallback;
    auto& queue = it->second;
    ScriptItem item = queue.front();  // a copy: a handler may change the script
    // Keeps the last item, so two scripted answers give the first once and the second from then
    // on.
    if (queue.size() > 1) queue.pop_front();
    if (auto* answer = std::get_if<FakeAnswer>(&item)) return *answer;
    return std::get<Handler>(item)(request);
}

// ---- FakeAnswer ----

FakeAnswer FakeAnswer::json(const QByteArray& body, int status) {
    return text(body, "application/json", status);
}

FakeAnswer FakeAnswer::text(const QByteArray& body, const QByteArray& contentType, int status) {
    FakeAnswer answer;
    answer.status = status;
    answer.headers = {{"Content-Type", contentType}};
    answer.body = body;
    return answer;
}

FakeAnswer FakeAnswer::empty(int status) {
    FakeAnswer answer;
    answer.status = status;
    return answer;
}

// Closes the connection without a response once the delay has passed; `reset()` does the same but
// ends it with an RST.
FakeAnswer FakeAnswer::dropped(int delayMs) {
    FakeAnswer answer;
    answer.delayMs = delayMs;
    answer.dropConnection = true;
    return answer;
}

FakeAnswer FakeAnswer::redirect(int status, const QByteArray& location) {
    FakeAnswer answer;
    answer.status = status;
    answer.headers = {{"Location", location}};
    return answer;
}

FakeAnswer FakeAnswer::reset(int delayMs) {
    FakeAnswer answer;
    answer.delayMs = delayMs;
    answer.resetConnection = true;
    return answer;
}

// The head still announces the full length of `body`. A count of 0 sends the headers alone before
// the end, while a negative one means no cut.
FakeAnswer FakeAnswer::cutJson(const QByteArray& body, qsizetype bytes) {
    FakeAnswer answer = json(body);
    answer.cutBodyAfter = bytes;
    return answer;
}

FakeAnswer FakeAnswer::held(FakeAnswer answer, std::shared_ptr<AnswerGate> gate) {
    answer.gate = std::move(gate);
    return answer;
}

void AnswerGate::open() {
    // Set before the callbacks run, so a `whenOpen()` called from one of them sends at once and
    // does not wait for good.
    _open = true;
    // The list is swapped out first: callbacks can't disturb the loop, and a second `open()` finds
    // nothing to send twice.
    for (auto& send : std::exchange(_waiting, {})) send();
}

void AnswerGate::whenOpen(std::function<void()> send) {
    if (_open) {
        send();
    } else {
        _waiting.push_back(std::move(send));
    }
}

FakeAnswer FakeAnswer::stalledJson(const QByteArray& body) {
    // The body is never sent, but its size is announced. With an empty body the length would be 0
    // and the response complete, so `{}` stands in and leaves the client waiting for 2 bytes.
    FakeAnswer answer = json(body.isEmpty() ? QByteArray("{}") : body);
    answer.stallBody = true;
    return answer;
}

// Gives error answers of different shapes in turn: an HTML page, an empty body with a retry hint,
// and a JSON message. Index 3 starts again with the HTML page.
FakeAnswer FakeAnswer::serverError(int index) {
    switch (index % 3) {
    case 0: return text("<html><body><h1>502 Bad Gateway</h1></body></html>", "text/html", 502);
    case 1: {
        FakeAnswer answer = empty(503);
        answer.headers = {{"Retry-After", "5"}};
        return answer;
    }
    default: return json(R"({"message":"Внутренняя ошибка сервера."})", 500);
    }
}

AnswerHandler serverErrorsThen(int count, FakeAnswer then) {
    // Shared, because `answerFor()` calls a copy of the handler each time; a plain counter would
    // start from 0 in every copy. With a count of 2 the answers are 502, 503 and then `then` for
    // good.
    auto served = std::make_shared<int>(0);
    return [served, count, then = std::move(then)](const RecordedRequest&) {
        const int index = (*served)++;
        return index < count ? FakeAnswer::serverError(index) : then;
    };
}

// ---- MultipartPart ----

QByteArray MultipartPart::header(const QByteArray& name) const {
    return findHeader(headers, name);
}

QString MultipartPart::name() const {
    return QString::fromUtf8(headerParameters(header("Content-Disposition")).value("name"));
}

// No value means that the part has no `filename` parameter; an empty name that was sent comes back
// as an empty string.
std::optional<QString> MultipartPart::fileName() const {
    const auto params = headerParameters(header("Content-Disposition"));
    const auto it = params.constFind("filename");
    if (it == params.cend()) return std::nullopt;
    return QString::fromUtf8(*it);
}

// ---- RecordedRequest ----

QString RecordedRequest::path() const {
    const qsizetype mark = target.indexOf('?');
    return QString::fromUtf8(mark < 0 ? target : target.left(mark));
}

QString RecordedRequest::query() const {
    const qsizetype mark = target.indexOf('?');
    return mark < 0 ? QString() : QString::fromUtf8(target.mid(mark + 1));
}

bool RecordedRequest::hasHeader(const QByteArray& name) const {
    return containsHeader(headers, name);
}

QByteArray RecordedRequest::header(const QByteArray& name) const {
    return findHeader(headers, name);
}

// Lower-cased, in the order received and with repeated headers kept, so a test can compare the
// whole list.
QList<QByteArray> RecordedRequest::headerNames() const {
    QList<QByteArray> names;
    names.reserve(headers.size());
    for (const auto& header : headers) names.append(header.first.toLower());
    return names;
}

// ---- FakeService ----

FakeService::FakeService(QObject* parent) : QObject(parent), d(std::make_unique<Private>()) {
    d->q = this;
    d->server = new QTcpServer(this);
    connect(d->server, &QTcpServer::newConnection, this, [this] { d->accept(); });
    // Port 0 lets the system pick a free one, so several services can run side by side.
    if (!d->server->listen(QHostAddress::LocalHost, 0)) {
        qFatal("FakeService: cannot listen on 127.0.0.1: %s",
               qPrintable(d->server->errorString()));
    }
    d->port = d->server->serverPort();
}

FakeService::~FakeService() {
    // The server must not call back into this object while it is being taken apart.
    d->server->disconnect(this);
    d->server->close();
    // Sockets (and their connection state and timers) go first, without
    // signalling anything back into this object.
    for (const QPointer<QTcpSocket>& socket : std::as_const(d->sockets)) {
        if (!socket) continue;
        // Cuts the socket's signals before the abort; otherwise `disconnected` would schedule a
        // deletion for a socket that is deleted right here.
        socket->disconnect();
        socket->abort();
        delete socket.data();
    }
    d->sockets.clear();
    delete d->server;
    d->server = nullptr;
}

quint16 FakeService::port() const {
    return d->port;
}

bool FakeService::refuseConnections(bool refuse) {
    if (!refuse) {
        return d->server->isListening() || d->server->listen(QHostAddress::LocalHost, d->port);
    }
    // Closing the server only stops new connections, so open ones are aborted separately. Their
    // sockets are then deleted later through `disconnected`.
    d->server->close();
    for (const QPointer<QTcpSocket>& socket : std::as_const(d->sockets)) {
        if (socket) socket->abort();
    }
    return true;
}

QUrl FakeService::origin() const {
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    // The literal address matches the one listened on; a host name might resolve to IPv6, where
    // nothing listens.
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(port());
    return url;
}

QUrl FakeService::apiBaseUrl() const {
    QUrl url = origin();
    url.setPath(QStringLiteral("/api"));
    return url;
}

void FakeService::on(const QByteArray& method, const QString& target, FakeAnswer answer) {
    // Repeated calls for the same method and target queue up and are served in the order they were
    // added.
    d->script[scriptKey(method, target.toUtf8())].push_back(std::move(answer));
}

void FakeService::on(const QByteArray& method, const QString& target,
                     std::function<FakeAnswer(const RecordedRequest&)> handler) {
    d->script[scriptKey(method, target.toUtf8())].push_back(std::move(handler));
}

void FakeService::setFallback(FakeAnswer answer) {
    d->fallback = std::move(answer);
}

// Also puts the standard 404 fallback back in place. Recorded requests are kept.
void FakeService::clearScript() {
    d->script.clear();
    d->fallback = defaultFallback();
}

const QList<RecordedRequest>& FakeService::requests() const {
    return d->requests;
}

// A target with a question mark must match in full; one without matches the path under any query.
// The result holds copies, so it stays valid after `clearRequests()`.
QList<RecordedRequest> FakeService::requestsTo(const QString& target) const {
    const bool withQuery = target.contains(QLatin1Char('?'));
    const QByteArray wanted = target.toUtf8();
    QList<RecordedRequest> result;
    for (const RecordedRequest& request : d->requests) {
        if (withQuery ? request.target == wanted : request.path() == target) result.append(request);
    }
    return result;
}

QList<RecordedRequest> FakeService::changeRequests() const {
    QList<RecordedRequest> result;
    for (const RecordedRequest& request : d->requests) {
        // Everything but GET counts as a change, HEAD included.
        if (request.method != "GET") result.append(request);
    }
    return result;
}

const RecordedRequest& FakeService::lastRequest() const {
    if (d->requests.isEmpty()) {
        // Fails the current test, not the whole program; the caller reads an empty request.
        QTest::qFail("FakeService::lastRequest: no request was recorded", __FILE__, __LINE__);
        static const RecordedRequest none;
        return none;
    }
    // Refers into the list, so the reference must not be kept across a new request or
    // `clearRequests()`.
    return d->requests.last();
}

void FakeService::clearRequests() {
    d->requests.clear();
}

// Counts all requests recorded since the last clearing, not just new ones, and returns at once if
// there are enough. The local event loop keeps the server running meanwhile; false means the time
// ran out first.
bool FakeService::waitForRequests(int count, int timeoutMs) {
    if (d->requests.size() >= count) return true;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(this, &FakeService::requestReceived, &loop, [this, &loop, count] {
        if (d->requests.size() >= count) loop.quit();
    });
    timer.start(timeoutMs);
    loop.exec();
    return d->requests.size() >= count;
}

}  // namespace torvan::test
