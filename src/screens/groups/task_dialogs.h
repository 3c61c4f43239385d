#pragma once
// The task dialog (assignee, title, description, priority and an optional due
// date and time) and the prompt for a blocked task's reason.

#include "core/json.h"

#include <qcorotask.h>
#include <QDateTime>

#include <functional>
#include <optional>

class QWidget;

namespace torvan {
class AppController;

namespace groups {

inline constexpr int kDueDaysAhead = 730;
inline constexpr int kMinBlockedReason = 5;

// The members a task may go to: every member whose role is not "viewer", in order.
JsonList teamAssignees(const JsonList& members);

// Opens no dialog when the group has no assignee.
QCoro::Task<> showCreateTeamTaskDialog(AppController& controller, QWidget* parent, Json group);

// The trimmed reason, or nothing when the prompt was cancelled.
QCoro::Task<std::optional<QString>> askBlockedReason(QWidget* parent);

// The present time of the due pickers; tests set it. Empty: the system clock.
void setTeamTaskClock(std::function<QDateTime()> clock);

}  // namespace groups
}  // namespace torvan
