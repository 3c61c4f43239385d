#pragma once
// Json values compare in tests through their text, which QTest can print.

#include "core/json.h"

#include <QString>

namespace torvan::test {
inline QString dump(const Json& value) { return QString::fromStdString(value.dump()); }
inline QString dump(const char* text) { return QString::fromStdString(Json::parse(text).dump()); }
}  // namespace torvan::test
