#pragma once
// Reads a route's address: which page a deep link opens.

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace torvan::app {

struct DeepLinkTarget {
    enum class Kind {
        Root,            // no segments: the root page again
        Publication,     // the publication page that loads `id`
        Questions,
        News,            // with `category`
        Jobs,
        Engineering,
        Market,          // the market for administrators, else the feed
        Company,         // the company page of `id`
        Community,       // the community screen on `tab`
        Manufacturers,
        ServiceCenters,
        Knowledge,
        Normatives,
        ProfessionalTests,
        Entertainment,   // on its calendar tab
        MapDirectory,
        Support,
        Search,
    };
    Kind kind = Kind::Search;
    qint64 id = 0;
    int tab = 0;
    QString category;
};

// The path's segments, each percent-decoded, empty ones dropped.
QStringList _pathSegments(const QUrl& uri);

// The number formed by the digits 0-9 at the start of `segment`; none when it
// does not start with a digit or does not fit a 64-bit signed integer.
std::optional<qint64> _leadingId(const QString& segment);

DeepLinkTarget resolveDeepLink(const QUrl& uri);

}  // namespace torvan::app
