#pragma once
// The object context the selection form sends for an evaluation, and how
// many of its eight groups of data are given.

#include "core/json.h"

#include <QString>

#include <array>

namespace torvan::normative {

// The six classifier selections, in the order the context lists them.
inline constexpr std::array<const char*, 6> kSelectionKeys{"industry", "object_type", "material_group",
                                                           "process",  "stage",       "control_method"};

struct ObjectForm {
    std::array<QString, 6> selections{};  // node codes by kSelectionKeys
    bool isOpo = false;
    QString hazardClass;
    QString pressure;
    QString temperature;
    QString dn;
    QString thickness;
    QString materialGrade;
    QString jointType;
};

// {"territory": "RU", "jurisdiction": "RU", "is_opo", then only the filled
// selections, hazard class, numbers that read, material grade and joint type}.
Json collectContext(const ObjectForm& form);
// 0 to 8: industry; object type; hazardous facility or hazard class; a
// measured value; material grade or group; process; stage; control method.
int completeness(const Json& context);

}  // namespace torvan::normative
