/*
 * Holds the choices of the feed's type and period filters and decides whether a publication passes
 * both. The caller supplies the current time, so one pass over a list can measure each record
 * against the same moment.
 */
#include "screens/feed/feed_filter.h"

#include "core/formatting.h"

#include <QTimeZone>

namespace torvan::feed {

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference.
const QList<FeedChoice>& feedTypes() {
    static const QList<FeedChoice> types = {
        {QStringLiteral("all"), QStringLiteral("Все")},
        {QStringLiteral("question"), QStringLiteral("Вопросы")},
        {QStringLiteral("listing"), QStringLiteral("Объявления")},
        {QStringLiteral("vacancy"), QStringLiteral("Вакансии")},
        {QStringLiteral("order"), QStringLiteral("Ин.Центр")},
    };
    return types;
}

const QList<FeedChoice>& feedPeriods() {
    static const QList<FeedChoice> periods = {
        {QStringLiteral("all"), QStringLiteral("За всё время"), 0},
        {QStringLiteral("today"), QStringLiteral("Сегодня"), 1},
        {QStringLiteral("week"), QStringLiteral("За неделю"), 7},
        {QStringLiteral("month"), QStringLiteral("За месяц"), 30},
    };
    return periods;
}

QDateTime publicationDate(const Json& publication) {
    const Json& published = json::at(publication, "published_at");
    const Json& value = published.is_null() ? json::at(publication, "created_at") : published;
    const QString text = json::text(value);
    if (text.isEmpty()) return {};
    return common::parseIsoDateTime(text, QTimeZone::systemTimeZone());
}

bool passesFeedFilter(const Json& publication, const QString& type, const QString& period, const QDateTime& now) {
    if (type != QLatin1String("all") && json::text(publication, "type") != type) return false;
    int days = 0;
    for (const FeedChoice& choice : feedPeriods()) {
        // An unknown period matches no choice and leaves 0 days, which lets records through as
        // "all" does.
        if (choice.key == period) days = choice.days;
    }
    if (days == 0) return true;
    const QDateTime date = publicationDate(publication);
    // The window rolls back in whole 24-hour days and ignores midnight. With "today" and now at 10
    // March 12:00, a record of 9 March 12:01 passes and one of exactly 12:00 does not. There is no
    // upper bound, so a date in the future passes.
    return date.isValid() && date > now.addSecs(-qint64(days) * 24 * 3600);
}

}  // namespace torvan::feed
