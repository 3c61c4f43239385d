/*
 * Sets up managers and requests so that Qt neither follows redirects nor keeps cookies or cached
 * answers, and gives callers the checks to follow a redirect themselves. redirectTarget finds the
 * next address, sameOrigin compares it with another, and redirectBecomesGet settles the verb. The
 * one shared state is the factory pointer, read each time a manager is made.
 */
#include "core/network_access.h"

#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace torvan::network {
namespace {

// Keeps nothing and gives nothing: the service authenticates by token only.
class NoCookieJar : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
    bool insertCookie(const QNetworkCookie&) override { return false; }
};

ManagerFactory serviceManagerFactory = nullptr;

// With -1, two addresses of another scheme match when neither names a port.
int defaultPort(const QString& scheme) {
    if (scheme == u"https") return 443;
    if (scheme == u"http") return 80;
    return -1;
}

}  // namespace

QNetworkCookieJar* createNoCookieJar(QObject* parent) { return new NoCookieJar(parent); }

void setServiceManagerFactory(ManagerFactory factory) { serviceManagerFactory = factory; }

QNetworkAccessManager* createServiceManager(QObject* parent) {
    auto* manager = serviceManagerFactory ? serviceManagerFactory(parent) : new QNetworkAccessManager(parent);
    // The manager owns its jar; this replaces the default one, which would store cookies.
    manager->setCookieJar(createNoCookieJar(manager));
    // Finished replies stay alive, so whoever sends a request must delete its reply.
    manager->setAutoDeleteReplies(false);
    manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    return manager;
}

void applyServicePolicy(QNetworkRequest& request) {
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
}

// An https address without a port equals the same host with port 443, since both give 443; http
// and https on one host differ already by scheme.
bool sameOrigin(const QUrl& a, const QUrl& b) {
    const QString schemeA = a.scheme().toLower();
    const QString schemeB = b.scheme().toLower();
    return schemeA == schemeB && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(defaultPort(schemeA)) == b.port(defaultPort(schemeB));
}

std::optional<QUrl> redirectTarget(const QNetworkReply& reply) {
    // A reply without an HTTP status, such as a failed connection, gives 0 here and so no target.
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 301 && status != 302 && status != 303 && status != 307 && status != 308) {
        return std::nullopt;
    }
    const QByteArray location = reply.rawHeader("Location");
    if (location.isEmpty()) return std::nullopt;
    // A relative Location is completed from the address that answered.
    const QUrl target = reply.url().resolved(QUrl::fromEncoded(location));
    if (!target.isValid()) return std::nullopt;
    return target;
}

// 307 and 308 keep verb and body, and so does a PUT on 301. The comparison is case-sensitive:
// `verb` must be upper case.
bool redirectBecomesGet(int status, const QString& verb) {
    if (status == 303) return true;
    return (status == 301 || status == 302) && verb == u"POST";
}

// With 1000 bytes announced, 600 received gives true and 1000 gives false. Without a
// Content-Length nothing can be compared, so the answer is false.
bool endedShort(const QNetworkReply& reply, qint64 received) {
    const QVariant length = reply.header(QNetworkRequest::ContentLengthHeader);
    const QByteArray encoding = reply.rawHeader("Content-Encoding").trimmed().toLower();
    if (!length.isValid() || !(encoding.isEmpty() || encoding == "identity")) return false;
    return received < length.toLongLong();
}

}  // namespace torvan::network
