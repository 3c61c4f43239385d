#include "screens/passports/joint_dialogs.h"

#include "core/app_controller.h"
#include "screens/passports/passport_controls.h"
#include "screens/passports/section_labels.h"
#include "screens/passports/passport_scope.h"
#include "screens/passports/passport_values.h"
#include "widgets/common/form.h"
#include "widgets/kit/alert_dialog.h"
#include "widgets/kit/text_field.h"

#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace torvan::passports {

Json _jointBody(const JointInput& input) {
    Json body = Json::object();
    body["joint_number"] = json::toStd(input.jointNumber.trimmed());
    if (input.weldingRecordId > 0) body["welding_record_id"] = input.weldingRecordId;
    body["drawing_reference"] = json::toStd(input.drawingReference.trimmed());
    body["weld_map_zone"] = json::toStd(input.weldMapZone.trimmed());
    body["material"] = json::toStd(input.material.trimmed());
    const std::optional<double> thickness = _number(input.thickness);
    body["thickness_mm"] = thickness ? Json(*thickness) : Json(nullptr);
    body["process_code"] = json::toStd(input.processCode);
    body["wps_code"] = json::toStd(input.wpsCode.trimmed());
    return body;
}

Json _inspectionBody(const InspectionInput& input, const QDateTime& at) {
    Json body = Json::object();
    body["method"] = json::toStd(input.method);
    body["result"] = json::toStd(input.result);
    body["report_number"] = json::toStd(input.reportNumber.trimmed());
    body["standard_code"] = json::toStd(input.standardCode.trimmed());
    body["notes"] = json::toStd(input.notes.trimmed());
    body["inspected_at"] = json::toStd(at.toUTC().toString(Qt::ISODateWithMs));
    return body;
}

JsonList _jointCandidates(const JsonList& weldingRecords) {
    JsonList candidates;
    for (const Json& record : weldingRecords) {
        if (record.is_object() && _text(json::at(record, "status")) != QLatin1String("draft")) {
            candidates.push_back(record);
        }
    }
    return candidates;
}

QCoro::Task<> _showAddJoint(PassportScope& scope, Json project, QWidget* parent) {
    const JsonList candidates = _jointCandidates(scope.controller().weldingRecords());
    auto* dialog = new kit::AlertDialog(QStringLiteral("Добавить соединение"), parent);
    dialog->setObjectName(QStringLiteral("passport-joint-dialog"));
    QVBoxLayout* content = scrollingFields(dialog, dialog->contentLayout());
    auto* number = common::makeField(QStringLiteral("Номер стыка *"), QStringLiteral("passport-joint-number"), dialog);
    content->addWidget(number);
    ChoiceSelect* record = nullptr;
    if (!candidates.empty()) {
        QList<CodeLabel> choices = {{QString(), QStringLiteral("Плановое соединение")}};
        for (const Json& candidate : candidates) {
            choices.append({QString::number(_integer(json::at(candidate, "id"))),
                            _text(json::at(candidate, "joint_number")) + QStringLiteral(" · ")
                                + _text(json::at(candidate, "object_name"))});
        }
        record = new ChoiceSelect(QStringLiteral("Запись журнала"), choices, QString(), dialog);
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
    thickness->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    auto* process = new ChoiceSelect(QStringLiteral("Процесс"), weldingProcesses(), QStringLiteral("TIG"), dialog);
    process->setObjectName(QStringLiteral("passport-joint-process"));
    content->addWidget(process);
    auto* wps = field(QStringLiteral("Код WPS"), QStringLiteral("passport-joint-wps"));
    dialog->addCancelButton(QStringLiteral("Отмена"));
    kit::Button* submit = dialog->addButton(QStringLiteral("Добавить"));
    submit->setObjectName(QStringLiteral("passport-joint-submit"));
    disableWhileBusy(scope, submit);
    const qint64 projectId = _integer(json::at(project, "id"));
    QPointer<kit::AlertDialog> guarded(dialog);
    QObject::connect(submit, &QAbstractButton::clicked, dialog,
                     [&scope, guarded, projectId, number, record, drawing, zone, material, thickness, process, wps] {
                         if (number->text().trimmed().isEmpty()) return;
                         const JointInput input{number->text(),
                                                record ? record->value().toLongLong() : 0,
                                                drawing->text(),
                                                zone->text(),
                                                material->text(),
                                                thickness->text(),
                                                process->value(),
                                                wps->text()};
                         const Json body = _jointBody(input);
                         AppController& controller = scope.controller();
                         submitFrom(
                             scope, guarded,
                             [&controller, projectId, body] {
                                 return withoutAnswer(controller.addWeldingProjectJoint(projectId, body));
                             },
                             QStringLiteral("Соединение добавлено"), [guarded] { guarded->accept(); });
                     });
    number->setFocus();
    auto running = dialog->run();
    co_await std::move(running);
}

QCoro::Task<> _showInspection(PassportScope& scope, Json project, Json joint, QWidget* parent) {
    auto* dialog = new kit::AlertDialog(QStringLiteral("Контроль стыка ") + _text(json::at(joint, "joint_number")),
                                        parent);
    dialog->setObjectName(QStringLiteral("passport-inspection-dialog"));
    QVBoxLayout* content = scrollingFields(dialog, dialog->contentLayout());
    auto* method = new ChoiceSelect(QStringLiteral("Метод НК"), inspectionMethods(), QStringLiteral("VT"), dialog);
    method->setObjectName(QStringLiteral("passport-inspection-method"));
    content->addWidget(method);
    auto* result = new ChoiceSelect(QStringLiteral("Результат"), inspectionResults(), QStringLiteral("accepted"), dialog);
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
    disableWhileBusy(scope, submit);
    const qint64 projectId = _integer(json::at(project, "id"));
    const qint64 jointId = _integer(json::at(joint, "id"));
    QPointer<kit::AlertDialog> guarded(dialog);
    QObject::connect(submit, &QAbstractButton::clicked, dialog,
                     [&scope, guarded, projectId, jointId, method, result, report, standard, notes] {
                         const InspectionInput input{method->value(), result->value(), report->text(),
                                                     standard->text(), notes->text()};
                         const Json body = _inspectionBody(input, QDateTime::currentDateTimeUtc());
                         AppController& controller = scope.controller();
                         submitFrom(
                             scope, guarded,
                             [&controller, projectId, jointId, body] {
                                 return withoutAnswer(
                                     controller.recordWeldingProjectInspection(projectId, jointId, body));
                             },
                             QStringLiteral("Результат контроля сохранён"), [guarded] { guarded->accept(); });
                     });
    auto running = dialog->run();
    co_await std::move(running);
}

}  // namespace torvan::passports
