/*
 * Drives the record editor of the workspace screen through real clicks and key presses and checks
 * what the sheet shows and what reaches a scripted service. A test builds its own WorkspaceRig,
 * scripts the answers it needs before the click that asks for them, then compares field texts,
 * messages, the open tab and the recorded requests. Saving is asynchronous, so results that depend
 * on an answer are awaited with the QTRY macros. The save tests follow one path: a sheet without
 * an id is created with POST, one with an id is updated with PATCH, new photos are uploaded, and
 * the record is read again with GET.
 */
#include "core/formatting.h"
#include "widgets/common/choice_field.h"
#include "screens/workspace/readiness_panel.h"
#include "widgets/kit/button.h"
#include "widgets/kit/chip.h"
#include "widgets/kit/date_picker.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/label.h"
#include "widgets/kit/message_bar.h"
#include "support/rich_text_labels.h"
#include "workspace_test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QMenu>

using namespace torvan;
using namespace torvan::test;
using torvan::workspace::RecordEditor;

// Registers Json with Qt's meta-type system, which QTest::addColumn<Json> and QFETCH rely on for
// the item column of prefillFromAJoint. The macro has to stand at global scope, outside the
// unnamed namespace.
Q_DECLARE_METATYPE(torvan::Json)

namespace {

const QString kRecords = QStringLiteral("/api/welding-records");

// Returns the paths in the order 1 to count, so tests can compare them with the editor's list of
// new photos. The files hold four plain bytes and are no real images. They live as long as the
// QTemporaryDir, which is why the tests declare it before the rig.
QStringList writePhotos(const QTemporaryDir& dir, int count, const QString& prefix = QStringLiteral("shov")) {
    QStringList paths;
    for (int i = 1; i <= count; ++i) {
        const QString path = dir.filePath(QStringLiteral("%1-%2.jpg").arg(prefix).arg(i));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("jpeg");
        paths << path;
    }
    return paths;
}

// Opens the journal card of `id` in the sheet through its menu.
void editFromJournal(WorkspaceRig& s, qint64 id) {
    // The cards exist only on a filled journal, so callers first wait for the record list. QVERIFY
    // and QFAIL leave just this helper when they fail: the calling test is marked as failed but
    // carries on with its next line.
    s.screen->showTab(workspace::JournalTab);
    for (workspace::RecordCard* card : s.journal()->cards()) {
        if (json::integer(card->record(), "id") != id) continue;
        QAction* edit = card->menu()->findChild<QAction*>(QStringLiteral("record-action-edit"));
        QVERIFY(edit);
        // Triggering the action directly avoids opening the popup menu, whose own event loop would
        // block the test.
        edit->trigger();
        return;
    }
    QFAIL("no journal card of that record");
}

// Lists the requests other than GET as "METHOD target" in the order they were recorded. Leaving
// out the reads lets a test state exactly what was written, for example one "POST
// /api/welding-records", however many loads happened around it.
QStringList changesSent(const WorkspaceRig& s) {
    QStringList list;
    for (const auto& request : s.rig.service.requests()) {
        if (request.method != "GET") list << QString::fromUtf8(request.method + ' ' + request.target);
    }
    return list;
}

// Swaps the image chooser for a function that returns a fixed list, so no dialog opens. The lambda
// holds its own copy of the paths, and a second click on the photo button would be offered the
// same files again.
void pickWith(RecordEditor* editor, const QStringList& paths) {
    common::PhotoPicker picker;
    picker.pickImages = [paths](QWidget*) { return paths; };
    editor->setPhotoPicker(picker);
}

}  // namespace

// Qt Test runs the private slots in the order of their declaration. A slot ending in _data is not
// a test itself: it fills the rows for the slot of the same name, which then runs once per row.
class RecordEditorTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first test. The setting is static, so bottom sheets open and close
    // without delay in the tests that follow.
    void initTestCase() { kit::BottomSheet::setAnimationDuration(0); }
    void startsAsANewSheet();
    void photoNameTipShowsMarkupAsWritten();
    void heatInputFollowsTyping_data();
    void heatInputFollowsTyping();
    void numericFieldsDropOtherCharacters();
    void dateFieldOpensThePicker();
    void bodyHasTheTwentySixKeys_data();
    void bodyHasTheTwentySixKeys();
    void objectOrJointIsRequired();
    void signedOutSaveAsksForSignIn();
    void readinessTicksShowTheirLabel();
    void fillKeepsWhatTheServiceSent();
    void fillWithUnknownCodesAndMistypedChecks();
    void prefillFromAJoint_data();
    void prefillFromAJoint();
    void photoLimitCountsStoredPhotos();
    void saveKeepsTheSheetUnderTheNewId();
    void uploadFailureAfterCreateKeepsTheId();
    void typedValuesSurviveTabsAndNotifications();
    void editingAFailedLoadKeepsTheSheet();
    void aSheetChangedDuringASaveKeepsItsOwnId_data();
    void aSheetChangedDuringASaveKeepsItsOwnId();
    void recordAnswerWithoutItsRecordIsMalformed();
};

