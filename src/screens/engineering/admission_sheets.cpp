/*
 * Builds and runs the bottom sheets that collect a qualification, a new competency and the two
 * choices before a document upload. Both forms take one path: sheetFrame makes the sheet and its
 * column, field makes the inputs, formOn attaches the submit button and the DialogForm, and
 * closedWithTrue shows the sheet and waits. On submit a handler reads the inputs and returns a
 * callable that either starts the request or refuses with a message. A form that succeeds closes
 * its sheet with true, and the waiting coroutine turns that into its own result. The two choices
 * have no form and go through common::pickOption.
 */
#include "screens/engineering/admission_sheets.h"

#include "core/app_controller.h"
#include "screens/engineering/center_values.h"
#include "widgets/common/choice_field.h"
#include "widgets/common/dialog_form.h"
#include "widgets/common/form.h"
#include "widgets/common/option_sheet.h"
#include "widgets/kit/bottom_sheet.h"
#include "widgets/kit/button.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/label.h"
#include "widgets/kit/style_roles.h"
#include "widgets/kit/text_field.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace torvan::engineering {

namespace {

// A check of the typed values that fails: shown like a refusal, the sheet stays open.
QCoro::Task<> refuse(QString message) {
    throw ApiException(std::move(message));
    // Never reached, but its presence makes this function a coroutine: the exception is then kept
    // in the returned task and rethrown where that task is awaited, instead of escaping from the
    // call itself.
    co_return;
}

// Plain pointers to the parts of one sheet being built, cheap to copy; the struct owns nothing.
// The content is created without a parent and reaches the sheet only in formOn, so a frame is not
// finished before that call.
struct SheetFrame {
    kit::BottomSheet* sheet;
    QWidget* content;
    QVBoxLayout* column;
};

// Puts the title in as the first row, so whatever a caller adds to the column lands below it.
SheetFrame sheetFrame(QWidget* context, const QString& name, const QString& title) {
    auto* sheet = new kit::BottomSheet(context);
    sheet->setObjectName(name);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 4, 20, 20);
    column->setSpacing(12);
    column->addWidget(new kit::Label(title, kit::TextRole::TitleLarge, content));
    return {sheet, content, column};
}

// Creates the input inside the content but does not place it in the column. The caller does that,
// which lets the two thickness bounds share one row while other fields take a row each. An empty
// hint or icon name leaves that part of the field untouched.
kit::TextField* field(const SheetFrame& frame, const QString& label, const QString& name, const QString& hint = {},
                      const QString& icon = {}) {
    kit::TextField* made = common::makeField(label, name, frame.content);
    if (!hint.isEmpty()) made->setPlaceholderText(hint);
    if (!icon.isEmpty()) made->setLeadingIcon(kit::icon(icon, kit::color(frame.content, kit::ColorRole::OnSurfaceVariant)));
    return made;
}

// Closes the sheet with true when its form succeeds.
common::DialogForm* formOn(const SheetFrame& frame, kit::Button* submit) {
    // The button is appended to the column here, so the fields must already be in it to appear
    // above the button.
    frame.column->addWidget(submit);
    frame.sheet->setContent(frame.content);
    auto* form = new common::DialogForm(frame.sheet, submit);
    // The pointer turns null when the sheet is destroyed, so a form that finishes after that does
    // not call done on a deleted object.
    QPointer<kit::BottomSheet> guarded(frame.sheet);
    form->setClose([guarded] {
        if (guarded) guarded->done(true);
    });
    return form;
}

// Reduces the sheet's result to a yes or no: done(true) from formOn gives true, while an empty
// result or a value that converts to false gives false.
QCoro::Task<bool> closedWithTrue(kit::BottomSheet* sheet) {
    auto showing = sheet->exec();
    const std::optional<QVariant> result = co_await std::move(showing);
    co_return result && result->toBool();
}

// Adapts a request that answers with a list to the result-less task a form submits, leaving the
// list in the shared optional. If the request throws, the assignment is skipped, the optional
// stays as it was and the exception travels on to the form. The shared pointer is taken by value
// so that the coroutine keeps the target alive while it is suspended.
QCoro::Task<> keepList(QCoro::Task<JsonList> request, std::shared_ptr<std::optional<JsonList>> into) {
    *into = co_await std::move(request);
}

}  // namespace

