/*
 * Checks the plain value functions behind the workspace page: reading numbers, heat input,
 * readiness labels, card texts, menu entries, the delete question and the CSV export. Most tests
 * are pairs in which a `_data` slot fills a table and the slot of the same name runs once per row,
 * fetching the columns by name. The rows fix the exact Russian texts and separators, so a change
 * of wording or of a default shows up here. No widget or service takes part, and the tests share
 * no state.
 */
#include "screens/workspace/journal_export.h"
#include "screens/workspace/workspace_values.h"
#include "support/json_compare.h"

#include <QTest>

using namespace torvan;
using namespace torvan::workspace;

// Qt Test stores table cells as QVariant, so these types have to be declared as metatypes before
// `addColumn` and `QFETCH` use them.
Q_DECLARE_METATYPE(torvan::Json)
Q_DECLARE_METATYPE(std::optional<double>)

class WorkspaceValuesTest : public QObject {
    Q_OBJECT
private slots:
    void numberReading_data();
    void numberReading();
    void heatInputOf_data();
    void heatInputOf();
    void readinessLabels_data();
    void readinessLabels();
    void editorReadinessByTicks_data();
    void editorReadinessByTicks();
    void mapItemsKeepsObjectsOnly();
    void cardTitleAndSubtitle_data();
    void cardTitleAndSubtitle();
    void menuFromFlags_data();
    void menuFromFlags();
    void deleteQuestion_data();
    void deleteQuestion();
    void csvLayout();
    void csvFields_data();
    void csvFields();
};

// Both the comma and the point are decimal separators, and blanks around the number are ignored.
// Text that is not wholly a number must give an empty optional, never 0 or the part that could be
// read: "12 A" is not 12.
void WorkspaceValuesTest::numberReading_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<double>>("expected");
    QTest::newRow("comma") << "12,5" << std::optional<double>(12.5);
    QTest::newRow("point, blanks") << "  0.8 " << std::optional<double>(0.8);
    QTest::newRow("negative") << "-20" << std::optional<double>(-20);
    QTest::newRow("exponent") << "1e3" << std::optional<double>(1000);
    QTest::newRow("empty") << "" << std::optional<double>();
    QTest::newRow("two commas") << "1,2,3" << std::optional<double>();
    QTest::newRow("letters") << "12 A" << std::optional<double>();
    // General floating-point parsers accept this word, so the row makes sure that a non-finite
    // value is not taken as input.
    QTest::newRow("infinity word") << "inf" << std::optional<double>();
    QTest::newRow("lone sign") << "-" << std::optional<double>();
}

void WorkspaceValuesTest::numberReading() {
    QFETCH(QString, text);
    QFETCH(std::optional<double>, expected);
    // Compares the optionals themselves, so that "no number" stays distinct from a number that is
    // 0.
    QCOMPARE(number(text), expected);
}

void WorkspaceValuesTest::heatInputOf_data() {
    QTest::addColumn<QStringList>("fields");  // current, voltage, speed, efficiency
    QTest::addColumn<QString>("shown");       // "" for none
    // The expected value follows from current × voltage × 60 × efficiency / (1000 × speed): 180 ×
    // 24 × 60 × 0.8 / (1000 × 300) = 0.6912, shown with three decimals and a comma as 0,691.
    QTest::newRow("worked example") << QStringList{"180", "24", "300", "0.8"} << QStringLiteral("0,691 кДж/мм");
    QTest::newRow("comma efficiency") << QStringList{"180", "24", "300", "0,8"} << QStringLiteral("0,691 кДж/мм");
    // The speed is the divisor, so 0 must give no value at all; the next row expects the same for
    // a negative speed.
    QTest::newRow("speed 0") << QStringList{"180", "24", "0", "0.8"} << QString();
    QTest::newRow("negative speed") << QStringList{"180", "24", "-5", "0.8"} << QString();
    QTest::newRow("empty efficiency") << QStringList{"180", "24", "300", ""} << QString();
    QTest::newRow("no current") << QStringList{"", "24", "300", "0.8"} << QString();
    // Here the formula gives 100 × 10 × 60 × 1 / (1000 × 60) = 1, and the text keeps its three
    // decimals.
    QTest::newRow("rounds half up") << QStringList{"100", "10", "60", "1"} << QStringLiteral("1,000 кДж/мм");
}

