#pragma once
// The dialogs that admit new members: an invitation by e-mail (its link is
// copied) and a join code of 1 to 50 uses for 72 hours (the code is copied).
// What was issued is copied and announced even when the list reload after it
// failed: the service shows a code only once.

#include "core/json.h"

#include <qcorotask.h>

class QWidget;

namespace torvan {
class AppController;

namespace groups {

inline constexpr int kJoinCodeHours = 72;
inline constexpr int kJoinCodeMinUses = 1;
inline constexpr int kJoinCodeMaxUses = 50;
inline constexpr int kJoinCodePresetUses = 10;

// `messages` is where the announcement goes once the dialog has closed.
QCoro::Task<> showInviteMemberDialog(AppController& controller, QWidget* messages, Json group);
QCoro::Task<> showCreateJoinCodeDialog(AppController& controller, QWidget* messages, Json group);

}  // namespace groups
}  // namespace torvan
