#pragma once
// Network policies shared by the service client and the file downloads.

#include <QUrl>

#include <optional>

class QNetworkAccessManager;
class QNetworkCookieJar;
class QNetworkReply;
class QNetworkRequest;
class QObject;

namespace torvan::network {

// A cookie jar that keeps nothing and gives nothing.
QNetworkCookieJar* createNoCookieJar(QObject* parent);

// A manager for the service: no cookie storage, no disk cache.
QNetworkAccessManager* createServiceManager(QObject* parent);

// Makes the managers that createServiceManager returns from now on (the
// fuzzers answer in process); null goes back to QNetworkAccessManager. The
// policies above are applied to what it makes.
using ManagerFactory = QNetworkAccessManager* (*)(QObject* parent);
void setServiceManagerFactory(ManagerFactory factory);

// Per-request policy: redirects are not followed by Qt (the caller decides),
// no cache, no cookies, no credentials from the platform.
void applyServicePolicy(QNetworkRequest& request);

// Same scheme, host and port (default ports filled in).
bool sameOrigin(const QUrl& a, const QUrl& b);

// The resolved Location of a redirect answer (301, 302, 303, 307, 308), else none.
std::optional<QUrl> redirectTarget(const QNetworkReply& reply);

// Whether following a redirect of `status` turns the request `verb` into a bodiless GET.
bool redirectBecomesGet(int status, const QString& verb);

// Fewer bytes than the answer's head announced: the connection ended early.
// Qt at times reports such an answer as complete. Only an uncompressed
// answer's length can be compared.
bool endedShort(const QNetworkReply& reply, qint64 received);

}  // namespace torvan::network
