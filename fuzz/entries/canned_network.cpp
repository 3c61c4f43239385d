/*
 * Replaces the transport below QNetworkAccessManager, so that requests are answered from memory.
 * Once install() has registered the factory, a manager made by it turns each request into a method
 * and path, counts it, and builds a reply from a copy of the matching answer. The reply has its
 * status, headers and error from the start, but signals only from the event loop, which gives the
 * caller time to connect. An answer therefore has to be set before its request is made. The
 * answers and the count are shared by all managers without a lock, and uninstall() leaves them in
 * place.
 */
#include "canned_network.h"

#include "core/network_access.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <cstring>

namespace torvan::fuzz {
namespace {

struct State {
    CannedAnswer fallback;
    // Keyed by method, a space and the path, as in "GET /api/users".
    QHash<QString, CannedAnswer> answers;
    int requests = 0;
};

State& state() {
    static State s;
    return s;
}

// The exact codes come before the ranges, which would otherwise swallow them: 404 gives
// ContentNotFoundError, 422 falls through to UnknownContentError.
QNetworkReply::NetworkError errorOf(int status) {
    if (status == 401) return QNetworkReply::AuthenticationRequiredError;
    if (status == 403) return QNetworkReply::ContentAccessDenied;
    if (status == 404) return QNetworkReply::ContentNotFoundError;
    if (status == 409) return QNetworkReply::ContentConflictError;
    if (status >= 400 && status < 500) return QNetworkReply::UnknownContentError;
    if (status >= 500) return QNetworkReply::InternalServerError;
    return QNetworkReply::NoError;
}

// Delivers a fixed answer on the next turns of the event loop: head, body, end.
class CannedReply : public QNetworkReply {
public:
    CannedReply(QNetworkAccessManager::Operation operation, const QNetworkRequest& request,
                CannedAnswer answer, QObject* parent)
        : QNetworkReply(parent), _body(std::move(answer.body)) {
        setRequest(request);
        setUrl(request.url());
        setOperation(operation);
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        if (answer.status > 0) {
            setAttribute(QNetworkRequest::HttpStatusCodeAttribute, answer.status);
            for (const auto& [name, value] : answer.headers) setRawHeader(name, value);
            const auto error = errorOf(answer.status);
            // This only records the error; _finish() emits the signal for it.
            if (error != NoError) setError(error, QStringLiteral("status %1").arg(answer.status));
        } else {
            setError(RemoteHostClosedError, QStringLiteral("closed"));
        }
        // A slot may delete the reply during an emit, so self is tested before _done is read
        // again. An abort() made before the timer fires has already finished the reply.
        QPointer<CannedReply> self(this);
        QTimer::singleShot(0, this, [this, self, status = answer.status] {
            if (_done) return;
            if (status > 0) emit metaDataChanged();
            if (!self || _done) return;
            if (status > 0 && !_body.isEmpty()) emit readyRead();
            if (!self || _done) return;
            _finish();
        });
    }

    void abort() override {
        if (_done) return;
        setError(OperationCanceledError, QStringLiteral("aborted"));
        _body.clear();
        _position = 0;
        _finish();
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override {
        return _body.size() - _position + QNetworkReply::bytesAvailable();
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 n = std::min<qint64>(maxSize, _body.size() - _position);
        // 0 means no data for now; -1 marks the end once the reply is done.
        if (n <= 0) return _done ? -1 : 0;
        std::memcpy(data, _body.constData() + _position, size_t(n));
        _position += n;
        return n;
    }

private:
    void _finish() {
        // Set before the signals, so an abort() called from one of their slots returns at once and
        // finished is not emitted twice.
        _done = true;
        if (error() != NoError) emit errorOccurred(error());
        setFinished(true);
        emit finished();
    }

    QByteArray _body;
    qint64 _position = 0;
    bool _done = false;
};

class CannedManager : public QNetworkAccessManager {
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice*) override {
        // Custom verbs, such as PATCH, arrive as an attribute and not as an operation of their
        // own.
        QByteArray method = request.attribute(QNetworkRequest::CustomVerbAttribute).toByteArray();
        if (method.isEmpty()) {
            switch (op) {
            case PostOperation: method = "POST"; break;
            case PutOperation: method = "PUT"; break;
            case DeleteOperation: method = "DELETE"; break;
            case HeadOperation: method = "HEAD"; break;
            default: method = "GET"; break;
            }
        }
        ++state().requests;
        return new CannedReply(op, request, CannedNetwork::answerFor(method, request.url().path()), this);
    }
};

QNetworkAccessManager* makeManager(QObject* parent) { return new CannedManager(parent); }

}  // namespace

void CannedNetwork::install() { network::setServiceManagerFactory(&makeManager); }
void CannedNetwork::uninstall() { network::setServiceManagerFactory(nullptr); }

void CannedNetwork::setDefault(CannedAnswer answer) { state().fallback = std::move(answer); }

// The path is given without a query, since createRequest looks up url().path(). A second answer
// for the same key replaces the first.
void CannedNetwork::setAnswer(const QByteArray& method, const QString& path, CannedAnswer answer) {
    state().answers.insert(QString::fromLatin1(method) + u' ' + path, std::move(answer));
}

void CannedNetwork::clear() {
    state().answers.clear();
    // Back to a 200 of type application/json with an empty body.
    state().fallback = {};
    state().requests = 0;
}

CannedAnswer CannedNetwork::answerFor(const QByteArray& method, const QString& path) {
    const auto it = state().answers.constFind(QString::fromLatin1(method) + u' ' + path);
    return it != state().answers.cend() ? *it : state().fallback;
}

int CannedNetwork::requestCount() { return state().requests; }

}  // namespace torvan::fuzz
