#pragma once
// The selected group below the group list: its card, the tasks under
// "Задания", the members under "Участники", the access registers, and the red
// button that leaves the group, or archives it for its owner. Every action
// goes through the controller; the reloaded group is the outcome. The actions
// of the menus, the registers and the red button run one at a time: their
// controls are disabled while one runs, its confirmation included.

#include "core/json.h"

#include <qcorotask.h>
#include <QPointer>
#include <QWidget>

class QLabel;
class QMenu;

namespace torvan {
class AppController;
namespace common {
class EmptyState;
}

namespace common {
class ActionRunner;
}

namespace kit {
class Button;
class RowColumn;
template <class Row, class Item>
class KeyedList;
}  // namespace kit

namespace groups {

class AccessRegisters;
class GroupCard;
class MemberRow;
class TaskRow;

class GroupView : public QWidget {
    Q_OBJECT
public:
    explicit GroupView(AppController& controller, QWidget* parent = nullptr);
    ~GroupView() override;

    // Shows `group` (the controller's selected group).
    void setGroup(const Json& group);
    // Rows are built over several turns when there are many; true meanwhile.
    bool isBuilding() const;

    GroupCard* card() const { return _card; }
    QList<TaskRow*> taskRows() const;
    QList<MemberRow*> memberRows() const;
    common::EmptyState* tasksEmpty() const { return _tasksEmpty; }
    AccessRegisters* registers() const { return _registers; }
    kit::Button* leaveButton() const { return _leave; }
    // The menu open for a member or a task; null when none is.
    QMenu* openMenu() const;

private:
    void _showMemberMenu(const Json& member, QWidget* anchor);
    void _showTaskMenu(const Json& task, QWidget* anchor);
    void _spawn(QCoro::Task<> task);
    QCoro::Task<> _confirmRemoveTeamMember(qint64 groupId, qint64 userId);
    QCoro::Task<> _updateTeamTaskStatus(qint64 groupId, qint64 taskId, QString choice);
    QCoro::Task<> _confirmLeaveOrArchiveGroup(qint64 groupId, bool owner);
    QCoro::Task<> _revoke(qint64 groupId, qint64 id, bool invitation);

    AppController& _controller;
    common::ActionRunner* _actions;
    Json _group = Json::object();
    JsonList _taskItems;
    JsonList _memberItems;
    GroupCard* _card;
    kit::RowColumn* _tasksColumn;
    common::EmptyState* _tasksEmpty;
    kit::RowColumn* _membersColumn;
    AccessRegisters* _registers;
    kit::Button* _leave;
    kit::KeyedList<TaskRow, Json>* _tasks;
    kit::KeyedList<MemberRow, Json>* _members;
    QPointer<QMenu> _menu;
};

}  // namespace groups
}  // namespace torvan
