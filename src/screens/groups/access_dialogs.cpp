#include "screens/groups/access_dialogs.h"

#include "core/app_controller.h"
#include "screens/groups/dialog_fields.h"
#include "widgets/common/app_message.h"
#include "widgets/common/form.h"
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

ChoiceField* roleField(AppController& controller, QWidget* parent) {
    const Json& catalog = controller.workgroupRoleCatalog();
    return new ChoiceField(QStringLiteral("Роль"), _teamRoleItems(catalog), kWelder, _teamRoleLabel(catalog, kWelder),
                           parent);
}

QCoro::Task<> invite(QPointer<kit::AlertDialog> dialog, common::ActionRunner* runner, AppController& controller,
                     qint64 groupId, Json body, QPointer<QWidget> messages) {
    auto running = runner->run([&controller, groupId, body] { return controller.inviteWorkgroupMember(groupId, body); });
    const std::optional<Json> answer = co_await std::move(running);
    if (!answer) co_return;
    const std::optional<QString> link = teamInviteLink(*answer);
    if (link) QGuiApplication::clipboard()->setText(*link);
    if (dialog) dialog->accept();
    if (messages) {
        common::showAppMessage(messages, link ? QStringLiteral("Ссылка приглашения скопирована")
                                              : QStringLiteral("Приглашение отправлено"));
    }
}

QCoro::Task<> createCode(QPointer<kit::AlertDialog> dialog, common::ActionRunner* runner, AppController& controller,
                         qint64 groupId, Json body, QPointer<QWidget> messages) {
    auto running = runner->run([&controller, groupId, body] { return controller.createWorkgroupJoinCode(groupId, body); });
    const std::optional<Json> answer = co_await std::move(running);
    if (!answer) co_return;
    const QString code = json::displayText(json::at(*answer, "join_code"), "code");
    QGuiApplication::clipboard()->setText(code);
    if (dialog) dialog->accept();
    if (messages) common::showAppMessage(messages, QStringLiteral("Код ") + code + QStringLiteral(" скопирован"));
}

}  // namespace

QCoro::Task<> showInviteMemberDialog(AppController& controller, QWidget* messages, Json group) {
    auto* dialog = new kit::AlertDialog(QStringLiteral("Пригласить участника"), messages);
    dialog->setObjectName(QStringLiteral("team-invite-dialog"));
    auto* email = common::makeField(QStringLiteral("Email"), QStringLiteral("team-invite-email"), dialog);
    if (email->lineEdit()) email->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    ChoiceField* role = roleField(controller, dialog);
    role->setObjectName(QStringLiteral("team-invite-role"));
    auto* position =
        common::makeField(QStringLiteral("Должность на объекте"), QStringLiteral("team-invite-position"), dialog);
    dialog->contentLayout()->addWidget(email);
    dialog->contentLayout()->addWidget(role);
    dialog->contentLayout()->addWidget(position);
    dialog->addCancelButton(QStringLiteral("Отмена"));
    kit::Button* submit = dialog->addButton(QStringLiteral("Пригласить"));
    submit->setObjectName(QStringLiteral("team-invite-submit"));
    common::ActionRunner* runner = submitRunner(dialog, submit);
    const qint64 groupId = json::integer(group, "id");
    QPointer<QWidget> target(messages);
    QObject::connect(submit, &QAbstractButton::clicked, dialog,
                     [&controller, dialog, runner, groupId, email, role, position, target] {
                         if (runner->busy()) return;
                         Json body = Json::object();
                         body["email"] = json::toStd(email->text().trimmed());
                         body["role"] = json::toStd(role->value());
                         body["position_name"] = json::toStd(position->text().trimmed());
                         async::spawn(dialog, invite(dialog, runner, controller, groupId, body, target));
                     });
    email->setFocus();
    auto running = dialog->run();
    co_await std::move(running);
}

QCoro::Task<> showCreateJoinCodeDialog(AppController& controller, QWidget* messages, Json group) {
    auto* dialog = new kit::AlertDialog(QStringLiteral("Временный код"), messages);
    dialog->setObjectName(QStringLiteral("team-code-dialog"));
    ChoiceField* role = roleField(controller, dialog);
    role->setObjectName(QStringLiteral("team-code-role"));
    dialog->contentLayout()->addWidget(role);
    auto* uses = new kit::Label(QString(), kit::TextRole::BodyMedium, kit::ColorRole::OnSurface, dialog);
    uses->setObjectName(QStringLiteral("team-code-uses"));
    dialog->contentLayout()->addWidget(uses);
    auto* slider = new QSlider(Qt::Horizontal, dialog);
    slider->setObjectName(QStringLiteral("team-code-slider"));
    slider->setAccessibleName(QStringLiteral("Число активаций"));
    slider->setRange(kJoinCodeMinUses, kJoinCodeMaxUses);
    slider->setSingleStep(1);
    slider->setPageStep(1);
    slider->setTickPosition(QSlider::NoTicks);
    const auto showUses = [uses](int value) { uses->setText(QStringLiteral("Число активаций: ") + QString::number(value)); };
    QObject::connect(slider, &QSlider::valueChanged, uses, showUses);
    slider->setValue(kJoinCodePresetUses);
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
    common::ActionRunner* runner = submitRunner(dialog, submit);
    const qint64 groupId = json::integer(group, "id");
    QPointer<QWidget> target(messages);
    QObject::connect(submit, &QAbstractButton::clicked, dialog, [&controller, dialog, runner, groupId, role, slider, target] {
        if (runner->busy()) return;
        Json body = Json::object();
        body["role"] = json::toStd(role->value());
        body["max_uses"] = std::clamp(slider->value(), kJoinCodeMinUses, kJoinCodeMaxUses);
        body["expires_in_hours"] = kJoinCodeHours;
        async::spawn(dialog, createCode(dialog, runner, controller, groupId, body, target));
    });
    auto running = dialog->run();
    co_await std::move(running);
}

}  // namespace torvan::groups
