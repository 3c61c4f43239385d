/*
 * Maps an address to a navigation route by its path alone; host and query are not looked at. The
 * path is cut into decoded segments, which are tried first as the address of a single publication
 * and then as a section. An unknown first segment ends at the search, so every address yields some
 * route.
 */
#include "app/deep_link_route.h"

#include <limits>

namespace torvan::app {

QStringList pathSegments(const QUrl& uri) {
    QStringList segments;
    // Splitting happens on the still encoded path, so an escaped slash stays inside its segment:
    // "/p%2F5" gives the one segment "p/5", not "p" and "5".
    const QStringList raw = uri.path(QUrl::FullyEncoded).split(u'/', Qt::SkipEmptyParts);
    for (const QString& segment : raw) {
        const QString decoded = QUrl::fromPercentEncoding(segment.toUtf8());
        if (!decoded.isEmpty()) segments.append(decoded);
    }
    return segments;
}

// Reading stops at the first non-digit, so "15-title" gives 15 and "title-15" gives none.
std::optional<qint64> leadingId(const QString& segment) {
    qint64 value = 0;
    qsizetype digits = 0;
    for (const QChar c : segment) {
        if (c < u'0' || c > u'9') break;
        const int digit = c.unicode() - u'0';
        // The limit is tested before multiplying, as signed overflow is undefined. With value
        // 922337203685477580 a digit 7 still fits and gives the largest qint64, while a digit 8 is
        // refused.
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
        ++digits;
    }
    if (digits == 0) return std::nullopt;
    return value;
}

namespace {

// The id sits in the second segment for "/p/5" or "/news/5", but in the third for "/jobs/x/5",
// "/engineering/orders/5" and "/market/listings/5". None means the caller goes on to the section,
// as with "/news/latest".
std::optional<qint64> publicationId(const QStringList& s) {
    if (s.size() >= 2 && s[0] == u"p") return leadingId(s[1]);
    if (s.size() >= 2 && (s[0] == u"questions" || s[0] == u"news" || s[0] == u"information" ||
                          s[0] == u"events")) {
        return leadingId(s[1]);
    }
    if (s.size() >= 3 && (s[0] == u"jobs" || (s[0] == u"engineering" && s[1] == u"orders") ||
                          (s[0] == u"market" && s[1] == u"listings"))) {
        return leadingId(s[2]);
    }
    return std::nullopt;
}

nav::Route section(const QStringList& s) {
    using Kind = nav::Route::Kind;
    // Needs at least one segment; resolveDeepLink() has already dealt with the empty path.
    const QString& first = s[0];
    nav::Route target;
    if (first == u"questions") {
        target.kind = Kind::Questions;
    } else if (first == u"news" || first == u"information" || first == u"events") {
        target.kind = Kind::News;
        target.category = first == u"news"          ? QStringLiteral("Новости")
                          : first == u"information" ? QStringLiteral("Информация")
                                                    : QStringLiteral("События");
    } else if (first == u"jobs") {
        target.kind = Kind::Jobs;
    } else if (first == u"engineering") {
        target.kind = Kind::Engineering;
    } else if (first == u"market") {
        target.kind = Kind::Market;
    } else if (first == u"companies") {
        // "/companies/7-name" opens company 7; without a readable number the address falls back to
        // a tab of the community page.
        const auto id = s.size() >= 2 ? leadingId(s[1]) : std::nullopt;
        if (id) {
            target.kind = Kind::Company;
            target.id = *id;
        } else {
            target.kind = Kind::Community;
            target.tab = 1;
        }
    } else if (first == u"people") {
        target.kind = Kind::Community;
        target.tab = 0;
    } else if (first == u"specialists") {
        target.kind = Kind::Community;
        target.tab = 2;
    } else if (first == u"manufacturers") {
        target.kind = Kind::Manufacturers;
    } else if (first == u"services") {
        target.kind = Kind::ServiceCenters;
    } else if (first == u"knowledge") {
        target.kind = Kind::Knowledge;
    } else if (first == u"normatives") {
        target.kind = Kind::Normatives;
    } else if (first == u"tests") {
        target.kind = Kind::ProfessionalTests;
    } else if (first == u"calendar" || first == u"horoscope") {
        target.kind = Kind::Entertainment;
    } else if (first == u"map") {
        target.kind = Kind::MapDirectory;
    } else if (first == u"support") {
        target.kind = Kind::Support;
    } else {
        target.kind = Kind::Search;
    }
    return target;
}

}  // namespace

nav::Route resolveDeepLink(const QUrl& uri) {
    const QStringList segments = pathSegments(uri);
    if (segments.isEmpty()) return nav::Route::to(nav::Route::Kind::Root);
    // Publications must be tried before sections, since both share first segments: "/news/5" is
    // publication 5, "/news" the news list.
    if (const auto id = publicationId(segments)) {
        return nav::Route::publicationById(*id);
    }
    return section(segments);
}

}  // namespace torvan::app
