/*
 * Drives the today tab of the workspace screen with Qt Test against scripted answers instead of a
 * live service. A test builds a dashboard as JSON, the controller loads it through the scripted
 * GET, and the test then reads the widgets, clicks them, or loads another dashboard. Clicks and
 * menu entries go through the real controller, whose requests are recorded and compared by method,
 * path and body. The answer to a route must be scripted before the action that requests it.
 * Dialogs, messages and reloads arrive through the event loop, so they are polled with the QTRY
 * macros rather than checked at once.
 */
#include "widgets/common/choice_field.h"
#include "screens/workspace/overview_rows.h"
#include "screens/workspace/shift_card.h"
#include "screens/workspace/shift_task_row.h"
#include "screens/workspace/sign_in_hint.h"
#include "screens/workspace/summary_tiles.h"
#include "screens/workspace/today_tab.h"
#include "widgets/common/empty_state.h"
#include "widgets/common/team_metric.h"
#include "widgets/kit/alert_dialog.h"
#include "widgets/kit/button.h"
#include "widgets/kit/expandable_section.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/linear_progress.h"
#include "widgets/kit/pull_to_refresh.h"
#include "widgets/kit/tab_bar.h"
#include "widgets/theme_widgets.h"
#include "workspace_test_support.h"

#include <QComboBox>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>

using namespace torvan;
using namespace torvan::test;
using torvan::workspace::ShiftCard;
using torvan::workspace::ShiftTaskRow;
using torvan::workspace::TodayTabView;

// Lets QTest::addColumn and QFETCH carry Json in the data tables below. The macro has to stand at
// global scope, outside the namespaces, and ahead of the first use of the type as a column.
Q_DECLARE_METATYPE(torvan::Json)

namespace {

// Serves both to script the answer and to count the reloads, so the two cannot drift apart.
const QString kDashboard = QStringLiteral("/api/welder-dashboard");

// Puts the shift under "current_shift", replacing one already there. The second argument carries
// the other sections of the dashboard, such as "summary"; without it the shift stands alone.
Json withShift(Json shift, Json dashboard = Json::object()) {
    dashboard["current_shift"] = std::move(shift);
    return dashboard;
}

// Tests address these tasks by position: index 0 has a joint and is in progress, index 1 is a
// completed personal task, index 2 is blocked with a reason. The ids run 1 to 3, so index 1 goes
// with ".../tasks/2" in the request paths. Reordering the tasks or changing their ids breaks those
// checks.
Json activeShift() {
    return Json{{"id", 31},
                {"status", "active"},
                {"objective", "Корневые проходы на опорах 12–14"},
                {"handover_note", "Проверить подогрев"},
                {"metrics", {{"progress_percent", 40}, {"in_progress", 1}, {"ready", 1}, {"blocked", 1}, {"open", 3}}},
                {"tasks",
                 {Json{{"id", 1},
                       {"title", "С-14"},
                       {"status", "in_progress"},
                       {"joint", {{"project_title", "Эстакада 2"}, {"joint_number", "С-14"}, {"process_code", "MMA"}}}},
                  Json{{"id", 2}, {"title", "Зачистка кромок"}, {"status", "completed"}, {"description", "Опора 12"}},
                  Json{{"id", 3},
                       {"title", "Подогрев"},
                       {"status", "blocked"},
                       {"blocked_reason", "Нет газа для подогрева"}}}}};
}

// Numbers the items from 1 and puts the number into the text under `key`: listOfN(2, "title")
// gives ids 1 and 2 with the titles "№1" and "№2". The text of a shown row therefore tells which
// item of the list it came from.
Json listOfN(int count, const char* key) {
    Json list = Json::array();
    for (int i = 1; i <= count; ++i) list.push_back(Json{{"id", i}, {key, "№" + std::to_string(i)}});
    return list;
}

// Returns null while no dialog is open, so the tests can poll it both for a dialog appearing and
// for one going away. With several open, the last one in the list is taken.
kit::AlertDialog* openDialog(QWidget* context) {
    const QList<kit::AlertDialog*> open = kit::AlertDialog::openDialogs(context);
    return open.isEmpty() ? nullptr : open.last();
}

// Keeps the order in which the service lists the requests, so a comparison checks the sequence as
// well as the content. Bodies are left out; tests read those with lastBody().
QStringList sentTargets(const ControllerRig& rig) {
    QStringList sent;
    for (const auto& request : rig.service.requests()) sent << methodAndTarget(request);
    return sent;
}

// Finds an entry by its data code, such as "blocked" or "remove", and not by its translated label.
// It returns null for an unknown code, and the callers trigger the result directly, so the code
// has to be one the row's menu holds.
QAction* menuAction(ShiftTaskRow* row, const QString& data) {
    for (QAction* action : row->menu()->actions()) {
        if (action->data().toString() == data) return action;
    }
    return nullptr;
}

// The today tab of a signed-in workspace whose dashboard is `dashboard`.
struct TodayRig : WorkspaceRig {
    // The default is an empty object, a dashboard with neither a shift nor lists nor sums.
    explicit TodayRig(const Json& dashboard = Json::object()) {
        showDashboard(dashboard);
    }
    // The order matters: the answer is scripted first, the load runs against it, settle() lets the
    // rest finish, and the requests are cleared last. A test therefore sees just the requests it
    // causes itself. Calling this again on the same rig loads another dashboard into the same
    // widgets, which is how the tests check updates.
    void showDashboard(const Json& dashboard) {
        rig.script.answer("GET", kDashboard, jsonAnswer(dashboard));
        runTask(rig.controller->loadWelderDashboard());
        settle();
        rig.service.clearRequests();
    }
    TodayTabView* today() const { return screen->today(); }
    ShiftCard* card() const { return today()->shiftCard(); }
    // Looks the row up afresh at each call, so it follows a reload that changes the rows.
    // QList::value() gives null for an index out of range.
    ShiftTaskRow* task(int index) const { return card()->taskRows().value(index); }
};

}  // namespace

