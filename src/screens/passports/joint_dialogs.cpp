/*
 * Runs the dialogs that add a joint to a project and record an inspection of one. Each dialog
 * gathers its fields into a plain input struct when submitted, a body function turns that struct
 * into JSON, and the controller sends it. The body functions touch no widgets, so the format of a
 * request can be changed or tested apart from the dialogs. The ids are read from the JSON before
 * the dialog runs and stay fixed while it is open.
 */
#include "screens/passports/joint_dialogs.h"

#include "core/app_controller.h"
#include "screens/passports/passport_controls.h"
#include "screens/passports/section_labels.h"
#include "screens/passports/passport_scope.h"
#include "screens/passports/passport_values.h"
#include "widgets/common/choice_field.h"
#include "widgets/common/dialog_form.h"
#include "widgets/common/form.h"
#include "widgets/kit/alert_dialog.h"
#include "widgets/kit/text_field.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace torvan::passports {

// Free text is trimmed here, so the dialog can pass on what was typed. The process code is taken
// unchanged, because it comes from a choice and not from typing.
Json jointBody(const JointInput& input) {
    Json body = Json::object();
    body["joint_number"] = json::toStd(input.jointNumber.trimmed());
    // The key is left out for 0 and below, which is how a planned joint differs from a bound one:
    // 17 adds "welding_record_id": 17, while 0 adds nothing.
    if (input.weldingRecordId > 0) body["welding_record_id"] = input.weldingRecordId;
    body["drawing_reference"] = json::toStd(input.drawingReference.trimmed());
    body["weld_map_zone"] = json::toStd(input.weldMapZone.trimmed());
    body["material"] = json::toStd(input.material.trimmed());
    const std::optional<double> thickness = parsedNumber(input.thickness);
    // The key is present in both cases. When parsedNumber finds no number the value is null, not
    // 0, so an unknown thickness cannot be taken for a measured one.
    body["thickness_mm"] = thickness ? Json(*thickness) : Json(nullptr);
    body["process_code"] = json::toStd(input.processCode);
    body["wps_code"] = json::toStd(input.wpsCode.trimmed());
    return body;
}

// The time is a parameter, so the result depends on the arguments alone.
Json inspectionBody(const InspectionInput& input, const QDateTime& at) {
    Json body = Json::object();
    body["method"] = json::toStd(input.method);
    body["result"] = json::toStd(input.result);
    body["report_number"] = json::toStd(input.reportNumber.trimmed());
    body["standard_code"] = json::toStd(input.standardCode.trimmed());
    body["notes"] = json::toStd(input.notes.trimmed());
    // Converting first makes the text independent of the time zone of `at`: 14:05:09.250 at UTC+3
    // is written as 11:05:09.250Z.
    body["inspected_at"] = json::toStd(at.toUTC().toString(Qt::ISODateWithMs));
    return body;
}

JsonList jointCandidates(const JsonList& weldingRecords) {
    JsonList candidates;
    for (const Json& record : weldingRecords) {
        // Entries that are not JSON objects are skipped as well. A record without a status is not
        // equal to "draft" and passes.
        if (record.is_object() && json::displayText(json::at(record, "status")) != QLatin1String("draft")) {
            candidates.push_back(record);
        }
    }
    return candidates;
}

