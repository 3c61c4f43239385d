/*
 * Gives the section tests one harness and a few helpers that find, fill and click widgets by
 * object name. A test edits `project`, calls show(), acts through the widgets and then reads the
 * recorded requests and the messages. The answer to a change has to be scripted before the click
 * that sends it, and settle() has to run before results are compared. `project` plays the
 * service's copy and stored() reads the controller's, so an edit to `project` reaches the section
 * only with a later answer.
 */
#pragma once
// A passport section on a host widget with the page's scope, over a real
// controller and the fake service. The project is served by the fake service
// and every controller notification hands the stored copy to the section, as
// the page does.

#include "core/app_controller_fixture.h"
#include "screens/passports/passport_scope.h"
#include "support/widget_helpers.h"
#include "widgets/common/choice_field.h"
#include "widgets/kit/alert_dialog.h"
#include "widgets/kit/bottom_sheet.h"
#include "widgets/kit/message_bar.h"
#include "widgets/kit/text_field.h"
#include "widgets/theme_widgets.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QApplication>
#include <QLineEdit>
#include <QTextEdit>
#include <QVBoxLayout>

namespace torvan::test {

// Has to agree with the id in sampleProject() and with the 52 written into the scripted paths;
// stored() finds the project by it.
inline constexpr qint64 kProjectId = 52;

// Each call parses a new value, so a rig can edit its copy freely. Tests rely on its irregular
// parts: one user_id is text, both joints name journal record 41, and the metrics are fixed
// figures that do not follow from the lists.
inline Json sampleProject() {
    return Json::parse(R"({
      "id": 52, "title": "Мост через Иртыш", "status": "active", "visibility": "private",
      "permissions": {"can_manage": true, "can_edit_joints": true, "can_upload_documents": true,
                      "can_manage_requirements": true, "can_link_evidence": true, "can_record_inspection": true},
      "metrics": {"evidence_coverage_percent": 66.7, "evidence_gate_ready": false,
                  "covered_mandatory_requirements": 1, "mandatory_requirements": 2, "evidence_count": 1},
      "members": [{"user_id": 17, "display_name": "Анна Котова", "role": "inspector"},
                  {"user_id": "12", "display_name": "Олег Орлов", "role": "welder"}],
      "requirements": [
        {"id": 9, "code": "REQ-QC-001", "title": "ВИК всех стыков", "kind": "quality", "criticality": "mandatory",
         "status": "in_review", "description": "Визуальный и измерительный контроль 100 % стыков.",
         "acceptance_criteria": "Без недопустимых дефектов", "source_reference": "п. 4.2",
         "decision_note": "", "covered": true,
         "normative_document": {"id": 3, "designation": "ГОСТ Р ИСО 17637", "title": "Визуальный контроль"},
         "owner": {"id": 17},
         "evidence": [{"id": 71, "entity_type": "document", "label": "Отчёт ВИК №12", "relation_type": "proves"}]},
        {"id": 10, "code": "REQ-QC-002", "title": "УЗК кольцевых швов", "kind": "normative",
         "criticality": "recommended", "status": "open", "covered": false, "evidence": []}
      ],
      "joints": [
        {"id": 4, "joint_number": "С-1", "status": "accepted", "material": "09Г2С", "thickness_mm": 12.0,
         "process_code": "TIG", "wps_code": "WPS-7", "welder": {"display_name": "Пётр Сидоров"},
         "welding_record_id": 41, "readiness_status": "ready",
         "inspections": [{"id": 81, "method": "VT", "result": "accepted", "report_number": "12-ВИК"},
                         {"id": 82, "method": "UT", "result": "repair", "report_number": "7-УЗК"},
                         {"id": 83, "method": "RT", "result": "accepted", "report_number": "3-РК"},
                         {"id": 84, "method": "PT", "result": "pending", "report_number": "1-ПВК"}]},
        {"id": 5, "joint_number": "С-2", "status": "repair", "material": "", "process_code": "MMA",
         "welding_record_id": 41, "readiness_status": "blocked", "readiness_completed": 5, "inspections": []}
      ],
      "documents": [
        {"id": 12, "title": "Отчёт ВИК №12", "type": "inspection_report", "reference_number": "12-ВИК",
         "size_bytes": 1535, "url": "/media/passports/12.jpg"},
        {"id": 13, "title": "WPS-7 сварка корня", "type": "wps", "size_bytes": 2621440, "url": ""}
      ]
    })");
}

