#include "screens/passports/passport_values.h"

#include "core/formatting.h"

namespace torvan::passports {

qint64 _integer(const Json& value) { return json::intValue(value, 0); }

Json _map(const Json& value) { return json::object(value); }

JsonList _maps(const Json& value) { return json::mapList(value); }

QStringList _strings(const Json& value) { return json::displayTexts(value); }

QString _text(const Json& value) { return json::displayText(value); }

bool _flag(const Json& value) { return json::isTrue(value); }

QString _shortDate(const Json& value, const QTimeZone& zone) {
    return common::formatIsoDate(value, zone, QStringLiteral("dd.MM.yyyy HH:mm"));
}

QString _shortDate(const Json& value) { return _shortDate(value, QTimeZone::systemTimeZone()); }

}  // namespace torvan::passports
