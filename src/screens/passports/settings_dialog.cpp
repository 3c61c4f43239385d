/*
 * Builds the dialog that edits a project's stage, visibility and two policies, and runs the
 * confirmed replacement of its public link. showProjectSettings works on its own copy of the
 * project, fills four choice fields from it and hands dialogForm a function that turns the choices
 * into a request; the fields are read when that function runs, not when the dialog opens.
 * rotatePublicLink asks first and sends its request through the scope only after a yes.
 */
#include "screens/passports/settings_dialog.h"

#include "core/app_controller.h"
#include "core/async.h"
#include "screens/passports/passport_controls.h"
#include "screens/passports/passport_labels.h"
#include "screens/passports/passport_scope.h"
#include "screens/passports/passport_values.h"
#include "widgets/common/choice_field.h"
#include "widgets/common/dialog_form.h"
#include "widgets/kit/alert_dialog.h"
#include "widgets/kit/label.h"

#include <QPointer>
#include <QVBoxLayout>

namespace torvan::passports {

namespace {

// Awaits the controller's call and drops any result, so the scope is given a plain task without a
// value. The controller is held by reference and must outlive the request.
QCoro::Task<> rotate(AppController& controller, qint64 projectId) {
    co_await controller.rotateWeldingProjectLink(projectId);
}

// "" becomes "advisory" and "required" stays "required", so a policy field is never given an empty
// code to start with.
QString orAdvisory(const QString& policy) { return policy.isEmpty() ? QStringLiteral("advisory") : policy; }

}  // namespace

// The project is taken by value because a coroutine keeps such parameters in its own frame: the
// controller's list may change while the dialog is open.
QCoro::Task<> showProjectSettings(PassportScope& scope, Json project) {
    const QString status = json::displayText(json::at(project, "status"));
    // Judged once from the stored status: picking another stage in the open dialog neither locks
    // nor unlocks the policy fields.
    const bool draft = status == u"draft";
    auto* dialog = new kit::AlertDialog(QStringLiteral("Статус и доступ"), scope.page());
    dialog->setObjectName(QStringLiteral("passport-settings-dialog"));
    dialog->setMinimumWidth(400);

    QList<common::Choice> stages;
    // The stages on offer depend on the project's present status, which is also passed to the
    // field as its initial code.
    for (const QString& stage : statusTransitions(status)) stages.append({stage, projectStatusLabel(stage)});
    auto* stage = new common::ChoiceField(QStringLiteral("Этап"), stages, status, dialog);
    stage->setObjectName(QStringLiteral("passport-settings-stage"));
    auto* visibility = new common::ChoiceField(QStringLiteral("Видимость"), visibilityChoices(),
                                               json::displayText(json::at(project, "visibility")), dialog);
    visibility->setObjectName(QStringLiteral("passport-settings-visibility"));
    auto* readiness = new common::ChoiceField(QStringLiteral("Готовность до сварки"), readinessPolicyChoices(),
                                              orAdvisory(json::displayText(json::at(project, "readiness_policy"))), dialog);
    readiness->setObjectName(QStringLiteral("passport-settings-readiness"));
    auto* evidence = new common::ChoiceField(QStringLiteral("Доказательный контур"), evidencePolicyChoices(),
                                             orAdvisory(json::displayText(json::at(project, "evidence_policy"))), dialog);
    evidence->setObjectName(QStringLiteral("passport-settings-evidence"));
    // The policies are fixed once the project has left its draft.
    readiness->setEnabled(draft);
    evidence->setEnabled(draft);
    auto* note = new kit::Label(QString(), kit::TextRole::BodySmall, kit::ColorRole::OnSurfaceVariant, dialog);
    note->setObjectName(QStringLiteral("passport-settings-note"));
    note->setWordWrap(true);
    // The casts give the braced list a single element type; a mix of ChoiceField and Label
    // pointers could not be deduced. The order here is the order on screen.
    for (QWidget* field : {static_cast<QWidget*>(stage), static_cast<QWidget*>(visibility),
                           static_cast<QWidget*>(readiness), static_cast<QWidget*>(evidence),
                           static_cast<QWidget*>(note)}) {
        dialog->contentLayout()->addWidget(field);
    }
    // The text follows the readiness policy and the visibility follows the stage. "completed" with
    // "required" shows the longer text, "completed" with another policy the shorter one; for other
    // stages the note is hidden, but its text is still kept current.
    const auto showNote = [stage, readiness, note] {
        note->setText(readiness->code() == u"required"
                          ? QStringLiteral("Для выпуска все соединения должны быть приняты, иметь журнал и "
                                           "подтвержденную готовность.")
                          : QStringLiteral("Завершение возможно только после приёмки всех соединений."));
        note->setVisible(stage->code() == u"completed");
    };
    // Called once by hand, as the connections below react only to a later choice.
    showNote();
    QObject::connect(stage, &common::ChoiceField::chosen, dialog, showNote);
    QObject::connect(readiness, &common::ChoiceField::chosen, dialog, showNote);

    dialog->addCancelButton(QStringLiteral("Отмена"));
    kit::Button* submit = dialog->addButton(QStringLiteral("Сохранить"));
    submit->setObjectName(QStringLiteral("passport-settings-submit"));
    const qint64 projectId = json::intValue(json::at(project, "id"), 0);
    dialogForm(scope, dialog, submit, QStringLiteral("Паспорт обновлён"))
        ->onSubmit([&controller = scope.controller(), projectId, stage, visibility, readiness, evidence] {
            // A snapshot of the choices at the moment of submitting. The returned closure owns its
            // copy of the body, so later changes in the fields do not reach it. Both policies are
            // sent even when their fields are disabled.
            Json body = Json::object();
            body["status"] = json::toStd(stage->code());
            body["visibility"] = json::toStd(visibility->code());
            body["readiness_policy"] = json::toStd(readiness->code());
            body["evidence_policy"] = json::toStd(evidence->code());
            return [&controller, projectId, body] { return controller.updateWeldingProject(projectId, body); };
        });
    auto running = dialog->run();
    co_await std::move(running);
}

QCoro::Task<> rotatePublicLink(PassportScope& scope, qint64 projectId) {
    // The question can stay open for long, and the scope may be destroyed meanwhile. The pointer
    // then turns null, where the reference would dangle, so only guard is used after the first
    // co_await.
    QPointer<PassportScope> guard(&scope);
    auto asking = kit::AlertDialog::confirm(
        scope.page(), QStringLiteral("Обновить ссылку?"),
        QStringLiteral("Старая публичная ссылка перестанет открываться. История проекта сохранится."),
        QStringLiteral("Обновить"), QColor());
    // A refusal and a vanished scope both end here, before a request is made.
    if (!co_await std::move(asking) || !guard) co_return;
    AppController& controller = guard->controller();
    auto rotating = guard->run([&controller, projectId] { return rotate(controller, projectId); },
                               QStringLiteral("Публичная ссылка обновлена"));
    co_await std::move(rotating);
}

}  // namespace torvan::passports
