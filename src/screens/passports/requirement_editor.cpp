/*
 * Builds the form for adding a requirement or reviewing an existing one, and turns what it holds
 * into a call on the controller. Field values start as text taken from the record; on save they
 * are gathered into a RequirementInput, requirementBody shapes that into JSON, and the form
 * receives a closure that sends it. Whether a record was passed decides the captions, the decision
 * fields, the shape of the body and which controller call is made. The coroutine stays suspended
 * while the sheet is shown, so the handlers capture copies and widget pointers rather than
 * references to its locals.
 */
#include "screens/passports/requirement_editor.h"

#include "core/app_controller.h"
#include "screens/passports/passport_controls.h"
#include "screens/passports/section_labels.h"
#include "screens/passports/passport_scope.h"
#include "screens/passports/passport_values.h"
#include "widgets/common/choice_field.h"
#include "widgets/common/dialog_form.h"
#include "widgets/common/form.h"
#include "widgets/kit/bottom_sheet.h"
#include "widgets/kit/button.h"
#include "widgets/kit/label.h"
#include "widgets/kit/text_field.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace torvan::passports {
namespace {

// Gives a choice field a starting code when the record has none, as happens for a new requirement.
// The fallback is read as Latin-1, which suits the ASCII codes passed here; each of them must
// exist in the matching table of section_labels.cpp, for example "mandatory" in
// requirementCriticalities().
QString orDefault(const QString& text, const char* fallback) {
    return text.isEmpty() ? QString::fromLatin1(fallback) : text;
}

}  // namespace

// Free text is trimmed, so "  REQ-QC-001 " is sent as "REQ-QC-001", while codes picked from choice
// fields pass through untouched. A field left blank is still sent, as an empty string, and is not
// dropped from the body.
Json requirementBody(const RequirementInput& input, bool reviewing) {
    Json body = Json::object();
    body["code"] = json::toStd(input.code.trimmed());
    body["title"] = json::toStd(input.title.trimmed());
    body["kind"] = json::toStd(input.kind);
    body["criticality"] = json::toStd(input.criticality);
    body["source_reference"] = json::toStd(input.sourceReference.trimmed());
    body["normative_designation"] = json::toStd(input.normativeDesignation.trimmed());
    body["description"] = json::toStd(input.description.trimmed());
    body["acceptance_criteria"] = json::toStd(input.acceptanceCriteria.trimmed());
    // The owner arrives as text from the choice field. "7" parses and is sent as the integer 7;
    // the empty code of the "not assigned" entry does not parse, which is how clearing the owner
    // becomes null. The flag has to be tested, because toLongLong also returns 0 on failure and 0
    // would otherwise be sent as an id.
    bool isNumber = false;
    const qint64 owner = input.owner.toLongLong(&isNumber);
    body["owner_user_id"] = isNumber ? Json(owner) : Json(nullptr);
    if (reviewing) {
        body["status"] = json::toStd(input.status);
        body["decision_note"] = json::toStd(input.decisionNote.trimmed());
    }
    return body;
}

