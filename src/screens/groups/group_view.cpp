/*
 * Shows one group as a card, a task list, a member list and the access registers, and sends the
 * viewer's changes to the controller. Data enters through setGroup, which stores the record,
 * derives display items with permission flags from it and then syncs the lists. The card's dialogs
 * start through _spawn, while the menus, revocations and the leave button go through one shared
 * ActionRunner that their controls are registered with. No action here edits the stored record, so
 * a change becomes visible with the next setGroup.
 */
#include "screens/groups/group_view.h"

#include "core/app_controller.h"
#include "core/async.h"
#include "core/brand_colors.h"
#include "screens/groups/access_dialogs.h"
#include "screens/groups/access_registers.h"
#include "screens/groups/group_card.h"
#include "screens/groups/group_dialogs.h"
#include "screens/groups/member_row.h"
#include "screens/groups/task_dialogs.h"
#include "screens/groups/task_row.h"
#include "screens/groups/team_values.h"
#include "widgets/common/action_runner.h"
#include "widgets/common/app_message.h"
#include "widgets/common/empty_state.h"
#include "widgets/common/view_item.h"
#include "widgets/kit/alert_dialog.h"
#include "widgets/kit/button.h"
#include "widgets/kit/keyed_list.h"
#include "widgets/kit/label.h"
#include "widgets/kit/row_column.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

