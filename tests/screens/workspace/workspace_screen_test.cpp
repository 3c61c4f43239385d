/*
 * Drives the workspace screen as a user would, by mouse, keys and assistive tools, against a
 * service whose answers are scripted. Each test builds its own rig, scripts the answers, signs in
 * if it needs a user, shows the screen in a navigator and then reads the widgets or the log of
 * sent requests. Answers have to be scripted before the step that asks for them. Much of the work
 * finishes on later turns of the event loop, so such results are polled with the QTRY macros. The
 * theme belongs to the application and outlives a single test.
 */
#include "screens/workspace/later_tabs.h"
#include "screens/workspace/readiness_panel.h"
#include "widgets/kit/app_bar.h"
#include "screens/workspace/sign_in_hint.h"
#include "widgets/kit/tab_bar.h"
#include "widgets/theme_widgets.h"
#include "workspace_test_support.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

using namespace torvan;
using namespace torvan::test;

namespace {

// Used both to script an answer and to name the expected request, so the two can't drift apart.
const QString kRecords = QStringLiteral("/api/welding-records");
const QString kDefects = QStringLiteral("/api/welding-reference/defects");

// Keeps duplicates, so a comparison with the result also fails when the same path is asked for
// twice.
QStringList sentPaths(const ControllerRig& rig) {
    QStringList paths;
    for (const auto& request : rig.service.requests()) paths << request.path();
    return paths;
}

// Until the page's first load, started on the event loop's first turn after
// the page was made, has run to its end: a turn of our own queued now comes
// after it, and each step of the load starts the next before it ends.
void waitForTheFirstLoad(const ControllerRig& rig) {
    bool turned = false;
    QTimer::singleShot(0, [&turned] { turned = true; });
    QTRY_VERIFY(turned);
    // Has to come after the turn above: before the load starts nothing is on the wire either, and
    // the check would pass too early.
    QTRY_COMPARE(rig.onTheWire(), 0);
}

}  // namespace

class WorkspaceScreenTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once before the other slots. With a duration of 0, no test has to wait for
    // a bottom sheet to slide.
    void initTestCase() {
        theme::apply(*qApp, theme::Brightness::Light);
        kit::BottomSheet::setAnimationDuration(0);
    }
    void sevenTabsInOrder();
    void assistiveToolSwitchesTabs_data();
    void assistiveToolSwitchesTabs();
    void keysMoveBetweenTabs_data();
    void keysMoveBetweenTabs();
    void firstLoadFillsWhatIsMissing_data();
    void firstLoadFillsWhatIsMissing();
    void failedCatalogueEndsTheFirstLoad();
    void signedOutTabsStillWork();
    void screenshots_data();
    void screenshots();
};

void WorkspaceScreenTest::sevenTabsInOrder() {
    WorkspaceRig s;
    kit::TabBar* tabs = s.screen->tabBar();
    QStringList labels;
    for (int i = 0; i < tabs->count(); ++i) labels << tabs->tab(i)->text();
    QCOMPARE(labels, QStringList({"Сегодня", "Техлист", "Журнал", "Паспорта", "Дефекты", "Расчеты", "Команда"}));
    QCOMPARE(s.screen->currentTab(), 0);
    QTest::mouseClick(tabs->tab(2), Qt::LeftButton);
    QVERIFY(s.journal()->isVisible());
    // The button is looked up by object name, so renaming it in the app bar means changing it here
    // too.
    QCOMPARE(s.screen->appBar()->findChild<QAbstractButton*>(QStringLiteral("workspace-new-record"))->toolTip(),
             QStringLiteral("Новая запись"));
}

void WorkspaceScreenTest::assistiveToolSwitchesTabs_data() {
    QTest::addColumn<QString>("action");
    QTest::newRow("toggle") << QAccessibleActionInterface::toggleAction();
}

