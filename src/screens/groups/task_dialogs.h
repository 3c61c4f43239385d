#pragma once
// The task dialog (assignee, title, description, priority and an optional due
// date and time) and the dialog that blocks a task with its reason. Each
// sends its request from the open dialog and completes when it has closed.

#include "core/json.h"

#include <qcorotask.h>
#include <QDateTime>

#include <functional>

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

// Blocks the task with the reason typed; "Сохранить" stays disabled while the
// trimmed reason is shorter than kMinBlockedReason.
QCoro::Task<> showBlockTeamTaskDialog(AppController& controller, QWidget* parent, qint64 groupId, qint64 taskId);

// The present time of the due pickers; tests set it. Empty: the system clock.
void setTeamTaskClock(std::function<QDateTime()> clock);

}  // namespace groups
}  // namespace torvan