// `project` and `requirement` are taken by value so that the coroutine frame owns them: a
// reference could dangle once the caller has moved on and the sheet is still open. The form
// therefore shows the project as it was when the sheet opened. `scope` is only a reference, so it
// must outlive the call.
QCoro::Task<> showRequirementEditor(PassportScope& scope, Json project, std::optional<Json> requirement,
                                     QWidget* parent) {
    const bool reviewing = requirement.has_value();
    const Json record = requirement.value_or(Json::object());
    // Captures `record` by reference, which is fine only because it is called while the form is
    // being filled, before the coroutine suspends. Do not hand it to a signal handler.
    const auto text = [&record](const char* key) { return json::displayText(json::at(record, key)); };
    // The record nests its owner as an object, whereas the body sends a plain id. Taking the id as
    // display text makes it comparable with the member codes built below: an owner with id 7
    // becomes "7", the same text as a member whose user_id is 7. Without an owner object the code
    // is empty, which is the code of the "not assigned" entry.
    const Json owner = json::at(record, "owner");
    const QString ownerId = owner.is_object() ? json::displayText(json::at(owner, "id")) : QString();

    auto* sheet = new kit::BottomSheet(parent, kit::SheetOptions{});
    sheet->setObjectName(QStringLiteral("passport-requirement-sheet"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 4, 20, 20);
    column->setSpacing(12);
    auto* heading = new kit::Label(reviewing ? QStringLiteral("Проверка требования") : QStringLiteral("Новое требование"),
                                   kit::TextRole::TitleLarge, content);
    heading->setObjectName(QStringLiteral("passport-requirement-heading"));
    column->addWidget(heading);

    auto* code = common::makeField(QStringLiteral("Код"), QStringLiteral("passport-requirement-code"), content);
    code->setPlaceholderText(QStringLiteral("REQ-QC-001"));
    code->setText(text("code"));
    auto* criticality = new common::ChoiceField(QStringLiteral("Обязательность"), requirementCriticalities(),
                                         orDefault(text("criticality"), "mandatory"), content);
    criticality->setObjectName(QStringLiteral("passport-requirement-criticality"));
    auto* pair = new QHBoxLayout;
    pair->setSpacing(12);
    pair->addWidget(code, 1, Qt::AlignBottom);
    pair->addWidget(criticality, 1, Qt::AlignBottom);
    column->addLayout(pair);

    auto* title = common::makeField(QStringLiteral("Требование"), QStringLiteral("passport-requirement-title"), content);
    title->setText(text("title"));
    column->addWidget(title);
    auto* kind = new common::ChoiceField(QStringLiteral("Источник"), requirementKinds(), orDefault(text("kind"), "normative"),
                                  content);
    kind->setObjectName(QStringLiteral("passport-requirement-kind"));
    column->addWidget(kind);
    auto* designation = common::makeField(QStringLiteral("Обозначение норматива"),
                                          QStringLiteral("passport-requirement-normative"), content);
    designation->setPlaceholderText(QStringLiteral("ГОСТ ISO 17635"));
    // The designation sits one level down, inside normative_document. Wrapping that value in
    // json::object before the lookup covers a requirement that has no such document.
    designation->setText(json::displayText(json::at(json::object(json::at(record, "normative_document")), "designation")));
    column->addWidget(designation);
    auto* source = common::makeField(QStringLiteral("Пункт, чертёж или источник"),
                                     QStringLiteral("passport-requirement-source"), content);
    source->setText(text("source_reference"));
    column->addWidget(source);
    auto* description =
        common::makeField(QStringLiteral("Описание"), QStringLiteral("passport-requirement-description"), content);
    description->setMultiLine(2, 4);
    description->setText(text("description"));
    column->addWidget(description);
    auto* criteria = common::makeField(QStringLiteral("Критерий приёмки"),
                                       QStringLiteral("passport-requirement-criteria"), content);
    criteria->setMultiLine(2, 4);
    criteria->setText(text("acceptance_criteria"));
    column->addWidget(criteria);

    // The first entry has an empty code on purpose: it matches an empty ownerId when the form
    // opens and becomes a null owner in requirementBody when saved.
    QList<common::Choice> people = {{QString(), QStringLiteral("Не назначен")}};
    for (const Json& member : json::mapList(json::at(project, "members"))) {
        people.append({json::displayText(json::at(member, "user_id")), json::displayText(json::at(member, "display_name"))});
    }
    auto* ownerSelect = new common::ChoiceField(QStringLiteral("Ответственный"), people, ownerId, content);
    ownerSelect->setObjectName(QStringLiteral("passport-requirement-owner"));
    column->addWidget(ownerSelect);

    // Both pointers stay null when a requirement is being added, so code that reads the decision
    // fields must check them first, as the submit handler does.
    common::ChoiceField* status = nullptr;
    kit::TextField* note = nullptr;
    if (reviewing) {
        status = new common::ChoiceField(QStringLiteral("Решение"), requirementStatuses(), orDefault(text("status"), "open"),
                                  content);
        status->setObjectName(QStringLiteral("passport-requirement-status"));
        column->addWidget(status);
        note = common::makeField(QStringLiteral("Обоснование решения"), QStringLiteral("passport-requirement-note"),
                                 content);
        note->setMultiLine(2, 4);
        note->setHelperText(QStringLiteral("Обязательно для отклонения и неприменимости"));
        note->setText(text("decision_note"));
        column->addWidget(note);
    }

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    auto* cancel = new kit::Button(QStringLiteral("Отмена"), kit::Button::Variant::Outlined, content);
    cancel->setObjectName(QStringLiteral("passport-requirement-cancel"));
    auto* save = new kit::Button(QStringLiteral("save"),
                                 reviewing ? QStringLiteral("Сохранить") : QStringLiteral("Добавить"),
                                 kit::Button::Variant::Filled, content);
    save->setObjectName(QStringLiteral("passport-requirement-save"));
    buttons->addWidget(cancel, 1);
    buttons->addWidget(save, 1);
    column->addSpacing(4);
    column->addLayout(buttons);
    sheet->setContent(content);

    // The pointer turns null when the sheet is destroyed, and the form's close callback tests it
    // before calling done. The cancel connection uses the sheet as its context object, so Qt
    // removes that connection together with the sheet.
    QPointer<kit::BottomSheet> guarded(sheet);
    QObject::connect(cancel, &QAbstractButton::clicked, sheet, [guarded] { guarded->dismiss(); });
    const qint64 projectId = json::intValue(json::at(project, "id"), 0);
    // Stays 0 when adding, where it is captured but not used: only the update call takes a
    // requirement id.
    const qint64 requirementId = json::intValue(json::at(record, "id"), 0);
    common::DialogForm* form = dialogForm(
        scope, sheet, save, reviewing ? QStringLiteral("Требование проверено") : QStringLiteral("Требование добавлено"));
    form->setClose([guarded] {
        if (guarded) guarded->done(true);
    });
    form->require(title);
    // Runs in two stages. The outer lambda reads the widgets at the moment of submitting, so it
    // sees the latest edits; the closure it returns starts the request.
    form->onSubmit([&controller = scope.controller(), reviewing, projectId, requirementId, code, title, criticality,
                    kind, designation, source, description, criteria, ownerSelect, status, note] {
        // The values are matched to RequirementInput by position, and every member is a QString,
        // so a swapped pair would still compile and end up under the wrong keys. Note that the
        // source reference comes before the designation, the reverse of their order on the form.
        // Keep this list in step with the struct.
        const RequirementInput input{code->text(),
                                     title->text(),
                                     kind->code(),
                                     criticality->code(),
                                     source->text(),
                                     designation->text(),
                                     description->text(),
                                     criteria->text(),
                                     ownerSelect->code(),
                                     status ? status->code() : QString(),
                                     note ? note->text() : QString()};
        const Json body = requirementBody(input, reviewing);
        // Holds the finished body by value and no widget pointers, so sending does not depend on
        // the fields any more. The controller is held by reference and must still exist when the
        // closure runs.
        return [&controller, reviewing, projectId, requirementId, body] {
            return reviewing ? controller.updateWeldingProjectRequirement(projectId, requirementId, body)
                             : controller.createWeldingProjectRequirement(projectId, body);
        };
    });
    auto showing = sheet->exec();
    co_await std::move(showing);
}

}  // namespace torvan::passports
