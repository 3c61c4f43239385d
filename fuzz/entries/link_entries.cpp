// Deep-link addresses and start arguments through the program's parsers.

#include "fuzz_entries.h"

#include "app/deep_link_route.h"
#include "app/start_arguments.h"

#include <QUrl>

namespace torvan::fuzz {
namespace {

// What TorvanApp does with an address before it asks for the page.
void resolve(const QString& text) {
    for (const auto mode : {QUrl::StrictMode, QUrl::TolerantMode}) {
        const QUrl uri(text, mode);
        if (!uri.isValid()) continue;
        for (const QString& segment : app::pathSegments(uri)) (void)app::leadingId(segment);
        const nav::Route route = app::resolveDeepLink(uri);
        (void)route.record;
    }
}

}  // namespace

bool readLinks(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    resolve(text);
    // The lines as the program's arguments, the first being the program.
    QStringList arguments{QStringLiteral("torvan")};
    arguments += text.split(u'\n');
    (void)main::isWindowsStoreCapture(arguments);
    if (const std::optional<QString> route = main::initialRouteFromArguments(arguments)) resolve(*route);
    return true;
}

}  // namespace torvan::fuzz