namespace torvan::groups {
namespace {

// Rows made per turn of the event loop, so a large group opens without a long freeze.
constexpr int kRowsPerTurn = 6;
constexpr int kRowGap = 8;
const QString kRemoveChoice = QStringLiteral("remove");
// Travels as an action's data next to the task state codes, so it must differ from each of them; a
// state with the code "cancel" would open the cancellation question instead of being set.
const QString kCancelChoice = QStringLiteral("cancel");

kit::Label* heading(const QString& text, const QString& name, QWidget* parent) {
    auto* label = new kit::Label(text, kit::TextRole::TitleMedium, kit::ColorRole::OnSurface, parent);
    label->setObjectName(name);
    label->setContentsMargins(0, 12, 0, 0);
    return label;
}

// Members are matched by user, not by the record id the task list uses, so a row stays with its
// person from one setGroup to the next.
qint64 memberKey(const Json& member) { return json::integer(member, "user_id"); }

}  // namespace

// Builds the fixed frame with no data in it. The runner is created first, in the initializer list,
// because the leave button, the registers and the rows made later are all handed to it.
GroupView::GroupView(AppController& controller, QWidget* parent)
    : QWidget(parent), _controller(controller), _actions(new common::ActionRunner(this)) {
    setObjectName(QStringLiteral("team-group-view"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kRowGap);

    _card = new GroupCard(this);
    column->addWidget(_card);

    column->addWidget(heading(QStringLiteral("Задания"), QStringLiteral("team-tasks-heading"), this));
    _tasksColumn = new kit::RowColumn(this);
    _tasksColumn->setObjectName(QStringLiteral("team-tasks"));
    _tasksColumn->setSpacing(kRowGap);
    column->addWidget(_tasksColumn);
    _tasksEmpty = new common::EmptyState(QStringLiteral("task_alt"), QStringLiteral("Заданий пока нет"), std::nullopt, this);
    _tasksEmpty->setObjectName(QStringLiteral("team-tasks-empty"));
    column->addWidget(_tasksEmpty);

    column->addWidget(heading(QStringLiteral("Участники"), QStringLiteral("team-members-heading"), this));
    _membersColumn = new kit::RowColumn(this);
    _membersColumn->setObjectName(QStringLiteral("team-members"));
    _membersColumn->setSpacing(kRowGap);
    column->addWidget(_membersColumn);

    _registers = new AccessRegisters(this);
    column->addWidget(_registers);

    _leave = new kit::Button(QStringLiteral("exit_to_app"), QStringLiteral("Покинуть группу"), kit::Button::Variant::Text,
                             this);
    _leave->setObjectName(QStringLiteral("team-leave"));
    _leave->setAccentColor(QColor::fromRgba(brand::kAlertRed));
    column->addWidget(_leave, 0, Qt::AlignRight);
    _actions->addControl(_leave);
    _registers->setRunner(_actions);

    // The list gets four callbacks: where the items are, the key of an item, how to make a row and
    // how to refresh one. It reads _taskItems through the first, so that member must be filled
    // before sync(). The explicit return type matters: without it the lambda would return a copy
    // of the whole list.
    _tasks = new kit::KeyedList<TaskRow, Json>(
        _tasksColumn, [this]() -> const JsonList& { return _taskItems; }, kit::recordId,
        [this](const Json& item) {
            auto* row = new TaskRow(item, _tasksColumn);
            // Done once, when the row is made. A refresh through setItem keeps the same row, so
            // its control needs no second registration.
            _actions->addControl(row->actionControl());
            connect(row, &TaskRow::menuRequested, this, &GroupView::_showTaskMenu);
            return row;
        },
        [](TaskRow* row, const Json& item) {
            row->setItem(item);
            return true;
        });
    // Spreads the building of rows over turns of the event loop: 20 new tasks come in groups of 6,
    // 6, 6 and 2.
    _tasks->setBuildBudget(kRowsPerTurn);
    _members = new kit::KeyedList<MemberRow, Json>(
        _membersColumn, [this]() -> const JsonList& { return _memberItems; }, memberKey,
        [this](const Json& item) {
            auto* row = new MemberRow(item, _membersColumn);
            _actions->addControl(row->actionControl());
            connect(row, &MemberRow::menuRequested, this, &GroupView::_showMemberMenu);
            return row;
        },
        [](MemberRow* row, const Json& item) {
            row->setItem(item);
            return true;
        });
    _members->setBuildBudget(kRowsPerTurn);

    // The card's handlers read _group at the moment of the click, so a dialog opens on the record
    // shown then and not on the one known when the signal was connected.
    connect(_card, &GroupCard::taskRequested, this,
            [this] { _spawn(showCreateTeamTaskDialog(_controller, this, _group)); });
    connect(_card, &GroupCard::inviteRequested, this,
            [this] { _spawn(showInviteMemberDialog(_controller, this, _group)); });
    connect(_card, &GroupCard::codeRequested, this,
            [this] { _spawn(showCreateJoinCodeDialog(_controller, this, _group)); });
    connect(_card, &GroupCard::settingsRequested, this,
            [this] { _spawn(showWorkgroupSettingsDialog(_controller, this, _group)); });
    // The group id is captured as the signal arrives. If setGroup brings another group before the
    // request runs, the revocation still goes to the group whose row was clicked. The flag at the
    // end tells invitations from codes, whose ids alone would not show which request to send.
    connect(_registers, &AccessRegisters::revokeInvitationRequested, this, [this](qint64 id) {
        _actions->trigger([this, groupId = json::integer(_group, "id"), id] { return _revoke(groupId, id, true); });
    });
    connect(_registers, &AccessRegisters::revokeCodeRequested, this, [this](qint64 id) {
        _actions->trigger([this, groupId = json::integer(_group, "id"), id] { return _revoke(groupId, id, false); });
    });
    // One button serves two actions. The role is read at the click and passed along, so the
    // question and the request keep to it even if the record changes while the question is open.
    connect(_leave, &QAbstractButton::clicked, this, [this] {
        const qint64 groupId = json::integer(_group, "id");
        const bool owner = json::text(_group, "my_role") == QLatin1String("owner");
        _actions->trigger([this, groupId, owner] { return _confirmLeaveOrArchiveGroup(groupId, owner); });
    });
}

GroupView::~GroupView() = default;

// Replaces everything shown with the state of `group`. The item lists are rebuilt in full before
// the two sync() calls, which read them; syncing earlier would show the previous group's rows.
void GroupView::setGroup(const Json& group) {
    _group = group;
    const Json& catalog = _controller.workgroupRoleCatalog();
    // Stays empty when nobody is signed in or the user record has no id; no task then counts as
    // the viewer's own.
    const std::optional<qint64> me =
        _controller.user() ? json::optionalInteger(*_controller.user(), "id") : std::nullopt;
    const bool updateAny = teamPermission(group, "can_update_any_task");
    const bool manageTasks = teamPermission(group, "can_manage_tasks");
    const bool manageMembers = teamPermission(group, "can_manage_members");

    _taskItems.clear();
    for (const Json& record : json::mapList(json::at(group, "tasks"))) {
        Json task = common::viewItem(record);
        const std::optional<qint64> assignee = json::optionalInteger(task, "assigned_to");
        // Both ids must be present before they are compared, since two empty optionals are equal
        // and an unassigned task would otherwise match a viewer without an id. Without
        // "can_update_any_task", viewer 7 may update a task assigned to 7, but not one assigned to
        // 8 or to nobody.
        const bool canUpdate = updateAny || (assignee && me && *assignee == *me);
        task["view_role_label"] = json::toStd(teamRoleLabel(catalog, json::text(task, "assignee_role")));
        const Json& due = json::at(task, "due_at");
        // A task without a due date gets no "view_due" key at all, rather than an empty one.
        if (!due.is_null()) task["view_due"] = json::toStd(teamDate(due));
        task["view_can_update"] = canUpdate;
        // Cancelling needs both rights. An assignee without "can_manage_tasks" can change the
        // state of the task but is not offered its cancellation.
        task["view_can_cancel"] = canUpdate && manageTasks;
        _taskItems.push_back(std::move(task));
    }
    _memberItems.clear();
    for (const Json& record : json::mapList(json::at(group, "members"))) {
        Json member = common::viewItem(record);
        member["view_role_label"] = json::toStd(teamRoleLabel(catalog, json::text(member, "role")));
        // An owner's row is marked as not manageable for every viewer, including those who may
        // manage members.
        member["view_manage"] = manageMembers && json::text(member, "role") != QLatin1String("owner");
        _memberItems.push_back(std::move(member));
    }

    _card->setGroup(group, catalog);
    _tasks->sync();
    // Set from the items and not from the rows, which may still be under construction; the column
    // and the empty state are thus never shown together.
    _tasksColumn->setVisible(!_taskItems.empty());
    _tasksEmpty->setVisible(_taskItems.empty());
    _members->sync();
    _registers->setGroup(group, catalog);
    const bool owner = json::text(group, "my_role") == QLatin1String("owner");
    _leave->setText(owner ? QStringLiteral("Архивировать группу") : QStringLiteral("Покинуть группу"));
    _leave->setIconName(owner ? QStringLiteral("archive") : QStringLiteral("exit_to_app"));
}

// Since rows are made a few per turn, setGroup can return before they all exist. Until this turns
// false, taskRows() and memberRows() may be incomplete.
bool GroupView::isBuilding() const { return _tasks->isBuilding() || _members->isBuilding(); }

QList<TaskRow*> GroupView::taskRows() const { return _tasks->rows(); }
QList<MemberRow*> GroupView::memberRows() const { return _members->rows(); }
// A closed menu is deleted only later, through WA_DeleteOnClose, so its visibility is checked as
// well: one that is closed but not yet deleted counts as no menu.
QMenu* GroupView::openMenu() const { return _menu && _menu->isVisible() ? _menu : nullptr; }

// Starts a dialog's coroutine without waiting for it. An ApiException that escapes it is shown as
// a message; the guarded pointer skips that when the view has been destroyed in the meantime.
void GroupView::_spawn(QCoro::Task<> task) {
    QPointer<GroupView> self(this);
    async::spawn(this, std::move(task), [self](const ApiException& e) {
        if (self) common::showAppMessage(self, e.message, true);
    });
}

// The actions capture the ids by value, because `member` is a reference that need not outlive this
// call, while a choice comes later.
void GroupView::_showMemberMenu(const Json& member, QWidget* anchor) {
    // Deferred deletion lets a previous menu finish an event it may still be handling; deleting it
    // at once could pull it away from under its own handler.
    if (_menu) _menu->deleteLater();
    _menu = new QMenu(anchor);
    _menu->setObjectName(QStringLiteral("team-member-menu"));
    _menu->setAttribute(Qt::WA_DeleteOnClose);
    const qint64 groupId = json::integer(_group, "id");
    const qint64 userId = json::integer(member, "user_id");
    for (const common::Choice& role : teamRoleItems(_controller.workgroupRoleCatalog())) {
        QAction* action = _menu->addAction(role.label);
        // Menu entries join the runner as the buttons do, although they exist only as long as this
        // menu.
        _actions->addControl(action);
        connect(action, &QAction::triggered, this, [this, groupId, userId, key = role.code] {
            _actions->trigger(
                [this, groupId, userId, key] { return _controller.updateWorkgroupMemberRole(groupId, userId, key); });
        });
    }
    _menu->addSeparator();
    QAction* remove = _menu->addAction(QStringLiteral("Удалить из группы"));
    remove->setData(kRemoveChoice);
    _actions->addControl(remove);
    // Removal asks first, unlike a role change, which is sent as soon as the entry is chosen.
    connect(remove, &QAction::triggered, this, [this, groupId, userId] {
        _actions->trigger([this, groupId, userId] { return _confirmRemoveTeamMember(groupId, userId); });
    });
    // popup() returns at once and the choice arrives through triggered. The point is the anchor's
    // lower left corner: for an anchor 40 px high at (100, 200) on the screen, the menu is asked
    // to open at (100, 240).
    _menu->popup(anchor->mapToGlobal(QPoint(0, anchor->height())));
}

void GroupView::_showTaskMenu(const Json& task, QWidget* anchor) {
    // Rests on the flag setGroup computed, so a request for a menu on a task the viewer may not
    // update ends here, before the open menu is replaced.
    if (!json::isTrue(task, "view_can_update")) return;
    if (_menu) _menu->deleteLater();
    _menu = new QMenu(anchor);
    _menu->setObjectName(QStringLiteral("team-task-menu"));
    _menu->setAttribute(Qt::WA_DeleteOnClose);
    const qint64 groupId = json::integer(_group, "id");
    const qint64 taskId = json::integer(task, "id");
    for (const common::Choice& state : teamTaskStates()) {
        QAction* action = _menu->addAction(state.label);
        action->setData(state.code);
    }
    if (json::isTrue(task, "view_can_cancel")) {
        _menu->addSeparator();
        QAction* cancel = _menu->addAction(QStringLiteral("Отменить задание"));
        cancel->setData(kCancelChoice);
    }
    // The state entries and the cancel entry are wired in one pass, told apart only by the code in
    // their data. The separator carries none and must be skipped.
    for (QAction* entry : _menu->actions()) {
        if (entry->isSeparator()) continue;
        _actions->addControl(entry);
        connect(entry, &QAction::triggered, this, [this, groupId, taskId, choice = entry->data().toString()] {
            _actions->trigger([this, groupId, taskId, choice] { return _updateTeamTaskStatus(groupId, taskId, choice); });
        });
    }
    _menu->popup(anchor->mapToGlobal(QPoint(0, anchor->height())));
}

// Runs after the menu entry was chosen and may outlive the view while the question is open, hence
// the guarded pointer taken before the first wait.
QCoro::Task<> GroupView::_confirmRemoveTeamMember(qint64 groupId, qint64 userId) {
    QPointer<GroupView> self(this);
    auto asking = kit::AlertDialog::confirm(this, QStringLiteral("Удалить участника?"),
                                            QStringLiteral("Незавершённые задания участника будут отменены."),
                                            QStringLiteral("Удалить"), QColor::fromRgba(brand::kAlertRed));
    // The order of the test matters: the answer is awaited first and `self` is looked at after it.
    // _controller is a member, so it may be read only once the view is known to exist still.
    if (!co_await std::move(asking) || !self) co_return;
    auto removing = _controller.removeWorkgroupMember(groupId, userId);
    co_await std::move(removing);
}

// Takes one of three ways: cancellation after a question, "blocked" through a dialog of its own,
// and any other state as a direct request. `choice` is passed by value so that the coroutine owns
// it across its waits.
QCoro::Task<> GroupView::_updateTeamTaskStatus(qint64 groupId, qint64 taskId, QString choice) {
    QPointer<GroupView> self(this);
    if (choice == kCancelChoice) {
        auto asking = kit::AlertDialog::confirm(this, QStringLiteral("Отменить задание?"),
                                                QStringLiteral("Оно будет снято с производственного плана и смены."),
                                                QStringLiteral("Отменить задание"), QColor::fromRgba(brand::kAlertRed));
        if (!co_await std::move(asking) || !self) co_return;
        auto canceling = _controller.cancelWorkgroupTask(groupId, taskId);
        co_await std::move(canceling);
        co_return;
    }
    if (choice == QLatin1String("blocked")) {
        // This dialog gets the ids and the controller and takes over from here, so no status
        // request follows; nothing of the view is used after the wait.
        auto asking = showBlockTeamTaskDialog(_controller, this, groupId, taskId);
        co_await std::move(asking);
        co_return;
    }
    auto updating = _controller.updateWorkgroupTaskStatus(groupId, taskId, choice, QString());
    co_await std::move(updating);
}

QCoro::Task<> GroupView::_confirmLeaveOrArchiveGroup(qint64 groupId, bool owner) {
    QPointer<GroupView> self(this);
    // The flag that picks the wording also picks the request below, so what the viewer confirms is
    // what is sent: archiving for an owner, leaving for anyone else.
    auto asking = owner ? kit::AlertDialog::confirm(this, QStringLiteral("Архивировать группу?"),
                                                    QStringLiteral("Коды и приглашения будут отозваны."),
                                                    QStringLiteral("Архивировать"), QColor::fromRgba(brand::kAlertRed))
                        : kit::AlertDialog::confirm(this, QStringLiteral("Покинуть группу?"),
                                                    QStringLiteral("Доступ к составу и заданиям будет закрыт."),
                                                    QStringLiteral("Покинуть"), QColor::fromRgba(brand::kAlertRed));
    if (!co_await std::move(asking) || !self) co_return;
    auto leaving = owner ? _controller.archiveWorkgroup(groupId) : _controller.leaveWorkgroup(groupId);
    co_await std::move(leaving);
}

// Sends the revocation without asking first. An exception from the request leaves the coroutine at
// the wait, so the message below appears only after the request has completed; it is also skipped
// when the view is gone by then.
QCoro::Task<> GroupView::_revoke(qint64 groupId, qint64 id, bool invitation) {
    QPointer<GroupView> self(this);
    auto revoking = invitation ? _controller.revokeWorkgroupInvitation(groupId, id)
                               : _controller.revokeWorkgroupJoinCode(groupId, id);
    co_await std::move(revoking);
    if (self) {
        common::showAppMessage(self, invitation ? QStringLiteral("Приглашение отозвано") : QStringLiteral("Код отозван"));
    }
}

}  // namespace torvan::groups
