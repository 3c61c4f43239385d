#pragma once
// One entry of a select: the code sent to the service and the label shown.

#include <QString>

namespace torvan::common {

struct Choice {
    QString code;
    QString label;
    bool operator==(const Choice&) const = default;
};

}  // namespace torvan::common
