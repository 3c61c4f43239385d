#pragma once
// Tolerant readers of a welding project record: a missing or mistyped value
// reads as zero, an empty object, list or text, so a partial record still draws.

#include "core/json.h"

#include <QString>
#include <QStringList>
#include <QTimeZone>

namespace torvan::passports {

// A number's integer part (toward zero); any other value's text parsed as an
// integer; 0 when it is not one ("12" → 12, "12.5", "abc", null → 0).
qint64 _integer(const Json& value);
// A copy of an object, else an empty object.
Json _map(const Json& value);
// The object elements of a list, in order; anything else gives an empty list.
JsonList _maps(const Json& value);
// The text form of each element of a list; anything else gives an empty list.
QStringList _strings(const Json& value);
// The text form of a value ("" for a missing or null one).
QString _text(const Json& value);
// Only the boolean true grants.
bool _flag(const Json& value);

// A date-time as "dd.MM.yyyy HH:mm" in `zone` (a text without a zone is
// taken as that time already); a text that does not parse as it came.
QString _shortDate(const Json& value, const QTimeZone& zone);
QString _shortDate(const Json& value);

}  // namespace torvan::passports
