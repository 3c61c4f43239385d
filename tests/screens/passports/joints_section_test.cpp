/*
 * Runs a joints section inside a passport rig and checks its cards, its add-joint dialog and its
 * inspection dialog. The rig's project supplies two joints; a case may edit that JSON or load
 * journal records before show(), then clicks and types into widgets found by object name.
 * Submitting cases script the POST answer first, call settle(), and compare the recorded request
 * body with the expected JSON. Refused requests must leave the same dialog open with its input,
 * while accepted ones close it and leave a message. The application theme is shared, so the
 * screenshot case sets it back to Light.
 */
#include "passport_rig.h"
#include "screens/passports/joint_card.h"
#include "screens/passports/joints_section.h"
#include "screens/passports/passport_parts.h"
#include "widgets/common/tint_badge.h"
#include "widgets/kit/button.h"

#include <QRegularExpression>

using namespace torvan;
using namespace torvan::passports;
using namespace torvan::test;

namespace {

using Rig = PassportRig<JointsSection>;

// Looks the card up afresh on each call and gives null when there are fewer cards.
JointCard* cardOf(Rig& t, int index) {
    const auto cards = t.section->cards();
    return index < cards.size() ? cards.at(index) : nullptr;
}

// Joins the texts of all labels inside the named line with "|", so caption and value can be
// compared at once, as in "Сварщик|Пётр Сидоров". A missing line gives an empty string, the same
// as a line without labels, so absence is checked with findNamed() instead.
QString lineText(QWidget* card, const char* name) {
    auto* line = findNamed<QWidget>(card, name);
    if (!line) return {};
    QStringList texts;
    for (QLabel* label : line->findChildren<QLabel*>()) texts << label->text();
    return texts.join(u'|');
}

// Weld journal records of the signed-in user, one of them a draft.
void scriptJournal(Rig& t, Json items) {
    Json answer = Json::object();
    answer["items"] = std::move(items);
    // The answer must be scripted before the load below asks for it. runTask() then sees the load
    // through and the flush delivers its notifications, so callers can open the dialog straight
    // afterwards.
    t.rig.script.answer("GET", "/api/welding-records", jsonAnswer(answer));
    runTask(t.rig.controller->loadWeldingRecords());
    t.rig.controller->flushNotifications();
}

}  // namespace

class JointsSectionTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { theme::apply(*qApp, theme::Brightness::Light); }
    void cardsShowTheJoint();
    void noJointsShowsThePlaceholder();
    void inspectionButton_data();
    void inspectionButton();
    void addJointSendsTheBody();
    void planOnlyWithoutJournalRecords();
    void refusedJointKeepsTheDialog();
    void blankNumberAddsNothing();
    void inspectionSendsUtcTime();
    void refusedInspectionKeepsTheDialog();
    void screenshots_data();
    void screenshots();
};

void JointsSectionTest::cardsShowTheJoint() {
    Rig t;
    t.show();
    QCOMPARE(t.section->header()->count(), QStringLiteral("2"));
    // Kept across the later serve(): the checks at the end read the updated card through this same
    // pointer.
    JointCard* first = cardOf(t, 0);
    QCOMPARE(first->title(), QStringLiteral("Стык С-1"));
    QCOMPARE(first->badge()->text(), QStringLiteral("Принят"));
    QCOMPARE(first->badge()->color(), QColor::fromRgba(0xFF168B88));
    // The thickness is shown with one decimal, and the parts are joined by a middle dot. The
    // second card's line is just "MMA", so parts without a value leave no stray separators.
    QCOMPARE(first->dataLine(), QStringLiteral("09Г2С · 12.0 мм · TIG · WPS WPS-7"));
    QCOMPARE(lineText(first, "passport-joint-welder"), QStringLiteral("Сварщик|Пётр Сидоров"));
    QCOMPARE(lineText(first, "passport-joint-readiness"), QStringLiteral("Готовность|Готово к сварке"));
    QCOMPARE(first->inspectionTexts(), (QStringList{"VT · Принято", "UT · Ремонт", "RT · Принято"}));

    JointCard* second = cardOf(t, 1);
    QCOMPARE(second->badge()->color(), QColor::fromRgba(0xFFBF4519));
    QCOMPARE(second->dataLine(), QStringLiteral("MMA"));
    // A joint that is not ready also shows its progress, here 5 of 8; the ready one above shows
    // the status alone.
    QCOMPARE(lineText(second, "passport-joint-readiness"), QStringLiteral("Готовность|Требует внимания · 5/8"));
    QVERIFY(second->inspectionTexts().isEmpty());

    // Without a journal record no readiness line, whatever the readiness keys say.
    Json changed = t.project;
    // Three changes are served in one go: the second joint loses its journal record, the first
    // loses its readiness status and gets a status that has no label.
    changed["joints"][1].erase("welding_record_id");
    changed["joints"][0].erase("readiness_status");
    changed["joints"][0]["status"] = "glued";
    t.serve(changed);
    // The card must be updated in place, not rebuilt; otherwise the pointers taken before serve()
    // would be stale.
    QCOMPARE(cardOf(t, 1), second);
    QVERIFY(!findNamed<QWidget>(second, "passport-joint-readiness"));
    // The first joint still has its record, so the line stays and falls back to "Не проверено".
    QCOMPARE(lineText(first, "passport-joint-readiness"), QStringLiteral("Готовность|Не проверено"));
    // An unknown status is shown as it came, with a colour different from those of the two known
    // states above.
    QCOMPARE(first->badge()->text(), QStringLiteral("glued"));
    QCOMPARE(first->badge()->color(), QColor::fromRgba(0xFF66707D));
}