// Fills the fields from the controller's current user and sends all of them back in one profile
// update. The controller is held by reference throughout, so it must outlive the open sheet.
QCoro::Task<bool> editQualification(AppController& controller, QWidget* context) {
    const Json user = controller.user().value_or(Json::object());
    const SheetFrame frame = sheetFrame(context, QStringLiteral("engineering-qualification-sheet"),
                                        QStringLiteral("Профессиональная квалификация"));
    kit::TextField* headline = field(frame, QStringLiteral("Профессиональный заголовок"),
                                     QStringLiteral("engineering-qualification-headline"),
                                     QStringLiteral("Инженер-технолог сварочного производства"), QStringLiteral("engineering"));
    headline->setText(json::text(user, "headline"));
    kit::TextField* specializations =
        field(frame, QStringLiteral("Специализации через запятую"), QStringLiteral("engineering-qualification-specializations"),
              QStringLiteral("Технология сварки, НК, аудит"), QStringLiteral("checklist"));
    // The list is shown as one line, for example two entries "НК" and "аудит" become "НК, аудит";
    // typedSpecializations turns the text back into a list on submit.
    specializations->setText(json::displayTexts(json::at(user, "specializations")).join(QStringLiteral(", ")));
    kit::TextField* experience = field(frame, QStringLiteral("Опыт, лет"), QStringLiteral("engineering-qualification-experience"),
                                       {}, QStringLiteral("history"));
    const Json& years = json::at(user, "experience_years");
    // A null value gives an empty field instead of being passed through displayText.
    experience->setText(years.is_null() ? QString() : json::displayText(years));
    // The fields exist but are not laid out yet; this loop sets their order on the sheet.
    for (kit::TextField* each : {headline, specializations, experience}) frame.column->addWidget(each);

    auto* save = new kit::Button(QStringLiteral("save"), QStringLiteral("Сохранить квалификацию"),
                                 kit::Button::Variant::Filled, frame.content);
    save->setObjectName(QStringLiteral("engineering-qualification-save"));
    common::DialogForm* form = formOn(frame, save);
    // Works in two steps: this handler reads and checks the inputs, then returns the callable that
    // starts the work. What is sent is therefore the text as it stood at submit.
    form->onSubmit([&controller, headline, specializations, experience]() -> std::function<QCoro::Task<>()> {
        const QString title = headline->text().trimmed();
        const QStringList chosen = typedSpecializations(specializations->text());
        // The title is trimmed first, so one made of spaces counts as empty. The experience is not
        // part of this check and goes through typedExperience as it is.
        if (title.isEmpty() || chosen.isEmpty()) {
            return [] { return refuse(QStringLiteral("Заполните заголовок и хотя бы одну специализацию.")); };
        }
        Json fields = Json::object();
        fields["headline"] = json::toStd(title);
        fields["specializations"] = Json::array();
        for (const QString& each : chosen) fields["specializations"].push_back(json::toStd(each));
        fields["experience_years"] = typedExperience(experience->text());
        // The fields are copied into the callable because it outlives this handler's local
        // variables.
        return [&controller, fields] { return controller.updateProfile(fields); };
    });
    auto showing = closedWithTrue(frame.sheet);
    co_return co_await std::move(showing);
}