// Pins the defaults of an untouched sheet. Other tests build on them: 0.8 is the efficiency used
// for heat input when nothing else is typed, and the pending result and TIG process show up in the
// saved body.
void RecordEditorTest::startsAsANewSheet() {
    WorkspaceRig s;
    RecordEditor* editor = s.editor();
    QCOMPARE(editor->titleLabel()->text(), QStringLiteral("Новый техлист"));
    QCOMPARE(s.field("record_date")->text(), common::isoDate(QDate::currentDate()));
    QCOMPARE(s.field("efficiency")->text(), QStringLiteral("0.8"));
    QCOMPARE(editor->processCode(), QStringLiteral("TIG"));
    QCOMPARE(editor->processSelect()->comboBox()->currentText(), QStringLiteral("РАД / TIG"));
    QCOMPARE(editor->inspectionResult(), QStringLiteral("pending"));
    QCOMPARE(editor->photoButton()->text(), QStringLiteral("Фото (0/6)"));
    QCOMPARE(editor->readiness()->statusLabel()->text(), QStringLiteral("Не проверено"));
    QCOMPARE(editor->heatPanel()->valueText(), QStringLiteral("Заполните ток, напряжение, скорость и КПД"));
}

// The value is current times voltage times 60, divided by speed times 1000, times efficiency. For
// 180 A, 24 V and 300 mm/min that gives 0.864, and with 0.8 it is 0.6912, shown as 0,691.
void RecordEditorTest::heatInputFollowsTyping_data() {
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("voltage");
    QTest::addColumn<QString>("speed");
    QTest::addColumn<QString>("efficiency");  // replaces "0.8" when not null
    QTest::addColumn<QString>("shown");
    const QString prompt = QStringLiteral("Заполните ток, напряжение, скорость и КПД");
    QTest::newRow("default efficiency") << "180" << "24" << "300" << QString() << QStringLiteral("0,691 кДж/мм");
    // A decimal comma is read like a point, so typing 0,8 gives the same result as the untouched
    // default of 0.8.
    QTest::newRow("comma efficiency") << "180" << "24" << "300" << "0,8" << QStringLiteral("0,691 кДж/мм");
    // Speed is the divisor, so zero counts as a value not yet filled in and the panel goes back to
    // its prompt.
    QTest::newRow("speed 0") << "180" << "24" << "0" << QString() << prompt;
    // The empty literal makes a string that is empty but not null, unlike QString() in the rows
    // above. That difference is what makes the test clear the field here instead of keeping 0.8.
    QTest::newRow("empty efficiency") << "180" << "24" << "300" << "" << prompt;
}

void RecordEditorTest::heatInputFollowsTyping() {
    QFETCH(QString, current);
    QFETCH(QString, voltage);
    QFETCH(QString, speed);
    QFETCH(QString, efficiency);
    QFETCH(QString, shown);
    // Passing false builds the rig without a signed-in user, as signedOutSaveAsksForSignIn shows.
    // Typing and calculating need no account.
    WorkspaceRig s(false);
    s.screen->showTab(workspace::EditorTab);
    s.type("current_a", current);
    s.type("voltage_v", voltage);
    s.type("travel_speed_mm_min", speed);
    if (!efficiency.isNull()) {
        // Select all and Delete empty the field even when the row has nothing to type afterwards.
        // Without this the empty efficiency row would still hold 0.8 and show a value.
        s.field("efficiency")->lineEdit()->selectAll();
        QTest::keyClick(s.field("efficiency")->lineEdit(), Qt::Key_Delete);
        s.type("efficiency", efficiency);
    }
    QCOMPARE(s.editor()->heatPanel()->valueText(), shown);
    QCOMPARE(s.editor()->heatPanel()->hasValue(), shown != QStringLiteral("Заполните ток, напряжение, скорость и КПД"));
}

// Characters that do not belong in a number are dropped one by one while the rest is kept: "1a2,5
// мм" loses the letters and the space and becomes "12,5". The welding position is a free text
// field, so "PF 1" passes unchanged.
void RecordEditorTest::numericFieldsDropOtherCharacters() {
    WorkspaceRig s(false);
    s.screen->showTab(workspace::EditorTab);
    s.type("thickness_mm", QStringLiteral("1a2,5 мм"));
    QCOMPARE(s.field("thickness_mm")->text(), QStringLiteral("12,5"));
    s.type("welding_position", QStringLiteral("PF 1"));
    QCOMPARE(s.field("welding_position")->text(), QStringLiteral("PF 1"));
}

void RecordEditorTest::dateFieldOpensThePicker() {
    WorkspaceRig s(false);
    s.screen->showTab(workspace::EditorTab);
    s.field("record_date")->setText(QStringLiteral("2026-02-03"));
    // The first round cancels and the second accepts. Since the second picker must again open on
    // 2026-02-03, the loop also proves that cancelling leaves the field alone.
    for (bool choose : {false, true}) {
        QTest::mouseClick(s.field("record_date"), Qt::LeftButton);
        kit::DatePicker* picker = nullptr;
        // The picker may not exist yet right after the click, so the lookup is repeated inside the
        // condition until it is found and visible. The pointer is then valid for the checks below.
        QTRY_VERIFY((picker = s.editor()->findChild<kit::DatePicker*>()) && picker->isVisible());
        QCOMPARE(picker->selectedDate(), QDate(2026, 2, 3));
        QCOMPARE(picker->firstDate(), QDate(2000, 1, 1));
        QCOMPARE(picker->lastDate(), QDate::currentDate().addDays(365));
        if (choose) {
            picker->setSelectedDate(QDate(2025, 11, 9));
            picker->accept();
        } else {
            picker->reject();
        }
        // Waits until the closed picker is really gone from the editor's children. Otherwise the
        // second round could find the old one instead of the newly opened one.
        QTRY_VERIFY(!s.editor()->findChild<kit::DatePicker*>());
    }
    QCOMPARE(s.field("record_date")->text(), QStringLiteral("2025-11-09"));
}