// Qt Test runs the private slots as tests, with a slot ending in _data filling the table for its
// namesake. Each test builds its own rig, so what they have in common is the application-wide
// theme and message duration.
class TodayTabTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the tests. The message duration has to outlast their polling:
    // shownMessage() is read after waiting, and successThenFailedReload() needs the first message
    // to stay up until it hides it itself.
    void initTestCase() {
        theme::apply(*qApp, theme::Brightness::Light);
        kit::MessageBarHost::setDefaultDuration(60'000);
    }
    void signedOutShowsTheHint();
    void tilesShowTheSums();
    void listsAreCapped();
    void attentionAndEmptyLists();
    void malformedDashboardShowsWhatItCan();
    void shiftCardFollowsTheShift_data();
    void shiftCardFollowsTheShift();
    void hugeShiftMetricsAreClamped_data();
    void hugeShiftMetricsAreClamped();
    void completedShiftIsReadOnly();
    void startingAShift();
    void failedImportStillShowsTheShift();
    void successThenFailedReload();
    void refusedDialogKeepsWhatWasTyped();
    void blockedReasonNeedsFiveCharacters();
    void removingATaskAsksFirst();
    void taskMenusWaitWhileACardActionRuns();
    void itemsLeadToTheirTabs();
    void pullingDownKeepsTheJournalFilters();
    void notificationsChangeRowsInPlace();
    void shiftFromStartToHandover();
    void screenshots_data();
    void screenshots();
};

// The rig built with false is the signed-out one. The tab then shows its hint, and the button in
// it must both leave the workspace page and select the profile tab behind it.
void TodayTabTest::signedOutShowsTheHint() {
    WorkspaceRig s(false);
    TodayTabView* today = s.screen->today();
    QVERIFY(today->showsHint());
    QVERIFY(today->signInHint()->isVisible());
    QTest::mouseClick(today->signInHint()->findChild<QAbstractButton*>(QStringLiteral("workspace-sign-in")),
                      Qt::LeftButton);
    // The page change is polled, and the navigation index is compared after it, once the workspace
    // is no longer the current page.
    QTRY_VERIFY(s.navigator.currentPage() != s.screen);
    QCOMPARE(s.rig.controller->navigationIndex(), MainTab::Profile);
}

// Some tiles add two fields: the inspection tile shows 1 pending + 2 assigned = 3, and the repair
// tile 0 + 2 = 2. Keys missing from the summary, such as those for active projects and drafts,
// show as 0.
void TodayTabTest::tilesShowTheSums() {
    TodayRig s(Json{{"summary",
                     {{"assigned_planned", 5},
                      {"pending_inspection", 1},
                      {"assigned_inspection", 2},
                      {"repairs", 0},
                      {"assigned_repair", 2},
                      {"active_groups", 3}}}});
    QStringList shown;
    for (auto* tile : s.today()->summary()->tiles()) shown << tile->accessibleName();
    // Comparing the whole list also fixes the order of the tiles, on which the click at index 6
    // further down relies.
    QCOMPARE(shown, QStringList({"Соединения в работе: 5", "Ожидают контроля: 3", "Требуют ремонта: 2",
                                 "Активные проекты: 0", "Готовы к сварке: 0", "Черновики: 0", "Мои группы: 3"}));
    // A tile is 1.65 times as wide as high.
    auto* tile = s.today()->summary()->tiles().first();
    // The cast avoids integer division. The tolerance leaves room for sizes in whole pixels: a
    // tile 200 wide and 121 high gives about 1.653 and passes.
    QVERIFY(qAbs(tile->width() / double(tile->height()) - 1.65) < 0.05);
    // Index 6 is the groups tile, which leads to the team tab.
    QTest::mouseClick(s.today()->summary()->tiles().at(6), Qt::LeftButton);
    QCOMPARE(s.screen->currentTab(), int(workspace::TeamTab));
}

// Gives each list more items than it shows: 10 group tasks become 6 rows, 20 joints become 8, and
// 10 records become 6.
void TodayTabTest::listsAreCapped() {
    Json dashboard = Json::object();
    dashboard["assigned_group_tasks"] = listOfN(10, "title");
    dashboard["assigned_joints"] = listOfN(20, "joint_number");
    dashboard["recent_records"] = listOfN(10, "joint_number");
    TodayRig s(dashboard);
    QCOMPARE(s.today()->groupTasks()->rows().size(), 6);
    QCOMPARE(s.today()->joints()->rows().size(), 8);
    QCOMPARE(s.today()->recentRecords()->rows().size(), 6);
    // The last row being item 8 of 20 shows that the cap keeps the head of the list in the order
    // it was sent.
    QCOMPARE(s.today()->joints()->rows().last()->title(), QStringLiteral("№8"));
    QVERIFY(!s.today()->joints()->emptyState()->isVisible());
    // Fewer items drop rows again.
    dashboard["assigned_joints"] = listOfN(2, "joint_number");
    s.showDashboard(dashboard);
    QCOMPARE(s.today()->joints()->rows().size(), 2);
}

// Starts from an empty dashboard, then loads one with two things to report on the same rig.
void TodayTabTest::attentionAndEmptyLists() {
    TodayRig s;
    // Reads the titles anew at each call, because the second dashboard changes the rows.
    auto titles = [&s] {
        QStringList shown;
        for (auto* row : s.today()->attention()->rows()) shown << row->title();
        return shown;
    };
    // With nothing to report, the attention list holds a single row saying so, whereas the other
    // lists show their empty state.
    QCOMPARE(titles(), QStringList{"Критичных отклонений нет"});
    QVERIFY(s.today()->groupTasks()->emptyState()->isVisible());
    QCOMPARE(s.today()->groupTasks()->emptyState()->title(), QStringLiteral("Групповых заданий нет"));
    QCOMPARE(s.today()->joints()->emptyState()->title(), QStringLiteral("Активных заданий нет"));
    QCOMPARE(s.today()->recentRecords()->emptyState()->title(), QStringLiteral("Журнал пока пуст"));
    QVERIFY(!s.card()->showsShift());
    s.showDashboard(Json{{"summary", {{"blocked", 4}, {"expiring_documents", 1}}}});
    // The placeholder row gives way to one row for each reported count, with the number in the
    // text. The blocked row comes first, so the documents row clicked below is index 1.
    QCOMPARE(titles(), QStringList({"4 записей не прошли контроль готовности", "1 документов истекают в течение 45 дней"}));
    // The documents row closes the workspace for the profile.
    QTest::mouseClick(s.today()->attention()->rows().at(1), Qt::LeftButton);
    QTRY_VERIFY(s.navigator.currentPage() != s.screen);
    QCOMPARE(s.rig.controller->navigationIndex(), MainTab::Profile);
}

