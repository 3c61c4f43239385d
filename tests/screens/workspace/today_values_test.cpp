/*
 * Checks the functions that turn dashboard, shift, task, record and calculator input into the
 * numbers and texts of the workspace, with no page built. Each check is a pair of slots: the one
 * ending in _data declares typed columns and fills named rows, then Qt Test calls the plainly
 * named one once per row, where QFETCH reads the cells by column name. Expected lists are compared
 * whole, so order, count and exact Russian wording all matter. The slots share no state, so rows
 * can be added or moved freely.
 */
#include "screens/workspace/calculator_values.h"
#include "screens/workspace/defect_values.h"
#include "screens/workspace/today_values.h"
#include "support/json_compare.h"

#include <QTest>

using namespace torvan;
using namespace torvan::workspace;

// Lets a test table hold Json cells, since addColumn and QFETCH go through Qt's meta types. The
// macro has to stand outside any namespace and before the first use of the type there.
Q_DECLARE_METATYPE(torvan::Json)

namespace {

Json parse(const char* text) { return Json::parse(text); }

// Turns the tiles into one list of texts, so a single comparison also fails on a missing, extra or
// reordered tile.
QStringList tileValues(const Json& dashboard) {
    QStringList values;
    for (const SummaryTile& tile : summaryTiles(dashboard)) values << QString::number(tile.value);
    return values;
}

QStringList attentionTitles(const Json& dashboard) {
    QStringList titles;
    for (const AttentionRow& row : attentionRows(dashboard)) titles << row.title;
    return titles;
}

// Texts in field order: a field's place in this list is the index the calculator rows use to
// overwrite it. Each call builds a new list, so a change in one row can't reach the next.
QStringList defaults() {
    QStringList texts;
    for (const CalculatorField& field : calculatorFields()) texts << field.text;
    return texts;
}

}  // namespace

class TodayValuesTest : public QObject {
    Q_OBJECT
private slots:
    void tilesAddTheAssignedCounts_data();
    void tilesAddTheAssignedCounts();
    void attentionRows_data();
    void attentionRows();
    void progressIsHeldWithin0And100_data();
    void progressIsHeldWithin0And100();
    void shiftButtonsFollowTheStatus_data();
    void shiftButtonsFollowTheStatus();
    void taskSubtitle_data();
    void taskSubtitle();
    void overviewRows_data();
    void overviewRows();
    void calculatorResults_data();
    void calculatorResults();
    void severities_data();
    void severities();
};

// Missing or malformed input still has to give seven tiles, each at 0, and not a shorter list.
void TodayValuesTest::tilesAddTheAssignedCounts_data() {
    QTest::addColumn<Json>("dashboard");
    QTest::addColumn<QStringList>("values");
    QTest::newRow("no summary") << parse("{}") << QStringList{"0", "0", "0", "0", "0", "0", "0"};
    QTest::newRow("summary not an object") << parse(R"({"summary":[1,2]})")
                                           << QStringList{"0", "0", "0", "0", "0", "0", "0"};
    // Two tiles are sums: pending_inspection 1 + assigned_inspection 2 = 3, and repairs 0 +
    // assigned_repair 2 = 2.
    QTest::newRow("sums") << parse(R"({"summary":{"assigned_planned":5,"pending_inspection":1,"assigned_inspection":2,
        "repairs":0,"assigned_repair":2,"active_projects":3,"ready":4,"drafts":6,"active_groups":7}})")
                          << QStringList{"5", "3", "2", "3", "4", "6", "7"};
    // Fractions are cut, not rounded, so 2.9 gives 2. A number held as text counts as 0, so "4"
    // and 1 give 1, and 1.5 with null gives 1.
    QTest::newRow("whole parts, text as 0") << parse(R"({"summary":{"assigned_planned":2.9,"pending_inspection":"4",
        "assigned_inspection":1,"repairs":1.5,"assigned_repair":null}})")
                                            << QStringList{"2", "1", "1", "0", "0", "0", "0"};
}