void WorkspaceValuesTest::heatInputOf() {
    QFETCH(QStringList, fields);
    QFETCH(QString, shown);
    const auto value = heatInput(fields[0], fields[1], fields[2], fields[3]);
    // An absent value is turned into an empty string, which is how the table marks rows without a
    // result.
    QCOMPARE(value ? heatInputText(*value) : QString(), shown);
}

// A missing status and an unknown one both read as not checked. The count appears for a blocked
// record, where a missing total counts as 8 and a total sent with the record takes precedence.
void WorkspaceValuesTest::readinessLabels_data() {
    QTest::addColumn<Json>("record");
    QTest::addColumn<QString>("label");
    QTest::newRow("no keys") << Json::object() << QStringLiteral("Не проверено");
    QTest::newRow("ready") << Json{{"readiness_status", "ready"}} << QStringLiteral("Готово к сварке");
    QTest::newRow("blocked, no total") << Json{{"readiness_status", "blocked"}, {"readiness_completed", 5}}
                                       << QStringLiteral("Требует внимания · 5/8");
    QTest::newRow("blocked, own total") << Json{{"readiness_status", "blocked"}, {"readiness_completed", 2},
                                                {"readiness_total", 10}}
                                        << QStringLiteral("Требует внимания · 2/10");
    QTest::newRow("unknown status") << Json{{"readiness_status", "maybe"}} << QStringLiteral("Не проверено");
}

void WorkspaceValuesTest::readinessLabels() {
    QFETCH(Json, record);
    QFETCH(QString, label);
    QCOMPARE(recordReadinessLabel(record), label);
}

// Covers the borders of the tick count: 0 is not checked, 1 to 7 need attention and show the
// count, and 8 of 8 is ready. A partly filled list must never read as ready.
void WorkspaceValuesTest::editorReadinessByTicks_data() {
    QTest::addColumn<int>("ticked");
    QTest::addColumn<QString>("label");
    QTest::newRow("none") << 0 << QStringLiteral("Не проверено");
    QTest::newRow("one") << 1 << QStringLiteral("Требует внимания · 1/8");
    QTest::newRow("five") << 5 << QStringLiteral("Требует внимания · 5/8");
    QTest::newRow("seven") << 7 << QStringLiteral("Требует внимания · 7/8");
    QTest::newRow("all") << 8 << QStringLiteral("Готово к сварке");
}

void WorkspaceValuesTest::editorReadinessByTicks() {
    QFETCH(int, ticked);
    QFETCH(QString, label);
    // Chains the two functions: the status computed from the ticks decides which label is built,
    // and the ticks are passed again for the count.
    QCOMPARE(readinessLabel(readinessStatus(ticked), ticked, 8), label);
}

// Elements that are not objects are dropped and the rest keep their order. The input itself must
// be an array: an object holding an "items" list is not unwrapped, and it gives an empty result
// just as a string does.
void WorkspaceValuesTest::mapItemsKeepsObjectsOnly() {
    const Json list = Json::parse(R"([{"id":1},2,"x",null,{"id":3},[4]])");
    QCOMPARE(test::dump(Json(mapItems(list))), test::dump(R"([{"id":1},{"id":3}])"));
    QVERIFY(mapItems(Json{{"items", Json::array()}}).empty());
    QVERIFY(mapItems(Json("text")).empty());
}