// The project is taken by value because a coroutine outlives the call that started it; a reference
// to the caller's JSON could dangle after the first suspension. The scope is a reference and has
// to stay alive on its own.
QCoro::Task<> showAddJoint(PassportScope& scope, Json project, QWidget* parent) {
    const JsonList candidates = jointCandidates(scope.controller().weldingRecords());
    auto* dialog = new kit::AlertDialog(QStringLiteral("Добавить соединение"), parent);
    dialog->setObjectName(QStringLiteral("passport-joint-dialog"));
    // The fields go into the layout returned here, not directly into the dialog's content layout.
    QVBoxLayout* content = scrollingFields(dialog, dialog->contentLayout());
    auto* number = common::makeField(QStringLiteral("Номер стыка *"), QStringLiteral("passport-joint-number"), dialog);
    content->addWidget(number);
    // Stays null when the journal has no record to offer. The field is then missing from the
    // dialog, and the submit handler has to allow for that.
    common::ChoiceField* record = nullptr;
    if (!candidates.empty()) {
        // The first choice has an empty code and is preselected by the empty QString passed below,
        // so a joint is planned unless the user picks a record.
        QList<common::Choice> choices = {{QString(), QStringLiteral("Плановое соединение")}};
        for (const Json& candidate : candidates) {
            choices.append({QString::number(json::intValue(json::at(candidate, "id"), 0)),
                            json::displayText(json::at(candidate, "joint_number")) + QStringLiteral(" · ")
                                + json::displayText(json::at(candidate, "object_name"))});
        }
        record = new common::ChoiceField(QStringLiteral("Запись журнала"), choices, QString(), dialog);
        record->setObjectName(QStringLiteral("passport-joint-record"));
        content->addWidget(record);
    }
    const auto field = [dialog, content](const QString& label, const QString& name) {
        auto* made = common::makeField(label, name, dialog);
        content->addWidget(made);
        return made;
    };
    auto* drawing = field(QStringLiteral("Чертёж / схема"), QStringLiteral("passport-joint-drawing"));
    auto* zone = field(QStringLiteral("Зона на карте"), QStringLiteral("passport-joint-zone"));
    auto* material = field(QStringLiteral("Материал"), QStringLiteral("passport-joint-material"));
    auto* thickness = field(QStringLiteral("Толщина, мм"), QStringLiteral("passport-joint-thickness"));
    // This is only a hint for on-screen keyboards and checks nothing. Other text can still be
    // typed, and jointBody decides whether it is a number.
    thickness->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    auto* process = new common::ChoiceField(QStringLiteral("Процесс"), weldingProcesses(), QStringLiteral("TIG"), dialog);
    process->setObjectName(QStringLiteral("passport-joint-process"));
    content->addWidget(process);
    auto* wps = field(QStringLiteral("Код WPS"), QStringLiteral("passport-joint-wps"));
    dialog->addCancelButton(QStringLiteral("Отмена"));
    kit::Button* submit = dialog->addButton(QStringLiteral("Добавить"));
    submit->setObjectName(QStringLiteral("passport-joint-submit"));
    const qint64 projectId = json::intValue(json::at(project, "id"), 0);
    common::DialogForm* form = dialogForm(scope, dialog, submit, QStringLiteral("Соединение добавлено"));
    form->require(number);
    // Works in two steps: the outer lambda reads the fields at submit, and the lambda it returns
    // holds the finished body and sends it. The request itself therefore needs none of the
    // dialog's widgets.
    form->onSubmit([&controller = scope.controller(), projectId, number, record, drawing, zone, material, thickness,
                    process, wps] {
        const JointInput input{number->text(),
                               record ? record->code().toLongLong() : 0,
                               drawing->text(),
                               zone->text(),
                               material->text(),
                               thickness->text(),
                               process->code(),
                               wps->text()};
        const Json body = jointBody(input);
        return [&controller, projectId, body] { return controller.addWeldingProjectJoint(projectId, body); };
    });
    number->setFocus();
    auto running = dialog->run();
    co_await std::move(running);
}

// Both JSON values are copies owned by the coroutine, so the card may receive a new joint through
// setJoint while this dialog is open.
QCoro::Task<> showInspection(PassportScope& scope, Json project, Json joint, QWidget* parent) {
    auto* dialog = new kit::AlertDialog(QStringLiteral("Контроль стыка ") + json::displayText(json::at(joint, "joint_number")),
                                        parent);
    dialog->setObjectName(QStringLiteral("passport-inspection-dialog"));
    QVBoxLayout* content = scrollingFields(dialog, dialog->contentLayout());
    auto* method = new common::ChoiceField(QStringLiteral("Метод НК"), inspectionMethods(), QStringLiteral("VT"), dialog);
    method->setObjectName(QStringLiteral("passport-inspection-method"));
    content->addWidget(method);
    auto* result = new common::ChoiceField(QStringLiteral("Результат"), inspectionResults(), QStringLiteral("accepted"), dialog);
    result->setObjectName(QStringLiteral("passport-inspection-result"));
    content->addWidget(result);
    auto* report = common::makeField(QStringLiteral("Номер отчёта"), QStringLiteral("passport-inspection-report"), dialog);
    content->addWidget(report);
    auto* standard = common::makeField(QStringLiteral("Нормативный документ"),
                                       QStringLiteral("passport-inspection-standard"), dialog);
    content->addWidget(standard);
    auto* notes = common::makeField(QStringLiteral("Заключение"), QStringLiteral("passport-inspection-notes"), dialog);
    notes->setMultiLine(1, 3);
    content->addWidget(notes);
    dialog->addCancelButton(QStringLiteral("Отмена"));
    kit::Button* submit = dialog->addButton(QStringLiteral("Зафиксировать"));
    submit->setObjectName(QStringLiteral("passport-inspection-submit"));
    const qint64 projectId = json::intValue(json::at(project, "id"), 0);
    // The inspection goes to the joint the dialog was opened for, whatever the page shows by the
    // time of the submit.
    const qint64 jointId = json::intValue(json::at(joint, "id"), 0);
    dialogForm(scope, dialog, submit, QStringLiteral("Результат контроля сохранён"))
        ->onSubmit([&controller = scope.controller(), projectId, jointId, method, result, report, standard, notes] {
            const InspectionInput input{method->code(), result->code(), report->text(), standard->text(), notes->text()};
            // The time is taken at submit, not when the dialog opens, so minutes spent filling in
            // the fields do not make it too early. If the handler runs again for another attempt,
            // it takes a new time.
            const Json body = inspectionBody(input, QDateTime::currentDateTimeUtc());
            return [&controller, projectId, jointId, body] {
                return controller.recordWeldingProjectInspection(projectId, jointId, body);
            };
        });
    auto running = dialog->run();
    co_await std::move(running);
}

}  // namespace torvan::passports