// Feeds wrong types into many fields and expects the usable parts to show. The sums are a string,
// the metrics an array, the joints an object and the group tasks a string; none of them may stop
// the shift or the records from appearing.
void TodayTabTest::malformedDashboardShowsWhatItCan() {
    TodayRig s(Json::parse(R"({"summary":"много","current_shift":{"id":"31","status":7,"metrics":[1],
        "tasks":[1,"x",{"title":null,"joint":"С-1","status":["blocked"]}]},"assigned_joints":{"a":1},
        "recent_records":[null,{"joint_number":12,"revision":"2"}],"assigned_group_tasks":"нет"})"));
    QVERIFY(s.card()->showsShift());
    // A status outside the known ones is shown as its own text, here the number 7 as "7".
    QCOMPARE(s.card()->statusTitle(), QStringLiteral("7"));
    // The metrics are an array, so there is no percentage to read and the progress falls back to
    // zero.
    QCOMPARE(s.card()->progressText(), QStringLiteral("0%"));
    // Of the three entries in "tasks", 1 and "x" are not objects and are dropped. The object stays
    // although each of its fields has a wrong type.
    QCOMPARE(s.card()->taskRows().size(), 1);
    QCOMPARE(s.task(0)->title(), QStringLiteral("Задание"));
    // The status is an array and gives empty text, so the line starts with the separator. The
    // joint is a string and not an object, so the task counts as a personal one.
    QCOMPARE(s.task(0)->subtitle(), QStringLiteral(" · Личное задание"));
    QCOMPARE(s.today()->recentRecords()->rows().size(), 1);
    // The null record is dropped. The other lacks two of its parts, which leave empty places
    // between the separators, while the revision is accepted as the string "2".
    QCOMPARE(s.today()->recentRecords()->rows().first()->subtitle(), QStringLiteral(" ·  · редакция 2"));
    QVERIFY(s.today()->joints()->emptyState()->isVisible());
    QVERIFY(s.today()->groupTasks()->emptyState()->isVisible());
    // A shift that is not an object is no shift.
    s.showDashboard(Json::parse(R"({"current_shift":[{"id":31}]})"));
    QVERIFY(!s.card()->showsShift());
}

// Each row pairs a shift with the title, the buttons, the progress text and the alert state it
// must give. The "joints" column decides whether the dashboard has assigned joints, which the
// import button depends on.
void TodayTabTest::shiftCardFollowsTheShift_data() {
    QTest::addColumn<Json>("shift");
    QTest::addColumn<bool>("joints");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("progress");
    QTest::addColumn<bool>("blockedRed");
    // A shift without a status counts as planned and offers "activate". The progress of 140 is
    // limited to 100.
    QTest::newRow("no status") << Json{{"id", 31}, {"metrics", {{"progress_percent", 140}}}} << true
                               << "Смена запланирована" << QStringList{"activate", "import", "task", "parameters"}
                               << "100%" << false;
    // Without assigned joints there is nothing to import, so "import" is absent although the shift
    // is active. The progress of -5 is raised to 0, and one blocked task turns that metric to
    // alert.
    QTest::newRow("active, no joints") << Json{{"id", 31}, {"status", "active"}, {"metrics", {{"progress_percent", -5}, {"blocked", 1}}}}
                                       << false << "Смена идет" << QStringList{"task", "parameters", "complete"} << "0%"
                                       << true;
    // A fraction is cut and not rounded: 37.9 shows as 37%, where rounding would give 38%.
    QTest::newRow("active 37.9") << Json{{"id", 31}, {"status", "active"}, {"metrics", {{"progress_percent", 37.9}}}}
                                 << true << "Смена идет" << QStringList{"import", "task", "parameters", "complete"}
                                 << "37%" << false;
    // A completed shift offers no actions even with assigned joints, and missing metrics give 0%.
    QTest::newRow("completed") << Json{{"id", 31}, {"status", "completed"}} << true << "Смена завершена" << QStringList()
                               << "0%" << false;
}

void TodayTabTest::shiftCardFollowsTheShift() {
    QFETCH(Json, shift);
    QFETCH(bool, joints);
    QFETCH(QString, title);
    QFETCH(QStringList, actions);
    QFETCH(QString, progress);
    QFETCH(bool, blockedRed);
    Json dashboard = withShift(shift);
    if (joints) dashboard["assigned_joints"] = listOfN(1, "joint_number");
    TodayRig s(dashboard);
    ShiftCard* card = s.card();
    QVERIFY(card->showsShift());
    QCOMPARE(card->statusTitle(), title);
    QCOMPARE(card->visibleActions(), actions);
    QCOMPARE(card->progressText(), progress);
    // Takes the number back out of the shown text, so "37%" becomes 0.37. The bar must agree with
    // the text and not with the raw 37.9, which would be 0.379.
    QCOMPARE(*card->progressBar()->value(), progress.chopped(1).toDouble() / 100);
    QCOMPARE(card->metric(2)->alert(), blockedRed);
    // None of the shifts in the table has an objective or tasks, so the fallback text and the
    // empty plan hold for each row.
    QCOMPARE(card->objectiveText(), QStringLiteral("Производственный план на текущую смену"));
    QVERIFY(card->showsEmptyPlan());
}

// The values lie outside the range of a 32-bit int, where the low 32 bits alone would mislead:
// 2^32 would become 0 and lose its alert, and 2^32 + 3 would become 3. They must stop at the
// nearest limit instead. A negative count stops at the lower limit and raises no alert.
void TodayTabTest::hugeShiftMetricsAreClamped_data() {
    QTest::addColumn<Json>("blocked");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("alert");
    QTest::newRow("2^32") << Json(4294967296LL) << "2147483647" << true;
    QTest::newRow("2^32 + 3") << Json(4294967299LL) << "2147483647" << true;
    QTest::newRow("-2^32") << Json(-4294967296LL) << "-2147483648" << false;
    QTest::newRow("ordinary") << Json(12) << "12" << true;
}

