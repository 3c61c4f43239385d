/*
 * Asks for the data of a new welding project and creates it through the controller.
 * showCreateProject() builds the fields, gives the form a submit handler and then waits for the
 * dialog. On submit the handler turns the fields into a JSON body and returns a function that
 * starts create(), which passes the new project's id to the caller's callback.
 */
#include "screens/passports/create_project_dialog.h"

#include "core/app_controller.h"
#include "screens/passports/passport_controls.h"
#include "screens/passports/passport_labels.h"
#include "screens/passports/passport_scope.h"
#include "screens/passports/passport_values.h"
#include "widgets/common/dialog_form.h"
#include "widgets/common/form.h"
#include "widgets/kit/alert_dialog.h"
#include "widgets/kit/form_keys.h"
#include "widgets/kit/text_field.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace torvan::passports {

namespace {

// The body and the callback are taken by value so that they live in the coroutine frame across the
// wait; the controller is only referenced and must outlive it. If the request throws, the callback
// is not called. An answer without an id passes 0 to it.
QCoro::Task<> create(AppController& controller, Json body, std::function<void(qint64)> created) {
    const Json project = co_await controller.createWeldingProject(std::move(body));
    if (created) created(json::intValue(json::at(project, "id"), 0));
}

}  // namespace

QCoro::Task<> showCreateProject(PassportScope& scope, std::function<void(qint64)> created) {
    auto* dialog = new kit::AlertDialog(QStringLiteral("Новый сварочный проект"), scope.page());
    dialog->setObjectName(QStringLiteral("passport-create-dialog"));
    dialog->setMinimumWidth(420);

    auto* fields = new QWidget;
    auto* column = new QVBoxLayout(fields);
    column->setContentsMargins(0, 0, 4, 0);
    column->setSpacing(8);
    // Fields appear in the order in which they are made, because each is added to the column at
    // once.
    const auto field = [fields, column](const QString& label, const QString& name) {
        kit::TextField* made = common::makeField(label, name, fields);
        column->addWidget(made);
        return made;
    };
    kit::TextField* title = field(QStringLiteral("Название *"), QStringLiteral("passport-create-title"));
    kit::TextField* object = field(QStringLiteral("Шифр объекта"), QStringLiteral("passport-create-object"));
    kit::TextField* location = field(QStringLiteral("Площадка"), QStringLiteral("passport-create-location"));
    kit::TextField* customer = field(QStringLiteral("Заказчик"), QStringLiteral("passport-create-customer"));
    kit::TextField* contractor = field(QStringLiteral("Подрядчик"), QStringLiteral("passport-create-contractor"));
    kit::TextField* standards = field(QStringLiteral("Нормативы"), QStringLiteral("passport-create-standards"));
    standards->setPlaceholderText(QStringLiteral("ГОСТ 14771, ГОСТ ISO 17635"));
    // A low window scrolls the fields; the title and the buttons stay.
    auto* scroll = new QScrollArea(dialog);
    scroll->setObjectName(QStringLiteral("passport-create-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(fields);
    // The minimum is the natural height of the fields, but at most 220: a hint of 400 gives 220, a
    // hint of 150 gives 150.
    scroll->setMinimumHeight(std::min(fields->sizeHint().height(), 220));
    scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Must follow setWidget(), because QScrollArea turns on background filling for the widget it
    // receives. Left on, the fields would paint their own background over the dialog's.
    fields->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    dialog->contentLayout()->addWidget(scroll, 1);

    dialog->addCancelButton(QStringLiteral("Отмена"));
    kit::Button* submit = dialog->addButton(QStringLiteral("Создать"));
    submit->setObjectName(QStringLiteral("passport-create-submit"));
    common::DialogForm* form = dialogForm(scope, dialog, submit, QStringLiteral("Паспорт проекта создан"));
    // The title is the only field the form requires.
    form->require(title);
    // Works in two steps: this part reads the widgets, and the returned function holds a finished
    // copy of the body, so the request itself no longer touches any field. Optional fields left
    // blank are sent as empty strings, not left out.
    form->onSubmit([&controller = scope.controller(), created, title, object, location, customer, contractor, standards] {
        Json body = Json::object();
        body["title"] = json::toStd(title->text().trimmed());
        body["object_code"] = json::toStd(object->text().trimmed());
        body["location"] = json::toStd(location->text().trimmed());
        body["customer_name"] = json::toStd(customer->text().trimmed());
        body["contractor_name"] = json::toStd(contractor->text().trimmed());
        // Set as an array first, so that "standards" is sent as an empty list, not as null, when
        // the loop adds nothing.
        body["standards"] = Json::array();
        for (const QString& standard : splitStandards(standards->text())) body["standards"].push_back(json::toStd(standard));
        return [&controller, body, created] { return create(controller, body, created); };
    });
    // Enter in the last field presses the same button as the mouse does, so both take one path
    // through the form. While the button is disabled, Enter does nothing there.
    kit::chainEnterKeys({title, object, location, customer, contractor, standards}, [submit] {
        if (submit->isEnabled()) submit->click();
    });
    title->setFocus();
    // The coroutine stays suspended here while the dialog runs, so a caller that awaits it
    // continues only after the dialog has ended.
    auto running = dialog->run();
    co_await std::move(running);
}

}  // namespace torvan::passports