void JointsSectionTest::noJointsShowsThePlaceholder() {
    Rig t;
    t.project["joints"] = Json::array();
    // Withdrawing the permission is what hides the add button; the placeholder comes from the
    // empty list.
    t.project["permissions"]["can_edit_joints"] = false;
    t.show();
    auto* empty = t.host.findChild<InlineEmpty*>();
    QVERIFY(empty && empty->isVisible());
    QCOMPARE(empty->message(), QStringLiteral("Соединения ещё не внесены."));
    QCOMPARE(t.section->header()->count(), QStringLiteral("0"));
    QVERIFY(!findNamed<QWidget>(&t.host, "passport-joint-add")->isVisible());
}

void JointsSectionTest::inspectionButton_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("permitted");
    QTest::addColumn<bool>("shown");
    // The button needs both conditions: a status of active or quality_review, and the permission.
    // The completed and archived rows keep the permission, and the last row keeps the status, so
    // each condition is seen to fail alone.
    QTest::newRow("active") << "active" << true << true;
    QTest::newRow("quality review") << "quality_review" << true << true;
    QTest::newRow("completed") << "completed" << true << false;
    QTest::newRow("archived") << "archived" << true << false;
    QTest::newRow("no permission") << "active" << false << false;
}

void JointsSectionTest::inspectionButton() {
    QFETCH(QString, status);
    QFETCH(bool, permitted);
    QFETCH(bool, shown);
    Rig t;
    t.project["status"] = json::toStd(status);
    t.project["permissions"]["can_record_inspection"] = permitted;
    t.show();
    // Checks every card, because the rule depends on the project and not on the single joint.
    for (JointCard* card : t.section->cards()) QCOMPARE(card->inspectButton()->isVisible(), shown);
}

void JointsSectionTest::addJointSendsTheBody() {
    Rig t;
    // Three records in different states; the draft with id 42 must not be offered in the dialog.
    scriptJournal(t, Json::parse(R"([{"id":41,"status":"submitted","joint_number":"С-1","object_name":"Мост"},
                                     {"id":42,"status":"draft","joint_number":"С-9","object_name":"Мост"},
                                     {"id":43,"status":"approved","joint_number":"С-3","object_name":"Эстакада"}])"));
    t.show();
    t.answerChange("POST", "/api/welding-projects/52/joints");
    clickNamed(&t.host, "passport-joint-add");
    kit::AlertDialog* dialog = t.dialog("passport-joint-dialog");
    QVERIFY(dialog);
    // The name belongs to a wrapper widget, so the combo box is looked up inside it.
    auto* records = findNamed<QWidget>(dialog, "passport-joint-record")->findChild<QComboBox*>();
    QStringList offered;
    for (int i = 0; i < records->count(); ++i) offered << records->itemText(i);
    // The planned joint comes first, as the choice without a record, followed by "number · object"
    // for the records that are not drafts.
    QCOMPARE(offered, (QStringList{"Плановое соединение", "С-1 · Мост", "С-3 · Эстакада"}));
    typeInto(dialog, "passport-joint-number", " С-3 ");
    choose(dialog, "passport-joint-record", "С-3 · Эстакада");
    // A decimal comma is accepted: "12,5" must be sent as the number 12.5.
    typeInto(dialog, "passport-joint-thickness", "12,5");
    choose(dialog, "passport-joint-process", "MIG/MAG");
    typeInto(dialog, "passport-joint-material", "09Г2С");
    clickNamed(dialog, "passport-joint-submit");
    t.settle();
    QCOMPARE(t.changes().size(), 1);
    // Compares the whole body, so an extra or missing key fails too. The number arrives trimmed,
    // the chosen record as its id 43, the process as MIG_MAG, and the untouched text fields as
    // empty strings.
    QCOMPARE(dump(requestBody(t.changes().first())),
             dump(R"({"joint_number":"С-3","welding_record_id":43,"drawing_reference":"","weld_map_zone":"",
                 "material":"09Г2С","thickness_mm":12.5,"process_code":"MIG_MAG","wps_code":""})"));
    QTRY_VERIFY(!t.dialog("passport-joint-dialog"));
    QCOMPARE(t.message(), QStringLiteral("Соединение добавлено"));
}

