/*
 * Checks the functions that turn status codes, JSON values and typed text into what the passport
 * screens show, along with the role list and the stage transitions. Most checks are tables: a slot
 * ending in _data fills the rows, and Qt Test runs the slot of the same name once for each row,
 * which fetches its columns by name. The tests share no state and build no widgets, so the program
 * runs without a GUI application object.
 */
#include "screens/passports/passport_labels.h"
#include "screens/passports/passport_values.h"

#include <QTest>

using namespace torvan;
using namespace torvan::passports;

// Lets a Json travel inside a QVariant, which addColumn<Json> and QFETCH(Json, ...) need. The
// macro has to stand outside every namespace.
Q_DECLARE_METATYPE(torvan::Json)

class PassportLabelsTest : public QObject {
    Q_OBJECT
private slots:
    void transitionsStartWithTheCurrentStage_data();
    void transitionsStartWithTheCurrentStage();
    void standardsSplitAtSeparators_data();
    void standardsSplitAtSeparators();
    void integerReader_data();
    void integerReader();
    void listAndObjectReaders();
    void shortDate_data();
    void shortDate();
    void unknownCodesShowAsTheyCame();
};

void PassportLabelsTest::transitionsStartWithTheCurrentStage_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("offered");
    // The current stage comes first and the stages it can move to follow; the comparison also
    // fixes their order.
    QTest::newRow("draft") << "draft" << QStringList{"draft", "active", "archived"};
    QTest::newRow("active") << "active" << QStringList{"active", "quality_review", "archived"};
    QTest::newRow("quality review") << "quality_review"
                                    << QStringList{"quality_review", "active", "completed", "archived"};
    QTest::newRow("completed") << "completed" << QStringList{"completed", "archived"};
    QTest::newRow("archived") << "archived" << QStringList{"archived", "active"};
    // A status outside the known ones offers itself and no move.
    QTest::newRow("unknown") << "frozen" << QStringList{"frozen"};
}

void PassportLabelsTest::transitionsStartWithTheCurrentStage() {
    QFETCH(QString, status);
    QFETCH(QStringList, offered);
    QCOMPARE(statusTransitions(status), offered);
}

void PassportLabelsTest::standardsSplitAtSeparators_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("standards");
    // The pieces are "A", two blanks, " B" and an empty tail. Blank pieces are dropped and the
    // rest trimmed, which leaves A and B.
    QTest::newRow("semicolon, blanks, trailing comma") << "A;  ; B," << QStringList{"A", "B"};
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("line breaks and commas") << " ГОСТ 14771\nГОСТ ISO 17635 ,СП 70.13330\r\n"
                                            << QStringList{"ГОСТ 14771", "ГОСТ ISO 17635", "СП 70.13330"};
    // Only the ends are trimmed: both blanks between the word and the number stay.
    QTest::newRow("blanks inside a designation stay") << "ГОСТ  5264" << QStringList{"ГОСТ  5264"};
}

void PassportLabelsTest::standardsSplitAtSeparators() {
    QFETCH(QString, typed);
    QFETCH(QStringList, standards);
    QCOMPARE(splitStandards(typed), standards);
}

void PassportLabelsTest::integerReader_data() {
    QTest::addColumn<Json>("value");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("number") << Json(12) << qint64(12);
    QTest::newRow("text holding an integer") << Json("12") << qint64(12);
    // Truncation gives -7 where rounding down would give -8.
    QTest::newRow("fraction truncated toward zero") << Json(-7.9) << qint64(-7);
    // Text has to be a whole number. A fraction in text is not truncated as a JSON fraction is,
    // but gives 0.
    QTest::newRow("text fraction") << Json("12.5") << qint64(0);
    QTest::newRow("letters") << Json("abc") << qint64(0);
    QTest::newRow("empty text") << Json("") << qint64(0);
    QTest::newRow("null") << Json() << qint64(0);
    QTest::newRow("list") << Json::array({1}) << qint64(0);
}

void PassportLabelsTest::integerReader() {
    QFETCH(Json, value);
    QFETCH(qint64, expected);
    QCOMPARE(json::intValue(value, 0), expected);
}

