#pragma once
// The REST client: JSON requests and multipart uploads with the bearer token
// and a fresh correlation identifier, time limits over the whole exchange, and
// one error type (ApiException) for every failure it recognises.

#include "core/api_exception.h"
#include "core/json.h"
#include "core/secure_store.h"

#include <QObject>
#include <QUrl>
#include <qcorotask.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <utility>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

namespace torvan {

// A picked file that cannot be opened or measured; raised before anything is
// sent. An ApiException (status 0), so screens meet one error type.
class FileError : public ApiException {
public:
    explicit FileError(const QString& message) : ApiException(message) {}
};

class ApiClient : public QObject {
    Q_OBJECT
public:
    // Secure-store key of the bearer token.
    static const QString kTokenKey;
    // Answers longer than this are abandoned as they arrive.
    static constexpr qint64 kMaxAnswerBytes = 32 * 1024 * 1024;
    // "Ответ сервера слишком большой."
    static const QString kAnswerTooLarge;

    ApiClient(SecureStore& store, QUrl baseUrl, QObject* parent = nullptr);
    ~ApiClient() override;

    // The built-in address: the web site's origin + "/api".
    static QUrl defaultBaseUrl();
    // The built-in web site's origin, without a trailing slash.
    static QString siteOrigin();

    QCoro::Task<Json> request(QString method, QString path, std::optional<Json> body = std::nullopt);
    QCoro::Task<Json> getJson(QString path);
    QCoro::Task<Json> postJson(QString path, std::optional<Json> body = std::nullopt);
    QCoro::Task<Json> patchJson(QString path, Json body);
    QCoro::Task<Json> deleteJson(QString path);
    QCoro::Task<Json> upload(QString path, QString filePath);
    QCoro::Task<Json> uploadWithFields(QString path, QString filePath,
                                       QList<std::pair<QString, QString>> fields);

    // A stored token that is not a bearer token is dropped (and removed).
    QCoro::Task<> restoreToken();
    // Refuses a token that is neither empty nor a bearer token (malformed
    // answer, nothing kept). The token is kept in memory even when the store then fails.
    QCoro::Task<> saveToken(QString token);
    QCoro::Task<> clearToken();
    // Drops the token from memory only; the stored one stays for the next start.
    void forgetToken();
    // The token characters of the bearer scheme: letters, digits, "-._~+/", then "=" padding.
    static bool isBearerToken(const QString& token);
    std::optional<QString> accessToken() const { return _accessToken; }

    QUrl baseUrl() const { return _baseUrl; }
    SecureStore& secureStorage() { return _secureStorage; }

    // Time limits: the whole JSON exchange, and for uploads the wait for the
    // answer's head and then again for its body. Tests make them short.
    void setTimeouts(std::chrono::milliseconds json, std::chrono::milliseconds upload);
    // The longest answer body read, JSON and upload answers alike. Tests make it short.
    void setMaxAnswerBytes(qint64 bytes) { _maxAnswerBytes = bytes; }
    // Exchanges started and not yet finished (answered, failed or abandoned).
    int requestsInFlight() const { return _inFlight; }

    // "windows-" + microseconds since the epoch in base 36 + "-" + 12 random base-36 digits.
    static QString makeCorrelationId();
    static QString makeCorrelationId(qint64 microsecondsSinceEpoch);

    // Decodes an answer body by its Content-Type: an empty body or a JSON value
    // that is not an object gives {}; what is not JSON (or not valid in its
    // character set) throws the malformed-answer ApiException.
    static Json decodeAnswer(const QByteArray& body, const QByteArray& contentType);

    // The path of `url` as written to the log: segments that may identify a
    // person or a record (any but lower-case letters, "-" and "_", or longer
    // than a resource name) become "{id}"; the query is never included.
    static QString pathForLog(const QUrl& url);

private:
    QNetworkReply* _send(QNetworkRequest request, const QString& verb,
                         const std::optional<QByteArray>& body);
    QNetworkRequest _makeRequest(const QString& path, const QString& correlationId) const;
    static Json _decode(const QByteArray& body, const QByteArray& contentType);
    static ApiException _statusError(const Json& answer, const QNetworkReply& reply,
                                     const QString& sentId, const QString& fallbackMessage);

    QNetworkAccessManager* _httpClient;
    SecureStore& _secureStorage;
    QUrl _baseUrl;
    std::optional<QString> _accessToken;
    std::chrono::milliseconds _jsonTimeout{25000};
    std::chrono::milliseconds _uploadTimeout{45000};
    qint64 _maxAnswerBytes = kMaxAnswerBytes;
    int _inFlight = 0;
};

}  // namespace torvan