// Goes through the accessibility interface, the way a screen reader does, so it also covers the
// tab's role as a checkable control and not just its click handling.
void WorkspaceScreenTest::assistiveToolSwitchesTabs() {
    QFETCH(QString, action);
    WorkspaceRig s;
    kit::TabBar* tabs = s.screen->tabBar();
    QAccessibleInterface* journalTab = QAccessible::queryAccessibleInterface(tabs->tab(2));
    // Both pointers are checked first because the lines below use them without a further test.
    QVERIFY(journalTab && journalTab->actionInterface());
    QVERIFY(journalTab->actionInterface()->actionNames().contains(action));
    journalTab->actionInterface()->doAction(action);
    QTRY_COMPARE(s.screen->currentTab(), 2);
    QVERIFY(s.journal()->isVisible());
    // Checks the tab that was left as well: a tool would otherwise read out two tabs as selected.
    QVERIFY(journalTab->state().checked);
    QVERIFY(!QAccessible::queryAccessibleInterface(tabs->tab(0))->state().checked);
}

// On the bar the arrows stop at the ends, so Left at 0 stays at 0, while Ctrl+Tab goes round: from
// 6 to 0, and with Shift from 0 to 6. Rows with inPage have to start at 2, because the search box
// belongs to the journal and must be visible to take the focus.
void WorkspaceScreenTest::keysMoveBetweenTabs_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("inPage");  // the focus in the journal's search box, else on the current tab
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("to");
    // Kept as int to fit the column type, and cast back when the key is sent.
    const int ctrl = int(Qt::ControlModifier);
    const int ctrlShift = int(Qt::ControlModifier | Qt::ShiftModifier);
    QTest::newRow("right on the bar") << 2 << false << int(Qt::Key_Right) << 0 << 3;
    QTest::newRow("left on the bar") << 2 << false << int(Qt::Key_Left) << 0 << 1;
    QTest::newRow("left at the first tab") << 0 << false << int(Qt::Key_Left) << 0 << 0;
    QTest::newRow("end on the bar") << 2 << false << int(Qt::Key_End) << 0 << 6;
    QTest::newRow("home on the bar") << 2 << false << int(Qt::Key_Home) << 0 << 0;
    QTest::newRow("ctrl+tab in the page") << 2 << true << int(Qt::Key_Tab) << ctrl << 3;
    // Qt reports Tab with Shift as Key_Backtab, so the row sends that key together with both
    // modifiers.
    QTest::newRow("ctrl+shift+tab in the page") << 2 << true << int(Qt::Key_Backtab) << ctrlShift << 1;
    QTest::newRow("ctrl+tab wraps") << 6 << false << int(Qt::Key_Tab) << ctrl << 0;
    QTest::newRow("ctrl+shift+tab wraps") << 0 << false << int(Qt::Key_Backtab) << ctrlShift << 6;
}

void WorkspaceScreenTest::keysMoveBetweenTabs() {
    QFETCH(int, from);
    QFETCH(bool, inPage);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, to);
    WorkspaceRig s;
    s.navigator.activateWindow();
    // The application has no focus widget until one of its windows is active, so the focus check
    // below depends on this wait.
    QVERIFY(QTest::qWaitForWindowActive(&s.navigator));
    kit::TabBar* tabs = s.screen->tabBar();
    tabs->setCurrentIndex(from);
    QWidget* focus = tabs->tab(from);
    if (inPage) focus = s.journal()->findChild<QLineEdit*>();
    QVERIFY(focus && focus->isVisible());
    focus->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), focus);

    QTest::keyClick(focus, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(tabs->currentIndex(), to);
    QCOMPARE(s.screen->currentTab(), to);
    QVERIFY(tabs->tab(to)->isChecked());
    // Plain keys move along the bar and take the focus with them, so the next arrow press goes on
    // from the new tab. For the Ctrl rows the focus is left unchecked.
    if (modifiers == 0) QCOMPARE(QApplication::focusWidget(), tabs->tab(to));
}

// The paths are what the page itself asks for, given what the controller already holds. Signed
// out, it still loads the defect catalogue but doesn't ask for records.
void WorkspaceScreenTest::firstLoadFillsWhatIsMissing_data() {
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<bool>("recordsHeld");
    QTest::addColumn<bool>("defectsHeld");
    QTest::addColumn<QStringList>("paths");
    QTest::newRow("signed out") << false << false << false << QStringList{kDefects};
    QTest::newRow("everything held") << true << true << true << QStringList();
    QTest::newRow("catalogue missing") << true << true << false << QStringList{kDefects};
    QTest::newRow("records missing") << true << false << true << QStringList{kRecords};
}

