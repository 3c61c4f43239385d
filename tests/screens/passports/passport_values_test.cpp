/*
 * Checks the values behind the passport's labels and requests: sizes, numbers, readiness texts,
 * the targets offered as evidence, and the JSON bodies sent for requirements, joints and
 * inspections. Tables filled by the _data slots drive most of it, and every function is called
 * directly, with no section or service. Request bodies are compared as text, the joint and
 * inspection ones exactly as dumped, so a moved key fails there just as a wrong value does.
 */
#include "screens/passports/evidence_parts.h"
#include "screens/passports/joint_dialogs.h"
#include "screens/passports/section_labels.h"
#include "screens/passports/requirement_editor.h"
#include "support/json_compare.h"

#include <QTest>
#include <QTimeZone>

using namespace torvan;
using namespace torvan::passports;
using namespace torvan::test;

// The evidence table carries its project and requirement as Json columns, which a QVariant can
// hold only after this.
Q_DECLARE_METATYPE(torvan::Json)

class PassportValuesTest : public QObject {
    Q_OBJECT
private slots:
    void fileSize_data();
    void fileSize();
    void numberFromText_data();
    void numberFromText();
    void readiness_data();
    void readiness();
    void unknownCodesShowAsTheyCame();
    void evidenceTargets_data();
    void evidenceTargets();
    void requirementBody_data();
    void requirementBody();
    void jointBodyKeepsTheServiceOrder();
    void inspectionTimeIsUtcWithMilliseconds();
};

void PassportValuesTest::fileSize_data() {
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << "0 Б";
    QTest::newRow("under a kilobyte") << qint64(1023) << "1023 Б";
    QTest::newRow("one kilobyte") << qint64(1024) << "1 КБ";
    // 1535 / 1024 is about 1.499 and rounds down to 1; one byte more gives exactly 1.5 and rounds
    // up to 2.
    QTest::newRow("just under a half") << qint64(1535) << "1 КБ";
    QTest::newRow("a half rounds away from zero") << qint64(1536) << "2 КБ";
    // The unit is picked from the byte count before rounding. 1048575 is still below a megabyte,
    // so 1023.999 rounds to 1024 КБ and does not turn into 1.0 МБ.
    QTest::newRow("just under a megabyte") << qint64(1048575) << "1024 КБ";
    QTest::newRow("one megabyte") << qint64(1048576) << "1.0 МБ";
    // Megabytes keep one decimal: 1572864 / 1048576 = 1.5.
    QTest::newRow("one and a half") << qint64(1572864) << "1.5 МБ";
}

void PassportValuesTest::fileSize() {
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(fileSizeText(bytes), text);
}

void PassportValuesTest::numberFromText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("parsed");
    QTest::addColumn<double>("value");
    // Comma and point both work as the decimal sign, whatever the locale of the machine.
    QTest::newRow("decimal comma") << "12,5" << true << 12.5;
    QTest::newRow("decimal point") << "12.5" << true << 12.5;
    QTest::newRow("blanks around") << "  8 " << true << 8.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("blanks") << "   " << false << 0.0;
    QTest::newRow("letters") << "двенадцать" << false << 0.0;
    QTest::newRow("infinity") << "inf" << false << 0.0;
    QTest::newRow("not a number") << "nan" << false << 0.0;
    // 1e999 is beyond the largest double, about 1.8e308, and counts as unreadable, not as
    // infinity.
    QTest::newRow("overflow") << "1e999" << false << 0.0;
}

void PassportValuesTest::numberFromText() {
    QFETCH(QString, text);
    QFETCH(bool, parsed);
    QFETCH(double, value);
    const std::optional<double> number = parsedNumber(text);
    QCOMPARE(number.has_value(), parsed);
    // An empty optional must not be dereferenced. In the rows that do not parse, the value column
    // is only a filler.
    if (parsed) QCOMPARE(*number, value);
}

void PassportValuesTest::readiness_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<qint64>("completed");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QString>("text");
    QTest::newRow("ready") << "ready" << qint64(8) << qint64(8) << "Готово к сварке";
    // Only the blocked state shows the counts, as completed/total.
    QTest::newRow("blocked") << "blocked" << qint64(5) << qint64(8) << "Требует внимания · 5/8";
    QTest::newRow("not checked") << "not_checked" << qint64(0) << qint64(8) << "Не проверено";
    // Any status but ready and blocked reads as not checked, and its counts 3 and 8 are dropped.
    QTest::newRow("another status") << "partial" << qint64(3) << qint64(8) << "Не проверено";
}