void RecordEditorTest::bodyHasTheTwentySixKeys_data() {
    QTest::addColumn<bool>("draft");
    QTest::newRow("final") << false;
    QTest::newRow("draft") << true;
}

// Both save buttons send the same set of keys and differ in record_kind and status, so one test
// covers them with a flag. The fields are a mix of padded, comma, empty and untouched input to
// show how each is converted.
void RecordEditorTest::bodyHasTheTwentySixKeys() {
    QFETCH(bool, draft);
    WorkspaceRig s;
    s.rig.script.answer("POST", kRecords, jsonAnswer(Json{{"item", {{"id", 90}}}}));
    // After a successful save the editor reads the record again, so the GET needs an answer as
    // well as the POST.
    s.rig.script.answer("GET", QStringLiteral("/api/welding-records/90"), jsonAnswer(Json{{"item", {{"id", 90}}}}));
    s.screen->showTab(workspace::EditorTab);
    s.field("record_date")->setText(QStringLiteral("2026-12-11"));
    s.type("joint_number", QStringLiteral("  С-7 "));
    s.type("current_a", QStringLiteral("180"));
    s.type("voltage_v", QStringLiteral("24,5"));
    // An emptied efficiency is not sent as null like other empty numbers: the body falls back to
    // 0.8, as checked below.
    s.field("efficiency")->setText(QString());
    s.editor()->readiness()->checkBox(QStringLiteral("equipment"))->click();
    // The cast gives both branches of the conditional the type QWidget*, which mouseClick takes.
    QTest::mouseClick(draft ? static_cast<QWidget*>(s.editor()->draftButton()) : s.editor()->saveButton(),
                      Qt::LeftButton);
    QTRY_VERIFY(!s.rig.service.requestsTo(kRecords).isEmpty());
    const Json body = s.lastBody(kRecords);
    QStringList keys;
    for (const auto& [key, value] : body.items()) keys << QString::fromStdString(key);
    // Comparing lists also compares order. The expected order is not alphabetical, so this pins
    // the sequence in which the editor writes the keys, and a new, missing or moved key fails
    // here.
    QCOMPARE(keys, QStringList({"record_kind",        "status",          "record_date",      "object_name",
                                "joint_number",       "process_code",    "material",         "thickness_mm",
                                "joint_type",         "welding_position", "wps_code",        "filler_material",
                                "consumable_batch",   "current_a",       "voltage_v",        "travel_speed_mm_min",
                                "efficiency",         "gas_name",        "gas_flow_l_min",   "preheat_c",
                                "interpass_c",        "inspection_type", "inspection_result", "readiness_checks",
                                "readiness_notes",    "notes"}));
    QCOMPARE(QString::fromStdString(body.at("record_kind").get<std::string>()), draft ? QStringLiteral("procedure_draft") : QStringLiteral("weld_log"));
    QCOMPARE(QString::fromStdString(body.at("status").get<std::string>()), draft ? QStringLiteral("draft") : QStringLiteral("completed"));
    // Text is trimmed on its way into the body, while the field itself keeps the spaces, as the
    // last check of this test shows.
    QCOMPARE(QString::fromStdString(body.at("joint_number").get<std::string>()), QStringLiteral("С-7"));
    QCOMPARE(QString::fromStdString(body.at("object_name").get<std::string>()), QString());
    // A number left empty is sent as null, not as zero or an empty string. Filled ones are sent as
    // floating point values, so 180 becomes 180.0 and "24,5" becomes 24.5.
    QCOMPARE(dump(body.at("thickness_mm")), QStringLiteral("null"));
    QCOMPARE(dump(body.at("travel_speed_mm_min")), QStringLiteral("null"));
    QCOMPARE(dump(body.at("current_a")), QStringLiteral("180.0"));
    QCOMPARE(dump(body.at("voltage_v")), QStringLiteral("24.5"));
    QCOMPARE(dump(body.at("efficiency")), QStringLiteral("0.8"));
    // The eight readiness keys are sent each time, with false for boxes that are not ticked, so
    // the service gets the full state and not just the ticks.
    QCOMPARE(dump(body.at("readiness_checks")),
             dump(R"({"qualification":false,"wps":false,"base_material":false,"consumables":false,
                      "equipment":true,"joint_preparation":false,"environment":false,"inspection_plan":false})"));
    QCOMPARE(QString::fromStdString(body.at("process_code").get<std::string>()), QStringLiteral("TIG"));
    QCOMPARE(QString::fromStdString(body.at("inspection_result").get<std::string>()), QStringLiteral("pending"));
    QTRY_COMPARE(s.screen->currentTab(), int(workspace::JournalTab));
    QCOMPARE(shownMessage(s.screen), draft ? QStringLiteral("Черновик сохранен") : QStringLiteral("Запись сохранена в журнал"));
    QCOMPARE(s.editor()->titleLabel()->text(), QStringLiteral("Запись №90"));
    QCOMPARE(s.field("joint_number")->text(), QStringLiteral("  С-7 "));
}