void WorkspaceScreenTest::firstLoadFillsWhatIsMissing() {
    QFETCH(bool, signedIn);
    QFETCH(bool, recordsHeld);
    QFETCH(bool, defectsHeld);
    QFETCH(QStringList, paths);
    ControllerRig rig;
    rig.script.answer("GET", kDefects, jsonAnswer(listOf({Json{{"code", "2011"}}})));
    if (signedIn) {
        // Scripted before signIn, since signing in sets off the user's loads.
        scriptUserLoads(rig.script);
        rig.userLoadsScripted = true;
        rig.script.answer("GET", QStringLiteral("/api/workgroups"), jsonAnswer(listOf({Json{{"id", 3}}})));
        // This is how records come to be missing: the list is answered empty, so the controller
        // holds none and the page asks again.
        if (!recordsHeld) rig.script.answer("GET", kRecords, jsonAnswer(listOf({})));
        rig.signIn(userRecord(7));
    }
    if (defectsHeld) runTask(rig.controller->loadWeldingDefects());
    // The loads begun by signing in have to end before the log is cleared, or their requests could
    // be taken for the page's own.
    QTRY_VERIFY(!rig.controller->recordsLoading() && !rig.controller->workgroupsLoading());
    rig.service.clearRequests();
    // Declared after the rig and so destroyed before it, while the controller handed to the page
    // still exists.
    Navigator navigator;
    navigator.setRoot(new workspace::WelderWorkspaceScreen(*rig.controller));
    navigator.show();
    waitForTheFirstLoad(rig);
    QTRY_VERIFY(!rig.controller->recordsLoading() && !rig.controller->defectsLoading());
    // Compares the whole list, so "everything held" proves that the page sends nothing at all.
    QCOMPARE(sentPaths(rig), paths);
}

// Records are answered empty and the catalogue with 503, so both are missing. The catalogue is
// asked for first, and its failure has to end the load: a request for records in the log would
// mean that it went on.
void WorkspaceScreenTest::failedCatalogueEndsTheFirstLoad() {
    ControllerRig rig;
    scriptUserLoads(rig.script);
    rig.userLoadsScripted = true;
    rig.script.answer("GET", kRecords, jsonAnswer(listOf({})));
    rig.signIn(userRecord(7));
    rig.script.answer("GET", kDefects, jsonAnswer(Json{{"message", "Справочник недоступен"}}, 503));
    rig.service.clearRequests();
    Navigator navigator;
    auto* screen = new workspace::WelderWorkspaceScreen(*rig.controller);
    navigator.setRoot(screen);
    navigator.show();
    // The message from the service's answer is shown word for word.
    QTRY_COMPARE(shownMessage(screen), QStringLiteral("Справочник недоступен"));
    QVERIFY2(rig.onTheWire() == 0, "the first load went on after the failed catalogue");
    // Gives a request that might start later time to show up before the log is compared.
    waitForTheFirstLoad(rig);
    QCOMPARE(sentPaths(rig), QStringList{kDefects});
}

// Follows one open page from signed out to signed in. The editor takes input without a user, while
// Today and the journal show a hint until there is one.
void WorkspaceScreenTest::signedOutTabsStillWork() {
    WorkspaceRig s(false);
    auto* today = s.screen->tabBody(workspace::TodayTab)->findChild<workspace::SignInHint*>();
    QVERIFY(today && today->isVisible());
    s.screen->showTab(workspace::EditorTab);
    s.type("material", QStringLiteral("Сталь 20"));
    QCOMPARE(s.field("material")->text(), QStringLiteral("Сталь 20"));
    s.screen->showTab(workspace::JournalTab);
    QVERIFY(s.journal()->showsHint());
    // Signing in while the page is open turns the hints into content.
    scriptUserLoads(s.rig.script);
    s.rig.userLoadsScripted = true;
    s.rig.signIn(userRecord(7));
    QTRY_VERIFY(!s.journal()->showsHint());
    // Uses the pointer found before signing in, so the hint has to be hidden and not deleted.
    QVERIFY(!today->isVisible());
    // Text typed while signed out has to survive signing in, so the editor may not be rebuilt or
    // cleared at that point.
    QCOMPARE(s.field("material")->text(), QStringLiteral("Сталь 20"));
}