// Takes the documents by value, so the coroutine has its own list while the sheet is open. The
// server's answer comes back through a shared optional, since the form itself only reports
// success.
QCoro::Task<std::optional<JsonList>> addCompetency(AppController& controller, JsonList documents, QWidget* context) {
    const SheetFrame frame =
        sheetFrame(context, QStringLiteral("engineering-competency-sheet"), QStringLiteral("Новая компетенция"));
    auto* process = new common::ChoiceField(QStringLiteral("Процесс"), processChoices(), QStringLiteral("MMA"), frame.content);
    process->setObjectName(QStringLiteral("engineering-competency-process"));
    frame.column->addWidget(process);
    kit::TextField* material = field(frame, QStringLiteral("Группа материалов"), QStringLiteral("engineering-competency-material"),
                                     QStringLiteral("М01 / углеродистые стали"));
    frame.column->addWidget(material);
    auto* bounds = new QHBoxLayout;
    bounds->setSpacing(12);
    kit::TextField* from = field(frame, QStringLiteral("Толщина от, мм"), QStringLiteral("engineering-competency-from"));
    kit::TextField* to = field(frame, QStringLiteral("Толщина до, мм"), QStringLiteral("engineering-competency-to"));
    bounds->addWidget(from, 1);
    bounds->addWidget(to, 1);
    frame.column->addLayout(bounds);
    kit::TextField* positions = field(frame, QStringLiteral("Положения сварки"), QStringLiteral("engineering-competency-positions"),
                                      QStringLiteral("PA, PB, PC, PF"));
    // Filled in as real text, not as a hint, so these positions are sent unless the user changes
    // them.
    positions->setText(QStringLiteral("PA, PB"));
    frame.column->addWidget(positions);
    kit::TextField* naks = field(frame, QStringLiteral("Группы НАКС"), QStringLiteral("engineering-competency-naks"),
                                 QStringLiteral("ОХНВП, НГДО"));
    frame.column->addWidget(naks);
    QList<common::Choice> documentChoices;
    for (const Json& document : documents) {
        // The document id travels as the text code of the choice and is parsed back on submit: id
        // 42 becomes "42" and then 42 again.
        documentChoices.append({QString::number(json::integer(document, "id")), json::displayText(document, "title")});
    }
    auto* document = new common::ChoiceField(QStringLiteral("Подтверждающий документ"), documentChoices,
                                             documentChoices.value(0).code, frame.content);
    document->setObjectName(QStringLiteral("engineering-competency-document"));
    frame.column->addWidget(document);

    auto* send = new kit::Button(QStringLiteral("send"), QStringLiteral("Отправить на проверку"), kit::Button::Variant::Filled,
                                 frame.content);
    send->setObjectName(QStringLiteral("engineering-competency-send"));
    common::DialogForm* form = formOn(frame, send);
    // Shared between this coroutine and the submitted request: keepList writes it and the last
    // line of this function reads it.
    auto answered = std::make_shared<std::optional<JsonList>>();
    form->onSubmit([&controller, answered, process, material, from, to, positions, naks,
                    document]() -> std::function<QCoro::Task<>()> {
        const QString group = material->text().trimmed();
        const QStringList places = commaParts(positions->text());
        // Material and positions are the required texts; spaces alone count as empty for both.
        if (group.isEmpty() || positions->text().trimmed().isEmpty()) {
            return [] { return refuse(QStringLiteral("Укажите материал и положения сварки.")); };
        }
        const QString code = process->code();
        const qint64 documentId = document->code().toLongLong();
        const Json low = typedThickness(from->text());
        const Json high = typedThickness(to->text());
        const QStringList groups = commaParts(naks->text());
        return [&controller, answered, group, groups, code, documentId, high, low, places] {
            // The upper bound goes before the lower one. Both are Json, so the compiler would not
            // notice if they were swapped.
            return keepList(controller.createEngineeringCompetency(group, groups, code, documentId, high, low, places),
                            answered);
        };
    });
    auto showing = closedWithTrue(frame.sheet);
    const bool added = co_await std::move(showing);
    // A sheet that was left gives none, even if an earlier look at the shared optional would find
    // it empty for the same reason.
    if (!added) co_return std::nullopt;
    co_return std::optional<JsonList>(*answered);
}

// Offers one option per entry of documentTypes and hands back the picked code unchanged, or none.
QCoro::Task<std::optional<QString>> chooseDocumentType(QWidget* context) {
    QList<common::SheetOption> options;
    for (const DocumentType& type : documentTypes()) options.append({type.code, type.label, type.icon});
    auto picking = common::pickOption(context, QStringLiteral("engineering-document-type"), options);
    co_return co_await std::move(picking);
}

QCoro::Task<std::optional<bool>> chooseImageSource(QWidget* context) {
    auto picking = common::pickOption(
        context, QStringLiteral("engineering-document-source"),
        {{QStringLiteral("camera"), QStringLiteral("Сфотографировать документ"), QStringLiteral("photo_camera")},
         {QStringLiteral("gallery"), QStringLiteral("Выбрать изображение"), QStringLiteral("photo_library")}});
    const std::optional<QString> source = co_await std::move(picking);
    // Dismissal must stay distinct from the gallery, which is false; it also has to be ruled out
    // before the optional is dereferenced below.
    if (!source) co_return std::nullopt;
    co_return *source == u"camera";
}

}  // namespace torvan::engineering