void RecordEditorTest::objectOrJointIsRequired() {
    WorkspaceRig s;
    s.screen->showTab(workspace::EditorTab);
    // Three spaces count as no name. With the joint number empty too, neither button may send
    // anything, and the error is shown at the object field.
    s.type("object_name", QStringLiteral("   "));
    QTest::mouseClick(s.editor()->saveButton(), Qt::LeftButton);
    QTest::mouseClick(s.editor()->draftButton(), Qt::LeftButton);
    // Gives a wrongly queued request the chance to start before the test claims that none was
    // sent.
    QApplication::processEvents();
    QCOMPARE(s.field("object_name")->errorText(), QStringLiteral("Укажите объект или соединение"));
    QVERIFY(s.rig.service.requestsTo(kRecords).isEmpty());
}

void RecordEditorTest::signedOutSaveAsksForSignIn() {
    WorkspaceRig s(false);
    s.screen->showTab(workspace::EditorTab);
    s.type("object_name", QStringLiteral("Цех 1"));
    QTest::mouseClick(s.editor()->saveButton(), Qt::LeftButton);
    QTRY_COMPARE(shownMessage(s.screen), QStringLiteral("Войдите в аккаунт, чтобы сохранить приватную запись."));
    QVERIFY(s.rig.service.requestsTo(kRecords).isEmpty());
    // A refused save must not cost the user the typed values, which stay in the sheet.
    QCOMPARE(s.field("object_name")->text(), QStringLiteral("Цех 1"));
}

void RecordEditorTest::readinessTicksShowTheirLabel() {
    WorkspaceRig s(false);
    s.screen->showTab(workspace::EditorTab);
    workspace::ReadinessPanel* panel = s.editor()->readiness();
    int ticked = 0;
    for (const auto& item : workspace::readinessItems()) {
        QTest::mouseClick(panel->checkBox(item.key), Qt::LeftButton);
        ++ticked;
        // The label counts ticks until the last one, for example "1/8" after the first click and
        // "7/8" after the seventh. The eighth switches it to the ready text without a number.
        QCOMPARE(panel->statusLabel()->text(), ticked == 8 ? QStringLiteral("Готово к сварке")
                                                          : QStringLiteral("Требует внимания · %1/8").arg(ticked));
    }
}

// Qt draws a tooltip as rich text when its text looks like HTML, so a photo name with tags could
// appear formatted. The name must show up literally on a chip, with no tooltip left that would
// render it.
void RecordEditorTest::photoNameTipShowsMarkupAsWritten() {
    WorkspaceRig s;
    const QString markup = QStringLiteral("<b>x</b><img src=\"file:///tmp/shov.png\">");
    s.editor()->fill(Json{{"id", 15}, {"media", Json::array({Json{{"id", 1}, {"original_name", markup.toStdString()}}})}});
    const QStringList rich = richToolTips(s.editor(), markup);
    QVERIFY2(rich.isEmpty(), qPrintable(rich.join(u'\n')));
    QStringList shown;
    for (const QWidget* chip : s.editor()->findChildren<kit::Chip*>()) shown << shownToolTip(chip);
    QVERIFY2(shown.contains(markup), qPrintable(shown.join(u'\n')));
}

void RecordEditorTest::fillKeepsWhatTheServiceSent() {
    WorkspaceRig s;
    // The record mixes integers, decimals, nulls, a partial set of checks and odd media entries,
    // so that each rule of fill has a value to act on.
    const Json record = {{"id", 15},
                         {"record_date", "2026-11-30"},
                         {"object_name", "Цех 4"},
                         {"joint_number", nullptr},
                         {"thickness_mm", 8.0},
                         {"current_a", 180},
                         {"voltage_v", 24.5},
                         {"travel_speed_mm_min", 300.0},
                         {"efficiency", nullptr},
                         {"process_code", "MIG_MAG"},
                         {"inspection_result", "repair"},
                         {"readiness_checks", {{"wps", true}, {"equipment", true}}},
                         {"readiness_notes", "Зазор 3 мм"},
                         {"media", Json::array({Json{{"id", 1}, {"original_name", "koren.jpg"}}, Json{{"id", 2}}, 5})}};
    s.editor()->fill(record);
    QCOMPARE(s.editor()->titleLabel()->text(), QStringLiteral("Запись №15"));
    // Numbers keep the form they had in the record: 8.0 stays "8.0" and the integer 180 stays
    // "180".
    QCOMPARE(s.field("thickness_mm")->text(), QStringLiteral("8.0"));
    QCOMPARE(s.field("current_a")->text(), QStringLiteral("180"));
    QCOMPARE(s.field("travel_speed_mm_min")->text(), QStringLiteral("300.0"));
    QCOMPARE(s.field("joint_number")->text(), QString());
    // Null leaves most fields empty, as with the joint number above, but the efficiency goes back
    // to its default.
    QCOMPARE(s.field("efficiency")->text(), QStringLiteral("0.8"));
    QCOMPARE(s.field("readiness_notes")->text(), QStringLiteral("Зазор 3 мм"));
    QCOMPARE(s.editor()->processSelect()->comboBox()->currentText(), QStringLiteral("МП / MIG-MAG"));
    QCOMPARE(s.editor()->inspectionResult(), QStringLiteral("repair"));
    QCOMPARE(s.editor()->readiness()->statusLabel()->text(), QStringLiteral("Требует внимания · 2/8"));
    // 180 times 24.5 times 60, divided by 300 times 1000, is 0.882. Times the default 0.8 that
    // makes 0.7056, shown as 0,706.
    QCOMPARE(s.editor()->heatPanel()->valueText(), QStringLiteral("0,706 кДж/мм"));
    // The media array has three entries, but the bare 5 is no object and is skipped, which leaves
    // two. The second has no name and gets the generic chip text.
    QCOMPARE(s.editor()->photoButton()->text(), QStringLiteral("Фото (2/6)"));
    QCOMPARE(s.editor()->photoChipTexts(), QStringList({"koren.jpg", "Фото"}));
}

