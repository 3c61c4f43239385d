/*
 * Lays out a group's summary once and refills it from JSON whenever another group or a newer
 * record arrives. The constructor creates the labels, counters and buttons empty; setGroup then
 * writes the texts, counts the members and tasks, and shows the buttons the permissions in the
 * record allow. Clicks are only passed on as the card's own signals, so opening a dialog or
 * sending a request is left to whoever listens. The card keeps no copy of the record: what it
 * shows lives in its child widgets.
 */
#include "screens/groups/group_card.h"

#include "core/brand_colors.h"
#include "screens/groups/team_values.h"
#include "widgets/kit/button.h"
#include "widgets/kit/flow_layout.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace torvan::groups {

GroupCard::GroupCard(QWidget* parent) : kit::Card(kit::Card::Variant::Outlined, parent) {
    setObjectName(QStringLiteral("team-group-card"));
    auto* column = contentLayout();
    column->setContentsMargins(16, 16, 16, 12);
    column->setSpacing(4);
    _type = new kit::Label(QString(), this);
    _type->setObjectName(QStringLiteral("team-group-type"));
    kit::setTextRole(_type, kit::TextRole::LabelMedium, 700);
    kit::setTextColor(_type, kit::ColorRole::Primary);
    column->addWidget(_type);
    _name = new kit::Label(QString(), this);
    _name->setObjectName(QStringLiteral("team-group-name"));
    kit::setTextRole(_name, kit::TextRole::TitleLarge, 800);
    kit::setTextColor(_name, kit::ColorRole::OnSurface);
    _name->setWordWrap(true);
    column->addWidget(_name);
    _place = new kit::Label(QString(), kit::TextRole::BodyMedium, kit::ColorRole::OnSurfaceVariant, this);
    _place->setObjectName(QStringLiteral("team-group-place"));
    _place->setWordWrap(true);
    column->addWidget(_place);
    _role = new kit::Label(QString(), this);
    _role->setObjectName(QStringLiteral("team-group-role"));
    kit::setTextRole(_role, kit::TextRole::BodyMedium, 700);
    kit::setTextColor(_role, kit::ColorRole::OnSurface);
    column->addWidget(_role);

    column->addSpacing(8);
    auto* metrics = new QHBoxLayout;
    metrics->setSpacing(24);
    _members = new common::TeamMetric(QStringLiteral("участников"), this);
    _members->setObjectName(QStringLiteral("team-metric-members"));
    _open = new common::TeamMetric(QStringLiteral("открыто"), this);
    _open->setObjectName(QStringLiteral("team-metric-open"));
    _blocked = new common::TeamMetric(QStringLiteral("блокировки"), this);
    _blocked->setObjectName(QStringLiteral("team-metric-blocked"));
    metrics->addWidget(_members);
    metrics->addWidget(_open);
    metrics->addWidget(_blocked);
    // The stretch takes the spare width, so the three counters stay together at the left instead
    // of spreading over the card.
    metrics->addStretch(1);
    column->addLayout(metrics);

    // The buttons are children of this one widget, so hiding it removes the whole row together
    // with its 8 px of top padding.
    _actions = new QWidget(this);
    _actions->setObjectName(QStringLiteral("team-group-actions"));
    auto* flow = new kit::FlowLayout(_actions, 8, 8);
    flow->setContentsMargins(0, 8, 0, 0);
    _task = new kit::Button(QStringLiteral("add_task"), QStringLiteral("Задание"), kit::Button::Variant::Tonal,
                            _actions);
    _task->setObjectName(QStringLiteral("team-new-task"));
    _invite = new kit::Button(QStringLiteral("Пригласить"), kit::Button::Variant::Outlined, _actions);
    _invite->setObjectName(QStringLiteral("team-invite"));
    _code = new kit::Button(QStringLiteral("key"), QStringLiteral("Код"), kit::Button::Variant::Outlined, _actions);
    _code->setObjectName(QStringLiteral("team-join-code"));
    _settings = new kit::IconButton(QStringLiteral("settings"), QStringLiteral("Параметры группы"),
                                    kit::IconButton::Variant::Standard, _actions);
    _settings->setObjectName(QStringLiteral("team-settings"));
    flow->addWidget(_task);
    flow->addWidget(_invite);
    flow->addWidget(_code);
    flow->addWidget(_settings);
    column->addWidget(_actions);

    // Signal to signal: the card adds no condition of its own here, since a hidden or disabled
    // button cannot be clicked by the user.
    connect(_task, &QAbstractButton::clicked, this, &GroupCard::taskRequested);
    connect(_invite, &QAbstractButton::clicked, this, &GroupCard::inviteRequested);
    connect(_code, &QAbstractButton::clicked, this, &GroupCard::codeRequested);
    connect(_settings, &QAbstractButton::clicked, this, &GroupCard::settingsRequested);
}

