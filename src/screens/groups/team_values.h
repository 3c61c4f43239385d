#pragma once
// The vocabulary of production groups that every group view shares: role
// labels and role choices (in the service's catalogue order), the permission
// test, the date format, and the labels of task, access and event states.

#include "core/json.h"
#include "widgets/common/choice.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <QUrl>

#include <optional>
#include <string_view>

namespace torvan::groups {

// The catalogue entry's "label" when the entry is a map with one; else the
// built-in label of the key; else the key itself.
QString teamRoleLabel(const Json& catalog, const QString& key);

// One choice per catalogue entry in its order, "owner" left out; the text is
// the entry's "label" or the key (no built-in labels).
QList<common::Choice> teamRoleItems(const Json& catalog);

// True only when the group's "permissions" is a map whose `flag` is the boolean true.
bool teamPermission(const Json& group, std::string_view flag);

// An ISO 8601 date or date-time as dd.MM.yyyy in local time (or in `zone`);
// any other value's text as it came, a missing one as "".
QString teamDate(const Json& value);
QString teamDate(const Json& value, const QTimeZone& zone);

QString teamAccessStatusLabel(const QString& status);
QString teamEventLabel(const QString& type);

// The states a task's menu offers, and the priorities of a new task, in order.
QList<common::Choice> teamTaskStates();
QList<common::Choice> teamPriorities();
// The join policies of the settings.
QList<common::Choice> teamJoinPolicies();

// A due time as the service takes it: local, without an offset,
// yyyy-MM-ddTHH:mm:ss.zzz.
QString teamDueAt(const QDateTime& local);
// The due row's text: the date, ", " and hours:minutes.
QString teamDueText(const QDateTime& local);

// The invitation link of an invitation answer: the web site's address and its
// "invite_url"; none when the path does not start with "/" or leaves the site.
std::optional<QString> teamInviteLink(const Json& answer);

// The number of tasks that are neither completed nor canceled, and that are blocked.
int teamOpenTasks(const JsonList& tasks);
int teamBlockedTasks(const JsonList& tasks);

}  // namespace torvan::groups
