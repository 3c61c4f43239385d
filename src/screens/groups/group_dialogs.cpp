/*
 * Builds the three dialogs that create, join and edit a group, and turns their input into
 * controller requests. Each function is a coroutine with the same course: make the fields, add the
 * buttons, hand a DialogForm the submit handler, then wait for the dialog's run to end. The
 * handler works in two stages: it first reads the fields, then returns a closure that starts the
 * request with the values read. The type lists come from the controller's JSON map through
 * teamGroupTypes.
 */
#include "screens/groups/group_dialogs.h"

#include "core/app_controller.h"
#include "widgets/common/choice_field.h"
#include "widgets/common/dialog_form.h"
#include "widgets/kit/alert_dialog.h"
#include "widgets/kit/text_field.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace torvan::groups {

// Turns each key of the map into a code and its value into the label. Anything but an object, such
// as null before the types are known, gives an empty list, so callers must cope with having no
// choices.
QList<common::Choice> teamGroupTypes(const Json& types) {
    QList<common::Choice> choices;
    if (!types.is_object()) return choices;
    for (auto it = types.begin(); it != types.end(); ++it) {
        choices.append({QString::fromStdString(it.key()), json::displayText(it.value())});
    }
    return choices;
}

namespace {

// An unknown key comes back as its own label, so the field has a text to show even with an empty
// list: "brigade" then reads "brigade".
QString typeText(const QList<common::Choice>& types, const QString& key) {
    for (const common::Choice& type : types) {
        if (type.code == key) return type.label;
    }
    return key;
}

}  // namespace

// `controller` is held by reference across the wait and inside the handlers, so it must outlive
// the dialog. The same holds for the other two functions.
QCoro::Task<> showCreateWorkgroupDialog(AppController& controller, QWidget* parent) {
    auto* dialog = new kit::AlertDialog(QStringLiteral("Новая группа"), parent);
    dialog->setObjectName(QStringLiteral("team-create-dialog"));
    auto* name = common::makeField(QStringLiteral("Название"), QStringLiteral("team-create-name"), dialog);
    const QList<common::Choice> types = teamGroupTypes(controller.workgroupTypes());
    const QString brigade = QStringLiteral("brigade");
    auto* type = new common::ChoiceField(QStringLiteral("Тип"), types, brigade, dialog);
    // Sets code and label together, so the default type has a text even when the controller's list
    // does not contain it.
    type->setCode(brigade, typeText(types, brigade));
    type->setObjectName(QStringLiteral("team-create-type"));
    auto* city = common::makeField(QStringLiteral("Город"), QStringLiteral("team-create-city"), dialog);
    auto* object = common::makeField(QStringLiteral("Объект"), QStringLiteral("team-create-object"), dialog);
    // The casts give the braced list a single element type; without them the mix of field classes
    // would not compile. The order here is the order on screen.
    for (QWidget* field : {static_cast<QWidget*>(name), static_cast<QWidget*>(type), static_cast<QWidget*>(city),
                           static_cast<QWidget*>(object)}) {
        dialog->contentLayout()->addWidget(field);
    }
    dialog->addCancelButton(QStringLiteral("Отмена"));
    kit::Button* submit = dialog->addButton(QStringLiteral("Создать"));
    submit->setObjectName(QStringLiteral("team-create-submit"));
    auto* form = new common::DialogForm(dialog, submit);
    form->require(name);
    // The outer lambda reads the widgets and the inner one owns a copy of the finished body, so
    // the request itself no longer depends on the fields. The captured field pointers are valid
    // only as long as the dialog is.
    form->onSubmit([&controller, name, type, city, object] {
        Json body = Json::object();
        body["name"] = json::toStd(name->text().trimmed());
        body["type"] = json::toStd(type->code());
        body["city"] = json::toStd(city->text().trimmed());
        body["object_name"] = json::toStd(object->text().trimmed());
        // Not offered as a field: a new group starts with this policy, and the settings dialog can
        // change it later.
        body["join_policy"] = "invite_or_code";
        return [&controller, body] { return controller.createWorkgroup(body); };
    });
    name->setFocus();
    // The local keeps the task in the coroutine's frame while it is awaited; the function
    // completes only after the run does.
    auto running = dialog->run();
    co_await std::move(running);
}