void TodayValuesTest::tilesAddTheAssignedCounts() {
    QFETCH(Json, dashboard);
    QFETCH(QStringList, values);
    QCOMPARE(tileValues(dashboard), values);
    // Labels and tabs don't depend on the numbers, so they are checked on each row, even the one
    // without a summary.
    QStringList labels;
    QList<int> tabs;
    for (const SummaryTile& tile : summaryTiles(dashboard)) {
        labels << tile.label;
        tabs << tile.tab;
    }
    QCOMPARE(labels, QStringList({"Соединения в работе", "Ожидают контроля", "Требуют ремонта", "Активные проекты",
                                  "Готовы к сварке", "Черновики", "Мои группы"}));
    // Matched to the labels by position: inserting a tile means changing both lists and the values
    // in the rows above.
    QCOMPARE(tabs, QList<int>({PassportsTab, JournalTab, JournalTab, PassportsTab, JournalTab, JournalTab, TeamTab}));
}

void TodayValuesTest::attentionRows_data() {
    QTest::addColumn<Json>("dashboard");
    QTest::addColumn<QStringList>("titles");
    const QString allClear = QStringLiteral("Критичных отклонений нет");
    const QString repair = QStringLiteral("Есть соединения с ремонтом или отклонением");
    QTest::newRow("nothing") << parse("{}") << QStringList{allClear};
    QTest::newRow("all three 0") << parse(R"({"summary":{"repairs":0,"assigned_repair":0,"blocked":0,
        "expiring_documents":0}})") << QStringList{allClear};
    // The repair warning looks at both counts: repairs is 0 here, and the 2 in assigned_repair is
    // enough.
    QTest::newRow("assigned repair only") << parse(R"({"summary":{"repairs":0,"assigned_repair":2}})")
                                          << QStringList{repair};
    // Fixes the order repair, readiness, documents. The counts 4 and 1 are put before a fixed
    // wording that doesn't change with the number.
    QTest::newRow("all three") << parse(R"({"summary":{"repairs":1,"blocked":4,"expiring_documents":1}})")
                               << QStringList{repair, "4 записей не прошли контроль готовности",
                                              "1 документов истекают в течение 45 дней"};
    // A negative sum is neither a warning nor all clear.
    QTest::newRow("negative blocked") << parse(R"({"summary":{"blocked":-1}})") << QStringList();
}

void TodayValuesTest::attentionRows() {
    QFETCH(Json, dashboard);
    QFETCH(QStringList, titles);
    QCOMPARE(attentionTitles(dashboard), titles);
    // The namespace has to be spelled out: inside this class the plain name finds the test slot,
    // which takes no arguments and hides the function.
    for (const AttentionRow& row : workspace::attentionRows(dashboard)) {
        // In this table just the expiring documents row of "all three" matches, so that is where
        // the Profile target is checked.
        if (row.title.startsWith(u'1') && row.title.contains(QStringLiteral("документов"))) {
            QCOMPARE(row.target, RowTarget::Profile);
        }
        if (row.title == u"Критичных отклонений нет") {
            QCOMPARE(row.target, RowTarget::None);
            QCOMPARE(row.subtitle, QStringLiteral("Новые результаты контроля появятся здесь."));
        }
    }
}

void TodayValuesTest::progressIsHeldWithin0And100_data() {
    QTest::addColumn<Json>("shift");
    QTest::addColumn<int>("progress");
    QTest::newRow("140") << parse(R"({"metrics":{"progress_percent":140}})") << 100;
    QTest::newRow("-5") << parse(R"({"metrics":{"progress_percent":-5}})") << 0;
    // Tells cutting from rounding, which would give 38.
    QTest::newRow("37.9") << parse(R"({"metrics":{"progress_percent":37.9}})") << 37;
    QTest::newRow("missing") << parse(R"({"metrics":{}})") << 0;
    QTest::newRow("metrics not an object") << parse(R"({"metrics":"50"})") << 0;
}

void TodayValuesTest::progressIsHeldWithin0And100() {
    QFETCH(Json, shift);
    QFETCH(int, progress);
    QCOMPARE(shiftProgress(shift), progress);
}

