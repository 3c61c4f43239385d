/*
 * Reads the start arguments by exact rules and ignores what it doesn't know, so a wrong argument
 * leads to the normal start and not to an error.
 */
#include "app/start_arguments.h"

#include <QUrl>

namespace torvan::main {

std::optional<QString> initialRouteFromArguments(const QStringList& arguments) {
    static const QStringList kSections = {
        QStringLiteral("/news"),        QStringLiteral("/questions"),  QStringLiteral("/jobs"),
        QStringLiteral("/engineering"), QStringLiteral("/normatives"), QStringLiteral("/tests")};
    static const QString kPrefix = QStringLiteral("--route=");

    for (const QString& argument : arguments) {
        if (!argument.startsWith(kPrefix)) continue;
        const QUrl uri(argument.mid(kPrefix.size()).trimmed(), QUrl::StrictMode);
        if (!uri.isValid() || !uri.scheme().isEmpty() || uri.hasQuery() ||
            !uri.authority(QUrl::FullyEncoded).isEmpty() || uri.toString().startsWith(u"//")) {
            return std::nullopt;
        }
        const QString path = uri.path(QUrl::FullyEncoded);
        // The match is exact: "/news#top" gives "/news", since the fragment isn't part of the
        // path, but "/news/" gives nothing.
        if (kSections.contains(path)) return path;
        return std::nullopt;  // only the first route argument is examined
    }
    return std::nullopt;
}

bool isWindowsStoreCapture(const QStringList& arguments) {
    return arguments.contains(QStringLiteral("--store-capture"));
}

}  // namespace torvan::main
