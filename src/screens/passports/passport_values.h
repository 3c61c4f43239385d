#pragma once
// Tolerant readers of a welding project record: a missing or mistyped value
// reads as zero, an empty object, list or text, so a partial record still draws.

#include "core/json.h"

#include <QString>
#include <QStringList>
#include <QTimeZone>

namespace torvan::passports {

// A date-time as "dd.MM.yyyy HH:mm" in `zone` (a text without a zone is
// taken as that time already); a text that does not parse as it came.
QString shortDate(const Json& value, const QTimeZone& zone);
QString shortDate(const Json& value);

}  // namespace torvan::passports