// A missing status offers activate, as planned does, and active has complete in its place. Import
// appears in the rows with joints unless the shift is completed, which offers nothing at all. An
// unknown status keeps the two buttons that don't depend on starting or ending a shift. The lists
// also fix the order of the buttons.
void TodayValuesTest::shiftButtonsFollowTheStatus_data() {
    QTest::addColumn<Json>("shift");
    QTest::addColumn<bool>("joints");
    QTest::addColumn<QStringList>("actions");
    QTest::newRow("no status, joints") << parse("{}") << true
                                       << QStringList{"activate", "import", "task", "parameters"};
    QTest::newRow("planned") << parse(R"({"status":"planned"})") << false
                             << QStringList{"activate", "task", "parameters"};
    QTest::newRow("active, joints") << parse(R"({"status":"active","tasks":[{"id":1}]})") << true
                                    << QStringList{"import", "task", "parameters", "complete"};
    QTest::newRow("active, no joints") << parse(R"({"status":"active","tasks":[{"id":1}]})") << false
                                       << QStringList{"task", "parameters", "complete"};
    QTest::newRow("completed") << parse(R"({"status":"completed"})") << true << QStringList();
    QTest::newRow("unknown status") << parse(R"({"status":"paused"})") << false << QStringList{"task", "parameters"};
}

void TodayValuesTest::shiftButtonsFollowTheStatus() {
    QFETCH(Json, shift);
    QFETCH(bool, joints);
    QFETCH(QStringList, actions);
    QCOMPARE(shiftActions(shift, joints), actions);
}

// Parts that are blank, even if they hold spaces, are left out together with their separator: the
// wps_code of two spaces leaves no trailing dot. Without a status the task counts as planned,
// without a joint or description it is called personal, and a status that isn't known is shown as
// it came.
void TodayValuesTest::taskSubtitle_data() {
    QTest::addColumn<Json>("task");
    QTest::addColumn<QString>("subtitle");
    QTest::newRow("personal, no description") << parse(R"({"title":"Уборка"})") << "Запланировано · Личное задание";
    QTest::newRow("joint without wps") << parse(R"({"status":"in_progress","joint":{"project_title":"Эстакада",
        "joint_number":"С-4","process_code":"MMA","wps_code":"  "}})") << "В работе · Эстакада · С-4 · MMA";
    QTest::newRow("blocked with reason") << parse(R"({"status":"blocked","description":"Стык",
        "blocked_reason":"Нет электродов"})") << "Заблокировано · Стык · Нет электродов";
    QTest::newRow("blank reason") << parse(R"({"status":"ready","description":"Стык","blocked_reason":"  "})")
                                  << "Готово · Стык";
    QTest::newRow("unknown status") << parse(R"({"status":"on_hold","description":"Стык"})") << "on_hold · Стык";
}

void TodayValuesTest::taskSubtitle() {
    QFETCH(Json, task);
    QFETCH(QString, subtitle);
    QCOMPARE(shiftTaskSubtitle(task), subtitle);
}

// Unlike the shift task's subtitle, these subtitles keep the separator around an empty part, so a
// joint with no data reads " ·  · ".
void TodayValuesTest::overviewRows_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<Json>("item");
    QTest::addColumn<QStringList>("expected");  // icon, title, subtitle, trailing
    QTest::newRow("group task without group") << "task" << parse(R"({"title":"Сварка","status":"in_progress"})")
                                              << QStringList{"assignment_turned_in", "Сварка", " · В работе", ""};
    // Blocked changes the icon as well as the status text, and a missing title falls back to a
    // general word.
    QTest::newRow("blocked group task") << "task" << parse(R"({"group_name":"Бригада","status":"blocked"})")
                                        << QStringList{"warning", "Задание", "Бригада · Заблокировано", ""};
    QTest::newRow("joint welded") << "joint" << parse(R"({"joint_number":"С-1","project_title":"Мост",
        "process_code":"TIG","material":"12Х18Н10Т","status":"welded"})")
                                  << QStringList{"precision_manufacturing", "С-1", "Мост · TIG · 12Х18Н10Т", "Сварено"};
    QTest::newRow("joint unknown status") << "joint" << parse(R"({"status":"x_ray"})")
                                          << QStringList{"precision_manufacturing", "Соединение", " ·  · ", "x_ray"};
    // Voided wins over linked: the record has a linked project, yet gets the block icon and not
    // folder_special.
    QTest::newRow("voided linked record") << "record" << parse(R"({"voided":true,"linked_project":{"id":1},
        "object_name":"Эстакада","process_code":"MMA","material":"09Г2С","revision":3})")
                                          << QStringList{"block", "Эстакада", "MMA · 09Г2С · редакция 3", ""};
    QTest::newRow("linked record without revision") << "record" << parse(R"({"linked_project":{"id":1}})")
                                                    << QStringList{"folder_special", "Запись", " ·  · редакция 1", ""};
}