void WorkspaceValuesTest::cardTitleAndSubtitle_data() {
    QTest::addColumn<Json>("record");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("subtitle");
    // Date and process code keep their places even when empty, hence the two separators in a row.
    // The other optional parts vanish together with their separator, and a missing revision counts
    // as 1.
    QTest::newRow("bare") << Json::object() << QString() << QStringLiteral(" ·  · Не проверено · редакция 1");
    // A joint number of blanks counts as missing, so the trimmed object name becomes the title.
    // The subtitle still names the object, because it is compared with the joint number and not
    // with the title.
    QTest::newRow("object only, repeated")
        << Json{{"record_date", "2026-12-01"}, {"joint_number", "  "}, {"object_name", " Цех 3 "}, {"process_code", "MMA"}}
        << QStringLiteral("Цех 3") << QStringLiteral("2026-12-01 · Цех 3 · MMA · Не проверено · редакция 1");
    // When object and joint number are equal, the subtitle leaves the object out, since the title
    // already shows that text.
    QTest::newRow("same object and joint")
        << Json{{"joint_number", "С-1"}, {"object_name", "С-1"}, {"process_code", "TIG"}, {"revision", 3}}
        << QStringLiteral("С-1") << QStringLiteral(" · TIG · Не проверено · редакция 3");
    // Fixes the order of all parts at once. The joint number arrives as a JSON number and is still
    // shown as text, the heat input is rounded to 0,691, and the readiness total falls back to 8.
    QTest::newRow("everything")
        << Json{{"record_date", "2026-12-02"},
                {"joint_number", 12},
                {"object_name", "Эстакада"},
                {"process_code", "MIG_MAG"},
                {"material", "09Г2С"},
                {"heat_input_kj_mm", 0.6912},
                {"readiness_status", "blocked"},
                {"readiness_completed", 5},
                {"media_count", 2},
                {"revision", 2},
                {"linked_project", {{"id", 4}}},
                {"voided", true},
                {"void_reason", "Ошибка в марке стали"}}
        << QStringLiteral("12")
        << QStringLiteral("2026-12-02 · Эстакада · MIG_MAG · 09Г2С · 0,691 кДж/мм · Требует внимания · 5/8 · 2 фото · "
                          "редакция 2 · в паспорте проекта · аннулирована · Причина: Ошибка в марке стали");
    // Null, zero photos, a blank reason and a false flag must look just like missing keys.
    QTest::newRow("null heat, blank reason, no photos")
        << Json{{"joint_number", "W-8"}, {"process_code", "GAS"}, {"heat_input_kj_mm", nullptr}, {"media_count", 0},
                {"void_reason", "  "}, {"voided", false}, {"linked_project", nullptr}}
        << QStringLiteral("W-8") << QStringLiteral(" · GAS · Не проверено · редакция 1");
}

void WorkspaceValuesTest::cardTitleAndSubtitle() {
    QFETCH(Json, record);
    QFETCH(QString, title);
    QFETCH(QString, subtitle);
    QCOMPARE(recordTitle(record), title);
    QCOMPARE(recordSubtitle(record), subtitle);
}

// The menu has its own fixed order, whatever the order of the flags in the record. A link to a
// project adds the passport entry in front.
void WorkspaceValuesTest::menuFromFlags_data() {
    QTest::addColumn<Json>("record");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("nothing allowed") << Json{{"can_edit", false}, {"can_void", false}, {"can_delete", false}}
                                     << QStringList();
    // The flags must be the JSON value true; the string "true" and the number 1 grant nothing.
    QTest::newRow("only true allows") << Json{{"can_edit", "true"}, {"can_void", 1}} << QStringList();
    // An empty object is enough to count as a linked project; null is what stands for no link.
    QTest::newRow("all, in order")
        << Json{{"can_delete", true}, {"can_void", true}, {"can_edit", true}, {"linked_project", Json::object()}}
        << QStringList{"Открыть паспорт", "Редактировать", "Аннулировать", "Удалить черновик"};
    QTest::newRow("draft") << Json{{"can_edit", true}, {"can_delete", true}}
                           << QStringList{"Редактировать", "Удалить черновик"};
    QTest::newRow("linked only") << Json{{"linked_project", {{"id", 1}}}} << QStringList{"Открыть паспорт"};
}

void WorkspaceValuesTest::menuFromFlags() {
    QFETCH(Json, record);
    QFETCH(QStringList, entries);
    QStringList shown;
    for (const MenuEntry& entry : recordMenu(record)) shown << entry.label;
    QCOMPARE(shown, entries);
}

// The question names the record by its joint number, then by its object, and falls back to the
// general word "Запись" when both are missing.
void WorkspaceValuesTest::deleteQuestion_data() {
    QTest::addColumn<Json>("record");
    QTest::addColumn<QString>("text");
    QTest::newRow("joint") << Json{{"joint_number", "С-4"}, {"object_name", "Цех"}}
                           << QStringLiteral("С-4 будет удалена вместе с фотографиями.");
    QTest::newRow("object") << Json{{"object_name", "Цех"}} << QStringLiteral("Цех будет удалена вместе с фотографиями.");
    QTest::newRow("neither") << Json::object() << QStringLiteral("Запись будет удалена вместе с фотографиями.");
}