void JointsSectionTest::planOnlyWithoutJournalRecords() {
    Rig t;
    // The only record is a draft, which leaves nothing to choose from, so the record chooser is
    // not built at all.
    scriptJournal(t, Json::parse(R"([{"id":42,"status":"draft","joint_number":"С-9"}])"));
    t.show();
    t.answerChange("POST", "/api/welding-projects/52/joints");
    clickNamed(&t.host, "passport-joint-add");
    kit::AlertDialog* dialog = t.dialog("passport-joint-dialog");
    QVERIFY(!findNamed<QWidget>(dialog, "passport-joint-record"));
    typeInto(dialog, "passport-joint-number", "С-10");
    // Text that is not a number does not block the submit; the thickness goes out as null.
    typeInto(dialog, "passport-joint-thickness", "толстый");
    clickNamed(dialog, "passport-joint-submit");
    t.settle();
    const Json body = requestBody(t.changes().first());
    // For a planned joint the key is left out altogether, not sent as null.
    QVERIFY(!body.contains("welding_record_id"));
    QVERIFY(body.at("thickness_mm").is_null());
    // The process was never touched, so this is the dialog's preselected value.
    QCOMPARE(QString::fromStdString(body.at("process_code")), QStringLiteral("TIG"));
}

void JointsSectionTest::refusedJointKeepsTheDialog() {
    Rig t;
    t.show();
    t.answerChange("POST", "/api/welding-projects/52/joints", 422);
    clickNamed(&t.host, "passport-joint-add");
    kit::AlertDialog* dialog = t.dialog("passport-joint-dialog");
    typeInto(dialog, "passport-joint-number", "С-1");
    typeInto(dialog, "passport-joint-wps", "WPS-7");
    clickNamed(dialog, "passport-joint-submit");
    t.settle();
    QTRY_COMPARE(t.message(), QStringLiteral("Сервис отклонил изменение"));
    // The same pointer means the original dialog survived the refusal, so the typed values checked
    // next are the user's own input.
    QCOMPARE(t.dialog("passport-joint-dialog"), dialog);
    QCOMPARE(findNamed<kit::TextField>(dialog, "passport-joint-number")->text(), QStringLiteral("С-1"));
    QCOMPARE(findNamed<kit::TextField>(dialog, "passport-joint-wps")->text(), QStringLiteral("WPS-7"));
    // The button has to be usable again after the refusal so that the user can correct the entry
    // and resend.
    QVERIFY(findNamed<QWidget>(dialog, "passport-joint-submit")->isEnabled());
    dialog->reject();
}

void JointsSectionTest::blankNumberAddsNothing() {
    Rig t;
    t.show();
    clickNamed(&t.host, "passport-joint-add");
    kit::AlertDialog* dialog = t.dialog("passport-joint-dialog");
    // A number of blanks cannot be added.
    auto* submit = findNamed<QAbstractButton>(dialog, "passport-joint-submit");
    // Nothing is prefilled here, so the button starts out disabled and only a number with visible
    // characters enables it.
    QVERIFY(!submit->isEnabled());
    typeInto(dialog, "passport-joint-number", "   ");
    QVERIFY(!submit->isEnabled());
    typeInto(dialog, "passport-joint-number", "С-3");
    QVERIFY(submit->isEnabled());
    QVERIFY(t.changes().isEmpty());
    QCOMPARE(t.dialog("passport-joint-dialog"), dialog);
    dialog->reject();
}

