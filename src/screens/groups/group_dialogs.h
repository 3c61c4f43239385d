#pragma once
// The dialogs of the group list: a new group, joining by code, and a group's
// settings. Each completes when its dialog has closed; the request runs from
// the dialog, which stays open with its input and shows a refusal.

#include "core/json.h"
#include "screens/groups/team_values.h"

#include <qcorotask.h>

class QWidget;

namespace torvan {
class AppController;

namespace groups {

QCoro::Task<> showCreateWorkgroupDialog(AppController& controller, QWidget* parent);
QCoro::Task<> showJoinWorkgroupDialog(AppController& controller, QWidget* parent);
QCoro::Task<> showWorkgroupSettingsDialog(AppController& controller, QWidget* parent, Json group);

// The choices of the controller's group types, in the service's order.
QList<common::Choice> teamGroupTypes(const Json& types);

}  // namespace groups
}  // namespace torvan