void RecordEditorTest::fillWithUnknownCodesAndMistypedChecks() {
    WorkspaceRig s;
    s.rig.script.answer("PATCH", QStringLiteral("/api/welding-records/16"), jsonAnswer(Json{{"item", {{"id", 16}}}}));
    s.rig.script.answer("GET", QStringLiteral("/api/welding-records/16"), jsonAnswer(Json{{"item", {{"id", 16}}}}));
    // The object name is there because a save needs an object or a joint. For the checks only a
    // real true counts: the string "true" and the number 1 are read as not ticked, and the unknown
    // key "extra" does not return in the body.
    s.editor()->fill(Json{{"id", 16},
                          {"object_name", "Цех"},
                          {"process_code", "LASER"},
                          {"inspection_result", ""},
                          {"readiness_checks", {{"wps", "true"}, {"equipment", 1}, {"environment", true}, {"extra", true}}}});
    // A process code the list does not know selects no entry and is shown as placeholder text
    // instead. Saving then sends LASER back unchanged, so opening and saving a record does not
    // lose its code.
    QCOMPARE(s.editor()->processSelect()->comboBox()->currentIndex(), -1);
    QCOMPARE(s.editor()->processSelect()->comboBox()->placeholderText(), QStringLiteral("LASER"));
    QCOMPARE(s.editor()->inspectionResult(), QStringLiteral("pending"));
    QTest::mouseClick(s.editor()->saveButton(), Qt::LeftButton);
    QTRY_VERIFY(!s.rig.service.requestsTo(QStringLiteral("/api/welding-records/16")).isEmpty());
    const Json body = s.lastBody(QStringLiteral("/api/welding-records/16"));
    QCOMPARE(QString::fromStdString(body.at("process_code").get<std::string>()), QStringLiteral("LASER"));
    QCOMPARE(dump(body.at("readiness_checks")),
             dump(R"({"qualification":false,"wps":false,"base_material":false,"consumables":false,
                      "equipment":false,"joint_preparation":false,"environment":true,"inspection_plan":false})"));
    // An empty code has nothing to preserve, so unlike LASER it becomes OTHER.
    s.editor()->fill(Json{{"id", 17}, {"process_code", ""}});
    QCOMPARE(s.editor()->processCode(), QStringLiteral("OTHER"));
}

void RecordEditorTest::prefillFromAJoint_data() {
    QTest::addColumn<Json>("item");
    QTest::addColumn<QString>("process");
    QTest::addColumn<bool>("wpsTicked");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("notes");
    // The zone holds only spaces and therefore adds no line to the expected notes, which consist
    // of the drawing line followed by the joint's own notes.
    const Json joint = {{"project_title", "Резервуар 5"},
                        {"joint_number", "Ш-12"},
                        {"material", "12Х18Н10Т"},
                        {"thickness_mm", 6},
                        {"process_code", "TIG"},
                        {"wps_code", "WPS-7"},
                        {"drawing_reference", "КМ-3"},
                        {"weld_map_zone", "  "},
                        {"notes", "Корень аргоном"},
                        {"qualification_candidate", true},
                        {"wps_available", true}};
    // The joint may come wrapped under "joint", as here, or as the item itself, as in the next
    // rows. A qualification candidate only produces a note asking for confirmation and does not
    // tick the qualification box.
    QTest::newRow("known, under joint") << Json{{"joint", joint}} << "TIG" << true
                                        << "Найден действующий допуск по процессу и толщине: подтвердите материал и положение"
                                        << "Чертеж: КМ-3\nКорень аргоном";
    Json unknown = joint;
    unknown["process_code"] = "LASER";
    unknown["qualification_candidate"] = false;
    // The text "yes" is no boolean, so the WPS counts as missing: the box stays empty and the
    // second sentence is added to the note.
    unknown["wps_available"] = "yes";
    // Prefilling turns an unknown process into OTHER, whereas fill keeps an unknown code of a
    // stored record.
    QTest::newRow("unknown process, no wps") << unknown << "OTHER" << false
                                             << "Подходящий подтвержденный допуск по процессу и толщине не найден. "
                                                "WPS не найдена среди документов проекта"
                                             << "Чертеж: КМ-3\nКорень аргоном";
    // Missing keys act like false or empty values: no process gives OTHER, both warnings appear,
    // and the notes stay empty.
    QTest::newRow("bare joint") << Json{{"joint_number", "1"}} << "OTHER" << false
                                << "Подходящий подтвержденный допуск по процессу и толщине не найден. "
                                   "WPS не найдена среди документов проекта"
                                << "";
}

