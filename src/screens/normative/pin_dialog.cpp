/*
 * Shows a modal form that adds one document to a chosen profile with a preliminary decision. The
 * two selects hold the current choice, DialogForm takes it when the form is submitted, and the
 * controller sends it. The coroutine owns copies of the id and the profiles, but it holds the
 * controller by reference, so the controller must outlive the dialog.
 */
#include "screens/normative/pin_dialog.h"

#include "core/app_controller.h"
#include "core/formatting.h"
#include "screens/normative/document_values.h"
#include "screens/normative/normative_values.h"
#include "widgets/common/choice_field.h"
#include "widgets/common/dialog_form.h"
#include "widgets/kit/alert_dialog.h"
#include "widgets/kit/button.h"

#include <QVBoxLayout>

namespace torvan::normative {
namespace {

constexpr int kDialogWidth = 440;

// A select whose pick becomes its value; an empty pick keeps the one before.
common::ChoiceField* makeSelect(const QString& caption, const QList<common::Choice>& choices, const QString& code,
                                const QString& name, QWidget* parent) {
    auto* field = new common::ChoiceField(caption, choices, code, parent);
    field->setObjectName(name);
    // The handler writes the pick back into the field, whose code() the submit step reads. The
    // field is also the connection's context object, so the connection ends with it.
    QObject::connect(field, &common::ChoiceField::chosen, field, [field](const QString& picked) {
        if (!picked.isEmpty()) field->setCode(picked);
    });
    return field;
}

}  // namespace

QCoro::Task<> runPinDialog(AppController& controller, QWidget* parent, QString documentId, JsonList profiles) {
    auto* dialog = new kit::AlertDialog(QStringLiteral("Добавить в нормативное досье"), parent);
    dialog->setObjectName(QStringLiteral("normative-pin-dialog"));
    dialog->setFixedWidth(kDialogWidth);
    QList<common::Choice> choices;
    for (const Json& profile : profiles) {
        choices.append({normativeText(profile, "public_id"), common::clipForDisplay(normativeText(profile, "name"))});
    }
    // value(0) gives a default choice for an empty list, where an index would be out of range.
    auto* profile = makeSelect(QStringLiteral("Профиль проекта"), choices, choices.value(0).code,
                               QStringLiteral("normative-pin-profile"), dialog);
    dialog->contentLayout()->addWidget(profile);
    auto* decision = makeSelect(QStringLiteral("Предварительное решение"), decisionChoices(),
                                QStringLiteral("review_required"), QStringLiteral("normative-pin-decision"), dialog);
    dialog->contentLayout()->addWidget(decision);
    dialog->addCancelButton(QStringLiteral("Отмена"));
    kit::Button* submit = dialog->addButton(QStringLiteral("Добавить"));
    submit->setObjectName(QStringLiteral("normative-pin-submit"));
    auto* form = new common::DialogForm(dialog, submit);
    form->setSuccess(QStringLiteral("Документ добавлен в досье."));
    // Works in two stages: the outer lambda reads the widgets, the inner one carries only the
    // copied values. The request built from it does not depend on later changes to the selects.
    form->onSubmit([&controller, documentId, profile, decision] {
        const QString profileKey = profile->code();
        const QString chosen = decision->code();
        return [&controller, documentId, profileKey, chosen] {
            return controller.saveNormativeProfileDocument(chosen, documentId, profileKey);
        };
    });
    auto running = dialog->run();
    co_await std::move(running);
}

}  // namespace torvan::normative