void WorkspaceScreenTest::screenshots_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// Saves pictures to look at and compares none of them. What can fail here are the waits for the
// four cards and for the void dialog to open and go away.
void WorkspaceScreenTest::screenshots() {
    QFETCH(bool, dark);
    const QString suffix = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
    theme::apply(*qApp, dark ? theme::Brightness::Dark : theme::Brightness::Light);
    // Four records for four looks of a card: linked with media and a revision, voided with a
    // reason, a blocked draft, and one that can't be edited and has no joint number.
    Json linked = weldRecord(42);
    linked["linked_project"] = Json{{"id", 2}};
    linked["heat_input_kj_mm"] = 0.691;
    linked["media_count"] = 2;
    linked["revision"] = 3;
    Json voided = weldRecord(43);
    voided["voided"] = true;
    voided["void_reason"] = "Ошибка в марке стали";
    voided["can_edit"] = false;
    voided["can_void"] = false;
    Json draft = weldRecord(44, "procedure_draft");
    draft["readiness_status"] = "blocked";
    draft["readiness_completed"] = 5;
    Json locked = weldRecord(45);
    locked["can_edit"] = false;
    locked["can_void"] = false;
    locked["joint_number"] = "";
    WorkspaceRig s(true, {linked, voided, draft, locked});
    s.screen->showTab(workspace::EditorTab);
    s.type("object_name", QStringLiteral("Эстакада 2, опора 14"));
    s.type("joint_number", QStringLiteral("С-14"));
    // With the speed below, 180 A and 24 V give 180 · 24 · 60 / (300 · 1000) = 0.864 kJ/mm. The
    // 0.691 set on the linked record is 0.8 of that.
    s.type("current_a", QStringLiteral("180"));
    s.type("voltage_v", QStringLiteral("24"));
    s.type("travel_speed_mm_min", QStringLiteral("300"));
    for (const char* key : {"qualification", "wps", "equipment"}) {
        // A click sends the same signals as a user's, which setChecked would not do in full.
        s.editor()->readiness()->checkBox(QString::fromLatin1(key))->click();
    }
    // Lets pending layout and paint events run, so the picture shows the state just set. The same
    // goes for the calls before the other pictures.
    QApplication::processEvents();
    saveScreenshot(&s.navigator, QStringLiteral("workspace_editor") + suffix);
    auto* scroll = s.editor()->findChild<QScrollArea*>(QStringLiteral("editor-scroll"));
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2);
    QApplication::processEvents();
    saveScreenshot(&s.navigator, QStringLiteral("workspace_editor_middle") + suffix);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    QApplication::processEvents();
    saveScreenshot(&s.navigator, QStringLiteral("workspace_editor_end") + suffix);
    s.screen->showTab(workspace::JournalTab);
    QTRY_COMPARE(s.journal()->cards().size(), 4);
    QApplication::processEvents();
    saveScreenshot(&s.navigator, QStringLiteral("workspace_journal") + suffix);
    // Triggers the action directly, so the menu, which would wait for input, doesn't have to open.
    s.journal()->cards().first()->menu()->findChild<QAction*>(QStringLiteral("record-action-void"))->trigger();
    QDialog* voidDialog = nullptr;
    // The dialog is looked up again on each try, and the null test comes first, so isVisible isn't
    // called before it exists. The inner parentheses mark the assignment as intended.
    QTRY_VERIFY((voidDialog = s.journal()->findChild<QDialog*>(QStringLiteral("void-dialog"))) &&
                voidDialog->isVisible());
    QApplication::processEvents();
    saveScreenshot(voidDialog, QStringLiteral("workspace_void_dialog") + suffix);
    voidDialog->reject();
    // Waits until the dialog is gone from the journal's children, not merely hidden.
    QTRY_VERIFY(!s.journal()->findChild<QDialog*>(QStringLiteral("void-dialog")));
    // Puts back the light theme set in initTestCase, so whatever runs next doesn't start in dark.
    theme::apply(*qApp, theme::Brightness::Light);
}

QTEST_MAIN(WorkspaceScreenTest)
#include "workspace_screen_test.moc"