// Safe to repeat with any record, as each text, counter and visibility flag is set again on every
// call and nothing carries over from the group before. `catalog` serves only to turn the role code
// in "my_role" into its label.
void GroupCard::setGroup(const Json& group, const Json& catalog) {
    const Json& type = json::at(group, "type_label");
    // A null label falls back to the general word, so the line above the name is not left blank.
    _type->setText(type.is_null() ? QStringLiteral("Группа") : json::displayText(type));
    _name->setText(json::displayText(group, "name"));
    // Assistive tools announce the card by the group's name; it has to be set again here because
    // the name changes with the group.
    setAccessibleName(_name->text());
    QString place = json::displayText(group, "object_name");
    const QString city = json::displayText(group, "city");
    if (!city.isEmpty()) place += QStringLiteral(" · ") + city;
    _place->setText(place);
    // Only a record with neither object nor city hides the line, which also frees its space in the
    // column.
    _place->setVisible(!place.isEmpty());
    _role->setText(QStringLiteral("Моя роль: ") + teamRoleLabel(catalog, json::text(group, "my_role")));

    const JsonList members = json::mapList(json::at(group, "members"));
    // The open and blocked counters are both computed from this one list, so they describe the
    // same state of the group.
    const JsonList tasks = json::mapList(json::at(group, "tasks"));
    _members->setValue(int(members.size()));
    _open->setValue(teamOpenTasks(tasks));
    const int blocked = teamBlockedTasks(tasks);
    _blocked->setValue(blocked, blocked > 0);

    const bool tasksAllowed = teamPermission(group, "can_manage_tasks");
    const bool membersAllowed = teamPermission(group, "can_manage_members");
    // The permission alone is not enough: the group's policy must also admit codes. A viewer with
    // "can_manage_codes" in a group whose "join_policy" is anything but "invite_or_code" gets no
    // code button.
    const bool codesAllowed = teamPermission(group, "can_manage_codes") &&
                              json::text(group, "join_policy") == QLatin1String("invite_or_code");
    const bool editAllowed = teamPermission(group, "can_edit_group");
    _task->setVisible(tasksAllowed);
    // Independent of the permission: in a group without members a viewer who may manage tasks
    // still sees the button, but greyed out.
    _task->setEnabled(!members.empty());
    _invite->setVisible(membersAllowed);
    _code->setVisible(codesAllowed);
    _settings->setVisible(editAllowed);
    // Must cover the same four flags as the buttons above. A new button whose flag is left out
    // here would stay invisible for a viewer who holds only that permission.
    _actions->setVisible(tasksAllowed || membersAllowed || codesAllowed || editAllowed);
}

QString GroupCard::typeText() const { return _type->text(); }
QString GroupCard::nameText() const { return _name->text(); }
QString GroupCard::placeText() const { return _place->text(); }
QString GroupCard::roleText() const { return _role->text(); }

}  // namespace torvan::groups
