/*
 * Reads dates, lists and objects out of the calendar and horoscope answer and turns dates and
 * event types into Russian text and colours. The functions keep no state, and missing or unknown
 * input ends in a fallback rather than an error.
 */
#include "screens/entertainment/entertainment_values.h"

#include "core/brand_colors.h"

#include <QDateTime>
#include <QLocale>

namespace torvan::entertainment {

QString dateKey(QDate date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

QString fullDate(QDate date) {
    return QLocale(QLocale::Russian).toString(date, QStringLiteral("d MMMM yyyy"));
}

JsonList maps(const Json& value) { return json::mapList(value); }

Json map(const Json& value) { return json::object(value); }

QDate dayOf(const Json& record, QDate fallback) {
    // "2026-03-08" is parsed as "2026-03-08T12:00:00". Noon keeps clear of clock changes at
    // midnight, which can make a local time invalid on an otherwise good day.
    const QDateTime noon =
        QDateTime::fromString(json::text(record, "date") + QStringLiteral("T12:00:00"), Qt::ISODate);
    return noon.isValid() ? noon.date() : fallback;
}

QString shortMonth(QDate date) {
    // The locale may end the short form with a point, so "мар." becomes "мар".
    return QLocale(QLocale::Russian).toString(date, QStringLiteral("MMM")).remove(u'.');
}

QString eventTypeLabel(const QString& type) {
    if (type == QStringLiteral("state")) return QStringLiteral("Государственный праздник");
    if (type == QStringLiteral("official")) return QStringLiteral("Перенесенный выходной");
    if (type == QStringLiteral("professional")) return QStringLiteral("Профессиональный праздник");
    if (type == QStringLiteral("community")) return QStringLiteral("Памятная дата");
    return QStringLiteral("Событие");
}

// "community" and unknown types share the last colour, though their labels differ.
QColor eventColor(const QString& type) {
    if (type == QStringLiteral("state")) return QColor::fromRgba(brand::kBrickRed);
    if (type == QStringLiteral("official")) return QColor::fromRgba(brand::kTeal);
    if (type == QStringLiteral("professional")) return QColor::fromRgba(brand::kOchre);
    return QColor::fromRgba(brand::kBlue);
}

}  // namespace torvan::entertainment
