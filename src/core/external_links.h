#pragma once
// Opening links outside the client and building links to the web site.

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace torvan {

// Hands a web, mail or telephone address ("http", "https", "mailto", "tel") to
// the system's default handler. Any other scheme is refused without asking the
// system, so a value from the service cannot start a local program. True when
// the handler accepted the address.
bool openExternalUrl(const QUrl& url);

// The schemes openExternalUrl hands on.
bool isOpenableScheme(const QUrl& url);

// The address openExternalUrl hands on for `url`, or nullopt when it refuses
// it. A "mailto" address keeps its recipients as written and only its
// "subject" and "body" fields: mail programs honour others such as "attach",
// which would send a local file, and "cc" or "bcc".
std::optional<QUrl> externalUrlToOpen(const QUrl& url);

// Replaces the system call behind openExternalUrl (tests record the addresses
// instead of starting a browser); an empty function restores the system's.
// Returns the previous opener.
using ExternalUrlOpener = std::function<bool(const QUrl&)>;
ExternalUrlOpener setExternalUrlOpener(ExternalUrlOpener opener);

namespace common {

using torvan::openExternalUrl;

// The web site's origin followed directly by `path` from the service. The path
// must begin with "/" and the result must stay on the site's host; otherwise
// there is no link.
std::optional<QUrl> siteLink(const QString& path);

}  // namespace common
}  // namespace torvan