// Replaces just the blocked count of the usual active shift. Metric 2 is the one that shows it, as
// in shiftCardFollowsTheShift().
void TodayTabTest::hugeShiftMetricsAreClamped() {
    QFETCH(Json, blocked);
    QFETCH(QString, shown);
    QFETCH(bool, alert);
    Json shift = activeShift();
    shift["metrics"]["blocked"] = blocked;
    TodayRig s(withShift(shift));
    QCOMPARE(s.card()->metric(2)->number(), shown);
    QCOMPARE(s.card()->metric(2)->alert(), alert);
}

// Uses the tasks of the active shift under a completed one, so the rows stay readable while their
// menus go.
void TodayTabTest::completedShiftIsReadOnly() {
    Json shift = activeShift();
    shift["status"] = "completed";
    shift["summary_note"] = "Сварено три стыка";
    TodayRig s(withShift(shift));
    ShiftCard* card = s.card();
    QCOMPARE(card->taskRows().size(), 3);
    // isVisibleTo(row) asks whether the button would show if its row did, so the result does not
    // depend on whether the tab or its section is on screen.
    for (ShiftTaskRow* row : card->taskRows()) QVERIFY(!row->menuButton()->isVisibleTo(row));
    // The strike-through follows the status of the task and not that of the shift: the completed
    // task has it, the one left in progress does not.
    QVERIFY(s.task(1)->struckThrough());
    QVERIFY(!s.task(0)->struckThrough());
    QCOMPARE(s.task(2)->subtitle(), QStringLiteral("Заблокировано · Личное задание · Нет газа для подогрева"));
    QVERIFY(card->handoverSection()->isVisibleTo(card));
    QVERIFY(!card->handoverSection()->isExpanded());
    // The summary note comes first, and the handover note follows on a new line behind its label.
    QCOMPARE(card->handoverText(), QStringLiteral("Сварено три стыка\nСледующей смене: Проверить подогрев"));
    // Without either note there is no section.
    shift["summary_note"] = " ";
    // The summary above is a single blank, so this covers both kinds of missing note: one made of
    // spaces and one that is empty.
    shift["handover_note"] = "";
    s.showDashboard(withShift(shift));
    QVERIFY(!card->handoverSection()->isVisibleTo(card));
}

// One click on the start button runs three requests in turn: create the shift, import the assigned
// work into it, reload the dashboard. The id 31 from the first answer goes into the path of the
// second.
void TodayTabTest::startingAShift() {
    TodayRig s;
    s.rig.script.answer("POST", "/api/welder-shifts", jsonAnswer(Json{{"shift", {{"id", 31}}}}));
    s.rig.script.answer("POST", "/api/welder-shifts/31/tasks", jsonAnswer(Json{{"imported", 0}}));
    // Takes the place of the empty dashboard that the rig loaded, so the reload after the start
    // brings the new shift.
    s.rig.script.answer("GET", kDashboard, jsonAnswer(withShift(Json{{"id", 31}, {"status", "active"}})));
    QTest::mouseClick(s.card()->startButton(), Qt::LeftButton);
    QTRY_COMPARE(shownMessage(s.screen), QStringLiteral("Смена начата"));
    // Compared without waiting: by the time the message is up, the three requests must already
    // have been sent, in this order.
    QCOMPARE(sentTargets(s.rig), QStringList({"POST /api/welder-shifts", "POST /api/welder-shifts/31/tasks",
                                              "GET /api/welder-dashboard"}));
    QTRY_VERIFY(s.card()->showsShift());
    QCOMPARE(s.card()->statusTitle(), QStringLiteral("Смена идет"));
}

// The import fails after the shift has been created. The error is reported, but the dashboard is
// still reloaded; otherwise the card would go on offering to start a shift that already exists.
void TodayTabTest::failedImportStillShowsTheShift() {
    TodayRig s;
    s.rig.script.answer("POST", "/api/welder-shifts", jsonAnswer(Json{{"shift", {{"id", 31}}}}));
    s.rig.script.answer("POST", "/api/welder-shifts/31/tasks", jsonAnswer(Json{{"message", "Импорт не удался"}}, 500));
    s.rig.script.answer("GET", kDashboard, jsonAnswer(withShift(Json{{"id", 31}, {"status", "active"}})));
    QTest::mouseClick(s.card()->startButton(), Qt::LeftButton);
    QTRY_COMPARE(shownMessage(s.screen), QStringLiteral("Импорт не удался"));
    // The shift exists: the card shows it and offers no second start.
    QTRY_VERIFY(s.card()->showsShift());
    QVERIFY(!s.card()->startButton()->isVisibleTo(s.card()));
}

// Completing the shift succeeds, and the reload that follows is refused with 503. Both results
// must reach the user, one after the other.
void TodayTabTest::successThenFailedReload() {
    TodayRig s(withShift(activeShift()));
    s.rig.script.answer("PATCH", "/api/welder-shifts/31", jsonAnswer(Json{{"shift", {{"id", 31}}}}));
    s.rig.script.answer("GET", kDashboard, jsonAnswer(Json{{"message", "Сводка недоступна"}}, 503));
    QTest::mouseClick(s.card()->actionButton(QStringLiteral("complete")), Qt::LeftButton);
    kit::AlertDialog* dialog = nullptr;
    // The dialog opens later, so the assignment is repeated at each poll until the pointer is not
    // null.
    QTRY_VERIFY((dialog = openDialog(s.screen)));
    QTest::mouseClick(dialog->findChild<kit::Button*>(QStringLiteral("shift-complete-submit")), Qt::LeftButton);
    QTRY_COMPARE(shownMessage(s.screen), QStringLiteral("Смена завершена"));
    auto* host = kit::MessageBarHost::of(s.screen);
    // The success message is on screen and the failure of the reload waits behind it. The dialog
    // is closed by then, because the action itself went through.
    QCOMPARE(host->queuedCount(), 1);
    QVERIFY(openDialog(s.screen) == nullptr);
    // Brings up the queued message without waiting for the first to run out.
    host->hideCurrent();
    QTRY_COMPARE(shownMessage(s.screen), QStringLiteral("Сводка недоступна"));
    // The card keeps the previous dashboard.
    QCOMPARE(s.card()->statusTitle(), QStringLiteral("Смена идет"));
}