void JointsSectionTest::inspectionSendsUtcTime() {
    Rig t;
    t.show();
    // The second card stands for joint id 5; the refusal case below uses the first card, id 4. A
    // click on the wrong card would miss the scripted path.
    t.answerChange("POST", "/api/welding-projects/52/joints/5/inspections");
    clickNamed(cardOf(t, 1), "passport-joint-inspect");
    kit::AlertDialog* dialog = t.dialog("passport-inspection-dialog");
    QVERIFY(dialog);
    QCOMPARE(dialog->title(), QStringLiteral("Контроль стыка С-2"));
    // Lower bound for the time sent, taken one millisecond early to leave slack for rounding.
    const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
    clickNamed(dialog, "passport-inspection-submit");
    t.settle();
    QCOMPARE(t.changes().size(), 1);
    const Json body = requestBody(t.changes().first());
    const QString at = QString::fromStdString(body.at("inspected_at"));
    // The pattern demands exactly three digits of milliseconds and a closing Z, so a local time or
    // an offset such as +03:00 fails.
    QVERIFY2(QRegularExpression(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$)")).match(at).hasMatch(),
             qPrintable(at));
    // The Z makes Qt read the value as UTC, so the comparison below is between real points in
    // time.
    const QDateTime sent = QDateTime::fromString(at, Qt::ISODateWithMs);
    QVERIFY(sent >= before && sent <= QDateTime::currentDateTimeUtc());
    Json expected = Json::parse(R"({"method":"VT","result":"accepted","report_number":"","standard_code":"","notes":""})");
    // The time differs on each run, so it is copied from the request after its own checks; the
    // rest of the body is then compared exactly, including the defaults VT and accepted.
    expected["inspected_at"] = json::toStd(at);
    QCOMPARE(dump(body), dump(expected));
    QTRY_VERIFY(!t.dialog("passport-inspection-dialog"));
    QCOMPARE(t.message(), QStringLiteral("Результат контроля сохранён"));
}

void JointsSectionTest::refusedInspectionKeepsTheDialog() {
    Rig t;
    t.show();
    t.answerChange("POST", "/api/welding-projects/52/joints/4/inspections", 422);
    clickNamed(cardOf(t, 0), "passport-joint-inspect");
    kit::AlertDialog* dialog = t.dialog("passport-inspection-dialog");
    choose(dialog, "passport-inspection-method", "UT");
    choose(dialog, "passport-inspection-result", "Ремонт");
    typeInto(dialog, "passport-inspection-report", "7-УЗК");
    clickNamed(dialog, "passport-inspection-submit");
    t.settle();
    QTRY_COMPARE(t.message(), QStringLiteral("Сервис отклонил изменение"));
    QCOMPARE(t.dialog("passport-inspection-dialog"), dialog);
    QCOMPARE(findNamed<kit::TextField>(dialog, "passport-inspection-report")->text(), QStringLiteral("7-УЗК"));
    // The chosen result must survive the refusal as well as the typed report number.
    QCOMPARE(findNamed<QWidget>(dialog, "passport-inspection-result")->findChild<QComboBox*>()->currentText(),
             QStringLiteral("Ремонт"));
    dialog->reject();
}

void JointsSectionTest::screenshots_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void JointsSectionTest::screenshots() {
    QFETCH(bool, dark);
    const QString suffix = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
    theme::apply(*qApp, dark ? theme::Brightness::Dark : theme::Brightness::Light);
    {
        // The rig lives in its own block so that it is gone before the theme changes back.
        Rig t;
        t.host.resize(640, 760);
        t.show();
        saveScreenshot(&t.host, QStringLiteral("passport_joints") + suffix);
        clickNamed(&t.host, "passport-joint-add");
        QApplication::processEvents();
        saveScreenshot(t.dialog("passport-joint-dialog"), QStringLiteral("passport_joint_dialog") + suffix);
        // Each dialog is closed before the next one is opened, so the pictures do not depend on a
        // dialog left over.
        t.dialog("passport-joint-dialog")->reject();
        clickNamed(cardOf(t, 0), "passport-joint-inspect");
        QApplication::processEvents();
        saveScreenshot(t.dialog("passport-inspection-dialog"), QStringLiteral("passport_inspection_dialog") + suffix);
        t.dialog("passport-inspection-dialog")->reject();
    }
    theme::apply(*qApp, theme::Brightness::Light);
}

// As the Q_OBJECT class sits in a .cpp, its moc output is included below this line; without it the
// link fails.
QTEST_MAIN(JointsSectionTest)
#include "joints_section_test.moc"