void PassportLabelsTest::listAndObjectReaders() {
    // Of the five items only the two objects are kept, in their order; the number, the text and
    // the null are skipped.
    const Json list = Json::parse(R"([{"a":1}, 2, "x", null, {"b":2}])");
    const JsonList maps = json::mapList(list);
    QCOMPARE(maps.size(), std::size_t(2));
    QCOMPARE(maps[1].dump(), std::string(R"({"b":2})"));
    // A value of the wrong kind gives an empty result instead of an error, here and in the checks
    // of displayTexts and object below.
    QVERIFY(json::mapList(Json::object()).empty());
    QCOMPARE(json::displayTexts(Json::parse(R"(["ГОСТ", 12, 0.5, true])")), QStringList({"ГОСТ", "12", "0.5", "true"}));
    QVERIFY(json::displayTexts(Json("ГОСТ")).isEmpty());
    QCOMPARE(json::object(Json::array()).dump(), std::string("{}"));
    QCOMPARE(json::object(Json::parse(R"({"k":[1]})")).dump(), std::string(R"({"k":[1]})"));
    QVERIFY(json::isTrue(Json(true)));
    // Only the JSON value true counts. The text "true" and the number 1 do not, so a permission or
    // gate flag sent in either form stays off.
    QVERIFY(!json::isTrue(Json("true")));
    QVERIFY(!json::isTrue(Json(1)));
    QCOMPARE(json::displayText(Json()), QString());
    // A floating-point 12.0 keeps its fraction, while the integer 12 above shows as "12".
    QCOMPARE(json::displayText(Json(12.0)), QStringLiteral("12.0"));
}

void PassportLabelsTest::shortDate_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");
    // Shown in UTC+3 (no daylight saving there).
    QTest::newRow("no zone: taken as local") << "2024-03-05T07:04:00" << "05.03.2024 07:04";
    QTest::newRow("zone Z converted") << "2024-03-05T07:04:00Z" << "05.03.2024 10:04";
    // 23:30 at -02:00 is 01:30 UTC on 1 January, and three hours more give 04:30, so day, month
    // and year all change.
    QTest::newRow("offset converted, day changes") << "2024-12-31T23:30:00-02:00" << "01.01.2025 04:30";
    // Text that cannot be read as a date comes back unchanged.
    QTest::newRow("not a date") << "вчера" << "вчера";
    QTest::newRow("empty") << "" << "";
}

void PassportLabelsTest::shortDate() {
    QFETCH(QString, value);
    QFETCH(QString, shown);
    const QTimeZone moscow(QByteArrayLiteral("Europe/Moscow"));
    // The zone is passed in, so the expected times do not depend on the machine's own zone.
    // Without time zone data the zone is invalid and the test stops here instead of reporting
    // wrong hours.
    QVERIFY(moscow.isValid());
    QCOMPARE(passports::shortDate(Json(value.toStdString()), moscow), shown);
}

void PassportLabelsTest::unknownCodesShowAsTheyCame() {
    QCOMPARE(projectStatusLabel(QStringLiteral("quality_review")), QStringLiteral("Приёмка"));
    QCOMPARE(projectStatusLabel(QStringLiteral("frozen")), QStringLiteral("frozen"));
    // An unknown status keeps its own text but borrows the colour of a draft.
    QCOMPARE(statusColor(QStringLiteral("frozen")), statusColor(QStringLiteral("draft")));
    QCOMPARE(visibilityBadgeLabel(QStringLiteral("participants")), QStringLiteral("По ссылке"));
    // Visibility differs from status, role and event: an unknown code is not echoed but gets a
    // fixed label.
    QCOMPARE(visibilityBadgeLabel(QStringLiteral("everyone")), QStringLiteral("Закрытый"));
    QCOMPARE(roleLabel(QStringLiteral("inspector")), QStringLiteral("Специалист НК"));
    QCOMPARE(roleLabel(QStringLiteral("auditor")), QStringLiteral("auditor"));
    QCOMPARE(eventLabel(QStringLiteral("evidence_unlinked")), QStringLiteral("Связь доказательства удалена"));
    QCOMPARE(eventLabel(QStringLiteral("joint_deleted")), QStringLiteral("joint_deleted"));
    QStringList roles;
    for (const common::Choice& role : addableRoles()) roles << role.code;
    QCOMPARE(roles, QStringList({"engineer", "foreman", "welder", "inspector", "customer", "viewer"}));
}

QTEST_GUILESS_MAIN(PassportLabelsTest)
#include "passport_labels_test.moc"
