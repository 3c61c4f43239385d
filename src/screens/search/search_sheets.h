#pragma once
// The detail sheets of a person and a company hit: what goes inside the
// bottom sheet, from the hit alone.

#include "core/json.h"

class QWidget;

namespace torvan::search {

QWidget* companySheetContent(const Json& company);
QWidget* personSheetContent(const Json& person);

}  // namespace torvan::search
