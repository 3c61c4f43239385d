/*
 * Formats a record's dates with one fixed pattern, in the system's time zone when the caller names
 * none.
 */
#include "screens/passports/passport_values.h"

#include "core/formatting.h"

namespace torvan::passports {

QString shortDate(const Json& value, const QTimeZone& zone) {
    return common::formatIsoDate(value, zone, QStringLiteral("dd.MM.yyyy HH:mm"));
}

QString shortDate(const Json& value) { return shortDate(value, QTimeZone::systemTimeZone()); }

}  // namespace torvan::passports
