/*
 * Runs two dialogs as coroutines, one that creates a group task and one that blocks a task with a
 * reason. Each builds its fields, hands them to a DialogForm that holds the submit rule and the
 * request, then waits for the dialog to finish. On submit the field values are first copied into a
 * second function, and that function calls the controller. The optional due time comes from a
 * clickable row that opens a day picker and then a time picker, both based on a clock that can be
 * replaced.
 */
#include "screens/groups/task_dialogs.h"

#include "core/app_controller.h"
#include "core/async.h"
#include "screens/groups/team_values.h"
#include "widgets/common/choice_field.h"
#include "widgets/common/dialog_form.h"
#include "widgets/kit/alert_dialog.h"
#include "widgets/kit/card.h"
#include "widgets/kit/date_picker.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/label.h"
#include "widgets/kit/text_field.h"
#include "widgets/kit/time_picker.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace torvan::groups {
namespace {

std::function<QDateTime()>& clockFunction() {
    // A local static is created on first use and returned by reference, so setTeamTaskClock() and
    // now() work on the same function object.
    static std::function<QDateTime()> clock;
    return clock;
}

// The clock is asked anew on each call, so a replacement takes effect at once, even for a row
// already built.
QDateTime now() { return clockFunction() ? clockFunction()() : QDateTime::currentDateTime(); }

// The due row: a calendar icon, "Срок выполнения", the chosen time or "Не
// задан", and an arrow, or a cross that clears the choice.
class DueRow : public kit::Card {
public:
    explicit DueRow(QWidget* parent) : kit::Card(kit::Card::Variant::Outlined, parent) {
        setObjectName(QStringLiteral("team-task-due"));
        setClickable(true);
        contentLayout()->setContentsMargins(12, 8, 8, 8);
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        row->addWidget(new kit::IconView(QStringLiteral("calendar_today"), 22, kit::ColorRole::OnSurfaceVariant, this),
                       0, Qt::AlignVCenter);
        auto* text = new QVBoxLayout;
        text->setSpacing(0);
        text->addWidget(
            new kit::Label(QStringLiteral("Срок выполнения"), kit::TextRole::BodyLarge, kit::ColorRole::OnSurface, this));
        _value = new kit::Label(QString(), kit::TextRole::BodyMedium, kit::ColorRole::OnSurfaceVariant, this);
        _value->setObjectName(QStringLiteral("team-task-due-value"));
        text->addWidget(_value);
        row->addLayout(text, 1);
        _arrow = new kit::IconView(QStringLiteral("chevron_right"), 22, kit::ColorRole::OnSurfaceVariant, this);
        row->addWidget(_arrow, 0, Qt::AlignVCenter);
        _clear = new kit::IconButton(QStringLiteral("close"), QStringLiteral("Убрать срок"),
                                     kit::IconButton::Variant::Standard, this);
        _clear->setObjectName(QStringLiteral("team-task-due-clear"));
        row->addWidget(_clear, 0, Qt::AlignVCenter);
        contentLayout()->addLayout(row);
        connect(_clear, &QAbstractButton::clicked, this, [this] { setDue(std::nullopt); });
        connect(this, &kit::Card::clicked, this, [this] { async::spawn(this, pick()); });
        // Puts the row in its empty state: "Не задан" with the arrow shown and the cross hidden.
        setDue(std::nullopt);
    }

    const std::optional<QDateTime>& due() const { return _due; }

private:
    // The due time changes only here, which keeps the value, its text and the choice between arrow
    // and cross in step.
    void setDue(std::optional<QDateTime> due) {
        _due = std::move(due);
        _value->setText(_due ? teamDueText(*_due) : QStringLiteral("Не задан"));
        _arrow->setVisible(!_due);
        _clear->setVisible(bool(_due));
    }

    // Asks for a day, then a time, and stores them together at the end. Leaving either picker
    // without a choice keeps the earlier due time, so a day is never stored alone.
    QCoro::Task<> pick() {
        // The row can be destroyed while a picker is open. The guard is checked after each wait,
        // before a member is touched.
        QPointer<DueRow> self(this);
        const QDate today = now().date();
        // Opens on the day already chosen, or today, and allows today up to 730 days ahead.
        auto pickingDay = kit::DatePicker::pick(this, _due ? _due->date() : today, today, today.addDays(kDueDaysAhead));
        const std::optional<QDate> day = co_await std::move(pickingDay);
        if (!self || !day) co_return;
        // A row that has a due time offers it again; otherwise the picker starts an hour ahead, so
        // at 14:20 it shows 15:20.
        const QTime start = _due ? _due->time() : now().addSecs(3600).time();
        auto pickingTime = kit::TimePicker::pick(this, start);
        const std::optional<QTime> time = co_await std::move(pickingTime);
        if (!self || !time) co_return;
        // Seconds are set to zero, so a due time falls on a whole minute of local time.
        self->setDue(QDateTime(*day, QTime(time->hour(), time->minute(), 0)));
    }

    std::optional<QDateTime> _due;
    kit::Label* _value;
    kit::IconView* _arrow;
    kit::IconButton* _clear;
};

}  // namespace