void TodayValuesTest::overviewRows() {
    QFETCH(QString, kind);
    QFETCH(Json, item);
    QFETCH(QStringList, expected);
    // Any kind other than task or joint is read as a record, so a misspelt kind in a row ends up
    // in recentRecordRow.
    const OverviewRow row = kind == u"task" ? groupTaskRow(item) : kind == u"joint" ? jointRow(item) : recentRecordRow(item);
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas.
    QCOMPARE((QStringList{row.icon, row.title, row.subtitle, row.trailing}), expected);
}

// Each row changes at most one field and then compares the results of all calculators, so a field
// that leaks into another calculator is caught.
void TodayValuesTest::calculatorResults_data() {
    QTest::addColumn<int>("field");  // -1: the defaults as they are
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("results");
    const QStringList defaultResults{"0,691 кДж/мм", "4,26 кг стали", "4,32 кВт", "16,50 кг электродов", "0,83 м³ газа",
                                     "15,70 кг"};
    QTest::newRow("defaults") << -1 << QString() << defaultResults;
    // An empty speed has to show zero heat input, though speed is what the energy is divided by.
    QStringList noSpeed = defaultResults;
    noSpeed[0] = QStringLiteral("0,000 кДж/мм");
    QTest::newRow("empty speed") << 2 << QString() << noSpeed;
    // An empty reserve means no reserve, not no gas: the amount falls from 0,83 to 0,72 and stays
    // above zero.
    QStringList noReserve = defaultResults;
    noReserve[4] = QStringLiteral("0,72 м³ газа");
    QTest::newRow("empty reserve") << 13 << QString() << noReserve;
    QStringList noFeed = defaultResults;
    noFeed[1] = QStringLiteral("0,00 кг стали");
    QTest::newRow("empty feed") << 5 << QString() << noFeed;
    // The results stay at the defaults, so "0,8" is read as 0.8, the value this field starts with,
    // and not cut to 0 at the comma.
    QTest::newRow("comma equals point") << 3 << QStringLiteral("0,8") << defaultResults;
    // 4,80 kW at 200 A means 24 V, and the default 4,32 kW then means 180 A. Heat input stays at
    // 0,691 because it takes its current from another field.
    QStringList arc = defaultResults;
    arc[2] = QStringLiteral("4,80 кВт");
    QTest::newRow("arc current apart from heat input") << 7 << QStringLiteral("200") << arc;
}

void TodayValuesTest::calculatorResults() {
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QStringList, results);
    QStringList texts = defaults();
    if (field >= 0) texts[field] = text;
    QStringList shown;
    for (int i = 0; i < int(calculators().size()); ++i) shown << calculatorResult(i, texts);
    QCOMPARE(shown, results);
}

// The colour cells are unsigned because Qt Test checks the type of each streamed value against its
// column. An empty severity is treated like medium.
void TodayValuesTest::severities_data() {
    QTest::addColumn<QString>("severity");
    QTest::addColumn<QString>("label");
    QTest::addColumn<uint>("color");
    QTest::newRow("critical") << "critical" << "Критический дефект" << 0xFFB42318u;
    QTest::newRow("high") << "high" << "Высокий риск" << 0xFFC75516u;
    QTest::newRow("medium") << "medium" << "Требует оценки" << 0xFF9A6B00u;
    QTest::newRow("none") << "" << "Требует оценки" << 0xFF9A6B00u;
}

void TodayValuesTest::severities() {
    QFETCH(QString, severity);
    QFETCH(QString, label);
    QFETCH(uint, color);
    QCOMPARE(severityLabel(severity), label);
    QCOMPARE(uint(severityColor(severity)), color);
}

// The generated moc code is included after the class because a Q_OBJECT class declared in a source
// file has no header for moc to serve.
QTEST_MAIN(TodayValuesTest)
#include "today_values_test.moc"