// The service refuses with 409. The dialog must stay open with its text intact, so a long note
// need not be typed again.
void TodayTabTest::refusedDialogKeepsWhatWasTyped() {
    TodayRig s(withShift(activeShift()));
    s.rig.script.answer("PATCH", "/api/welder-shifts/31", jsonAnswer(Json{{"message", "Смена уже закрыта"}}, 409));
    QTest::mouseClick(s.card()->actionButton(QStringLiteral("complete")), Qt::LeftButton);
    kit::AlertDialog* dialog = nullptr;
    QTRY_VERIFY((dialog = openDialog(s.screen)));
    auto* handover = dialog->findChild<kit::TextField*>(QStringLiteral("shift-handover"));
    // The field starts with the handover note the shift already has.
    QCOMPARE(handover->text(), QStringLiteral("Проверить подогрев"));
    // 2990 letters set at once plus the 6 typed characters, a space and five letters, make 2996.
    // The typed part goes through the editor and so checks that it still takes input at that
    // length.
    const QString longNote = QString(2990, u'ш');
    handover->setText(longNote);
    handover->editor()->setFocus();
    typeText(handover->editor(), QStringLiteral(" конец"));
    QCOMPARE(handover->text().size(), 2996);
    QTest::mouseClick(dialog->findChild<kit::Button*>(QStringLiteral("shift-complete-submit")), Qt::LeftButton);
    // The message is looked up on the dialog and not on the screen, as the refusal has to show
    // where the user is still working.
    QTRY_COMPARE(shownMessage(dialog), QStringLiteral("Смена уже закрыта"));
    QCOMPARE(openDialog(s.screen), dialog);
    QCOMPARE(handover->text(), longNote + QStringLiteral(" конец"));
    // The sent note has to match the field to the last letter, so nothing was cut on the way.
    QCOMPARE(s.lastBody(QStringLiteral("/api/welder-shifts/31"))["handover_note"].get<std::string>(),
             (longNote + QStringLiteral(" конец")).toStdString());
    // The refusal left the dialog open, so the test closes it itself.
    dialog->reject();
}

// Blocking a task asks for a reason first. The test cancels, then gives a reason that is too
// short, then a good one, and finally picks a status that needs no dialog.
void TodayTabTest::blockedReasonNeedsFiveCharacters() {
    TodayRig s(withShift(activeShift()));
    s.rig.script.answer("PATCH", "/api/welder-shifts/31/tasks/1", jsonAnswer(Json::object()));
    // Cancelling sends nothing.
    menuAction(s.task(0), QStringLiteral("blocked"))->trigger();
    kit::AlertDialog* dialog = nullptr;
    QTRY_VERIFY((dialog = openDialog(s.screen)));
    dialog->reject();
    QTRY_VERIFY(openDialog(s.screen) == nullptr);
    // Looks for a request at once and again after settle(), so one that starts late is caught as
    // well.
    QVERIFY2(s.rig.onTheWire() == 0, "a cancelled reason sent a request");
    s.settle();
    QVERIFY(s.rig.service.requests().isEmpty());

    menuAction(s.task(0), QStringLiteral("blocked"))->trigger();
    QTRY_VERIFY((dialog = openDialog(s.screen)));
    auto* reason = dialog->findChild<kit::TextField*>(QStringLiteral("shift-block-reason"));
    QVERIFY(reason->editor()->hasFocus() || reason->isVisible());
    // Six characters are typed, but three of them are trailing spaces. The length counts after
    // trimming, so 3 is below the 5 required.
    typeText(reason->editor(), QStringLiteral("Нет   "));
    auto* save = dialog->findChild<kit::Button*>(QStringLiteral("shift-block-submit"));
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(reason->errorText(), QStringLiteral("Введите не менее 5 символов"));
    QVERIFY2(s.rig.onTheWire() == 0, "a reason under five characters was sent");
    s.settle();
    QVERIFY(s.rig.service.requests().isEmpty());
    // The outer spaces are dropped: "Нет газа" has 8 characters, passes the limit and is sent in
    // that trimmed form.
    reason->setText(QStringLiteral("  Нет газа  "));
    QTest::mouseClick(save, Qt::LeftButton);
    QTRY_VERIFY(openDialog(s.screen) == nullptr);
    QCOMPARE(dump(s.lastBody(QStringLiteral("/api/welder-shifts/31/tasks/1"))),
             dump(R"({"status":"blocked","blocked_reason":"Нет газа"})"));
    // A saved change is followed by one reload of the dashboard.
    QTRY_COMPARE(s.rig.service.requestsTo(kDashboard).size(), 1);

    // Another status is sent at once, the current one too.
    s.rig.service.clearRequests();
    // The first task is in progress already, and choosing that status again still sends it.
    menuAction(s.task(0), QStringLiteral("in_progress"))->trigger();
    QTRY_COMPARE(s.rig.service.requestsTo(QStringLiteral("/api/welder-shifts/31/tasks/1")).size(), 1);
    QCOMPARE(dump(s.lastBody(QStringLiteral("/api/welder-shifts/31/tasks/1"))), dump(R"({"status":"in_progress"})"));
}

// Removal asks for confirmation. Cancelling must send nothing, checked before and after settle()
// as for the blocked reason; confirming deletes the task and reloads the dashboard.
void TodayTabTest::removingATaskAsksFirst() {
    TodayRig s(withShift(activeShift()));
    s.rig.script.answer("DELETE", "/api/welder-shifts/31/tasks/2", jsonAnswer(Json::object()));
    menuAction(s.task(1), QStringLiteral("remove"))->trigger();
    kit::AlertDialog* dialog = nullptr;
    QTRY_VERIFY((dialog = openDialog(s.screen)));
    QCOMPARE(dialog->title(), QStringLiteral("Убрать задание из смены?"));
    dialog->reject();
    QTRY_VERIFY(openDialog(s.screen) == nullptr);
    QVERIFY2(s.rig.onTheWire() == 0, "a cancelled removal sent a request");
    s.settle();
    QVERIFY(s.rig.service.requests().isEmpty());
    menuAction(s.task(1), QStringLiteral("remove"))->trigger();
    QTRY_VERIFY((dialog = openDialog(s.screen)));
    // The confirming button is found by its label, so this check depends on the wording of the
    // dialog.
    for (auto* button : dialog->findChildren<kit::Button*>()) {
        if (button->text() == u"Убрать") QTest::mouseClick(button, Qt::LeftButton);
    }
    QTRY_COMPARE(sentTargets(s.rig), QStringList({"DELETE /api/welder-shifts/31/tasks/2", "GET /api/welder-dashboard"}));
}

