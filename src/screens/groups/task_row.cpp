#include "screens/groups/task_row.h"

#include "core/brand_colors.h"
#include "core/formatting.h"
#include "screens/groups/team_values.h"
#include "widgets/kit/chip.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace torvan::groups {

QString taskSubtitle(const Json& item) {
    QString line = json::displayText(item, "assignee_name") + QStringLiteral(" · ") +
                   json::text(item, "view_role_label");
    const Json& due = json::at(item, "view_due");
    if (due.is_string()) line += QStringLiteral(" · до ") + json::text(due);
    return line;
}

TaskRow::TaskRow(const Json& item, QWidget* parent) : kit::Card(kit::Card::Variant::Outlined, parent) {
    setObjectName(QStringLiteral("team-task"));
    contentLayout()->setContentsMargins(12, 10, 10, 10);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    contentLayout()->addLayout(row);

    _icon = new kit::IconView(QStringLiteral("task_alt"), 22, kit::ColorRole::Primary, this);
    _icon->setObjectName(QStringLiteral("team-task-icon"));
    row->addWidget(_icon, 0, Qt::AlignTop);

    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    _title = new kit::Label(QString(), this);
    _title->setObjectName(QStringLiteral("team-task-title"));
    kit::setTextRole(_title, kit::TextRole::BodyLarge, 700);
    kit::setTextColor(_title, kit::ColorRole::OnSurface);
    _title->setWordWrap(true);
    text->addWidget(_title);
    _subtitle = new kit::Label(QString(), kit::TextRole::BodySmall, kit::ColorRole::OnSurfaceVariant, this);
    _subtitle->setObjectName(QStringLiteral("team-task-subtitle"));
    _subtitle->setWordWrap(true);
    text->addWidget(_subtitle);
    _description = new kit::Label(QString(), kit::TextRole::BodyMedium, kit::ColorRole::OnSurface, this);
    _description->setObjectName(QStringLiteral("team-task-description"));
    _description->setWordWrap(true);
    text->addWidget(_description);
    _blocked = new kit::Label(QString(), this);
    _blocked->setObjectName(QStringLiteral("team-task-blocked-reason"));
    kit::setTextRole(_blocked, kit::TextRole::BodyMedium, 700);
    kit::setTextColor(_blocked, QColor::fromRgba(brand::kAlertRed));
    _blocked->setWordWrap(true);
    text->addWidget(_blocked);
    row->addLayout(text, 1);

    _state = new kit::Chip(QString(), kit::Chip::Kind::Assist, this);
    _state->setObjectName(QStringLiteral("team-task-state"));
    _state->setToolTip(QStringLiteral("Статус задания"));
    _state->setIconName(QStringLiteral("arrow_drop_down"));
    row->addWidget(_state, 0, Qt::AlignTop);
    connect(_state, &QAbstractButton::clicked, this, [this] { emit menuRequested(_item, _state); });
    _stateText = new kit::Label(QString(), kit::TextRole::LabelMedium, kit::ColorRole::OnSurfaceVariant, this);
    _stateText->setObjectName(QStringLiteral("team-task-state-text"));
    row->addWidget(_stateText, 0, Qt::AlignTop);

    setItem(item);
}

void TaskRow::setItem(const Json& item) {
    _item = item;
    const QString status = json::text(item, "status");
    const bool blocked = status == QLatin1String("blocked");
    _icon->setName(blocked ? QStringLiteral("warning") : QStringLiteral("task_alt"));
    if (blocked) {
        _icon->setColor(QColor::fromRgba(brand::kAlertRed));
    } else {
        _icon->setColor(QColor());
        _icon->setRole(kit::ColorRole::Primary);
    }
    _title->setText(json::displayText(item, "title"));
    setAccessibleName(_title->text());
    _subtitle->setText(taskSubtitle(item));
    const QString description = json::displayText(item, "description").trimmed();
    _description->setText(json::displayText(item, "description"));
    _description->setVisible(!description.isEmpty());
    const QString reason = json::displayText(item, "blocked_reason").trimmed();
    _blocked->setText(json::displayText(item, "blocked_reason"));
    _blocked->setVisible(!reason.isEmpty());
    const QString label = common::teamTaskStatusLabel(status);
    const bool canUpdate = json::isTrue(item, "view_can_update");
    _state->setText(label);
    _state->setVisible(canUpdate);
    _stateText->setText(label);
    _stateText->setVisible(!canUpdate);
}

QString TaskRow::iconName() const { return _icon->name(); }
QString TaskRow::title() const { return _title->text(); }
QString TaskRow::subtitle() const { return _subtitle->text(); }
QString TaskRow::description() const { return _description->isVisibleTo(this) ? _description->text() : QString(); }
QString TaskRow::blockedReason() const { return _blocked->isVisibleTo(this) ? _blocked->text() : QString(); }
kit::Chip* TaskRow::stateButton() const { return _state->isVisibleTo(this) ? _state : nullptr; }
QLabel* TaskRow::stateLabel() const { return _stateText->isVisibleTo(this) ? _stateText : nullptr; }

}  // namespace torvan::groups
