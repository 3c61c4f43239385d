/*
 * Each function builds a dialog with its fields and buttons, then calls makeForm for the form that
 * joins the submit button to the dialog. Rules and the submit callback are attached before the
 * dialog runs, and the function stays suspended until that run ends. The callback only reads the
 * fields and hands the Send it gets from `send` back to the form.
 */
#include "screens/engineering/workflow_dialogs.h"

#include "screens/engineering/workflow_values.h"
#include "widgets/common/choice_field.h"
#include "widgets/common/dialog_form.h"
#include "widgets/common/form.h"
#include "widgets/kit/alert_dialog.h"
#include "widgets/kit/text_field.h"

#include <QVBoxLayout>

namespace torvan::engineering {

namespace {

kit::TextField* textField(const QString& label, const QString& name, int minLines, int maxLines, int maxLength,
                          QWidget* parent) {
    auto* field = common::makeField(label, name, parent);
    if (maxLines > 1) field->setMultiLine(minLines, maxLines);
    field->setMaxLength(maxLength);
    return field;
}

kit::Button* addActions(kit::AlertDialog* dialog, const QString& submitText, const QString& submitName) {
    dialog->addCancelButton(QStringLiteral("Отмена"));
    kit::Button* submit = dialog->addButton(submitText);
    submit->setObjectName(submitName);
    return submit;
}

}  // namespace

// The callables and texts are taken by value because a coroutine keeps its parameters in its own
// frame: they stay valid across the co_await, where a reference to a caller's temporary would
// dangle. `parent` is a plain pointer and is used only before the suspension.
QCoro::Task<> showTextDialog(QWidget* parent, FormMaker makeForm, TextDialog texts,
                             std::function<Send(QString first, QString second)> send) {
    auto* dialog = new kit::AlertDialog(texts.title, parent);
    dialog->setObjectName(QStringLiteral("workflow-text-dialog"));
    // A second label switches the layout: the first field is then limited to 180 characters and
    // the second to 2000, while a single field gets the 2000 itself.
    const bool pair = !texts.secondLabel.isEmpty();
    kit::TextField* first = pair ? textField(texts.firstLabel, QStringLiteral("workflow-text-first"), 1, 2, 180, dialog)
                                 : textField(texts.firstLabel, QStringLiteral("workflow-text-first"), 3, 7, 2000, dialog);
    dialog->contentLayout()->addWidget(first);
    kit::TextField* second = nullptr;
    if (pair) {
        second = textField(texts.secondLabel, QStringLiteral("workflow-text-second"), 2, 6, 2000, dialog);
        dialog->contentLayout()->addWidget(second);
    }
    kit::Button* submit = addActions(dialog, QStringLiteral("Продолжить"), QStringLiteral("workflow-text-submit"));
    // The form needs the submit button, so the fields and actions come first.
    common::DialogForm* form = makeForm(dialog, submit, texts.success);
    // Only the first text can be required; the second may stay blank and is then sent as an empty
    // string.
    if (texts.required) form->require(first);
    // The fields are read at each submit, so a second try after a refusal sends the corrected
    // text. With one field `second` is null and the callback passes an empty string for it.
    form->onSubmit([send, first, second] {
        return send(first->text().trimmed(), second ? second->text().trimmed() : QString());
    });
    auto running = dialog->run();
    co_await std::move(running);
}

QCoro::Task<> showDisputeDialog(QWidget* parent, FormMaker makeForm,
                                std::function<Send(QString details, QString reason)> send) {
    auto* dialog = new kit::AlertDialog(QStringLiteral("Открыть спор"), parent);
    dialog->setObjectName(QStringLiteral("workflow-dispute-dialog"));
    const QList<common::Choice> reasons = disputeReasons();
    // The first entry is the preset, so disputeReasons() must not return an empty list: first()
    // needs at least one element.
    auto* reason = new common::ChoiceField(QStringLiteral("Причина"), reasons, reasons.first().code, dialog);
    reason->setObjectName(QStringLiteral("workflow-dispute-reason"));
    dialog->contentLayout()->addWidget(reason);
    kit::TextField* details =
        textField(QStringLiteral("Обстоятельства"), QStringLiteral("workflow-dispute-details"), 4, 8, 3000, dialog);
    dialog->contentLayout()->addWidget(details);
    kit::Button* submit =
        addActions(dialog, QStringLiteral("Передать в арбитраж"), QStringLiteral("workflow-dispute-submit"));
    common::DialogForm* form = makeForm(dialog, submit, QStringLiteral("Спор открыт"));
    form->addRules(details, {common::rules::minLength(
                                20, QStringLiteral("Опишите обстоятельства не менее чем в 20 символах."))});
    // The reason goes out as its code, not its label, and the details go out as the field returns
    // them, without the trimming that showTextDialog() does.
    form->onSubmit([send, details, reason] { return send(details->text(), reason->code()); });
    auto running = dialog->run();
    co_await std::move(running);
}

QCoro::Task<> showReviewDialog(QWidget* parent, FormMaker makeForm,
                               std::function<Send(QString body, qint64 rating)> send) {
    auto* dialog = new kit::AlertDialog(QStringLiteral("Подтверждённый отзыв"), parent);
    dialog->setObjectName(QStringLiteral("workflow-review-dialog"));
    const QList<common::Choice> ratings = reviewRatings();
    // The order of reviewRatings() decides the preset, so sorting that list differently changes
    // the rating a user sends without touching the field.
    auto* rating = new common::ChoiceField(QStringLiteral("Оценка"), ratings, ratings.first().code, dialog);
    rating->setObjectName(QStringLiteral("workflow-review-rating"));
    dialog->contentLayout()->addWidget(rating);
    kit::TextField* body =
        textField(QStringLiteral("Комментарий"), QStringLiteral("workflow-review-body"), 3, 7, 1000, dialog);
    dialog->contentLayout()->addWidget(body);
    kit::Button* submit = addActions(dialog, QStringLiteral("Опубликовать"), QStringLiteral("workflow-review-submit"));
    common::DialogForm* form = makeForm(dialog, submit, QStringLiteral("Отзыв опубликован"));
    form->require(body);
    // Choice codes are strings, so the code "5" becomes the number 5; a code that is not a number
    // would become 0.
    form->onSubmit([send, body, rating] { return send(body->text(), rating->code().toLongLong()); });
    auto running = dialog->run();
    co_await std::move(running);
}

}  // namespace torvan::engineering
