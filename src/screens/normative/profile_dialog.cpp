/*
 * Shows the form that saves the current object context as a named profile, optionally tied to a
 * welding project. On submit the name, project and context are captured, then createAndReload
 * creates the profile and fetches the list anew. The caller takes part through the callbacks in
 * ProfileSave: context supplies the data, reloaded receives the new list and created receives the
 * answer.
 */
#include "screens/normative/profile_dialog.h"

#include "core/app_controller.h"
#include "core/formatting.h"
#include "core/reload_error.h"
#include "screens/normative/normative_values.h"
#include "widgets/common/choice_field.h"
#include "widgets/common/dialog_form.h"
#include "widgets/common/form.h"
#include "widgets/kit/alert_dialog.h"
#include "widgets/kit/button.h"
#include "widgets/kit/text_field.h"

#include <QVBoxLayout>

#include <optional>

namespace torvan::normative {
namespace {

constexpr int kDialogWidth = 440;
constexpr int kMaxName = 180;
constexpr int kMinName = 3;

// Two requests in a fixed order: the list is loaded only after the creation has succeeded, so it
// can contain the new profile. save is taken by value so that its callbacks live through both
// waits.
QCoro::Task<Json> createAndReload(AppController& controller, ProfileSave save, Json context, QString name,
                                  std::optional<qint64> projectId) {
    auto creating = controller.createNormativeProfile(save.asOf, std::move(context), name, projectId);
    Json answer = co_await std::move(creating);
    try {
        auto loading = controller.loadNormativeProfiles();
        JsonList profiles = co_await std::move(loading);
        save.reloaded(std::move(profiles));
    } catch (const ApiException& failure) {
        // The profile already exists at this point. ReloadError carries the creation's answer
        // along with the failure, so this case can be told from a refused creation; an exception
        // of another type passes through unchanged.
        throw ReloadError(failure, answer);
    }
    co_return answer;
}

}  // namespace

QCoro::Task<> runProfileDialog(AppController& controller, QWidget* parent, ProfileSave save) {
    auto* dialog = new kit::AlertDialog(QStringLiteral("Нормативный профиль"), parent);
    dialog->setObjectName(QStringLiteral("normative-profile-dialog"));
    dialog->setFixedWidth(kDialogWidth);
    auto* name = common::makeField(QStringLiteral("Объект или проект"), QStringLiteral("normative-profile-name"), dialog);
    name->setMaxLength(kMaxName);
    name->setCounterVisible(true);
    dialog->contentLayout()->addWidget(name);
    // Stays null when the user has no welding projects, so the submit step has to test it before
    // use.
    common::ChoiceField* project = nullptr;
    if (!controller.weldingProjects().empty()) {
        // The empty code stands for a profile without a project and is selected at first.
        QList<common::Choice> choices{{QString(), QStringLiteral("Самостоятельный профиль")}};
        for (const Json& item : controller.weldingProjects()) {
            // A project without a readable id is left out, since its code could not be turned back
            // into a number on submit.
            if (const std::optional<qint64> id = json::optionalInteger(item, "id")) {
                choices.append({QString::number(*id), common::clipForDisplay(normativeText(item, "title"))});
            }
        }
        project = new common::ChoiceField(QStringLiteral("Паспорт сварочного проекта"), choices, QString(), dialog);
        project->setObjectName(QStringLiteral("normative-profile-project"));
        // An empty pick is accepted here, unlike in the pin dialog, because it is the way back to
        // a standalone profile.
        QObject::connect(project, &common::ChoiceField::chosen, project, [project](const QString& code) { project->setCode(code); });
        dialog->contentLayout()->addWidget(project);
    }
    dialog->addCancelButton(QStringLiteral("Отмена"));
    kit::Button* submit = dialog->addButton(QStringLiteral("Сохранить"));
    submit->setObjectName(QStringLiteral("normative-profile-submit"));
    auto* form = new common::DialogForm(dialog, submit);
    form->require(name);
    form->addRules(name, {common::rules::minLength(kMinName, QStringLiteral("Не короче трех символов"))});
    // Captures just the one callback by value, so the handler does not depend on the coroutine's
    // own copy of save.
    form->setSuccess([created = save.created](const Json& answer) {
        created(answer);
        return QStringLiteral("Нормативный профиль сохранен.");
    });
    // Name, project and context are read in the outer lambda, and the inner one works on copies.
    // An empty project code leaves projectId unset, while the code "42" becomes 42.
    form->onSubmit([&controller, save, name, project] {
        const QString typed = name->text().trimmed();
        std::optional<qint64> projectId;
        if (project && !project->code().isEmpty()) projectId = project->code().toLongLong();
        const Json context = save.context();
        return [&controller, save, context, typed, projectId] {
            return createAndReload(controller, save, context, typed, projectId);
        };
    });
    name->setFocus();
    auto running = dialog->run();
    co_await std::move(running);
}

}  // namespace torvan::normative
