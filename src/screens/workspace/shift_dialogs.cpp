#include "screens/workspace/shift_dialogs.h"

#include "core/app_controller.h"
#include "core/async.h"
#include "screens/workspace/option_select.h"
#include "screens/workspace/shift_change.h"
#include "screens/workspace/today_values.h"
#include "widgets/common/dialog_submit.h"
#include "widgets/common/form.h"
#include "widgets/kit/label.h"
#include "widgets/kit/text_field.h"

#include <QPointer>
#include <QVBoxLayout>

#include <functional>

namespace torvan::workspace {

namespace {

using Change = std::function<QCoro::Task<Json>()>;

QCoro::Task<Json> withoutResult(QCoro::Task<> change) {
    co_await std::move(change);
    co_return Json();
}

// Sends `change` through the dialog's runner; on success closes the dialog,
// then reports on `report`.
QCoro::Task<> changeThenClose(QPointer<kit::AlertDialog> dialog, common::ActionRunner* runner,
                              QPointer<QWidget> report, QString success, Change change) {
    auto running = runner->run([change] { return settleReload(change); });
    const std::optional<ChangeOutcome> outcome = co_await std::move(running);
    if (!outcome) co_return;
    if (dialog) dialog->accept();
    if (report) reportChange(report, success, *outcome);
}

kit::TextField* addField(kit::AlertDialog* dialog, const QString& label, const QString& name, int maxLength,
                         int minLines = 0, int maxLines = 0, const QString& text = {}) {
    auto* field = common::makeField(label, name, dialog);
    if (minLines > 0) field->setMultiLine(minLines, maxLines);
    field->setMaxLength(maxLength);
    field->setText(text);
    dialog->contentLayout()->addWidget(field);
    return field;
}

std::string trimmed(const kit::TextField* field) { return json::toStd(field->text().trimmed()); }

void submitOnClick(kit::AlertDialog* dialog, kit::Button* submit, QPointer<QWidget> report, const QString& success,
                   std::function<std::optional<Change>()> prepare) {
    common::ActionRunner* runner = common::submitRunner(dialog, submit);
    QObject::connect(submit, &QAbstractButton::clicked, dialog, [dialog, runner, report, success, prepare] {
        std::optional<Change> change = prepare();
        if (!change) return;
        async::spawn(dialog, changeThenClose(dialog, runner, report, success, std::move(*change)));
    });
}

}  // namespace

QCoro::Task<> showShiftTaskDialog(AppController& controller, QWidget* report, qint64 shiftId) {
    auto* dialog = new kit::AlertDialog(QStringLiteral("Личное задание"), report);
    dialog->setObjectName(QStringLiteral("shift-task-dialog"));
    dialog->setMinimumWidth(440);
    auto* title = addField(dialog, QStringLiteral("Задание"), QStringLiteral("shift-task-title-field"), 180);
    auto* priority = new OptionSelect(QStringLiteral("Приоритет"), shiftTaskPriorities(),
                                      QStringLiteral("shift-task-priority"), dialog);
    priority->setCode(shiftTaskPriorities().front().code);
    dialog->contentLayout()->addWidget(priority);
    auto* description =
        addField(dialog, QStringLiteral("Описание"), QStringLiteral("shift-task-description"), 2000, 2, 4);
    dialog->addCancelButton(QStringLiteral("Отмена"));
    kit::Button* submit = dialog->addButton(QStringLiteral("Добавить"));
    submit->setObjectName(QStringLiteral("shift-task-submit"));
    submitOnClick(dialog, submit, report, QString(), [&controller, shiftId, title, priority, description]() -> std::optional<Change> {
        common::Form form;
        form.add(title, {common::rules::required(QStringLiteral("Укажите задание"))});
        if (!form.validate()) return std::nullopt;
        Json body = Json::object();
        body["title"] = trimmed(title);
        body["description"] = trimmed(description);
        body["priority"] = json::toStd(priority->code());
        return Change([&controller, shiftId, body] { return withoutResult(controller.createWelderShiftTask(shiftId, body)); });
    });
    title->editor()->setFocus();
    auto running = dialog->run();
    co_await std::move(running);
}

QCoro::Task<> showShiftParametersDialog(AppController& controller, QWidget* report, Json shift) {
    auto* dialog = new kit::AlertDialog(QStringLiteral("Параметры смены"), report);
    dialog->setObjectName(QStringLiteral("shift-parameters-dialog"));
    dialog->setMinimumWidth(440);
    auto* location = addField(dialog, QStringLiteral("Участок или объект"), QStringLiteral("shift-location"), 255, 0, 0,
                              json::displayText(shift, "location"));
    auto* objective = addField(dialog, QStringLiteral("Цель смены"), QStringLiteral("shift-objective"), 1000, 0, 0,
                               json::displayText(shift, "objective"));
    auto* handover = addField(dialog, QStringLiteral("Передача следующей смене"), QStringLiteral("shift-handover"), 3000,
                              2, 5, json::displayText(shift, "handover_note"));
    dialog->addCancelButton(QStringLiteral("Отмена"));
    kit::Button* submit = dialog->addButton(QStringLiteral("Сохранить"));
    submit->setObjectName(QStringLiteral("shift-parameters-submit"));
    const qint64 shiftId = json::integer(shift, "id");
    submitOnClick(dialog, submit, report, QString(), [&controller, shiftId, location, objective, handover]() -> std::optional<Change> {
        Json body = Json::object();
        body["location"] = trimmed(location);
        body["objective"] = trimmed(objective);
        body["handover_note"] = trimmed(handover);
        return Change([&controller, shiftId, body] { return withoutResult(controller.updateWelderShift(shiftId, body)); });
    });
    location->editor()->setFocus();
    auto running = dialog->run();
    co_await std::move(running);
}

QCoro::Task<> showCompleteShiftDialog(AppController& controller, QWidget* report, Json shift) {
    auto* dialog = new kit::AlertDialog(QStringLiteral("Завершить смену"), report);
    dialog->setObjectName(QStringLiteral("shift-complete-dialog"));
    dialog->setMinimumWidth(440);
    auto* note = new kit::Label(QStringLiteral("Задания и итог смены будут защищены от изменений."),
                                kit::TextRole::BodyMedium, kit::ColorRole::OnSurfaceVariant, dialog);
    note->setWordWrap(true);
    dialog->contentLayout()->addWidget(note);
    auto* summary = addField(dialog, QStringLiteral("Итог смены"), QStringLiteral("shift-summary"), 3000, 2, 5,
                             json::displayText(shift, "summary_note"));
    auto* handover = addField(dialog, QStringLiteral("Передача следующей смене"), QStringLiteral("shift-handover"), 3000,
                              2, 5, json::displayText(shift, "handover_note"));
    dialog->addCancelButton(QStringLiteral("Отмена"));
    kit::Button* submit = dialog->addButton(QStringLiteral("Завершить"));
    submit->setObjectName(QStringLiteral("shift-complete-submit"));
    const qint64 shiftId = json::integer(shift, "id");
    submitOnClick(dialog, submit, report, QStringLiteral("Смена завершена"),
                  [&controller, shiftId, summary, handover]() -> std::optional<Change> {
                      Json body = Json::object();
                      body["status"] = "completed";
                      body["summary_note"] = trimmed(summary);
                      body["handover_note"] = trimmed(handover);
                      return Change([&controller, shiftId, body] {
                          return withoutResult(controller.updateWelderShift(shiftId, body));
                      });
                  });
    summary->editor()->setFocus();
    auto running = dialog->run();
    co_await std::move(running);
}

QCoro::Task<> showBlockTaskDialog(AppController& controller, QWidget* report, qint64 shiftId, Json task) {
    auto* dialog = new kit::AlertDialog(QStringLiteral("Причина блокировки"), report);
    dialog->setObjectName(QStringLiteral("shift-block-dialog"));
    dialog->setMinimumWidth(440);
    auto* reason = addField(dialog, QStringLiteral("Что мешает продолжить работу"), QStringLiteral("shift-block-reason"),
                            1000, 2, 5, json::displayText(task, "blocked_reason"));
    dialog->addCancelButton(QStringLiteral("Отмена"));
    kit::Button* submit = dialog->addButton(QStringLiteral("Сохранить"));
    submit->setObjectName(QStringLiteral("shift-block-submit"));
    const qint64 taskId = json::integer(task, "id");
    submitOnClick(dialog, submit, report, QString(), [&controller, shiftId, taskId, reason]() -> std::optional<Change> {
        common::Form form;
        form.add(reason, {common::rules::minLength(kBlockedReasonMinimum, QStringLiteral("Введите не менее 5 символов"))});
        if (!form.validate()) return std::nullopt;
        Json body = Json::object();
        body["status"] = "blocked";
        body["blocked_reason"] = trimmed(reason);
        return Change([&controller, shiftId, taskId, body] {
            return withoutResult(controller.updateWelderShiftTask(shiftId, taskId, body));
        });
    });
    reason->editor()->setFocus();
    auto running = dialog->run();
    co_await std::move(running);
}

}  // namespace torvan::workspace
