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

}  // namespace

bool isOpenableScheme(const QUrl& url) {
    if (!url.isValid()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http" || scheme == u"https") return !url.host().isEmpty();
    return scheme == u"mailto" || scheme == u"tel";
}

bool openExternalUrl(const QUrl& url) {
    if (!isOpenableScheme(url)) return false;
    if (const ExternalUrlOpener& opener = currentOpener()) return opener(url);
    return QDesktopServices::openUrl(url);
}

ExternalUrlOpener setExternalUrlOpener(ExternalUrlOpener opener) {
    ExternalUrlOpener previous = std::move(currentOpener());
    currentOpener() = std::move(opener);
    return previous;
}

namespace common {

std::optional<QUrl> siteLink(const QString& path) {
    if (!path.startsWith(u'/')) return std::nullopt;
    const QString origin = ApiClient::siteOrigin();
    const QUrl link(origin + path);
    if (!link.isValid() || !network::sameOrigin(link, QUrl(origin))) return std::nullopt;
    return link;
}

}  // namespace common
}  // namespace torvan