void WorkspaceValuesTest::deleteQuestion() {
    QFETCH(Json, record);
    QFETCH(QString, text);
    // The qualifier is needed: inside this method the plain name would find the test slot and not
    // the function under test.
    QCOMPARE(workspace::deleteQuestion(record), text);
}

void WorkspaceValuesTest::csvLayout() {
    const QString header = QStringLiteral(
        "\"Дата\";\"Объект\";\"Соединение\";\"Процесс\";\"Материал\";\"Толщина\";\"WPS\";\"Ток\";\"Напряжение\";"
        "\"Скорость\";\"Тепловложение\";\"Готовность\";\"Проверено пунктов\";\"Отклонения и меры\";\"Контроль\";"
        "\"Результат\"");
    // An empty journal still gives the header row of 16 quoted columns, with no line end after it.
    QCOMPARE(journalCsv({}), header);
    const QString one = journalCsv({Json{{"record_date", "2026-12-01"}}});
    // CRLF stands between lines and not after the last one, so one record gives exactly one. The
    // text also carries no byte order mark.
    QCOMPARE(one.count(QStringLiteral("\r\n")), 1);
    QVERIFY(one.startsWith(header + QStringLiteral("\r\n")));
    QVERIFY(!one.endsWith(u'\n'));
    QVERIFY(!one.startsWith(QChar(0xFEFF)));
    const QString two = journalCsv({Json{{"record_date", "a"}}, Json{{"record_date", "b"}}});
    const QStringList lines = two.split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[1].startsWith(QStringLiteral("\"a\";")));
    QVERIFY(lines[2].startsWith(QStringLiteral("\"b\";")));
}

// Every field is quoted, including empty ones, so each line keeps its 16 columns.
void WorkspaceValuesTest::csvFields_data() {
    QTest::addColumn<Json>("record");
    QTest::addColumn<QString>("line");
    // Null is written as an empty field, while the readiness columns fall back to their defaults:
    // the "not checked" label and 0/8.
    QTest::newRow("no readiness keys, null heat")
        << Json{{"record_date", "2026-12-01"}, {"heat_input_kj_mm", nullptr}}
        << QStringLiteral("\"2026-12-01\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"Не проверено\";\"0/8\";\"\";\"\";\"\"");
    // Quotes inside a field are doubled; semicolons and line breaks stay as they are because the
    // field is quoted. Numbers keep their JSON form, so 8.0 stays "8.0" and the heat input stays
    // 0.6912, unlike the rounded value on the card.
    QTest::newRow("quotes, separators, numbers as sent")
        << Json{{"record_date", "2026-12-02"},
                {"object_name", "Цех \"Север\""},
                {"joint_number", 12},
                {"process_code", "MMA"},
                {"material", "Сталь 20"},
                {"thickness_mm", 8.0},
                {"wps_code", "WPS-1"},
                {"current_a", 180},
                {"voltage_v", 24.5},
                {"travel_speed_mm_min", 300.0},
                {"heat_input_kj_mm", 0.6912},
                {"readiness_status", "blocked"},
                {"readiness_completed", 5.0},
                {"readiness_total", 8},
                {"readiness_notes", "зазор; правка\r\nвторая строка"},
                {"inspection_type", "ВИК"},
                {"inspection_result", "accepted"}}
        << QStringLiteral("\"2026-12-02\";\"Цех \"\"Север\"\"\";\"12\";\"MMA\";\"Сталь 20\";\"8.0\";\"WPS-1\";\"180\";"
                          "\"24.5\";\"300.0\";\"0.6912\";\"Требует внимания · 5/8\";\"5.0/8\";"
                          "\"зазор; правка\r\nвторая строка\";\"ВИК\";\"accepted\"");
}

void WorkspaceValuesTest::csvFields() {
    QFETCH(Json, record);
    QFETCH(QString, line);
    const QString csv = journalCsv({record});
    // Cuts after the first CRLF, which ends the header. Splitting at each CRLF would tear apart a
    // record whose notes contain a line break.
    QCOMPARE(csv.mid(csv.indexOf(QStringLiteral("\r\n")) + 2), line);
}

// The functions need no window system, so the tests run on a core application without a GUI.
QTEST_GUILESS_MAIN(WorkspaceValuesTest)
#include "workspace_values_test.moc"