// Section needs a constructor taking the scope and a parent widget, and a setProject() that
// accepts the stored project.
template <class Section>
struct PassportRig {
    PassportRig() {
        // Sheets open and close without a running animation. This and the message duration are
        // static settings that nothing here resets, so they outlast the rig.
        kit::BottomSheet::setAnimationDuration(0);
        // A bar that stays for a minute can still be read by message() after a slow wait.
        kit::MessageBarHost::setDefaultDuration(60000);
        rig.signIn(userRecord(7));
        // The lambda reads `project` when a request arrives, not when it is scripted, so later
        // edits are served without scripting again.
        rig.script.answer("GET", "/api/welding-projects/52",
                          [this](const RecordedRequest&) { return jsonAnswer(Json{{"project", project}}); });
        host.resize(640, 1100);
        auto* layout = new QVBoxLayout(&host);
        layout->setContentsMargins(16, 16, 16, 16);
        scope = new passports::PassportScope(*rig.controller, &host);
        section = new Section(*scope, &host);
        layout->addWidget(section);
        // The stretch takes the spare height and keeps the section at the top of the host.
        layout->addStretch(1);
        // The section is the context object, so the connection ends when it is destroyed and never
        // calls a dead section.
        QObject::connect(rig.controller.get(), &AppController::changed, section, [this] { section->setProject(stored()); });
    }

    // Serves `changed` and lets the section show it.
    void serve(Json changed) {
        // Has to come before the load, because the fake service answers from `project`.
        project = std::move(changed);
        runTask(rig.controller->loadWeldingProject(kProjectId));
        rig.controller->flushNotifications();
        QApplication::processEvents();
    }
    // Loads first and shows the host afterwards, so the section already has its project when it
    // appears.
    void show() {
        serve(project);
        host.show();
        QApplication::processEvents();
        // Forgets the initial load, so a test that compares the sent requests sees only those it
        // caused.
        rig.service.clearRequests();
    }
    // Returns a copy, or an empty object as long as the controller does not hold the project.
    Json stored() const {
        for (const Json& item : rig.controller->weldingProjects()) {
            if (json::integer(item, "id") == kProjectId) return item;
        }
        return Json::object();
    }
    // Answers the change at `method target` with the project as it is now, or refuses it.
    void answerChange(const QByteArray& method, const QString& target, int status = 200) {
        // Any status but 200 sends the refusal text, so a success such as 204 has to be scripted
        // directly. An accepted change does not alter `project` by itself: a test that expects a
        // different state edits it first.
        if (status == 200) {
            rig.script.answer(method, target,
                              [this](const RecordedRequest&) { return jsonAnswer(Json{{"project", project}}); });
        } else {
            rig.script.answer(method, target, jsonAnswer(Json{{"message", "Сервис отклонил изменение"}}, status));
        }
    }
    QString message() const {
        auto* bar = kit::MessageBarHost::of(&host);
        return bar && bar->currentBar() ? bar->currentBar()->text() : QString();
    }
    // Returns null when no open dialog has this name, which tests also use to wait until one has
    // closed.
    kit::AlertDialog* dialog(const QString& name) const {
        for (kit::AlertDialog* open : kit::AlertDialog::openDialogs(&host)) {
            if (open->objectName() == name) return open;
        }
        return nullptr;
    }
    kit::BottomSheet* sheet() const {
        const auto sheets = kit::BottomSheet::openSheets(&host);
        return sheets.isEmpty() ? nullptr : sheets.last();
    }
    // Runs the event loop until no request is in flight, then delivers the pending notifications.
    // If the wait times out, the macro leaves only this method: the failure is recorded and the
    // calling test goes on.
    void settle() {
        QTRY_VERIFY(rig.controller->api().requestsInFlight() == 0);
        rig.controller->flushNotifications();
        QApplication::processEvents();
    }
    // The change requests sent (everything but GET).
    QList<RecordedRequest> changes() const { return rig.service.changeRequests(); }

    // Declared first and so destroyed last: the host goes with its section while the controller
    // they use still exists.
    ControllerRig rig;
    Json project = sampleProject();
    // Mutable so that the const lookups above can pass it on as a non-const widget.
    mutable QWidget host;
    passports::PassportScope* scope = nullptr;
    Section* section = nullptr;
};

// QVERIFY2 returns from the helper alone, so after a missing field the calling test still runs on;
// the same holds for clickNamed() and choose().
inline void clearField(QWidget* root, const QString& field) {
    auto* edit = findNamed<kit::TextField>(root, field);
    QVERIFY2(edit, qPrintable(field));
    edit->clear();
}

inline void clickNamed(QWidget* root, const QString& name) {
    auto* button = findNamed<QAbstractButton>(root, name);
    QVERIFY2(button, qPrintable(name));
    QApplication::processEvents();  // lays out what was just opened
    // A click on a hidden or disabled button would do nothing and fail the test much later; this
    // check names the button at once.
    QVERIFY2(button->isVisibleTo(root->window()) && button->isEnabled(), qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton);
}

// Picks the entry of a select by its shown text, as the user does.
inline void choose(QWidget* root, const QString& select, const QString& text) {
    auto* field = root->findChild<common::ChoiceField*>(select);
    QVERIFY2(field, qPrintable(select));
    QVERIFY2(pick(field, text), qPrintable(text));
}

inline Json requestBody(const RecordedRequest& request) { return Json::parse(request.body.toStdString()); }

}  // namespace torvan::test
