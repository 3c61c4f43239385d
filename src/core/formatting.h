#pragma once
// Turning service values into the texts, colours and addresses that screens
// show. Pure functions of their arguments; only formatDate reads the clock,
// and it has a form that takes "now" and the time zone explicitly.

#include "core/json.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

namespace torvan::common {

// The longest service text a label lays out, in UTF-16 units; a longer one is
// shown cut, so a megabyte comment costs no more than a long article.
inline constexpr qsizetype kMaxShownTextLength = 20000;

// `text` as it is shown: unchanged up to kMaxShownTextLength, else its start
// (never half of a surrogate pair) followed by "…".
QString clipForDisplay(const QString& text);

// Short Russian date: "сегодня, HH:mm" for today, "вчера" for yesterday, else
// "d MMM" (no year). Missing, null, empty or unparsable values give "".
QString formatDate(const Json& value);
QString formatDate(const Json& value, const QDateTime& now, const QTimeZone& zone);

// An ISO 8601 date or date-time (fraction and zone optional; no zone means a
// time in `zone`). An invalid QDateTime when the text does not parse.
QDateTime parseIsoDateTime(const QString& text, const QTimeZone& zone);

// `value`, an ISO 8601 date or date-time (parseIsoDateTime's rules, a text
// without a zone is a time in `zone`), in `zone` as `pattern` ("dd.MM.yyyy");
// a text that does not parse as it came, a missing value as "".
QString formatIsoDate(const Json& value, const QTimeZone& zone, const QString& pattern);
// A calendar date as the service takes it: yyyy-MM-dd, the year in four digits.
QString isoDate(QDate date);

// The first character a reader sees in `text`: a letter with its combining
// marks, a surrogate pair, an emoji sequence; "" for an empty text.
QString firstCharacter(const QString& text);
// The letter of a round avatar: the first character of `name` in upper case,
// or `fallback` (the product's initial unless given) when `name` is empty.
QString avatarLetter(const QString& name, const QString& fallback = {});

// Price of a publication: "" for questions and news, "Договорная" when
// "negotiable" is exactly true, "150 000 ₽" for a JSON number, else "".
QString formatPrice(const Json& publication);
// A number in the Russian decimal pattern (non-breaking space groups, decimal
// comma, at most three fraction digits) followed by " ₽".
QString formatRoubles(const Json& number);

QString publicationTypeLabel(const QString& type);
QString publicationTypeLabel(const Json& type);
QColor publicationTypeColor(const QString& type);
QColor publicationTypeColor(const Json& type);

// Caption of a publication attribute key; an unknown key comes back as it is.
QString publicationAttributeLabel(const QString& key);
QString publicationAttributeLabel(const Json& key);

// Plain Russian term of a welding process or document code; an unknown code
// comes back trimmed and without one leading "#".
QString professionalTerm(const QString& code);
QString professionalTerm(const Json& code);

// A media address made absolute against the web site: "http://" and "https://"
// addresses as they are, anything else behind the site's origin.
QString absoluteMediaUrl(const QString& address);
QString absoluteMediaUrl(const Json& address);

// The label of a production group task's status ("planned", "in_progress",
// …); an unknown code comes back as it is.
QString teamTaskStatusLabel(const QString& status);

}  // namespace torvan::common
