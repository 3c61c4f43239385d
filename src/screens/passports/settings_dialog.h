#pragma once
// The manage menu's dialogs that change the project itself: "Статус и
// доступ" (stage, visibility and the two release policies) and the
// replacement of the public link.

#include "core/json.h"

#include <qcorotask.h>

namespace torvan::passports {

class PassportScope;

// Stays open with the user's choices until the service has saved them.
QCoro::Task<> showProjectSettings(PassportScope& scope, Json project);
// Asks, then replaces the project's public link.
QCoro::Task<> rotatePublicLink(PassportScope& scope, qint64 projectId);

}  // namespace torvan::passports