void RecordEditorTest::prefillFromAJoint() {
    QFETCH(Json, item);
    QFETCH(QString, process);
    QFETCH(bool, wpsTicked);
    QFETCH(QString, note);
    QFETCH(QString, notes);
    WorkspaceRig s;
    // Loads another record first, with an id, a gas and a ticked box, so the checks below can tell
    // a sheet that was emptied from one that was merely written over.
    s.editor()->fill(Json{{"id", 3}, {"gas_name", "Ar"}, {"readiness_checks", {{"qualification", true}}}});
    s.editor()->prefillFromJoint(item);
    QCOMPARE(s.screen->currentTab(), int(workspace::EditorTab));
    // Without an id the next save creates a record. Were the 3 kept, the joint's data would
    // overwrite that older record.
    QVERIFY(!s.editor()->recordId());
    QCOMPARE(s.editor()->processCode(), process);
    QCOMPARE(s.field("gas_name")->text(), QString());
    QCOMPARE(s.field("readiness_notes")->text(), note);
    QCOMPARE(s.field("notes")->text(), notes);
    QCOMPARE(s.editor()->readiness()->checkBox(QStringLiteral("wps"))->isChecked(), wpsTicked);
    // Counts the ticks to show that the qualification tick of the earlier record is gone and that
    // at most the WPS box is set.
    QCOMPARE(s.editor()->readiness()->completed(), wpsTicked ? 1 : 0);
    QCOMPARE(shownMessage(s.screen), QStringLiteral("Данные соединения перенесены в техлист. Проверьте готовность."));
}

void RecordEditorTest::photoLimitCountsStoredPhotos() {
    QTemporaryDir dir;
    WorkspaceRig s;
    s.editor()->fill(Json{{"id", 9}, {"media", Json::array({Json{{"id", 1}}, Json{{"id", 2}}, Json{{"id", 3}}, Json{{"id", 4}}})}});
    pickWith(s.editor(), writePhotos(dir, 3));
    QTest::mouseClick(s.editor()->photoButton(), Qt::LeftButton);
    // Four photos are stored, so two places of six are free: the first two of the three picked
    // files are taken and the third is left out. The next click finds the sheet full and shows the
    // limit message.
    QCOMPARE(s.editor()->newPhotos().size(), 2);
    QCOMPARE(s.editor()->photoButton()->text(), QStringLiteral("Фото (6/6)"));
    QTest::mouseClick(s.editor()->photoButton(), Qt::LeftButton);
    QCOMPARE(shownMessage(s.screen), QStringLiteral("К одной записи можно прикрепить до 6 фото."));
    QCOMPARE(s.editor()->newPhotos().size(), 2);
}

void RecordEditorTest::saveKeepsTheSheetUnderTheNewId() {
    QTemporaryDir dir;
    WorkspaceRig s;
    s.rig.script.answer("POST", kRecords, jsonAnswer(Json{{"item", {{"id", 77}, {"media", Json::array()}}}}));
    s.rig.script.answer("POST", QStringLiteral("/api/welding-records/77/media"), jsonAnswer(Json::object()));
    s.rig.script.answer("PATCH", QStringLiteral("/api/welding-records/77"), jsonAnswer(Json{{"item", {{"id", 77}}}}));
    s.rig.script.answer("GET", QStringLiteral("/api/welding-records/77"),
                        jsonAnswer(Json{{"item", {{"id", 77},
                                                  {"media", Json::array({Json{{"original_name", "shov-1.jpg"}},
                                                                         Json{{"original_name", "shov-2.jpg"}}})}}}}));
    s.screen->showTab(workspace::EditorTab);
    s.type("object_name", QStringLiteral("Цех 2"));
    pickWith(s.editor(), writePhotos(dir, 2));
    QTest::mouseClick(s.editor()->photoButton(), Qt::LeftButton);
    QCOMPARE(s.editor()->photoButton()->text(), QStringLiteral("Фото (2/6)"));
    QTest::mouseClick(s.editor()->saveButton(), Qt::LeftButton);
    // The answer can only arrive through the event loop, so right after the click the save is
    // still running. The draft button is disabled meanwhile, which prevents a second save from
    // starting.
    QVERIFY(s.editor()->saving());
    QVERIFY(!s.editor()->draftButton()->isEnabled());
    QTRY_COMPARE(s.editor()->titleLabel()->text(), QStringLiteral("Запись №77"));
    // The counter comes from the record as the service holds it now.
    QTRY_COMPARE(s.editor()->storedMedia().size(), std::size_t(2));
    QVERIFY(s.editor()->newPhotos().isEmpty());
    // The two photos have moved from the new list to the stored one. The count stays at 2, where
    // counting both lists without clearing the first would give 4.
    QCOMPARE(s.editor()->photoButton()->text(), QStringLiteral("Фото (2/6)"));
    QVERIFY(!s.editor()->saving());
    QTRY_COMPARE(s.rig.service.requestsTo(QStringLiteral("/api/welding-records/77/media")).size(), 2);

    QTest::mouseClick(s.editor()->draftButton(), Qt::LeftButton);
    // The three requests are the reload after the first save, the PATCH of the second save and the
    // reload after it.
    QTRY_COMPARE(s.rig.service.requestsTo(QStringLiteral("/api/welding-records/77")).size(), 3);
    int creates = 0;
    // The comparison adds 1 for a match and 0 otherwise. Photo uploads are POST too, but go to a
    // longer path, so they do not count as creates.
    for (const auto& request : s.rig.service.requests()) creates += request.method == "POST" && request.path() == kRecords;
    QCOMPARE(creates, 1);
}