// While one action of the card runs, a second must not start from a task menu. The test holds the
// first answer back, tries the menus meanwhile, and then lets the answer through.
void TodayTabTest::taskMenusWaitWhileACardActionRuns() {
    TodayRig s(withShift(activeShift()));
    // The gate is shared between the held answer and the test, which opens it further down. Until
    // then the status change stays unfinished.
    auto gate = std::make_shared<AnswerGate>();
    s.rig.script.answer("PATCH", "/api/welder-shifts/31/tasks/1", FakeAnswer::held(jsonAnswer(Json::object()), gate));
    s.rig.script.answer("DELETE", "/api/welder-shifts/31/tasks/2", jsonAnswer(Json::object()));
    s.rig.script.answer("GET", kDashboard, jsonAnswer(withShift(activeShift())));
    menuAction(s.task(0), QStringLiteral("ready"))->trigger();
    // Waits until the PATCH has been recorded, so the checks below run while the action is under
    // way.
    QVERIFY(s.rig.service.waitForRequests(1));

    // While the status change runs, no task menu opens and none of its entries runs.
    for (ShiftTaskRow* row : s.card()->taskRows()) {
        QVERIFY(!row->menuButton()->isEnabled());
        // Separators are left out because they are not entries a user can run.
        for (QAction* entry : row->menu()->actions()) QVERIFY(entry->isSeparator() || !entry->isEnabled());
    }
    QTest::mouseClick(s.task(1)->menuButton(), Qt::LeftButton);
    QVERIFY(!s.task(1)->menu()->isVisible());
    // QAction::trigger() does nothing on a disabled action, so the removal must not even ask.
    menuAction(s.task(1), QStringLiteral("remove"))->trigger();
    QVERIFY(openDialog(s.screen) == nullptr);

    gate->open();
    QTRY_VERIFY(s.task(1)->menuButton()->isEnabled());
    // The menus being enabled again does not alone prove that the traffic is over. Waiting for
    // zero requests in flight makes the following list complete, and it must show no DELETE from
    // the blocked attempt.
    QTRY_COMPARE(s.rig.controller->api().requestsInFlight(), 0);
    QCOMPARE(sentTargets(s.rig), QStringList({"PATCH /api/welder-shifts/31/tasks/1", "GET /api/welder-dashboard"}));

    // Afterwards the removal asks and goes out.
    menuAction(s.task(1), QStringLiteral("remove"))->trigger();
    kit::AlertDialog* dialog = nullptr;
    QTRY_VERIFY((dialog = openDialog(s.screen)));
    for (auto* button : dialog->findChildren<kit::Button*>()) {
        if (button->text() == u"Убрать") QTest::mouseClick(button, Qt::LeftButton);
    }
    // The first two requests belong to the status change compared above, so mid(2) leaves those of
    // the removal.
    QTRY_COMPARE(sentTargets(s.rig).mid(2), QStringList({"DELETE /api/welder-shifts/31/tasks/2", "GET /api/welder-dashboard"}));
}

// Clicks one item of each kind and checks the tab it opens. After each change of tab the test goes
// back to the today tab before the next click.
void TodayTabTest::itemsLeadToTheirTabs() {
    Json dashboard = withShift(activeShift());
    dashboard["assigned_joints"] = Json::array({Json{{"id", 9}, {"joint_number", "С-9"}, {"project_title", "Мост"},
                                                     {"material", "09Г2С"}, {"status", "welded"}}});
    dashboard["recent_records"] = listOfN(1, "joint_number");
    TodayRig s(dashboard);
    // The status code "welded" is shown as its Russian label at the end of the row.
    QCOMPARE(s.today()->joints()->rows().first()->trailing(), QStringLiteral("Сварено"));
    QTest::mouseClick(s.today()->joints()->rows().first(), Qt::LeftButton);
    QCOMPARE(s.screen->currentTab(), int(workspace::EditorTab));
    // The editor opens filled from the joint: its number goes into "joint_number" and its project
    // title into "object_name".
    QCOMPARE(s.field("joint_number")->text(), QStringLiteral("С-9"));
    QCOMPARE(s.field("object_name")->text(), QStringLiteral("Мост"));

    s.screen->showTab(workspace::TodayTab);
    QTest::mouseClick(s.task(0), Qt::LeftButton);  // a task with a joint
    QCOMPARE(s.screen->currentTab(), int(workspace::EditorTab));
    QCOMPARE(s.field("joint_number")->text(), QStringLiteral("С-14"));

    s.screen->showTab(workspace::TodayTab);
    QTest::mouseClick(s.task(1), Qt::LeftButton);  // a personal task: nothing
    QCOMPARE(s.screen->currentTab(), int(workspace::TodayTab));
    QTest::mouseClick(s.today()->recentRecords()->rows().first(), Qt::LeftButton);
    QCOMPARE(s.screen->currentTab(), int(workspace::JournalTab));
    s.screen->showTab(workspace::TodayTab);
    QTest::mouseClick(s.today()->calculatorsButton(), Qt::LeftButton);
    QCOMPARE(s.screen->currentTab(), int(workspace::CalculatorsTab));
    s.screen->showTab(workspace::TodayTab);
    QTest::mouseClick(s.today()->newRecordButton(), Qt::LeftButton);
    QCOMPARE(s.screen->currentTab(), int(workspace::EditorTab));
    // The editor last held the joint С-14 from the task, so an empty field shows that a new record
    // starts blank and keeps nothing of it.
    QCOMPARE(s.field("joint_number")->text(), QString());
}

