#include "screens/groups/group_dialogs.h"

#include "core/app_controller.h"
#include "screens/groups/dialog_fields.h"
#include "widgets/common/form.h"
#include "widgets/kit/text_field.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace torvan::groups {

QList<TeamChoice> teamGroupTypes(const Json& types) {
    QList<TeamChoice> choices;
    if (!types.is_object()) return choices;
    for (auto it = types.begin(); it != types.end(); ++it) {
        choices.append({QString::fromStdString(it.key()), json::displayText(it.value())});
    }
    return choices;
}

namespace {

QString typeText(const QList<TeamChoice>& types, const QString& key) {
    for (const TeamChoice& type : types) {
        if (type.value == key) return type.text;
    }
    return key;
}

}  // namespace

QCoro::Task<> showCreateWorkgroupDialog(AppController& controller, QWidget* parent) {
    auto* dialog = new kit::AlertDialog(QStringLiteral("Новая группа"), parent);
    dialog->setObjectName(QStringLiteral("team-create-dialog"));
    auto* name = common::makeField(QStringLiteral("Название"), QStringLiteral("team-create-name"), dialog);
    const QList<TeamChoice> types = teamGroupTypes(controller.workgroupTypes());
    const QString brigade = QStringLiteral("brigade");
    auto* type = new ChoiceField(QStringLiteral("Тип"), types, brigade, typeText(types, brigade), dialog);
    type->setObjectName(QStringLiteral("team-create-type"));
    auto* city = common::makeField(QStringLiteral("Город"), QStringLiteral("team-create-city"), dialog);
    auto* object = common::makeField(QStringLiteral("Объект"), QStringLiteral("team-create-object"), dialog);
    for (QWidget* field : {static_cast<QWidget*>(name), static_cast<QWidget*>(type), static_cast<QWidget*>(city),
                           static_cast<QWidget*>(object)}) {
        dialog->contentLayout()->addWidget(field);
    }
    dialog->addCancelButton(QStringLiteral("Отмена"));
    kit::Button* submit = dialog->addButton(QStringLiteral("Создать"));
    submit->setObjectName(QStringLiteral("team-create-submit"));
    common::ActionRunner* runner = submitRunner(dialog, submit);
    QObject::connect(submit, &QAbstractButton::clicked, dialog, [&controller, dialog, runner, name, type, city, object] {
        const QString trimmed = name->text().trimmed();
        if (trimmed.isEmpty()) return;
        Json body = Json::object();
        body["name"] = json::toStd(trimmed);
        body["type"] = json::toStd(type->value());
        body["city"] = json::toStd(city->text().trimmed());
        body["object_name"] = json::toStd(object->text().trimmed());
        body["join_policy"] = "invite_or_code";
        async::spawn(dialog, runThenClose(dialog, runner, [&controller, body] { return controller.createWorkgroup(body); }));
    });
    name->setFocus();
    auto running = dialog->run();
    co_await std::move(running);
}

QCoro::Task<> showJoinWorkgroupDialog(AppController& controller, QWidget* parent) {
    auto* dialog = new kit::AlertDialog(QStringLiteral("Вступить по коду"), parent);
    dialog->setObjectName(QStringLiteral("team-join-dialog"));
    auto* code = common::makeField(QStringLiteral("Код группы"), QStringLiteral("team-join-code-field"), dialog);
    code->setPlaceholderText(QStringLiteral("ABCD-EFGH"));
    if (code->lineEdit()) code->lineEdit()->setInputMethodHints(Qt::ImhUppercaseOnly);
    dialog->contentLayout()->addWidget(code);
    dialog->addCancelButton(QStringLiteral("Отмена"));
    kit::Button* submit = dialog->addButton(QStringLiteral("Вступить"));
    submit->setObjectName(QStringLiteral("team-join-submit"));
    common::ActionRunner* runner = submitRunner(dialog, submit);
    QObject::connect(submit, &QAbstractButton::clicked, dialog, [&controller, dialog, runner, code] {
        const QString typed = code->text();
        async::spawn(dialog, runThenClose(dialog, runner, [&controller, typed] { return controller.joinWorkgroup(typed); }));
    });
    code->setFocus();
    auto running = dialog->run();
    co_await std::move(running);
}

QCoro::Task<> showWorkgroupSettingsDialog(AppController& controller, QWidget* parent, Json group) {
    auto* dialog = new kit::AlertDialog(QStringLiteral("Параметры группы"), parent);
    dialog->setObjectName(QStringLiteral("team-settings-dialog"));
    auto* name = common::makeField(QStringLiteral("Название"), QStringLiteral("team-settings-name"), dialog);
    name->setText(json::displayText(group, "name"));
    const QList<TeamChoice> types = teamGroupTypes(controller.workgroupTypes());
    const QString groupType = json::displayText(group, "type");
    auto* type = new ChoiceField(QStringLiteral("Тип"), types, groupType,
                                 json::displayText(group, "type_label").isEmpty()
                                     ? typeText(types, groupType)
                                     : json::displayText(group, "type_label"),
                                 dialog);
    type->setObjectName(QStringLiteral("team-settings-type"));
    auto* city = common::makeField(QStringLiteral("Город"), QStringLiteral("team-settings-city"), dialog);
    city->setText(json::displayText(group, "city"));
    auto* object = common::makeField(QStringLiteral("Объект"), QStringLiteral("team-settings-object"), dialog);
    object->setText(json::displayText(group, "object_name"));
    auto* description =
        common::makeField(QStringLiteral("Описание"), QStringLiteral("team-settings-description"), dialog);
    description->setMultiLine(3, 6);
    description->setText(json::displayText(group, "description"));
    const QString policy = json::displayText(group, "join_policy");
    auto* join = new ChoiceField(QStringLiteral("Вступление"), teamJoinPolicies(), policy, policy, dialog);
    join->setObjectName(QStringLiteral("team-settings-policy"));
    for (QWidget* field : {static_cast<QWidget*>(name), static_cast<QWidget*>(type), static_cast<QWidget*>(city),
                           static_cast<QWidget*>(object), static_cast<QWidget*>(description),
                           static_cast<QWidget*>(join)}) {
        dialog->contentLayout()->addWidget(field);
    }
    dialog->addCancelButton(QStringLiteral("Отмена"));
    kit::Button* submit = dialog->addButton(QStringLiteral("Сохранить"));
    submit->setObjectName(QStringLiteral("team-settings-submit"));
    const qint64 groupId = json::integer(group, "id");
    // No busy state here: each press of "Сохранить" sends its own request.
    QObject::connect(submit, &QAbstractButton::clicked, dialog,
                     [&controller, dialog, groupId, name, type, city, object, description, join] {
                         const QString trimmed = name->text().trimmed();
                         if (trimmed.isEmpty()) return;
                         Json body = Json::object();
                         body["name"] = json::toStd(trimmed);
                         body["type"] = json::toStd(type->value());
                         body["city"] = json::toStd(city->text().trimmed());
                         body["object_name"] = json::toStd(object->text().trimmed());
                         body["description"] = json::toStd(description->text().trimmed());
                         body["join_policy"] = json::toStd(join->value());
                         auto* runner = new common::ActionRunner(dialog);
                         async::spawn(dialog, runThenClose(dialog, runner, [&controller, groupId, body] {
                                          return controller.updateWorkgroup(groupId, body);
                                      }));
                     });
    auto running = dialog->run();
    co_await std::move(running);
}

}  // namespace torvan::groups