void RecordEditorTest::uploadFailureAfterCreateKeepsTheId() {
    QTemporaryDir dir;
    WorkspaceRig s;
    s.rig.script.answer("POST", kRecords, jsonAnswer(Json{{"item", {{"id", 78}}}}));
    int uploads = 0;
    s.rig.script.answer("POST", QStringLiteral("/api/welding-records/78/media"), [&uploads](const RecordedRequest&) {
        // Only the second upload is refused, which leaves one photo stored and puts the failure in
        // the middle of the three.
        return ++uploads == 2 ? jsonAnswer(Json{{"message", "Файл слишком большой"}}, 413) : jsonAnswer(Json::object());
    });
    s.rig.script.answer("GET", QStringLiteral("/api/welding-records/78"),
                        jsonAnswer(Json{{"item", {{"id", 78}, {"media", Json::array({Json{{"original_name", "shov-1.jpg"}}})}}}}));
    s.rig.script.answer("PATCH", QStringLiteral("/api/welding-records/78"), jsonAnswer(Json{{"item", {{"id", 78}}}}));
    s.screen->showTab(workspace::EditorTab);
    s.type("joint_number", QStringLiteral("С-9"));
    const QStringList photos = writePhotos(dir, 3);
    pickWith(s.editor(), photos);
    QTest::mouseClick(s.editor()->photoButton(), Qt::LeftButton);
    QTest::mouseClick(s.editor()->saveButton(), Qt::LeftButton);
    QTRY_COMPARE(shownMessage(s.screen), QStringLiteral("Файл слишком большой"));
    QTRY_VERIFY(!s.editor()->saving());
    // The record already exists at this point although the save as a whole failed. Keeping its id
    // is what stops the next save from creating a duplicate.
    QCOMPARE(s.editor()->recordId(), std::optional<qint64>(78));
    // The third photo would have been accepted if sent, so its presence here shows that uploading
    // stops at the first failure. The counter below adds these two to the one stored photo and
    // gives 3.
    QCOMPARE(s.editor()->newPhotos(), photos.mid(1));
    QTRY_COMPARE(s.editor()->photoButton()->text(), QStringLiteral("Фото (3/6)"));
    QCOMPARE(s.screen->currentTab(), int(workspace::EditorTab));

    // The next save updates the record and sends only the photos still missing.
    uploads = 10;
    s.rig.service.clearRequests();
    QTest::mouseClick(s.editor()->saveButton(), Qt::LeftButton);
    QTRY_COMPARE(s.screen->currentTab(), int(workspace::JournalTab));
    // The record is updated before its photos are sent, so the PATCH has to come first.
    QCOMPARE(s.rig.service.requests().first().method, QByteArray("PATCH"));
    QCOMPARE(s.rig.service.requestsTo(QStringLiteral("/api/welding-records/78/media")).size(), 2);
}

void RecordEditorTest::typedValuesSurviveTabsAndNotifications() {
    WorkspaceRig s;
    s.screen->showTab(workspace::EditorTab);
    s.type("material", QStringLiteral("Сталь 20"));
    s.type("current_a", QStringLiteral("150"));
    s.editor()->readiness()->checkBox(QStringLiteral("wps"))->click();
    for (int tab = 0; tab < workspace::TabCount; ++tab) s.screen->showTab(tab);
    // Reloading data makes the controller notify its listeners, and the flush delivers what is
    // pending at once. A sheet that refilled itself on such a notice would lose the typed values.
    runTask(s.rig.controller->loadWeldingRecords());
    runTask(s.rig.controller->loadWelderDashboard());
    s.rig.controller->flushNotifications();
    s.screen->showTab(workspace::EditorTab);
    QCOMPARE(s.field("material")->text(), QStringLiteral("Сталь 20"));
    QCOMPARE(s.field("current_a")->text(), QStringLiteral("150"));
    QVERIFY(s.editor()->readiness()->checkBox(QStringLiteral("wps"))->isChecked());
    // "Новая запись" empties the sheet from any tab and shows it.
    s.screen->showTab(workspace::DefectsTab);
    QTest::mouseClick(s.screen->newRecordAction(), Qt::LeftButton);
    QCOMPARE(s.screen->currentTab(), int(workspace::EditorTab));
    QCOMPARE(s.field("material")->text(), QString());
    QCOMPARE(s.field("efficiency")->text(), QStringLiteral("0.8"));
    QVERIFY(!s.editor()->readiness()->checkBox(QStringLiteral("wps"))->isChecked());
}

void RecordEditorTest::editingAFailedLoadKeepsTheSheet() {
    WorkspaceRig s;
    s.rig.script.answer("GET", QStringLiteral("/api/welding-records/41"), jsonAnswer(Json{{"message", "Нет доступа"}}, 403));
    s.type("material", QStringLiteral("Сталь"));
    // runTask waits for the load to finish. The sheet may take over id 41 and its values only
    // after a good answer, so the refusal leaves the typed material and the missing id as they
    // were.
    runTask(s.editor()->editRecord(Json{{"id", 41}}));
    QCOMPARE(shownMessage(s.screen), QStringLiteral("Нет доступа"));
    QCOMPARE(s.field("material")->text(), QStringLiteral("Сталь"));
    QVERIFY(!s.editor()->recordId());
}

void RecordEditorTest::aSheetChangedDuringASaveKeepsItsOwnId_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("nextSave");
    QTest::newRow("new record") << "new" << "Новый техлист" << "POST /api/welding-records";
    QTest::newRow("another record") << "edit" << "Запись №41" << "PATCH /api/welding-records/41";
}

