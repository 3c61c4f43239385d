/*
 * Builds two dialogs and runs each as a coroutine until it finishes. Both take the same path: the
 * fields are laid out, a DialogForm is tied to the submit button, and the onSubmit() callback
 * gathers the inputs into a JSON body and returns a callable that makes the controller request.
 * The success callback turns the answer into the text to announce and puts the issued link or code
 * on the clipboard. Both dialogs get their role choice from roleField().
 */
#include "screens/groups/access_dialogs.h"

#include "core/app_controller.h"
#include "screens/groups/team_values.h"
#include "widgets/common/choice_field.h"
#include "widgets/common/dialog_form.h"
#include "widgets/kit/alert_dialog.h"
#include "widgets/kit/label.h"
#include "widgets/kit/text_field.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSlider>
#include <QVBoxLayout>

namespace torvan::groups {
namespace {

const QString kWelder = QStringLiteral("welder");

// Presets the role to kWelder with its label from the catalog, so the user can submit without
// opening the choice.
common::ChoiceField* roleField(AppController& controller, QWidget* parent) {
    const Json& catalog = controller.workgroupRoleCatalog();
    auto* role = new common::ChoiceField(QStringLiteral("Роль"), teamRoleItems(catalog), kWelder, parent);
    role->setCode(kWelder, teamRoleLabel(catalog, kWelder));
    return role;
}

// What an invitation's success says; its link goes to the clipboard.
QString invited(const Json& answer) {
    // The link is optional: without one the clipboard keeps its content and the text says only
    // that the invitation was sent.
    const std::optional<QString> link = teamInviteLink(answer);
    if (!link) return QStringLiteral("Приглашение отправлено");
    QGuiApplication::clipboard()->setText(*link);
    return QStringLiteral("Ссылка приглашения скопирована");
}

// What a new code's success says; the code goes to the clipboard.
QString codeCreated(const Json& answer) {
    // The code sits in a nested record: {"join_code": {"code": "AB12"}} copies AB12 and announces
    // "Код AB12 скопирован".
    const QString code = json::displayText(json::at(answer, "join_code"), "code");
    QGuiApplication::clipboard()->setText(code);
    return QStringLiteral("Код ") + code + QStringLiteral(" скопирован");
}

}  // namespace

// group is taken by value, so the coroutine has its own copy across the co_await. controller is
// held by reference, also by the request callable, and must outlive both.
QCoro::Task<> showInviteMemberDialog(AppController& controller, QWidget* messages, Json group) {
    auto* dialog = new kit::AlertDialog(QStringLiteral("Пригласить участника"), messages);
    dialog->setObjectName(QStringLiteral("team-invite-dialog"));
    auto* email = common::makeField(QStringLiteral("Email"), QStringLiteral("team-invite-email"), dialog);
    if (email->lineEdit()) email->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    common::ChoiceField* role = roleField(controller, dialog);
    role->setObjectName(QStringLiteral("team-invite-role"));
    auto* position =
        common::makeField(QStringLiteral("Должность на объекте"), QStringLiteral("team-invite-position"), dialog);
    dialog->contentLayout()->addWidget(email);
    dialog->contentLayout()->addWidget(role);
    dialog->contentLayout()->addWidget(position);
    dialog->addCancelButton(QStringLiteral("Отмена"));
    kit::Button* submit = dialog->addButton(QStringLiteral("Пригласить"));
    submit->setObjectName(QStringLiteral("team-invite-submit"));
    const qint64 groupId = json::integer(group, "id");
    auto* form = new common::DialogForm(dialog, submit);
    form->setSuccess(invited);
    // The outer lambda reads the fields at submit; the inner one owns the finished body and the
    // id, so the request no longer depends on the widgets.
    form->onSubmit([&controller, groupId, email, role, position] {
        Json body = Json::object();
        body["email"] = json::toStd(email->text().trimmed());
        body["role"] = json::toStd(role->code());
        body["position_name"] = json::toStd(position->text().trimmed());
        return [&controller, groupId, body] { return controller.inviteWorkgroupMember(groupId, body); };
    });
    email->setFocus();
    auto running = dialog->run();
    co_await std::move(running);
}

QCoro::Task<> showCreateJoinCodeDialog(AppController& controller, QWidget* messages, Json group) {
    auto* dialog = new kit::AlertDialog(QStringLiteral("Временный код"), messages);
    dialog->setObjectName(QStringLiteral("team-code-dialog"));
    common::ChoiceField* role = roleField(controller, dialog);
    role->setObjectName(QStringLiteral("team-code-role"));
    dialog->contentLayout()->addWidget(role);
    auto* uses = new kit::Label(QString(), kit::TextRole::BodyMedium, kit::ColorRole::OnSurface, dialog);
    uses->setObjectName(QStringLiteral("team-code-uses"));
    dialog->contentLayout()->addWidget(uses);
    auto* slider = new QSlider(Qt::Horizontal, dialog);
    slider->setObjectName(QStringLiteral("team-code-slider"));
    slider->setAccessibleName(QStringLiteral("Число активаций"));
    // Setting the range moves the slider from its initial 0 to 1. The connection is made further
    // down, so this step does not reach the label.
    slider->setRange(kJoinCodeMinUses, kJoinCodeMaxUses);
    slider->setSingleStep(1);
    slider->setPageStep(1);
    slider->setTickPosition(QSlider::NoTicks);
    const auto showUses = [uses](int value) { uses->setText(QStringLiteral("Число активаций: ") + QString::number(value)); };
    // With the label as context object the connection ends when the label is destroyed, so
    // showUses does not run on a dead pointer.
    QObject::connect(slider, &QSlider::valueChanged, uses, showUses);
    slider->setValue(kJoinCodePresetUses);
    // setValue() signals only a change of value. The direct call fills the label in any case: with
    // a preset of 1 the slider would already stand there and the text would stay blank.
    showUses(kJoinCodePresetUses);
    dialog->contentLayout()->addWidget(slider);
    auto* note = new kit::Label(QStringLiteral("Код действует 72 часа и может быть отозван."), kit::TextRole::BodySmall,
                                kit::ColorRole::OnSurfaceVariant, dialog);
    note->setObjectName(QStringLiteral("team-code-note"));
    note->setWordWrap(true);
    dialog->contentLayout()->addWidget(note);
    dialog->addCancelButton(QStringLiteral("Отмена"));
    kit::Button* submit = dialog->addButton(QStringLiteral("Создать"));
    submit->setObjectName(QStringLiteral("team-code-submit"));
    const qint64 groupId = json::integer(group, "id");
    auto* form = new common::DialogForm(dialog, submit);
    form->setSuccess(codeCreated);
    form->onSubmit([&controller, groupId, role, slider] {
        Json body = Json::object();
        body["role"] = json::toStd(role->code());
        // Holds the request to the same limits as the slider: 10 goes out as 10, and nothing below
        // 1 or above 50 can be sent.
        body["max_uses"] = std::clamp(slider->value(), kJoinCodeMinUses, kJoinCodeMaxUses);
        body["expires_in_hours"] = kJoinCodeHours;
        return [&controller, groupId, body] { return controller.createWorkgroupJoinCode(groupId, body); };
    });
    auto running = dialog->run();
    co_await std::move(running);
}

}  // namespace torvan::groups