void PassportValuesTest::readiness() {
    QFETCH(QString, status);
    QFETCH(qint64, completed);
    QFETCH(qint64, total);
    QFETCH(QString, text);
    QCOMPARE(readinessLabel(status, completed, total), text);
}

void PassportValuesTest::unknownCodesShowAsTheyCame() {
    QCOMPARE(requirementKindLabel("contract"), QStringLiteral("contract"));
    // A known code among the unknown ones: it has a label of its own, while "contract" above is
    // echoed.
    QCOMPARE(requirementStatusLabel("waived"), QStringLiteral("Согласованное отклонение"));
    QCOMPARE(documentTypeLabel("photo"), QStringLiteral("photo"));
    QCOMPARE(evidenceRelationLabel("refutes"), QStringLiteral("refutes"));
    // An icon cannot echo a code, so an unknown evidence type falls back to the link icon; an
    // unknown joint status likewise gets a fixed grey below.
    QCOMPARE(evidenceTypeIcon("contract"), QStringLiteral("link"));
    QCOMPARE(jointStatusLabel("cut"), QStringLiteral("cut"));
    QCOMPARE(jointStatusColor("cut"), QColor::fromRgba(0xFF66707D));
    QCOMPARE(inspectionResultLabel("unclear"), QStringLiteral("unclear"));
    // The label with the slash is for display and the code with the underscore is what a request
    // carries, so the two must not be swapped.
    QCOMPARE(weldingProcesses().at(1).label, QStringLiteral("MIG/MAG"));
    QCOMPARE(weldingProcesses().at(1).code, QStringLiteral("MIG_MAG"));
}

void PassportValuesTest::evidenceTargets_data() {
    QTest::addColumn<Json>("project");
    QTest::addColumn<Json>("requirement");
    QTest::addColumn<QStringList>("targets");
    QTest::newRow("nothing to link") << Json::object() << Json::object() << QStringList();
    // The order is the normative document, the documents, then for each joint the joint itself,
    // its journal record and its inspections, and last the members. The member's id arrives as the
    // text "17" and still gives member:17.
    QTest::newRow("every kind, in order")
        << Json::parse(R"({"documents":[{"id":12,"title":"Отчёт"}],
             "joints":[{"id":4,"joint_number":"С-1","welding_record_id":41,
                        "inspections":[{"id":81,"method":"VT"}]}],
             "members":[{"user_id":"17","display_name":"Анна"}]})")
        << Json::parse(R"({"normative_document":{"id":3,"designation":"ГОСТ 14771"}})")
        << QStringList{"normative_document:3 ГОСТ 14771", "document:12 Отчёт", "joint:4 Соединение С-1",
                       "welding_record:41 Журнал · С-1", "inspection:81 VT · С-1", "member:17 Анна"};
    // Both joints name record 41. It is listed once, right after the first joint and with that
    // joint's label, so С-2 adds only itself.
    QTest::newRow("one journal record for two joints, the first label")
        << Json::parse(R"({"joints":[{"id":4,"joint_number":"С-1","welding_record_id":41},
                                     {"id":5,"joint_number":"С-2","welding_record_id":41}]})")
        << Json::object()
        << QStringList{"joint:4 Соединение С-1", "welding_record:41 Журнал · С-1", "joint:5 Соединение С-2"};
    // Duplicates are found by type and id after the id has been read, so 12 and "12" are the same
    // document and the first title wins. member:12 has another type and stays.
    QTest::newRow("a repeated type:id once; the same id of another type kept")
        << Json::parse(R"({"documents":[{"id":12,"title":"Первый"},{"id":"12","title":"Второй"}],
                           "members":[{"user_id":12,"display_name":"Анна"}]})")
        << Json::object() << QStringList{"document:12 Первый", "member:12 Анна"};
    // A target needs an id above zero. Joint 4 adds no journal record for its null id and no
    // inspections, because they come as an object and not a list; in joint 6 the bare 7 is skipped
    // and inspection 90 kept.
    QTest::newRow("ids missing, zero, negative or letters left out")
        << Json::parse(R"({"documents":[{"title":"Без id"},{"id":0,"title":"Ноль"},{"id":-3,"title":"Минус"},
                                        {"id":"abc","title":"Буквы"}],
                           "joints":[{"id":4,"joint_number":"С-1","welding_record_id":null,
                                      "inspections":{"id":81}},
                                     {"id":6,"joint_number":"С-3","inspections":[7,{"id":90,"method":"UT"}]}]})")
        << Json::parse(R"({"normative_document":{"designation":"ГОСТ"}})")
        << QStringList{"joint:4 Соединение С-1", "joint:6 Соединение С-3", "inspection:90 UT · С-3"};
}