// A save belongs to the sheet it was started from. If the sheet is emptied or switched to another
// record before the answer comes, the late id 77 must not be attached to the new contents, or the
// next save would overwrite the wrong record.
void RecordEditorTest::aSheetChangedDuringASaveKeepsItsOwnId() {
    QFETCH(QString, change);
    QFETCH(QString, title);
    QFETCH(QString, nextSave);
    WorkspaceRig s;
    // The gate holds back the create answer until it is opened, which fixes the order of events:
    // the sheet changes first and the answer arrives second.
    auto gate = std::make_shared<AnswerGate>();
    s.rig.script.answer("POST", kRecords,
                        FakeAnswer::held(jsonAnswer(Json{{"item", {{"id", 77}, {"media", Json::array()}}}}), gate));
    s.rig.script.answer("GET", QStringLiteral("/api/welding-records/77"), jsonAnswer(Json{{"item", {{"id", 77}}}}));
    s.rig.script.answer("GET", QStringLiteral("/api/welding-records/41"), jsonAnswer(Json{{"item", weldRecord(41)}}));
    s.rig.script.answer("PATCH", QStringLiteral("/api/welding-records/41"), jsonAnswer(Json{{"item", weldRecord(41)}}));
    // Wait for the journal card, which the edit row needs, and let the start-up loads finish
    // before clearing, so that the requests seen afterwards come from this test's own steps.
    QTRY_COMPARE(s.journal()->cards().size(), 1);
    s.settle();
    s.rig.service.clearRequests();
    s.screen->showTab(workspace::EditorTab);
    s.type("object_name", QStringLiteral("Цех 2"));
    QTest::mouseClick(s.editor()->draftButton(), Qt::LeftButton);
    // Makes sure the POST has reached the service before the sheet changes. Otherwise the change
    // could come before the save had really been sent.
    QVERIFY(s.rig.service.waitForRequests(1));
    QCOMPARE(changesSent(s), QStringList({QStringLiteral("POST /api/welding-records")}));

    // The save is on its way when the sheet starts over.
    if (change == u"new") {
        QTest::mouseClick(s.screen->newRecordAction(), Qt::LeftButton);
    } else {
        editFromJournal(s, 41);
        // The GET for record 41 is not gated, so it completes while the create is still held.
        QTRY_COMPARE(s.editor()->titleLabel()->text(), title);
    }
    QCOMPARE(s.screen->currentTab(), int(workspace::EditorTab));
    gate->open();
    QTRY_COMPARE(shownMessage(s.screen), QStringLiteral("Черновик сохранен"));
    QTRY_VERIFY(!s.editor()->saving());
    s.settle();
    QCOMPARE(s.editor()->titleLabel()->text(), title);
    // A finished save normally moves to the journal. Here the user already works on another sheet,
    // so the message appears but the editor tab stays open.
    QCOMPARE(s.screen->currentTab(), int(workspace::EditorTab));

    s.rig.service.clearRequests();
    // The loaded record may bring its own object name, so the field is cleared to make the new
    // text stand alone.
    s.field("object_name")->clear();
    s.type("object_name", QStringLiteral("Цех 3"));
    QTest::mouseClick(s.editor()->draftButton(), Qt::LeftButton);
    QTRY_VERIFY(!changesSent(s).isEmpty());
    s.settle();
    QCOMPARE(changesSent(s), QStringList({nextSave}));
    // section with start 1 returns what follows the first space, so "PATCH
    // /api/welding-records/41" yields the path whose last body is read.
    QCOMPARE(json::text(s.lastBody(nextSave.section(u' ', 1)), "object_name"), QStringLiteral("Цех 3"));
}

void RecordEditorTest::recordAnswerWithoutItsRecordIsMalformed() {
    WorkspaceRig s;
    // The record sits under "record" where the editor expects "item". The status is a success, yet
    // the answer must be treated as unusable and not as an empty record that would wipe the sheet.
    s.rig.script.answer("GET", QStringLiteral("/api/welding-records/41"), jsonAnswer(Json{{"record", weldRecord(41)}}));
    s.rig.script.answer("POST", kRecords, jsonAnswer(Json{{"item", {{"id", 78}}}}));
    QTRY_COMPARE(s.journal()->cards().size(), 1);
    s.screen->showTab(workspace::EditorTab);
    s.type("object_name", QStringLiteral("Цех 2"));
    editFromJournal(s, 41);
    QTRY_COMPARE(shownMessage(s.screen), QStringLiteral("Сервер вернул некорректный ответ."));
    QCOMPARE(s.editor()->titleLabel()->text(), QStringLiteral("Новый техлист"));
    QCOMPARE(s.field("object_name")->text(), QStringLiteral("Цех 2"));

    s.rig.service.clearRequests();
    QTest::mouseClick(s.editor()->draftButton(), Qt::LeftButton);
    QTRY_VERIFY(!changesSent(s).isEmpty());
    s.settle();
    // A POST proves that the failed load did not leave id 41 behind: the typed sheet is still a
    // new record.
    QCOMPARE(changesSent(s), QStringList({QStringLiteral("POST /api/welding-records")}));
}

// The macro supplies main with an application object, which widgets need. The moc output is
// included below because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(RecordEditorTest)
#include "record_editor_test.moc"