// A refresh reloads the dashboard, the projects and the journal. The journal must be asked for
// with the kind and search text last used, or pulling down here would reset what the user had
// filtered there.
void TodayTabTest::pullingDownKeepsTheJournalFilters() {
    TodayRig s;
    // Sets the filters through an ordinary load; its request is cleared below, so just the refresh
    // is counted.
    runTask(s.rig.controller->loadWeldingRecords(QStringLiteral("procedure_draft"), QStringLiteral("опора 14")));
    s.rig.script.answer("GET", "/api/welding-projects", jsonAnswer(listOf({})));
    s.rig.service.clearRequests();
    s.today()->refreshArea()->refresh();
    QVERIFY(s.today()->refreshArea()->isRefreshing());
    QTRY_VERIFY(!s.today()->refreshArea()->isRefreshing());
    QStringList sent = sentTargets(s.rig);
    // Sorted, so the check does not rest on the order in which the three requests leave.
    sent.sort();
    // The search text "опора 14" appears as percent-encoded UTF-8, with "+" for the space.
    QCOMPARE(sent, QStringList({"GET /api/welder-dashboard", "GET /api/welding-projects",
                                "GET /api/welding-records?kind=procedure_draft&search=%D0%BE%D0%BF%D0%BE%D1%80%D0%B0+14"}));
    // A failed load is reported; the others keep their new content.
    s.rig.script.answer("GET", "/api/welding-projects", jsonAnswer(Json{{"message", "Проекты недоступны"}}, 500));
    s.today()->refreshArea()->refresh();
    QTRY_COMPARE(shownMessage(s.screen), QStringLiteral("Проекты недоступны"));
}

// A reload must update the existing widgets and not build new ones. The pointers are kept from
// before the second dashboard and compared with those after it.
void TodayTabTest::notificationsChangeRowsInPlace() {
    TodayRig s(withShift(activeShift()));
    const QList<ShiftTaskRow*> rows = s.card()->taskRows();
    auto* firstTile = s.today()->summary()->tiles().first();
    s.card()->handoverSection();
    Json shift = activeShift();
    // The second task goes from completed to ready, so the same row must lose its strike-through
    // and change its icon.
    shift["tasks"][1]["status"] = "ready";
    // Adds a summary in the same load, so the first tile gets a new value to show as well.
    s.showDashboard(withShift(shift, Json{{"summary", {{"assigned_planned", 2}}}}));
    QCOMPARE(s.card()->taskRows(), rows);
    QVERIFY(!s.task(1)->struckThrough());
    QCOMPARE(s.task(1)->iconName(), QStringLiteral("verified"));
    QCOMPARE(s.today()->summary()->tiles().first(), firstTile);
    QCOMPARE(firstTile->tile().value, 2);
}

void TodayTabTest::shiftFromStartToHandover() {
    // A service that keeps one shift: what each request changes, the dashboard shows.
    auto dashboard = std::make_shared<Json>(Json::object());
    WorkspaceRig s;
    Script& script = s.rig.script;
    // Reads the state at the time of the request. A fixed answer, as TodayRig scripts it, would
    // never show what the later requests change.
    script.answer("GET", kDashboard, [dashboard](const RecordedRequest&) { return jsonAnswer(*dashboard); });
    script.answer("POST", "/api/welder-shifts", [dashboard](const RecordedRequest&) {
        (*dashboard)["current_shift"] = Json{{"id", 31}, {"status", "active"}, {"tasks", Json::array()}};
        return jsonAnswer(Json{{"shift", (*dashboard)["current_shift"]}});
    });
    // One route serves two uses, told apart by the body: "import_assigned" asks for the import and
    // adds nothing here, while any other body is a new task. The task gets the id 5, which the
    // PATCH route below expects.
    script.answer("POST", "/api/welder-shifts/31/tasks", [dashboard](const RecordedRequest& request) {
        const Json body = Json::parse(request.body.toStdString());
        if (body.contains("import_assigned")) return jsonAnswer(Json{{"imported", 0}});
        Json task = body;
        task["id"] = 5;
        task["status"] = "planned";
        (*dashboard)["current_shift"]["tasks"].push_back(task);
        return jsonAnswer(Json{{"task", task}});
    });
    script.answer("PATCH", "/api/welder-shifts/31/tasks/5", [dashboard](const RecordedRequest& request) {
        const Json body = Json::parse(request.body.toStdString());
        // Merges the sent fields into the first task, which is enough because this test adds just
        // one. Fields not sent keep their values.
        for (auto it = body.begin(); it != body.end(); ++it) (*dashboard)["current_shift"]["tasks"][0][it.key()] = it.value();
        return jsonAnswer(Json::object());
    });
    script.answer("PATCH", "/api/welder-shifts/31", [dashboard](const RecordedRequest& request) {
        const Json body = Json::parse(request.body.toStdString());
        // Merges in the same way into the shift itself, so the status and both notes sent on
        // completion come back with the next dashboard.
        for (auto it = body.begin(); it != body.end(); ++it) (*dashboard)["current_shift"][it.key()] = it.value();
        return jsonAnswer(Json::object());
    });
    runTask(s.rig.controller->loadWelderDashboard());
    TodayTabView* today = s.screen->today();
    ShiftCard* card = today->shiftCard();
    QTRY_VERIFY(!card->showsShift());

    QTest::mouseClick(card->startButton(), Qt::LeftButton);
    QTRY_VERIFY(card->showsShift());
    QCOMPARE(card->statusTitle(), QStringLiteral("Смена идет"));
    QVERIFY(card->showsEmptyPlan());

    QTest::mouseClick(card->actionButton(QStringLiteral("task")), Qt::LeftButton);
    kit::AlertDialog* dialog = nullptr;
    QTRY_VERIFY((dialog = openDialog(s.screen)));
    auto* add = dialog->findChild<kit::Button*>(QStringLiteral("shift-task-submit"));
    // Submitted with an empty title, the dialog reports the error and stays open, so the same
    // fields and button are used again below.
    QTest::mouseClick(add, Qt::LeftButton);
    QCOMPARE(dialog->findChild<kit::TextField*>(QStringLiteral("shift-task-title-field"))->errorText(),
             QStringLiteral("Укажите задание"));
    typeText(dialog->findChild<kit::TextField*>(QStringLiteral("shift-task-title-field"))->editor(),
             QStringLiteral("Подготовить кромки "));
    auto* priority = dialog->findChild<common::ChoiceField*>(QStringLiteral("shift-task-priority"));
    QCOMPARE(priority->code(), QStringLiteral("normal"));
    priority->comboBox()->setCurrentIndex(2);
    // setCurrentIndex() does not emit activated(), which QComboBox keeps for choices made by the
    // user. The test emits it to stand for such a choice; index 2 is the "urgent" sent below.
    emit priority->comboBox()->activated(2);
    QTest::mouseClick(add, Qt::LeftButton);
    QTRY_COMPARE(card->taskRows().size(), 1);
    // The title was typed with a trailing space and is sent without it. The untouched description
    // goes out as an empty string.
    QCOMPARE(dump(s.lastBody(QStringLiteral("/api/welder-shifts/31/tasks"))),
             dump(R"({"title":"Подготовить кромки","description":"","priority":"urgent"})"));
    // The description is empty, so the line ends with the separator.
    QCOMPARE(card->taskRows().first()->subtitle(), QStringLiteral("Запланировано · "));

    menuAction(card->taskRows().first(), QStringLiteral("blocked"))->trigger();
    QTRY_VERIFY((dialog = openDialog(s.screen)));
    typeText(dialog->findChild<kit::TextField*>(QStringLiteral("shift-block-reason"))->editor(),
             QStringLiteral("Нет защитного газа"));
    QTest::mouseClick(dialog->findChild<kit::Button*>(QStringLiteral("shift-block-submit")), Qt::LeftButton);
    QTRY_COMPARE(card->taskRows().first()->iconName(), QStringLiteral("warning"));
    // The reason joins as a third part, and the empty description leaves a gap between the two
    // separators.
    QCOMPARE(card->taskRows().first()->subtitle(), QStringLiteral("Заблокировано ·  · Нет защитного газа"));

    QTest::mouseClick(card->actionButton(QStringLiteral("complete")), Qt::LeftButton);
    QTRY_VERIFY((dialog = openDialog(s.screen)));
    typeText(dialog->findChild<kit::TextField*>(QStringLiteral("shift-summary"))->editor(), QStringLiteral("Стык не начат"));
    typeText(dialog->findChild<kit::TextField*>(QStringLiteral("shift-handover"))->editor(),
             QStringLiteral("Дождаться баллона "));
    QTest::mouseClick(dialog->findChild<kit::Button*>(QStringLiteral("shift-complete-submit")), Qt::LeftButton);
    QTRY_COMPARE(card->statusTitle(), QStringLiteral("Смена завершена"));
    QCOMPARE(shownMessage(s.screen), QStringLiteral("Смена завершена"));
    // Both notes go out with the status in a single request, the handover note without its
    // trailing space.
    QCOMPARE(dump(s.lastBody(QStringLiteral("/api/welder-shifts/31"))),
             dump(R"({"status":"completed","summary_note":"Стык не начат","handover_note":"Дождаться баллона"})"));
    // The reloaded dashboard now has a completed shift, so the card is read-only as in
    // completedShiftIsReadOnly(), and the section shows the two notes just typed.
    QVERIFY(card->visibleActions().isEmpty());
    QVERIFY(!card->taskRows().first()->menuButton()->isVisibleTo(card));
    QVERIFY(card->handoverSection()->isVisibleTo(card));
    QCOMPARE(card->handoverText(), QStringLiteral("Стык не начат\nСледующей смене: Дождаться баллона"));
}