void setTeamTaskClock(std::function<QDateTime()> clock) { clockFunction() = std::move(clock); }

JsonList teamAssignees(const JsonList& members) {
    JsonList assignees;
    for (const Json& member : members) {
        // Only the exact role "viewer" is left out: owner, viewer, editor gives owner, editor.
        if (json::text(member, "role") != QLatin1String("viewer")) assignees.push_back(member);
    }
    return assignees;
}

// The group is taken by value so that the coroutine keeps its own copy while the dialog is open.
// The controller is held by reference and must outlive the dialog.
QCoro::Task<> showCreateTeamTaskDialog(AppController& controller, QWidget* parent, Json group) {
    const JsonList assignees = teamAssignees(json::mapList(json::at(group, "members")));
    // Also protects people.first() below, which needs a non-empty list.
    if (assignees.empty()) co_return;
    auto* dialog = new kit::AlertDialog(QStringLiteral("Новое задание"), parent);
    dialog->setObjectName(QStringLiteral("team-task-dialog"));
    QList<common::Choice> people;
    for (const Json& member : assignees) {
        // The user id travels as the choice's code in decimal text and is turned back into a
        // number on submit: 42 becomes "42", then 42 again.
        people.append({QString::number(json::integer(member, "user_id")), json::displayText(member, "display_name")});
    }
    // The first assignee is preselected, so the field starts with a valid person.
    auto* assignee = new common::ChoiceField(QStringLiteral("Исполнитель"), people, people.first().code, dialog);
    assignee->setObjectName(QStringLiteral("team-task-assignee"));
    auto* title = common::makeField(QStringLiteral("Задание"), QStringLiteral("team-task-title-field"), dialog);
    auto* description =
        common::makeField(QStringLiteral("Описание"), QStringLiteral("team-task-description-field"), dialog);
    description->setMultiLine(3, 6);
    auto* priority = new common::ChoiceField(QStringLiteral("Приоритет"), teamPriorities(), QStringLiteral("normal"), dialog);
    priority->setObjectName(QStringLiteral("team-task-priority"));
    auto* due = new DueRow(dialog);
    for (QWidget* field : {static_cast<QWidget*>(assignee), static_cast<QWidget*>(title),
                           static_cast<QWidget*>(description), static_cast<QWidget*>(priority),
                           static_cast<QWidget*>(due)}) {
        dialog->contentLayout()->addWidget(field);
    }
    dialog->addCancelButton(QStringLiteral("Отмена"));
    kit::Button* submit = dialog->addButton(QStringLiteral("Назначить"));
    submit->setObjectName(QStringLiteral("team-task-submit"));
    const qint64 groupId = json::integer(group, "id");
    auto* form = new common::DialogForm(dialog, submit);
    // The title is the one field required here; description and due time may stay empty, and both
    // choices start with a value.
    form->require(title);
    // Works in two steps: this function reads the fields into a body, and the function it returns
    // makes the request from copies. The request therefore does not depend on the fields any more.
    form->onSubmit([&controller, groupId, assignee, title, description, priority, due] {
        Json body = Json::object();
        body["assigned_to"] = assignee->code().toLongLong();
        body["title"] = json::toStd(title->text().trimmed());
        body["description"] = json::toStd(description->text().trimmed());
        body["priority"] = json::toStd(priority->code());
        // With no due time the key is left out of the body altogether, not sent as an empty value.
        if (due->due()) body["due_at"] = json::toStd(teamDueAt(*due->due()));
        return [&controller, groupId, body] { return controller.createWorkgroupTask(groupId, body); };
    });
    title->setFocus();
    auto running = dialog->run();
    co_await std::move(running);
}

QCoro::Task<> showBlockTeamTaskDialog(AppController& controller, QWidget* parent, qint64 groupId, qint64 taskId) {
    auto* dialog = new kit::AlertDialog(QStringLiteral("Причина блокировки"), parent);
    dialog->setObjectName(QStringLiteral("team-blocked-dialog"));
    auto* reason = common::makeField(QStringLiteral("Что мешает выполнить задание"),
                                     QStringLiteral("team-blocked-reason"), dialog);
    reason->setMultiLine(3, 6);
    dialog->contentLayout()->addWidget(reason);
    dialog->addCancelButton(QStringLiteral("Отмена"));
    kit::Button* save = dialog->addButton(QStringLiteral("Сохранить"));
    save->setObjectName(QStringLiteral("team-blocked-save"));
    auto* form = new common::DialogForm(dialog, save);
    // Length is counted after trimming, so five spaces do not pass, nor does "  нет  " with its 3
    // characters, while "отпуск" with 6 does.
    form->require(reason, [](const QString& text) { return text.trimmed().size() >= kMinBlockedReason; });
    form->onSubmit([&controller, groupId, taskId, reason] {
        // Copied now, so the request below sends the reason as it was at submit without reading
        // the field again.
        const QString typed = reason->text().trimmed();
        return [&controller, groupId, taskId, typed] {
            return controller.updateWorkgroupTaskStatus(groupId, taskId, QStringLiteral("blocked"), typed);
        };
    });
    reason->setFocus();
    auto running = dialog->run();
    co_await std::move(running);
}

}  // namespace torvan::groups
