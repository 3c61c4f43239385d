/*
 * Decides which addresses may leave the client and hands them over. openExternalUrl passes an
 * address through externalUrlToOpen, which checks the scheme and trims mail queries, and only that
 * result reaches the opener. The opener is a single function object shared by the whole program;
 * while it is empty, the desktop's own handler is used.
 */
#include "core/external_links.h"

#include "core/api_client.h"
#include "core/network_access.h"

#include <QDesktopServices>

namespace torvan {
namespace {

ExternalUrlOpener& currentOpener() {
    static ExternalUrlOpener opener;
    return opener;
}

// Keeps the fields of a mail address's query whose name is subject or body,
// each exactly as written.
QUrl withMailFieldsOnly(QUrl url) {
    QStringList kept;
    if (url.hasQuery()) {
        // The query stays encoded here so that a "%26" inside a body is not taken for a field
        // separator.
        const QString query = url.query(QUrl::FullyEncoded);
        for (const QString& field : query.split(u'&', Qt::SkipEmptyParts)) {
            // The name is decoded before it is compared, so "Subject" and "%73ubject" both match.
            const QString name =
                QUrl::fromPercentEncoding(field.section(u'=', 0, 0).toLatin1()).trimmed().toLower();
            if (name == u"subject" || name == u"body") kept.append(field);
        }
    }
    // A null query removes the "?" as well.
    url.setQuery(kept.isEmpty() ? QString() : kept.join(u'&'), QUrl::StrictMode);
    url.setFragment(QString());
    return url;
}

}  // namespace

std::optional<QUrl> externalUrlToOpen(const QUrl& url) {
    if (!isOpenableScheme(url)) return std::nullopt;
    if (url.scheme().toLower() == u"mailto") return withMailFieldsOnly(url);
    return url;
}

bool isOpenableScheme(const QUrl& url) {
    if (!url.isValid()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http" || scheme == u"https") return !url.host().isEmpty();
    return scheme == u"mailto" || scheme == u"tel";
}

bool openExternalUrl(const QUrl& url) {
    const std::optional<QUrl> target = externalUrlToOpen(url);
    if (!target) return false;
    if (const ExternalUrlOpener& opener = currentOpener()) return opener(*target);
    return QDesktopServices::openUrl(*target);
}

ExternalUrlOpener setExternalUrlOpener(ExternalUrlOpener opener) {
    ExternalUrlOpener previous = std::move(currentOpener());
    currentOpener() = std::move(opener);
    return previous;
}

namespace common {

std::optional<QUrl> siteLink(const QString& path) {
    // Without the slash, a path such as ".org/x" would extend the host name itself.
    if (!path.startsWith(u'/')) return std::nullopt;
    const QString origin = ApiClient::siteOrigin();
    const QUrl link(origin + path);
    if (!link.isValid() || !network::sameOrigin(link, QUrl(origin))) return std::nullopt;
    return link;
}

}  // namespace common
}  // namespace torvan
