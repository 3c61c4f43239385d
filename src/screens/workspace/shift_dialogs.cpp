/*
 * Builds four dialogs on one pattern: fields are laid out and, except for a new task, filled from
 * the Json passed in, a submit handler is set on a DialogForm, one field gets the focus and the
 * coroutine waits on run(). On submit the handler copies the fields into a Json body and returns a
 * second function, which starts the controller call. That second function holds the body and the
 * ids by value and touches no widget. The controller is held by reference throughout, so it has to
 * outlive an open dialog.
 */
#include "screens/workspace/shift_dialogs.h"

#include "core/app_controller.h"
#include "core/async.h"
#include "screens/workspace/today_values.h"
#include "widgets/common/choice_field.h"
#include "widgets/common/dialog_form.h"
#include "widgets/kit/alert_dialog.h"
#include "widgets/kit/label.h"
#include "widgets/kit/text_field.h"

#include <QVBoxLayout>

namespace torvan::workspace {

namespace {

// Adds a labelled field at the end of the dialog's content, so the order of the calls is the order
// on screen. With minLines at 0 the field is left as makeField built it and maxLines is ignored;
// with 2 and 4, for example, it becomes a multi-line field with those bounds.
kit::TextField* addField(kit::AlertDialog* dialog, const QString& label, const QString& name, int maxLength,
                         int minLines = 0, int maxLines = 0, const QString& text = {}) {
    auto* field = common::makeField(label, name, dialog);
    if (minLines > 0) field->setMultiLine(minLines, maxLines);
    field->setMaxLength(maxLength);
    field->setText(text);
    dialog->contentLayout()->addWidget(field);
    return field;
}

// Text made only of spaces becomes an empty string here, so the server gets "" and not the blanks.
// The conversion to std::string is what the Json bodies need.
std::string trimmed(const kit::TextField* field) { return json::toStd(field->text().trimmed()); }

// The dialog's form: its request from the open dialog, the outcome on `report`.
common::DialogForm* formOf(kit::AlertDialog* dialog, kit::Button* submit, QWidget* report, const QString& success) {
    // An empty `success` means there is no success text to report; of the four dialogs only the
    // completion one passes a text.
    auto* form = new common::DialogForm(dialog, submit);
    form->setReport(report);
    form->setSuccess(success);
    return form;
}

}  // namespace

QCoro::Task<> showShiftTaskDialog(AppController& controller, QWidget* report, qint64 shiftId) {
    auto* dialog = new kit::AlertDialog(QStringLiteral("Личное задание"), report);
    dialog->setObjectName(QStringLiteral("shift-task-dialog"));
    dialog->setMinimumWidth(440);
    auto* title = addField(dialog, QStringLiteral("Задание"), QStringLiteral("shift-task-title-field"), 180);
    // The first entry of shiftTaskPriorities() is the preselected choice, so that list must not be
    // empty and its order matters.
    auto* priority = new common::ChoiceField(QStringLiteral("Приоритет"), shiftTaskPriorities(),
                                             shiftTaskPriorities().front().code, dialog);
    priority->setObjectName(QStringLiteral("shift-task-priority"));
    dialog->contentLayout()->addWidget(priority);
    auto* description =
        addField(dialog, QStringLiteral("Описание"), QStringLiteral("shift-task-description"), 2000, 2, 4);
    dialog->addCancelButton(QStringLiteral("Отмена"));
    kit::Button* submit = dialog->addButton(QStringLiteral("Добавить"));
    submit->setObjectName(QStringLiteral("shift-task-submit"));
    common::DialogForm* form = formOf(dialog, submit, report, QString());
    // Only the title carries a rule; an empty description is sent as it is.
    form->addRules(title, {common::rules::required(QStringLiteral("Укажите задание"))});
    // The field pointers are raw, so this outer function may run only while the dialog exists. The
    // inner one captures a copy of the body and can run after the fields have changed.
    form->onSubmit([&controller, shiftId, title, priority, description] {
        Json body = Json::object();
        body["title"] = trimmed(title);
        body["description"] = trimmed(description);
        body["priority"] = json::toStd(priority->code());
        return [&controller, shiftId, body] { return controller.createWelderShiftTask(shiftId, body); };
    });
    title->editor()->setFocus();
    auto running = dialog->run();
    // The result of run() is not looked at: the request belongs to the submit handler, so closing
    // by the cancel button needs no branch here.
    co_await std::move(running);
}

// The shift is taken by value, so the coroutine owns its copy and does not depend on the caller's
// dashboard data staying in place.
QCoro::Task<> showShiftParametersDialog(AppController& controller, QWidget* report, Json shift) {
    auto* dialog = new kit::AlertDialog(QStringLiteral("Параметры смены"), report);
    dialog->setObjectName(QStringLiteral("shift-parameters-dialog"));
    dialog->setMinimumWidth(440);
    auto* location = addField(dialog, QStringLiteral("Участок или объект"), QStringLiteral("shift-location"), 255, 0, 0,
                              json::displayText(shift, "location"));
    auto* objective = addField(dialog, QStringLiteral("Цель смены"), QStringLiteral("shift-objective"), 1000, 0, 0,
                               json::displayText(shift, "objective"));
    // The completion dialog edits the same handover_note with the same limit of 3000; a change of
    // the limit belongs in both places.
    auto* handover = addField(dialog, QStringLiteral("Передача следующей смене"), QStringLiteral("shift-handover"), 3000,
                              2, 5, json::displayText(shift, "handover_note"));
    dialog->addCancelButton(QStringLiteral("Отмена"));
    kit::Button* submit = dialog->addButton(QStringLiteral("Сохранить"));
    submit->setObjectName(QStringLiteral("shift-parameters-submit"));
    // The id is read out now so that the handler keeps just a number and not the whole shift.
    const qint64 shiftId = json::integer(shift, "id");
    formOf(dialog, submit, report, QString())->onSubmit([&controller, shiftId, location, objective, handover] {
        // All three values are sent whether or not they were edited. This is why the fields start
        // with the current texts: an untouched field writes back what was there (trimmed) instead
        // of an empty string.
        Json body = Json::object();
        body["location"] = trimmed(location);
        body["objective"] = trimmed(objective);
        body["handover_note"] = trimmed(handover);
        return [&controller, shiftId, body] { return controller.updateWelderShift(shiftId, body); };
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
    // Filled with the note already stored, because the submit below sends handover_note in any
    // case and would otherwise blank it.
    auto* handover = addField(dialog, QStringLiteral("Передача следующей смене"), QStringLiteral("shift-handover"), 3000,
                              2, 5, json::displayText(shift, "handover_note"));
    dialog->addCancelButton(QStringLiteral("Отмена"));
    kit::Button* submit = dialog->addButton(QStringLiteral("Завершить"));
    submit->setObjectName(QStringLiteral("shift-complete-submit"));
    const qint64 shiftId = json::integer(shift, "id");
    formOf(dialog, submit, report, QStringLiteral("Смена завершена"))->onSubmit([&controller, shiftId, summary, handover] {
        Json body = Json::object();
        // Completion is an ordinary shift update that also carries the status; the summary and the
        // handover travel in the same request, so they are not saved separately from it.
        body["status"] = "completed";
        body["summary_note"] = trimmed(summary);
        body["handover_note"] = trimmed(handover);
        return [&controller, shiftId, body] { return controller.updateWelderShift(shiftId, body); };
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
    // Two ids are needed for the request: the task's own comes from its Json, while the shift's is
    // passed in by the caller.
    const qint64 taskId = json::integer(task, "id");
    common::DialogForm* form = formOf(dialog, submit, report, QString());
    // The message names 5 characters literally, so it has to change together with
    // kBlockedReasonMinimum.
    form->addRules(reason, {common::rules::minLength(kBlockedReasonMinimum, QStringLiteral("Введите не менее 5 символов"))});
    form->onSubmit([&controller, shiftId, taskId, reason] {
        Json body = Json::object();
        // The status and its reason go in one body, so the task is not sent as blocked without the
        // text that explains it.
        body["status"] = "blocked";
        body["blocked_reason"] = trimmed(reason);
        return [&controller, shiftId, taskId, body] { return controller.updateWelderShiftTask(shiftId, taskId, body); };
    });
    reason->editor()->setFocus();
    auto running = dialog->run();
    co_await std::move(running);
}

}  // namespace torvan::workspace
