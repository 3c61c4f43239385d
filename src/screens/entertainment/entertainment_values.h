#pragma once
// Readers and labels of the calendar and horoscope answer.

#include "core/json.h"

#include <QColor>
#include <QDate>
#include <QString>

namespace torvan::entertainment {

// "yyyy-MM-dd".
QString dateKey(QDate date);
// "d MMMM yyyy" in Russian: 14 декабря 2026.
QString fullDate(QDate date);
// The object elements of a list; anything else gives none.
JsonList maps(const Json& value);
// An object, or an empty one.
Json map(const Json& value);
// "yyyy-MM-dd" at noon; `fallback` when it does not parse.
QDate dayOf(const Json& record, QDate fallback);
// The abbreviated Russian month of `date`, without points ("мар").
QString shortMonth(QDate date);

QString eventTypeLabel(const QString& type);
QColor eventColor(const QString& type);

inline const QString kCalendarDisclaimer = QStringLiteral("Календарь носит справочный характер.");
inline const QString kHoroscopeDisclaimer = QStringLiteral("Гороскоп создан только для развлечения.");

}  // namespace torvan::entertainment