void PassportValuesTest::evidenceTargets() {
    QFETCH(Json, project);
    QFETCH(Json, requirement);
    QFETCH(QStringList, targets);
    QStringList shown;
    // The namespace is needed: inside this class the plain name means the test slot. The same
    // applies to requirementBody() below.
    for (const EvidenceTarget& target : passports::evidenceTargets(project, requirement)) {
        shown << target.key() + u' ' + target.label;
    }
    QCOMPARE(shown, targets);
}

// The expected bodies pass through dump(), so the line breaks and indentation of the raw strings
// do not count.
void PassportValuesTest::requirementBody_data() {
    QTest::addColumn<QString>("owner");
    QTest::addColumn<bool>("reviewing");
    QTest::addColumn<QString>("body");
    // An empty owner is sent as null; the key is not left out.
    QTest::newRow("new, no owner") << "" << false
                                   << dump(R"({"code":"R-1","title":"Т","kind":"normative","criticality":"mandatory",
        "source_reference":"","normative_designation":"ГОСТ","description":"","acceptance_criteria":"",
        "owner_user_id":null})");
    QTest::newRow("new, owner 17") << "17" << false
                                   << dump(R"({"code":"R-1","title":"Т","kind":"normative","criticality":"mandatory",
        "source_reference":"","normative_designation":"ГОСТ","description":"","acceptance_criteria":"",
        "owner_user_id":17})");
    // "x1" cannot be read as a user id and becomes null. Reviewing adds status and decision_note
    // at the end of the body.
    QTest::newRow("reviewed, owner not a number")
        << "x1" << true
        << dump(R"({"code":"R-1","title":"Т","kind":"normative","criticality":"mandatory",
        "source_reference":"","normative_designation":"ГОСТ","description":"","acceptance_criteria":"",
        "owner_user_id":null,"status":"waived","decision_note":"Согласовано"})");
}

void PassportValuesTest::requirementBody() {
    QFETCH(QString, owner);
    QFETCH(bool, reviewing);
    QFETCH(QString, body);
    RequirementInput input;
    // Code, title, designation and note are padded with blanks, and the expected bodies hold them
    // trimmed.
    input.code = " R-1 ";
    input.title = "  Т ";
    input.kind = "normative";
    input.criticality = "mandatory";
    input.normativeDesignation = " ГОСТ ";
    input.owner = owner;
    // Status and note are set in every row, so the rows with reviewing off show that the body
    // leaves them out even when they are filled.
    input.status = "waived";
    input.decisionNote = " Согласовано ";
    QCOMPARE(dump(passports::requirementBody(input, reviewing)), body);
}

void PassportValuesTest::jointBodyKeepsTheServiceOrder() {
    // The typed "12,5" becomes the number 12.5 and the padded texts are trimmed. The fields are
    // given by position, in the order of the keys below.
    const Json body = jointBody({" С-7 ", 41, " Л-2 ", "", "09Г2С", "12,5", "MIG_MAG", " WPS-1 "});
    QCOMPARE(QString::fromStdString(body.dump()),
             QStringLiteral(R"({"joint_number":"С-7","welding_record_id":41,"drawing_reference":"Л-2",)"
                            R"("weld_map_zone":"","material":"09Г2С","thickness_mm":12.5,"process_code":"MIG_MAG",)"
                            R"("wps_code":"WPS-1"})"));
    // Record id 0 means no journal record, and the key is omitted. An unreadable thickness keeps
    // its key and is sent as null.
    const Json planned = jointBody({"С-8", 0, "", "", "", "толщина", "TIG", ""});
    QVERIFY(!planned.contains("welding_record_id"));
    QVERIFY(planned.at("thickness_mm").is_null());
}

void PassportValuesTest::inspectionTimeIsUtcWithMilliseconds() {
    // Omsk is six hours ahead of UTC, so 09:30:05.042 there becomes 03:30:05.042Z. The 42
    // milliseconds are padded to three digits.
    const QDateTime local(QDate(2026, 12, 17), QTime(9, 30, 5, 42), QTimeZone("Asia/Omsk"));
    const Json body = inspectionBody({"UT", "repair", " 7-УЗК ", "", ""}, local);
    QCOMPARE(QString::fromStdString(body.dump()),
             QStringLiteral(R"({"method":"UT","result":"repair","report_number":"7-УЗК","standard_code":"",)"
                            R"("notes":"","inspected_at":"2026-12-17T03:30:05.042Z"})"));
}

QTEST_MAIN(PassportValuesTest)
#include "passport_values_test.moc"