QCoro::Task<> showJoinWorkgroupDialog(AppController& controller, QWidget* parent) {
    auto* dialog = new kit::AlertDialog(QStringLiteral("Вступить по коду"), parent);
    dialog->setObjectName(QStringLiteral("team-join-dialog"));
    auto* code = common::makeField(QStringLiteral("Код группы"), QStringLiteral("team-join-code-field"), dialog);
    code->setPlaceholderText(QStringLiteral("ABCD-EFGH"));
    // An input hint steers on-screen keyboards only and does not convert letters, so the text may
    // still arrive in lower case. The check covers a field that has no line edit.
    if (code->lineEdit()) code->lineEdit()->setInputMethodHints(Qt::ImhUppercaseOnly);
    dialog->contentLayout()->addWidget(code);
    dialog->addCancelButton(QStringLiteral("Отмена"));
    kit::Button* submit = dialog->addButton(QStringLiteral("Вступить"));
    submit->setObjectName(QStringLiteral("team-join-submit"));
    (new common::DialogForm(dialog, submit))->onSubmit([&controller, code] {
        // Copied out of the field at submit time, so the closure that runs the request does not
        // read the widget.
        const QString typed = code->text();
        return [&controller, typed] { return controller.joinWorkgroup(typed); };
    });
    code->setFocus();
    auto running = dialog->run();
    co_await std::move(running);
}

// `group` is taken by value because a coroutine keeps its own copy of such a parameter; a
// reference could dangle once the caller goes on while the dialog is open.
QCoro::Task<> showWorkgroupSettingsDialog(AppController& controller, QWidget* parent, Json group) {
    auto* dialog = new kit::AlertDialog(QStringLiteral("Параметры группы"), parent);
    dialog->setObjectName(QStringLiteral("team-settings-dialog"));
    auto* name = common::makeField(QStringLiteral("Название"), QStringLiteral("team-settings-name"), dialog);
    name->setText(json::displayText(group, "name"));
    const QList<common::Choice> types = teamGroupTypes(controller.workgroupTypes());
    const QString groupType = json::displayText(group, "type");
    auto* type = new common::ChoiceField(QStringLiteral("Тип"), types, groupType, dialog);
    const QString typeLabel = json::displayText(group, "type_label");
    // The label is looked up in three steps: the record's own "type_label", then the matching
    // entry of the list, then the bare code.
    type->setCode(groupType, typeLabel.isEmpty() ? typeText(types, groupType) : typeLabel);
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
    auto* join = new common::ChoiceField(QStringLiteral("Вступление"), teamJoinPolicies(), policy, dialog);
    join->setObjectName(QStringLiteral("team-settings-policy"));
    for (QWidget* field : {static_cast<QWidget*>(name), static_cast<QWidget*>(type), static_cast<QWidget*>(city),
                           static_cast<QWidget*>(object), static_cast<QWidget*>(description),
                           static_cast<QWidget*>(join)}) {
        dialog->contentLayout()->addWidget(field);
    }
    dialog->addCancelButton(QStringLiteral("Отмена"));
    kit::Button* submit = dialog->addButton(QStringLiteral("Сохранить"));
    submit->setObjectName(QStringLiteral("team-settings-submit"));
    // Read out beforehand, so the handlers carry just the id and not the whole record.
    const qint64 groupId = json::integer(group, "id");
    auto* form = new common::DialogForm(dialog, submit);
    form->require(name);
    form->onSubmit([&controller, groupId, name, type, city, object, description, join] {
        // Holds the six editable values whether or not they were changed; an emptied field is sent
        // as an empty string.
        Json body = Json::object();
        body["name"] = json::toStd(name->text().trimmed());
        body["type"] = json::toStd(type->code());
        body["city"] = json::toStd(city->text().trimmed());
        body["object_name"] = json::toStd(object->text().trimmed());
        body["description"] = json::toStd(description->text().trimmed());
        body["join_policy"] = json::toStd(join->code());
        return [&controller, groupId, body] { return controller.updateWorkgroup(groupId, body); };
    });
    auto running = dialog->run();
    co_await std::move(running);
}

}  // namespace torvan::groups