void TodayTabTest::screenshots_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// Saves four pictures for each theme: the top, middle and end of the tab, and the task dialog. The
// theme is set before the rig is built, and the dashboard fills each section so that none appears
// empty.
void TodayTabTest::screenshots() {
    QFETCH(bool, dark);
    const QString suffix = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
    theme::apply(*qApp, dark ? theme::Brightness::Dark : theme::Brightness::Light);
    Json dashboard = withShift(activeShift());
    dashboard["summary"] = Json{{"assigned_planned", 6}, {"pending_inspection", 1}, {"assigned_inspection", 2},
                                {"repairs", 1},          {"active_projects", 2},    {"ready", 4},
                                {"drafts", 1},           {"active_groups", 2},      {"blocked", 2}};
    dashboard["assigned_group_tasks"] = Json::array(
        {Json{{"title", "Монтаж опоры 14"}, {"group_name", "Бригада №3"}, {"status", "in_progress"}},
         Json{{"title", "Контроль УЗК"}, {"group_name", "Участок 2"}, {"status", "blocked"}}});
    dashboard["assigned_joints"] = Json::array(
        {Json{{"joint_number", "С-14"}, {"project_title", "Эстакада 2"}, {"process_code", "MMA"}, {"material", "09Г2С"},
              {"status", "planned"}},
         Json{{"joint_number", "С-15"}, {"project_title", "Эстакада 2"}, {"process_code", "TIG"},
              {"material", "12Х18Н10Т"}, {"status", "inspection"}}});
    dashboard["recent_records"] = Json::array(
        {Json{{"joint_number", "С-12"}, {"process_code", "MMA"}, {"material", "09Г2С"}, {"revision", 2}},
         Json{{"joint_number", "С-11"}, {"process_code", "MMA"}, {"material", "09Г2С"}, {"voided", true}}});
    TodayRig s(dashboard);
    // Lets pending layout and paint events run before the picture is taken; the same is done after
    // each scroll and before the dialog is captured.
    QApplication::processEvents();
    saveScreenshot(&s.navigator, QStringLiteral("workspace_today") + suffix);
    auto* scroll = s.today()->findChild<QScrollArea*>(QStringLiteral("today-scroll"));
    // Half of the scroll range; the maximum is read from the bar, so the position follows the
    // height of the content.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2);
    QApplication::processEvents();
    saveScreenshot(&s.navigator, QStringLiteral("workspace_today_middle") + suffix);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    QApplication::processEvents();
    saveScreenshot(&s.navigator, QStringLiteral("workspace_today_end") + suffix);
    QTest::mouseClick(s.card()->actionButton(QStringLiteral("task")), Qt::LeftButton);
    kit::AlertDialog* dialog = nullptr;
    QTRY_VERIFY((dialog = openDialog(s.screen)));
    QApplication::processEvents();
    saveScreenshot(dialog, QStringLiteral("workspace_shift_task_dialog") + suffix);
    dialog->reject();
    QTRY_VERIFY(openDialog(s.screen) == nullptr);
    // The theme belongs to the application and would outlast this rig, so the light one from
    // initTestCase() is put back.
    theme::apply(*qApp, theme::Brightness::Light);
}

// Supplies main() with the QApplication the widgets need. The class with Q_OBJECT is declared in
// this .cpp, so the generated .moc has to be included after it.
QTEST_MAIN(TodayTabTest)
#include "today_tab_test.moc"
