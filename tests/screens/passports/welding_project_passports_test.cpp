/*
 * Drives the passport screen for welding projects against a scripted service and checks what it
 * shows and what it sends. PassRig holds the projects, and its scripted GET answers read them at
 * request time, so a test changes `projects` and then causes a load to move the screen to a new
 * state. The usual path is to fill `projects`, call open() and openFirst(), act through trigger(),
 * click(), type() or choose(), call settle(), and then compare widgets, the message bar and the
 * recorded requests. open() and openFirst() empty the request log, so later comparisons start at
 * the action under test. Some tests build a card or panel straight from Json instead. The theme
 * belongs to the whole application, so tests that change it put the light one back.
 */
#include "screens/passports/welding_project_passports.h"

#include "core/api_client.h"
#include "core/app_controller_fixture.h"
#include "core/brand_colors.h"
#include "screens/passports/audit_panel.h"
#include "screens/passports/documents_section.h"
#include "screens/passports/hash_line.h"
#include "screens/passports/joints_section.h"
#include "screens/passports/requirements_section.h"
#include "screens/passports/identity_panel.h"
#include "screens/passports/members_section.h"
#include "screens/passports/metrics_panel.h"
#include "screens/passports/passport_page.h"
#include "screens/passports/passport_parts.h"
#include "screens/passports/passport_register.h"
#include "screens/passports/passport_scope.h"
#include "screens/passports/project_card.h"
#include "support/widget_helpers.h"
#include "widgets/common/choice_field.h"
#include "widgets/common/empty_state.h"
#include "widgets/common/tint_badge.h"
#include "widgets/kit/alert_dialog.h"
#include "widgets/kit/button.h"
#include "widgets/kit/chip.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/label.h"
#include "widgets/kit/linear_progress.h"
#include "widgets/kit/message_bar.h"
#include "widgets/kit/pull_to_refresh.h"
#include "widgets/kit/text_field.h"
#include "widgets/theme_widgets.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

using namespace torvan;
using namespace torvan::test;
using namespace torvan::passports;

// The card test's table carries Json through QVariant, both in addColumn<Json> and in QFETCH. The
// declaration has to stand outside every namespace and before that use.
Q_DECLARE_METATYPE(torvan::Json)

namespace {

// The signed-in user's id. fullProject() gives the same id to the owner and to the first member,
// so the rig acts as the owner of its projects.
constexpr qint64 kMe = 7;

// All six rights move together: a project is either fully manageable or read only. fullProject()
// grants them, and the manage-menu test swaps in permissions(false).
Json permissions(bool manage) {
    return Json{{"can_manage", manage},         {"can_edit_joints", manage},         {"can_upload_documents", manage},
                {"can_manage_requirements", manage}, {"can_link_evidence", manage}, {"can_record_inspection", manage}};
}

// A whole project as the service answers one; the list's copy is shorter.
Json fullProject(qint64 id, const char* title = "Эстакада Э-2") {
    // Several values here carry tests. The empty contractor must give no metadata line, and the
    // empty evidence policy must be sent as "advisory". The third member has a name of two blanks,
    // a role without a label and "verified" as text, which the member-row test reads. Changing any
    // of them changes the expectations further down.
    return Json{{"id", id},
                {"title", title},
                {"status", "active"},
                {"visibility", "participants"},
                {"public_id", "WP-7F3K"},
                {"public_path", "/p/wp-7f3k"},
                {"revision", 5},
                {"object_code", "ЭС-2024-11"},
                {"location", "Омск, площадка 3"},
                {"customer_name", "ООО «Сибмост»"},
                {"contractor_name", ""},
                {"standards", Json::array({"ГОСТ 14771", "ГОСТ ISO 17635"})},
                {"readiness_policy", "required"},
                {"evidence_policy", ""},
                {"owner", {{"id", kMe}}},
                {"permissions", permissions(true)},
                {"metrics",
                 {{"total_joints", 24},
                  {"accepted_joints", 15},
                  {"inspection_count", 31},
                  {"completion_percent", 62},
                  {"release_gate_ready", false},
                  {"readiness_policy", "required"},
                  {"readiness_coverage_percent", 75},
                  {"linked_record_joints", 20},
                  {"readiness_ready_joints", 18},
                  {"readiness_attention_joints", 2},
                  {"release_blockers", Json::array({"3 соединения без записи журнала", "Нет заключения по РК"})}}},
                {"audit",
                 {{"verified", true},
                  {"head_hash", "9f2c4e7a1b3d5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8"},
                  {"event_count", 3},
                  {"events",
                   Json::array({{{"type", "member_added"}, {"actor_name", "Иван Петров"}, {"created_at", "2026-12-16T09:15:00"}},
                                {{"type", "joint_added"}, {"actor_name", "Иван Петров"}, {"created_at", "2026-12-15T16:40:00"}},
                                {{"type", "project_created"}, {"actor_name", "Иван Петров"}, {"created_at", "2026-12-14T08:00:00"}}})}}},
                {"members",
                 Json::array({{{"user_id", kMe}, {"display_name", "Иван Петров"}, {"role", "owner"}, {"verified", true}},
                              {{"user_id", 12}, {"display_name", "Анна Котова"}, {"role", "inspector"}, {"verified", true}},
                              {{"user_id", 13}, {"display_name", "  "}, {"role", "auditor"}, {"verified", "true"}}})},
                {"joints", Json::array()},
                {"documents", Json::array()},
                {"requirements", Json::array()}};
}

// Builds the list's short copy by picking eight keys. Permissions, members, policies and
// "public_path" are not among them, so a page opened from a card has those only after the
// project's own GET is answered.
Json listItem(const Json& project) {
    Json item = Json::object();
    for (const char* key : {"id", "title", "status", "object_code", "location", "revision", "metrics", "audit"}) {
        // A key the project lacks stays absent from the item; it is not added as null.
        if (project.contains(key)) item[key] = project[key];
    }
    return item;
}

// The service's side: the projects it holds; each list or project load reads them.
struct PassRig {
    // Signs in first, then scripts the routes. The handlers capture `this`, so a PassRig has to
    // stay at the address where it was built for as long as requests can arrive.
    PassRig() {
        rig.signIn(userRecord(kMe));
        // The body, status and delay are read when the request arrives. Setting listStatus = 500
        // or listDelayMs = 300 in the middle of a test therefore affects the next list load
        // without scripting the route again.
        rig.script.answer("GET", "/api/welding-projects", [this](const RecordedRequest&) {
            Json items = Json::array();
            for (const Json& project : projects) items.push_back(listItem(project));
            return jsonAnswer(Json{{"items", items}}, listStatus, listDelayMs);
        });
        // The ids the tests use. A test that opens a project with another id has to call
        // answerProject() for it first.
        for (qint64 id : {12, 51, 52, 60}) answerProject(id);
    }
    // Answers one project's GET by searching `projects` at request time, so a project replaced
    // there is served in its new form on the next load.
    void answerProject(qint64 id) {
        rig.script.answer("GET", "/api/welding-projects/" + QString::number(id), [this, id](const RecordedRequest&) {
            // Checked before the search: with projectStatus = 503 a load fails whatever `projects`
            // holds.
            if (projectStatus != 200) return jsonAnswer(Json{{"message", "Проект недоступен"}}, projectStatus);
            for (const Json& project : projects) {
                // Both sides are compared as Json, so the type counts as well: a project whose id
                // is the text "12" does not match the number 12 and the answer falls through to
                // 404.
                if (project.value("id", Json()) == Json(id)) return jsonAnswer(Json{{"project", project}});
            }
            return jsonAnswer(Json{{"message", "Проект не найден"}}, 404);
        });
    }
    // Loads the list and shows the view in a window.
    WeldingProjectPassports* open(bool loadFirst = true) {
        // Loading before the view exists means the view starts with a filled list and has no
        // reason to load it again, which the first-load test checks separately.
        if (loadFirst) runTask(rig.controller->loadWeldingProjects());
        rig.controller->flushNotifications();
        // Created without a parent; adding it to the layout below makes `window` its parent, and
        // the window then deletes it. Tests must not delete the view themselves.
        view = new WeldingProjectPassports(*rig.controller);
        window.resize(560, 1000);
        // The layout is installed on `window` itself, and a widget takes one layout only, so
        // open() is meant to be called once for each rig.
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
        window.show();
        settle();
        // Drops what the load and the settling recorded. A test that counts the view's first
        // requests cannot use open() for this reason.
        rig.service.clearRequests();
        return view;
    }
    // Brings the screen to rest after an action. The first processEvents() lets queued work start
    // its request; without it both waits could pass before anything was sent. Then no request may
    // be in flight and the view's scope may not be busy, and the last flush and event pass carry
    // the result into the widgets. It reads `view`, so the view has to be set beforehand.
    void settle() {
        QApplication::processEvents();
        QTRY_VERIFY(rig.controller->api().requestsInFlight() == 0);
        QTRY_VERIFY(!view->scope().busy());
        rig.controller->flushNotifications();
        QApplication::processEvents();
    }
    // Opens the first card's page and waits for the whole project.
    PassportPage* openFirst() {
        // Returns null when the register has no cards, so tests can check the result before they
        // use the page.
        const QList<ProjectCard*> cards = view->projectRegister()->cards();
        if (cards.isEmpty()) return nullptr;
        QTest::mouseClick(cards.first(), Qt::LeftButton);
        settle();
        // The GET caused by the click is removed from the log; what sentRequests() lists
        // afterwards comes from the test's own action.
        rig.service.clearRequests();
        return view->page();
    }
    // Looks the dialog up by object name among those open now and returns null if there is none.
    // Tests use it both to wait for a dialog and, negated, to wait for its end. After that second
    // wait a stored dialog pointer must not be used.
    kit::AlertDialog* dialog(const QString& name) const {
        for (kit::AlertDialog* open : kit::AlertDialog::openDialogs(view)) {
            if (open->objectName() == name) return open;
        }
        return nullptr;
    }
    // Gives the text of the bar on show now, or an empty string if there is no host or no bar. A
    // message waiting behind the current one is not seen until the current one is hidden.
    QString shownMessage() const {
        auto* host = kit::MessageBarHost::of(view);
        return host && host->currentBar() ? host->currentBar()->text() : QString();
    }
    // Keeps the requests that are not GETs, in the order sent. Tests can so demand exactly one
    // change without listing the reloads around it.
    QStringList changes() const {
        QStringList list;
        for (const QString& request : sentRequests(rig)) {
            if (!request.startsWith(QStringLiteral("GET "))) list << request;
        }
        return list;
    }
    // The body of the last request, whatever its method, or an empty string when the log is empty.
    // It shows a change's body only while no other request has followed that change.
    QString lastBody() const {
        const auto& requests = rig.service.requests();
        return requests.isEmpty() ? QString() : bodyText(requests.last());
    }
    // Picks the menu entry by its data ("settings", "member", "rotate") and not by its caption, so
    // a new caption breaks no caller. A name that matches nothing triggers nothing, and the caller
    // notices when the dialog it waits for never opens. A page has to be open.
    void trigger(const QString& entry) const {
        for (QAction* action : view->page()->manageMenu()->actions()) {
            if (action->data().toString() == entry) action->trigger();
        }
    }

    // Declared before `window` on purpose of order: members are destroyed in reverse, so the
    // window and the view inside it go first, while the controller the view was built on still
    // exists.
    ControllerRig rig;
    // What the service holds. The list answer keeps this order, and openFirst() opens the first
    // card.
    JsonList projects{fullProject(52)};
    int listStatus = 200;
    int listDelayMs = 0;
    // Any value other than 200 makes single-project loads fail; list loads have their own
    // listStatus.
    int projectStatus = 200;
    QWidget window;
    WeldingProjectPassports* view = nullptr;
};

// Opens the page of a project whose "public_path" is `path`.
PassportPage* openWithPublicPath(PassRig& t, const QString& path) {
    // The path has to be in `projects` before the page opens, because the list's short copy leaves
    // "public_path" out and the page learns it from the project load that openFirst() waits for.
    Json project = fullProject(52);
    project["public_path"] = path.toStdString();
    t.projects = {project};
    t.open();
    return t.openFirst();
}

// Replaces a field's text through key events, as a user would. QLineEdit reports such edits as
// textEdited, which setText() does not, so handlers tied to user input run too. A failed check
// returns from this helper alone; the calling test goes on to its next line.
void type(QWidget* root, const QString& field, const QString& text) {
    auto* edit = findNamed<kit::TextField>(root, field);
    QVERIFY2(edit, qPrintable(field));
    edit->lineEdit()->setFocus();
    edit->lineEdit()->selectAll();
    // Deleting the selection as a step of its own empties the field even when `text` is empty,
    // where typing nothing would leave the old words in place.
    QTest::keyClick(edit->lineEdit(), Qt::Key_Delete);
    typeText(edit->lineEdit(), text);
}

// Checks that the button can be seen and pressed before it clicks. A disabled button swallows a
// click without a sound, and the test would then fail at some later wait, far from the cause.
void click(QWidget* root, const QString& name) {
    auto* button = findNamed<QAbstractButton>(root, name);
    QVERIFY2(button, qPrintable(name));
    QVERIFY2(button->isVisibleTo(root->window()) && button->isEnabled(), qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton);
}

// Selects an entry by its shown label, which has to match exactly. A label that is not offered
// fails here with its name in the report.
void choose(QWidget* root, const QString& field, const QString& label) {
    auto* choice = findNamed<common::ChoiceField>(root, field);
    QVERIFY2(choice, qPrintable(field));
    const int index = choice->comboBox()->findText(label);
    QVERIFY2(index >= 0, qPrintable(label));
    choice->comboBox()->setCurrentIndex(index);
    // setCurrentIndex() alone does not emit activated(), which Qt keeps for a choice made by the
    // user. Emitting it by hand lets handlers tied to that signal run.
    emit choice->comboBox()->activated(index);
}

// The labels in the order shown. A missing field gives an empty list, so the caller's comparison
// fails with a readable difference.
QStringList choiceLabels(QWidget* root, const QString& field) {
    QStringList labels;
    if (auto* choice = findNamed<common::ChoiceField>(root, field)) {
        for (int i = 0; i < choice->comboBox()->count(); ++i) labels << choice->comboBox()->itemText(i);
    }
    return labels;
}

QString choiceCode(QWidget* root, const QString& field) {
    auto* choice = findNamed<common::ChoiceField>(root, field);
    return choice ? choice->code() : QStringLiteral("<none>");
}

// The names of the visible, focusable controls a screen reader reaches under `root`.
QStringList controlNames(QWidget* root) {
    // Walks the accessibility tree breadth first: one interface is taken from the front and its
    // children are added at the back. Only the Button role is collected, and a button without a
    // name adds an empty string, which the caller can look for.
    QStringList names;
    QList<QAccessibleInterface*> pending{QAccessible::queryAccessibleInterface(root)};
    while (!pending.isEmpty()) {
        QAccessibleInterface* iface = pending.takeFirst();
        // A null or dead interface is skipped together with what lies beneath it; an invisible one
        // only loses its own name, and its children are still visited.
        if (!iface || !iface->isValid()) continue;
        if (!iface->state().invisible && iface->state().focusable && iface->role() == QAccessible::Button) {
            names << iface->text(QAccessible::Name);
        }
        for (int i = 0; i < iface->childCount(); ++i) pending.append(iface->child(i));
    }
    return names;
}

}  // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills the table for
// the slot of the same name, which then runs once for each row. The tests build their own rig or
// panel, so what they share is the application: its theme, its clipboard and the message bar's
// default duration.
class WeldingProjectPassportsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // The starting theme for the whole run. It is applied once, not before each test, so a
        // test that turns it dark must turn it back.
        theme::apply(*qApp, theme::Brightness::Light);
        // A long duration keeps a message on show while a test settles, so shownMessage() can
        // still read it afterwards.
        kit::MessageBarHost::setDefaultDuration(60000);
    }
    void signedOutShowsThePlaceholderAndKeepsTheSelection();
    void firstLoadOnlyWhenTheListIsEmpty_data();
    void firstLoadOnlyWhenTheListIsEmpty();
    void progressReplacesTheCardsWhileTheListLoads();
    void cardReadsWhatItHas_data();
    void cardReadsWhatItHas();
    void createDialogKeepsItsInputUntilTheProjectExists();
    void aTextIdIsSelectedAndLoadedAsAnInteger();
    void pageShowsTheProjectInItsOrder();
    void linkButtonsOnlyForAPathFromTheRoot_data();
    void linkButtonsOnlyForAPathFromTheRoot();
    void copyPutsTheLinkOnTheClipboard_data();
    void copyPutsTheLinkOnTheClipboard();
    void manageMenuFollowsPermissionAndWaitsForARunningAction();
    void settingsOfferTheStagesOfTheStatus_data();
    void settingsOfferTheStagesOfTheStatus();
    void settingsAlwaysSendAllFourKeys();
    void settingsNoteFollowsTheChosenStage();
    void refusedSettingsKeepTheDialogOpen();
    void memberRowsAndTheOwnersRow();
    void addMemberNeedsAnAtSignAndSendsTrimmed();
    void removalIsReportedBeforeAFailedReload();
    void rotatingTheLinkShowsTheNewId();
    void metricsClampTheBarsNotTheFigures_data();
    void metricsClampTheBarsNotTheFigures();
    void blockersSkipEmptyTexts();
    void aClosedGateFollowsTheTheme();
    void auditShowsEightEventsAndTheServicesCount();
    void auditVerdictNeedsTheBooleanTrue();
    void auditHashCopiesWhole_data();
    void auditHashCopiesWhole();
    void controlsAreNamedForScreenReaders();
    void screenshots_data();
    void screenshots();
};

void WeldingProjectPassportsTest::signedOutShowsThePlaceholderAndKeepsTheSelection() {
    {
        // The first half uses a bare rig that nobody signed in. The inner block destroys it and
        // its view before the signed-in rig is built.
        ControllerRig rig;
        WeldingProjectPassports view(*rig.controller);
        view.resize(480, 700);
        view.show();
        QApplication::processEvents();
        QVERIFY(view.showsSignedOut());
        QCOMPARE(view.signedOutView()->title(), QStringLiteral("Паспорта доступны после входа"));
        QCOMPARE(view.signedOutView()->message().value_or(QString()),
                 QStringLiteral("Проектные документы, состав участников и результаты контроля защищены аккаунтом."));
        QCOMPARE(view.signedOutView()->iconName(), QStringLiteral("lock_outline"));
        // The view must ask the service for nothing while nobody is signed in, so both the traffic
        // under way and the service's log have to be empty.
        QVERIFY2(rig.onTheWire() == 0, "the signed-out view sent a request");
        QVERIFY(rig.service.requests().isEmpty());
    }
    PassRig t;
    t.open();
    QVERIFY(t.openFirst());
    QVERIFY(t.view->showsPage());
    // Scripted ahead of the logout so that its request finds an answer.
    t.rig.script.answer("POST", "/api/auth/logout", FakeAnswer::empty());
    runTask(t.rig.controller->logout());
    t.settle();
    QVERIFY(t.view->showsSignedOut());
    // The placeholder covers the page but the selection stays at 52. That is what brings the page
    // back after the next sign-in without another click.
    QCOMPARE(t.view->selectedProjectId().value_or(0), qint64(52));
    t.rig.signIn(userRecord(kMe));
    t.settle();
    // The sign-in's list load holds the project again: its page returns.
    QTRY_VERIFY(t.view->showsPage());
    QCOMPARE(t.view->page()->title(), QStringLiteral("Эстакада Э-2"));
}

void WeldingProjectPassportsTest::firstLoadOnlyWhenTheListIsEmpty_data() {
    // "held" tells whether the controller already has projects when the view is created.
    QTest::addColumn<bool>("held");
    QTest::newRow("empty list loads") << false;
    QTest::newRow("held list is not loaded again") << true;
}

void WeldingProjectPassportsTest::firstLoadOnlyWhenTheListIsEmpty() {
    QFETCH(bool, held);
    PassRig t;
    if (!held) {
        // Leaves the controller with a list that was loaded but is empty, then gives the service a
        // project again. The view must treat the empty list as a reason to load, and that load
        // brings the one card.
        t.projects.clear();
        runTask(t.rig.controller->loadWeldingProjects());
        t.projects = {fullProject(52)};
    } else {
        runTask(t.rig.controller->loadWeldingProjects());
    }
    t.rig.service.clearRequests();
    // Built by hand because open() would clear the log after settling and erase the very request
    // counted here. The window becomes the parent, as it would through the layout.
    t.view = new WeldingProjectPassports(*t.rig.controller, &t.window);
    t.window.show();
    t.settle();
    // One list GET for the empty case and none for the held one; both end with one card on show.
    QCOMPARE(sentRequests(t.rig), held ? QStringList() : QStringList({"GET /api/welding-projects"}));
    QCOMPARE(t.view->projectRegister()->cards().size(), 1);
}

void WeldingProjectPassportsTest::progressReplacesTheCardsWhileTheListLoads() {
    PassRig t;
    t.open();
    PassportRegister* list = t.view->projectRegister();
    QVERIFY(!list->showsProgress());
    QVERIFY(list->cards().first()->isVisibleTo(list));
    // The delay keeps the list request open long enough to look at the screen in between.
    t.listDelayMs = 300;
    list->refreshArea()->refresh();
    // Waiting for the controller's flag first makes sure the load has begun; the flush then passes
    // the state on to the register.
    QTRY_VERIFY(t.rig.controller->projectsLoading());
    t.rig.controller->flushNotifications();
    QVERIFY(list->showsProgress());
    // The card is hidden, not deleted: cards() still returns it, and it is seen again once the
    // load ends.
    QVERIFY(!list->cards().first()->isVisibleTo(list));
    // Pulled outside the runner: nothing is busy meanwhile.
    QVERIFY(!t.view->scope().busy());
    // A pull leaves the scope free, so creating a project stays possible during it. Contrast the
    // manage-menu test, where a running action disables this same button.
    QVERIFY(list->createButton()->isEnabled());
    QTRY_VERIFY(!t.rig.controller->projectsLoading());
    t.rig.controller->flushNotifications();
    QVERIFY(!list->showsProgress());
    QVERIFY(list->cards().first()->isVisibleTo(list));
    // A failed pull reports nothing and keeps the list.
    t.listStatus = 500;
    t.listDelayMs = 0;
    list->refreshArea()->refresh();
    QTRY_VERIFY(!list->refreshArea()->isRefreshing());
    t.settle();
    // The status 500 leaves no trace: no message, the old card kept and no empty view in its
    // place.
    QCOMPARE(t.shownMessage(), QString());
    QCOMPARE(list->cards().size(), 1);
    QVERIFY(list->emptyView()->isHidden());
}

void WeldingProjectPassportsTest::cardReadsWhatItHas_data() {
    QTest::addColumn<Json>("item");
    // The bar's value runs from 0 to 1, while the service counts in percent.
    QTest::addColumn<qreal>("bar");
    QTest::addColumn<QString>("joints");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("revision");
    QTest::addColumn<QString>("place");
    // 150 percent would be 1.5, which is cut to 1.0. The joint counts are shown as sent, 4 of 9,
    // and code and location are joined by a dot.
    QTest::newRow("over 100 fills the bar")
        << Json{{"id", 1}, {"title", "А"}, {"object_code", "ЭС-1"}, {"location", "Омск"}, {"revision", 3},
                {"metrics", {{"completion_percent", 150}, {"accepted_joints", 4}, {"total_joints", 9}}},
                {"audit", {{"verified", true}}}}
        << 1.0 << "4 из 9 соединений принято" << "verified_user" << "ред. 3" << "ЭС-1 · Омск";
    // -5 percent is raised to 0.0. With no object code the location stands alone without the dot,
    // and the missing counts and revision read as 0.
    QTest::newRow("below 0 empties it")
        << Json{{"id", 1}, {"title", "А"}, {"location", "Омск"}, {"metrics", {{"completion_percent", -5}}}}
        << 0.0 << "0 из 0 соединений принято" << "warning_amber" << "ред. 0" << "Омск";
    // An empty object code counts the same as a missing one, so the place line is empty.
    QTest::newRow("no metrics nor audit") << Json{{"id", 1}, {"title", "А"}, {"object_code", ""}} << 0.0
                                          << "0 из 0 соединений принято" << "warning_amber" << "ред. 0" << "";
    // Text is read differently by field: the revision "4" is accepted as the number 4, but "true"
    // for the audit is not accepted as a boolean, and the warning icon stays.
    QTest::newRow("verified as text is not verified")
        << Json{{"id", 1}, {"title", "А"}, {"audit", {{"verified", "true"}}}, {"revision", "4"}} << 0.0
        << "0 из 0 соединений принято" << "warning_amber" << "ред. 4" << "";
}

void WeldingProjectPassportsTest::cardReadsWhatItHas() {
    QFETCH(Json, item);
    QFETCH(qreal, bar);
    QFETCH(QString, joints);
    QFETCH(QString, icon);
    QFETCH(QString, revision);
    QFETCH(QString, place);
    // The card takes its data from the item alone, so no rig or service is needed.
    ProjectCard card(item);
    // A bar without a value gives -1 here, which no row expects, so an indeterminate bar cannot
    // pass as an empty one.
    QCOMPARE(card.completion()->value().value_or(-1), bar);
    QCOMPARE(card.jointsText(), joints);
    QCOMPARE(card.auditIcon(), icon);
    QCOMPARE(card.revisionText(), revision);
    QCOMPARE(card.place(), place);
}

void WeldingProjectPassportsTest::createDialogKeepsItsInputUntilTheProjectExists() {
    PassRig t;
    t.projects.clear();
    t.open();
    QVERIFY(t.view->projectRegister()->emptyView()->isVisibleTo(t.view));
    QCOMPARE(t.view->projectRegister()->emptyView()->title(), QStringLiteral("Пока нет проектов"));
    QTest::mouseClick(t.view->projectRegister()->createButton(), Qt::LeftButton);
    QTRY_VERIFY(t.dialog("passport-create-dialog"));
    kit::AlertDialog* dialog = t.dialog("passport-create-dialog");
    // A title of blanks cannot be sent.
    type(dialog, "passport-create-title", "   ");
    // Three blanks are trimmed to nothing, so the submit button stays disabled and no request can
    // leave.
    QVERIFY(!findNamed<QAbstractButton>(dialog, "passport-create-submit")->isEnabled());
    QVERIFY(t.rig.onTheWire() == 0);

    // The outer blanks are kept in the field but not in the request: after the refusal the field
    // still reads as typed while the body holds "Эстакада Э-2".
    type(dialog, "passport-create-title", "  Эстакада Э-2 ");
    type(dialog, "passport-create-object", "ЭС-2024-11");
    // Semicolons and commas both separate. The text splits into "A", two blanks, " B" and an empty
    // end; after trimming and dropping the empty pieces, ["A","B"] is sent.
    type(dialog, "passport-create-standards", "A;  ; B,");
    // A refusal first. The service's own message is shown and the dialog stays open with its
    // input, so the second attempt below needs only the missing location.
    t.rig.script.answer("POST", "/api/welding-projects", jsonAnswer(Json{{"message", "Укажите площадку"}}, 422));
    click(dialog, "passport-create-submit");
    QTRY_COMPARE(t.shownMessage(), QStringLiteral("Укажите площадку"));
    t.settle();
    QVERIFY(t.dialog("passport-create-dialog"));
    QCOMPARE(findNamed<kit::TextField>(dialog, "passport-create-title")->text(), QStringLiteral("  Эстакада Э-2 "));
    // Fields left blank are sent as empty strings, not left out.
    QCOMPARE(t.lastBody(), dump(R"({"title":"Эстакада Э-2","object_code":"ЭС-2024-11","location":"",
        "customer_name":"","contractor_name":"","standards":["A","B"]})"));

    type(dialog, "passport-create-location", "Омск");
    // Scripting the route again replaces the refusal. The handler stores the project before it
    // answers, so a list load that follows the creation finds it as well.
    t.rig.script.answer("POST", "/api/welding-projects", [&t](const RecordedRequest&) {
        t.projects.insert(t.projects.begin(), fullProject(60));
        return jsonAnswer(Json{{"project", fullProject(60)}}, 201);
    });
    // Busy while the request is under way.
    click(dialog, "passport-create-submit");
    // Read straight after the click with no events processed between, so the button has to turn
    // busy within the click itself.
    QVERIFY(findNamed<kit::Button>(dialog, "passport-create-submit")->isBusy());
    QTRY_VERIFY(!t.dialog("passport-create-dialog"));
    t.settle();
    QCOMPARE(t.shownMessage(), QStringLiteral("Паспорт проекта создан"));
    QVERIFY(t.view->showsPage());
    QCOMPARE(t.view->selectedProjectId().value_or(0), qint64(60));
    // The last request went to the list's path and not to /60: the new page is not left waiting
    // for a load of its own.
    QCOMPARE(QString::fromUtf8(t.rig.service.lastRequest().target), QStringLiteral("/api/welding-projects"));
}

void WeldingProjectPassportsTest::aTextIdIsSelectedAndLoadedAsAnInteger() {
    PassRig t;
    Json project = fullProject(12);
    // The list sends the id as text while the selection is kept as a number. The rig's own answer
    // compares ids with their type and would not find this project, so the test scripts that route
    // itself.
    project["id"] = "12";
    t.projects = {project};
    t.open();
    // value(0) gives null on an empty list, so the check below can report it.
    ProjectCard* card = t.view->projectRegister()->cards().value(0);
    QVERIFY(card);
    // The list's copy shows at once; the whole project follows.
    t.rig.script.answer("GET", "/api/welding-projects/12",
                        jsonAnswer(Json{{"project", fullProject(12, "Эстакада (полная)")}}, 200, 150));
    QTest::mouseClick(card, Qt::LeftButton);
    QVERIFY(t.view->showsPage());
    // Read before events are processed, while the answer is still held back by 150. The title can
    // come only from the list's copy, and after settling it is the longer one.
    QCOMPARE(t.view->page()->title(), QStringLiteral("Эстакада Э-2"));
    t.settle();
    // Exactly one load, with the text "12" turned into a plain id in the path.
    QCOMPARE(sentRequests(t.rig), QStringList({"GET /api/welding-projects/12"}));
    QCOMPARE(t.view->selectedProjectId().value_or(0), qint64(12));
    QCOMPARE(t.view->page()->title(), QStringLiteral("Эстакада (полная)"));
    // Back: the register returns.
    QTest::mouseClick(t.view->page()->backButton(), Qt::LeftButton);
    QVERIFY(t.view->showsRegister());
    // Going back clears the selection as well, unlike a sign-out, which keeps it.
    QVERIFY(!t.view->selectedProjectId().has_value());
}

void WeldingProjectPassportsTest::pageShowsTheProjectInItsOrder() {
    PassRig t;
    t.open();
    PassportPage* page = t.openFirst();
    QVERIFY(page);
    IdentityPanel* identity = page->identity();
    QCOMPARE(identity->statusBadge()->text(), QStringLiteral("В работе"));
    // The service's code "participants" is shown as access by link.
    QCOMPARE(identity->visibilityBadge()->text(), QStringLiteral("По ссылке"));
    QCOMPARE(identity->auditChip()->text(), QStringLiteral("Цепочка событий проверена"));
    QCOMPARE(identity->idLine(), QStringLiteral("WP-7F3K · редакция 5"));
    // An empty contractor has no line.
    QCOMPARE(identity->metadata(),
             QStringList({"Объект: ЭС-2024-11", "Площадка: Омск, площадка 3", "Заказчик: ООО «Сибмост»",
                          "Нормативы: ГОСТ 14771, ГОСТ ISO 17635"}));
    QCOMPARE(page->auditHeader()->count(), QStringLiteral("3"));
    QCOMPARE(page->members()->header()->count(), QStringLiteral("3"));
    // Top to bottom: identity, metrics, requirements, joints, documents, members, audit.
    const QList<QWidget*> order = {identity,          page->metrics(),   page->requirements(), page->joints(),
                                   page->documents(), page->members(), page->audit()};
    // Every position is mapped to the page first, because the sections can lie in different
    // parents and their own y values would not compare. Equal tops are allowed, as for two
    // sections side by side.
    for (int i = 1; i < order.size(); ++i) {
        QVERIFY2(order[i]->mapTo(page, QPoint()).y() >= order[i - 1]->mapTo(page, QPoint()).y(), qPrintable(QString::number(i)));
    }
    // A notification keeps the page's widgets: they are given the new copy.
    IdentityPanel* before = page->identity();
    Json changed = fullProject(52);
    changed["title"] = "Эстакада Э-2 (ред.)";
    t.projects = {changed};
    runTask(t.rig.controller->loadWeldingProject(52));
    t.settle();
    QCOMPARE(page->title(), QStringLiteral("Эстакада Э-2 (ред.)"));
    // The same pointer proves the panel was updated in place. Other tests rely on this when they
    // keep `page` across a reload.
    QCOMPARE(page->identity(), before);
    QCOMPARE(t.view->page(), page);
}

void WeldingProjectPassportsTest::linkButtonsOnlyForAPathFromTheRoot_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("shown");
    QTest::newRow("path from the root") << "/p/wp-7f3k" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("relative") << "p/wp-7f3k" << false;
    QTest::newRow("another host") << "//evil.example/p" << true;
}

// Both buttons follow one rule together: "/p/wp-7f3k" shows them, while an empty path or
// "p/wp-7f3k" without the leading slash hides them.
void WeldingProjectPassportsTest::linkButtonsOnlyForAPathFromTheRoot() {
    QFETCH(QString, path);
    QFETCH(bool, shown);
    PassRig t;
    PassportPage* page = openWithPublicPath(t, path);
    QCOMPARE(page->identity()->copyButton()->isVisibleTo(page), shown);
    QCOMPARE(page->identity()->openButton()->isVisibleTo(page), shown);
    // The link is the site's address followed by the path, or an empty string when the buttons are
    // hidden.
    QCOMPARE(page->identity()->publicLink(), shown ? ApiClient::siteOrigin() + path : QString());
    // Replacing the link stays in the menu either way.
    QVERIFY(page->manageButton());
}

void WeldingProjectPassportsTest::copyPutsTheLinkOnTheClipboard_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("copied");  // after the site's address
    QTest::newRow("path from the root") << "/p/wp-7f3k" << "/p/wp-7f3k";
    // One encoded address: a line break cannot put a second link on the clipboard.
    QTest::newRow("a second link after a line break")
        << "/p/wp-7f3k\nhttps://evil.example/x" << "/p/wp-7f3k%0Ahttps://evil.example/x";
    // Letters are encoded by their UTF-8 bytes, so "М" becomes %D0%9C. The ending %202 is the
    // blank, %20, followed by the digit 2.
    QTest::newRow("blank and letters") << "/p/Мост 2" << "/p/%D0%9C%D0%BE%D1%81%D1%82%202";
}

void WeldingProjectPassportsTest::copyPutsTheLinkOnTheClipboard() {
    QFETCH(QString, path);
    QFETCH(QString, copied);
    PassRig t;
    PassportPage* page = openWithPublicPath(t, path);
    // Emptied first, so a button that copies nothing cannot pass on text left by an earlier row.
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(page->identity()->copyButton(), Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), ApiClient::siteOrigin() + copied);
    QCOMPARE(t.shownMessage(), QStringLiteral("Ссылка скопирована"));
}

void WeldingProjectPassportsTest::manageMenuFollowsPermissionAndWaitsForARunningAction() {
    PassRig t;
    Json project = fullProject(52);
    // Without the rights the manage button and the remove buttons do not exist at all; they are
    // not merely disabled.
    project["permissions"] = permissions(false);
    t.projects = {project};
    t.open();
    PassportPage* page = t.openFirst();
    QVERIFY(!page->manageButton());
    for (MemberRow* row : page->members()->rows()) QVERIFY(!row->removeButton());

    t.projects = {fullProject(52)};
    // A reload alone brings the rights in, and the page already open gains its button without
    // being opened again.
    runTask(t.rig.controller->loadWeldingProject(52));
    t.settle();
    QVERIFY(page->manageButton());
    QStringList entries;
    for (QAction* action : page->manageMenu()->actions()) entries << action->text();
    QCOMPARE(entries, QStringList({"Статус и доступ", "Добавить участника", "Обновить публичную ссылку"}));
    // While the page's action runs, the menu and the remove buttons wait.
    t.rig.script.answer("POST", "/api/welding-projects/52/rotate-link",
                        jsonAnswer(Json{{"project", fullProject(52)}}, 200, 300));
    // The answer scripted above is delayed by 300, which leaves time to see the controls disabled
    // while the action runs.
    t.trigger("rotate");
    QTRY_VERIFY(t.dialog("confirm-dialog"));
    click(t.dialog("confirm-dialog"), "confirm-dialog-confirm");
    QTRY_VERIFY(t.view->scope().busy());
    QVERIFY(!page->manageButton()->isEnabled());
    // Row 1 is used because row 0 is the owner's and has no remove button.
    QVERIFY(!page->members()->rows().at(1)->removeButton()->isEnabled());
    // The register's button waits too, although the page is what is on show: the busy state
    // belongs to the whole view.
    QVERIFY(!t.view->projectRegister()->createButton()->isEnabled());
    t.settle();
    QVERIFY(page->manageButton()->isEnabled());
    QVERIFY(page->members()->rows().at(1)->removeButton()->isEnabled());
    QCOMPARE(t.changes(), QStringList({"POST /api/welding-projects/52/rotate-link"}));
}

void WeldingProjectPassportsTest::settingsOfferTheStagesOfTheStatus_data() {
    QTest::addColumn<QString>("status");
    // The current stage comes first in every row, followed by the stages it can move to. For
    // "active" that is "В работе", then "Приёмка" and "Архив".
    QTest::addColumn<QStringList>("stages");
    // In these rows the two policies can be edited only while the project is a draft.
    QTest::addColumn<bool>("policiesEnabled");
    QTest::newRow("draft") << "draft" << QStringList{"Черновик", "В работе", "Архив"} << true;
    QTest::newRow("active") << "active" << QStringList{"В работе", "Приёмка", "Архив"} << false;
    QTest::newRow("quality review") << "quality_review" << QStringList{"Приёмка", "В работе", "Завершён", "Архив"}
                                    << false;
    QTest::newRow("completed") << "completed" << QStringList{"Завершён", "Архив"} << false;
    QTest::newRow("archived") << "archived" << QStringList{"Архив", "В работе"} << false;
    // A status without a label is shown by its raw code and offers no other stage, so opening the
    // dialog does not silently select a different one.
    QTest::newRow("unknown") << "frozen" << QStringList{"frozen"} << false;
}

void WeldingProjectPassportsTest::settingsOfferTheStagesOfTheStatus() {
    QFETCH(QString, status);
    QFETCH(QStringList, stages);
    QFETCH(bool, policiesEnabled);
    PassRig t;
    Json project = fullProject(52);
    project["status"] = status.toStdString();
    t.projects = {project};
    t.open();
    PassportPage* page = t.openFirst();
    // The badge falls back to the raw code in the same way as the stage list.
    if (status == u"frozen") QCOMPARE(page->identity()->statusBadge()->text(), status);
    t.trigger("settings");
    QTRY_VERIFY(t.dialog("passport-settings-dialog"));
    kit::AlertDialog* dialog = t.dialog("passport-settings-dialog");
    QCOMPARE(choiceLabels(dialog, "passport-settings-stage"), stages);
    QCOMPARE(choiceCode(dialog, "passport-settings-stage"), status);
    QCOMPARE(choiceLabels(dialog, "passport-settings-visibility"),
             QStringList({"Только участники", "Участники по ссылке", "Публичный после завершения"}));
    QCOMPARE(findNamed<QWidget>(dialog, "passport-settings-readiness")->isEnabled(), policiesEnabled);
    QCOMPARE(findNamed<QWidget>(dialog, "passport-settings-evidence")->isEnabled(), policiesEnabled);
    // Rejecting must close the dialog without sending anything, even though a stage was already
    // preselected.
    dialog->reject();
    QTRY_VERIFY(!t.dialog("passport-settings-dialog"));
    QVERIFY2(t.rig.onTheWire() == 0, "the rejected settings dialog sent a request");
    t.settle();
    QCOMPARE(sentRequests(t.rig), QStringList());
}

void WeldingProjectPassportsTest::settingsAlwaysSendAllFourKeys() {
    PassRig t;
    t.open();
    t.openFirst();
    // Plays the service's part: it lays the sent keys over a fresh project and stores the result,
    // so the answer and any later load agree.
    t.rig.script.answer("PATCH", "/api/welding-projects/52", [&t](const RecordedRequest& request) {
        Json project = fullProject(52);
        const Json body = Json::parse(request.body.toStdString());
        for (const auto& [key, value] : body.items()) project[key] = value;
        t.projects = {project};
        return jsonAnswer(Json{{"project", project}});
    });
    t.trigger("settings");
    QTRY_VERIFY(t.dialog("passport-settings-dialog"));
    // Submitted with nothing changed. The request is sent all the same, and it shows what each
    // field holds by default.
    click(t.dialog("passport-settings-dialog"), "passport-settings-submit");
    QTRY_VERIFY(!t.dialog("passport-settings-dialog"));
    t.settle();
    QCOMPARE(t.changes(), QStringList({"PATCH /api/welding-projects/52"}));
    // Unchanged, an empty evidence policy as "advisory".
    QCOMPARE(t.lastBody(), dump(R"({"status":"active","visibility":"participants","readiness_policy":"required",
        "evidence_policy":"advisory"})"));
    QCOMPARE(t.shownMessage(), QStringLiteral("Паспорт обновлён"));

    // Starts the log afresh, so the second body is not mixed up with the first submission.
    t.rig.service.clearRequests();
    t.trigger("settings");
    QTRY_VERIFY(t.dialog("passport-settings-dialog"));
    kit::AlertDialog* dialog = t.dialog("passport-settings-dialog");
    choose(dialog, "passport-settings-stage", "Приёмка");
    choose(dialog, "passport-settings-visibility", "Публичный после завершения");
    click(dialog, "passport-settings-submit");
    QTRY_VERIFY(!t.dialog("passport-settings-dialog"));
    t.settle();
    // Only stage and visibility were chosen. The two policies are disabled for an active project
    // and still travel along with their held values.
    QCOMPARE(t.lastBody(), dump(R"({"status":"quality_review","visibility":"public","readiness_policy":"required",
        "evidence_policy":"advisory"})"));
    QCOMPARE(t.view->page()->identity()->statusBadge()->text(), QStringLiteral("Приёмка"));
    QCOMPARE(t.view->page()->identity()->visibilityBadge()->text(), QStringLiteral("Публичный"));
}

void WeldingProjectPassportsTest::settingsNoteFollowsTheChosenStage() {
    PassRig t;
    Json project = fullProject(52);
    // From this status the dialog offers completion without having it preselected, so the note can
    // be seen to appear and to go again.
    project["status"] = "quality_review";
    t.projects = {project};
    t.open();
    t.openFirst();
    t.trigger("settings");
    QTRY_VERIFY(t.dialog("passport-settings-dialog"));
    kit::AlertDialog* dialog = t.dialog("passport-settings-dialog");
    auto* note = findNamed<kit::Label>(dialog, "passport-settings-note");
    // Hidden at first: the note belongs to choosing "Завершён", not to opening the dialog.
    QVERIFY(!note->isVisibleTo(dialog));
    choose(dialog, "passport-settings-stage", "Завершён");
    QVERIFY(note->isVisibleTo(dialog));
    QCOMPARE(note->text(),
             QStringLiteral("Для выпуска все соединения должны быть приняты, иметь журнал и подтвержденную готовность."));
    // Choosing another stage has to take the note away again, not leave the last text standing.
    choose(dialog, "passport-settings-stage", "В работе");
    QVERIFY(!note->isVisibleTo(dialog));
    dialog->reject();
    QTRY_VERIFY(!t.dialog("passport-settings-dialog"));

    // An advisory readiness gives the other note.
    project["readiness_policy"] = "advisory";
    t.projects = {project};
    // Changing `projects` does not reach the page by itself; the load has to bring the new policy
    // in before the dialog is opened again.
    runTask(t.rig.controller->loadWeldingProject(52));
    t.settle();
    t.trigger("settings");
    QTRY_VERIFY(t.dialog("passport-settings-dialog"));
    // The first dialog has closed, so the pointer is looked up anew for the second.
    dialog = t.dialog("passport-settings-dialog");
    choose(dialog, "passport-settings-stage", "Завершён");
    QCOMPARE(findNamed<kit::Label>(dialog, "passport-settings-note")->text(),
             QStringLiteral("Завершение возможно только после приёмки всех соединений."));
    dialog->reject();
    QTRY_VERIFY(!t.dialog("passport-settings-dialog"));
}

void WeldingProjectPassportsTest::refusedSettingsKeepTheDialogOpen() {
    PassRig t;
    t.open();
    t.openFirst();
    // The delay keeps the request running while the busy state is read and the button is pressed a
    // second time.
    t.rig.script.answer("PATCH", "/api/welding-projects/52",
                        jsonAnswer(Json{{"message", "Есть непринятые соединения"}}, 409, 150));
    t.trigger("settings");
    QTRY_VERIFY(t.dialog("passport-settings-dialog"));
    kit::AlertDialog* dialog = t.dialog("passport-settings-dialog");
    choose(dialog, "passport-settings-stage", "Приёмка");
    click(dialog, "passport-settings-submit");
    QVERIFY(findNamed<kit::Button>(dialog, "passport-settings-submit")->isBusy());
    // A second press while it runs sends nothing more.
    QTest::mouseClick(findNamed<kit::Button>(dialog, "passport-settings-submit"), Qt::LeftButton);
    QTRY_COMPARE(t.shownMessage(), QStringLiteral("Есть непринятые соединения"));
    t.settle();
    // Two presses, one PATCH.
    QCOMPARE(t.changes(), QStringList({"PATCH /api/welding-projects/52"}));
    QVERIFY(t.dialog("passport-settings-dialog"));
    // The dialog keeps the stage the user chose, while the badge checked below still shows the old
    // one: the page follows the service's answer and not the dialog's choice.
    QCOMPARE(choiceCode(dialog, "passport-settings-stage"), QStringLiteral("quality_review"));
    QVERIFY(!findNamed<kit::Button>(dialog, "passport-settings-submit")->isBusy());
    QCOMPARE(t.view->page()->identity()->statusBadge()->text(), QStringLiteral("В работе"));
    dialog->reject();
    QTRY_VERIFY(!t.dialog("passport-settings-dialog"));
}

void WeldingProjectPassportsTest::memberRowsAndTheOwnersRow() {
    PassRig t;
    t.open();
    PassportPage* page = t.openFirst();
    // The rows follow the order of "members" in fullProject(): the owner, the inspector and the
    // member with the odd values.
    const QList<MemberRow*> rows = page->members()->rows();
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0]->name(), QStringLiteral("Иван Петров"));
    QCOMPARE(rows[0]->role(), QStringLiteral("Владелец проекта"));
    QCOMPARE(rows[0]->letter(), QStringLiteral("И"));
    QVERIFY(rows[0]->showsVerified());
    // The owner's row has no remove button even though the project may be managed; the two other
    // rows have one.
    QVERIFY(!rows[0]->removeButton());
    QCOMPARE(rows[1]->role(), QStringLiteral("Специалист НК"));
    QVERIFY(rows[1]->removeButton());
    QCOMPARE(rows[1]->removeButton()->toolTip(), QStringLiteral("Удалить из проекта"));
    // A blank name, an unknown role and "verified" as text.
    QCOMPARE(rows[2]->letter(), QStringLiteral("?"));
    // A role without a label is shown by its code, just as an unknown status is.
    QCOMPARE(rows[2]->role(), QStringLiteral("auditor"));
    QVERIFY(!rows[2]->showsVerified());
    QVERIFY(rows[2]->removeButton());
}

void WeldingProjectPassportsTest::addMemberNeedsAnAtSignAndSendsTrimmed() {
    PassRig t;
    t.open();
    t.openFirst();
    t.trigger("member");
    QTRY_VERIFY(t.dialog("passport-member-dialog"));
    kit::AlertDialog* dialog = t.dialog("passport-member-dialog");
    // The owner's role is not among those on offer, so this dialog cannot name a second owner.
    QCOMPARE(choiceLabels(dialog, "passport-member-role-choice"),
             QStringList({"Инженер", "Производитель работ", "Сварщик", "Специалист НК", "Заказчик", "Наблюдатель"}));
    // An address without an at sign cannot be sent.
    type(dialog, "passport-member-email", "anna.example.ru");
    QVERIFY(!findNamed<QAbstractButton>(dialog, "passport-member-submit")->isEnabled());
    QVERIFY(t.rig.onTheWire() == 0);

    type(dialog, "passport-member-email", "  anna@example.ru ");
    t.rig.script.answer("POST", "/api/welding-projects/52/members",
                        jsonAnswer(Json{{"message", "Пользователь не найден"}}, 404));
    click(dialog, "passport-member-submit");
    QTRY_COMPARE(t.shownMessage(), QStringLiteral("Пользователь не найден"));
    t.settle();
    QVERIFY(t.dialog("passport-member-dialog"));
    // No role was chosen, so "viewer" is what the dialog sends by default. The blanks around the
    // address are gone.
    QCOMPARE(t.lastBody(), dump(R"({"email":"anna@example.ru","role":"viewer"})"));

    // The dialog is used again after the refusal and the address is not typed a second time; the
    // second body shows it was kept.
    choose(dialog, "passport-member-role-choice", "Сварщик");
    // Adds a fourth member to the stored project before answering, so the rows and the header's
    // count can both be checked against 4.
    t.rig.script.answer("POST", "/api/welding-projects/52/members", [&t](const RecordedRequest&) {
        Json project = fullProject(52);
        project["members"].push_back(Json{{"user_id", 14}, {"display_name", "Анна"}, {"role", "welder"}});
        t.projects = {project};
        return jsonAnswer(Json{{"project", project}}, 201);
    });
    click(dialog, "passport-member-submit");
    QTRY_VERIFY(!t.dialog("passport-member-dialog"));
    t.settle();
    QCOMPARE(t.lastBody(), dump(R"({"email":"anna@example.ru","role":"welder"})"));
    QCOMPARE(t.shownMessage(), QStringLiteral("Участник добавлен"));
    QCOMPARE(t.view->page()->members()->rows().size(), 4);
    QCOMPARE(t.view->page()->members()->header()->count(), QStringLiteral("4"));
}

void WeldingProjectPassportsTest::removalIsReportedBeforeAFailedReload() {
    PassRig t;
    t.open();
    PassportPage* page = t.openFirst();
    // Used for the cancelled removal and the confirmed one, both while the row exists. Once the
    // removal has succeeded the rows are read afresh.
    MemberRow* anna = page->members()->rows().at(1);
    t.rig.script.answer("DELETE", "/api/welding-projects/52/members/12", FakeAnswer::empty());
    // Set after the page was opened: its first load succeeds and only the reload after the removal
    // fails.
    t.projectStatus = 503;

    // "Отмена" removes nothing.
    QTest::mouseClick(anna->removeButton(), Qt::LeftButton);
    QTRY_VERIFY(t.dialog("confirm-dialog"));
    QCOMPARE(t.dialog("confirm-dialog")->title(), QStringLiteral("Удалить участника?"));
    t.dialog("confirm-dialog")->reject();
    QTRY_VERIFY(!t.dialog("confirm-dialog"));
    QVERIFY2(t.rig.onTheWire() == 0, "a cancelled removal sent a request");
    t.settle();
    QVERIFY(t.changes().isEmpty());

    QTest::mouseClick(anna->removeButton(), Qt::LeftButton);
    QTRY_VERIFY(t.dialog("confirm-dialog"));
    click(t.dialog("confirm-dialog"), "confirm-dialog-confirm");
    // Waits for the deletion and the reload behind it, so their order can be compared next.
    QTRY_COMPARE(t.rig.service.requests().size(), 2);
    t.settle();
    QCOMPARE(sentRequests(t.rig),
             QStringList({"DELETE /api/welding-projects/52/members/12", "GET /api/welding-projects/52"}));
    // The removal stays on show; the failed reload follows it.
    QCOMPARE(t.shownMessage(), QStringLiteral("Доступ участника закрыт"));
    // The bar shows one message at a time. Hiding the first lets the second, about the failed
    // reload, come up.
    kit::MessageBarHost::of(t.view)->hideCurrent();
    QTRY_COMPARE(t.shownMessage(), QStringLiteral("Проект недоступен"));
    // The removed member has no row to remove again; the others keep theirs.
    QStringList names;
    // The service still lists her and the reload failed, so two rows can come only from the held
    // copy having dropped her once the deletion was answered.
    for (MemberRow* row : page->members()->rows()) names << row->name();
    QCOMPARE(names, QStringList({QStringLiteral("Иван Петров"), QStringLiteral("  ")}));
    QCOMPARE(page->members()->header()->count(), QStringLiteral("2"));
    QVERIFY(page->members()->rows().at(1)->removeButton()->isEnabled());
}

void WeldingProjectPassportsTest::rotatingTheLinkShowsTheNewId() {
    PassRig t;
    t.open();
    PassportPage* page = t.openFirst();
    // The new id, path and revision come from the service. The page must show all three, as the
    // old link's text would otherwise stay on offer.
    t.rig.script.answer("POST", "/api/welding-projects/52/rotate-link", [&t](const RecordedRequest&) {
        Json project = fullProject(52);
        project["public_id"] = "WP-9Q2M";
        project["public_path"] = "/p/wp-9q2m";
        project["revision"] = 6;
        t.projects = {project};
        return jsonAnswer(Json{{"project", project}});
    });
    t.trigger("rotate");
    QTRY_VERIFY(t.dialog("confirm-dialog"));
    QCOMPARE(t.dialog("confirm-dialog")->title(), QStringLiteral("Обновить ссылку?"));
    click(t.dialog("confirm-dialog"), "confirm-dialog-confirm");
    QTRY_COMPARE(t.shownMessage(), QStringLiteral("Публичная ссылка обновлена"));
    t.settle();
    QCOMPARE(t.changes(), QStringList({"POST /api/welding-projects/52/rotate-link"}));
    // Replacing the link sends no body; the project is named by the path alone.
    QCOMPARE(t.rig.service.lastRequest().body, QByteArray());
    QCOMPARE(page->identity()->idLine(), QStringLiteral("WP-9Q2M · редакция 6"));
    QCOMPARE(page->identity()->publicLink(), ApiClient::siteOrigin() + QStringLiteral("/p/wp-9q2m"));
}

void WeldingProjectPassportsTest::metricsClampTheBarsNotTheFigures_data() {
    QTest::addColumn<int>("completion");
    QTest::addColumn<qreal>("bar");
    // Both bars stop at 1.0 for 120 percent and at 0.0 for -10, while the texts beside them read
    // "120%" and "-10%".
    QTest::newRow("120") << 120 << 1.0;
    QTest::newRow("-10") << -10 << 0.0;
    QTest::newRow("45") << 45 << 0.45;
}

void WeldingProjectPassportsTest::metricsClampTheBarsNotTheFigures() {
    QFETCH(int, completion);
    QFETCH(qreal, bar);
    MetricsPanel panel;
    // Mixed kinds of number on purpose of the tiles below: the text "24" reads as 24, 15.7 is cut
    // to 15, and the missing third figure is 0.
    panel.setMetrics(Json{{"completion_percent", completion},
                          {"readiness_coverage_percent", completion},
                          {"total_joints", "24"},
                          {"accepted_joints", 15.7},
                          {"release_gate_ready", true}});
    QCOMPARE(panel.completionBar()->value().value_or(-1), bar);
    QCOMPARE(panel.completionText(), QString::number(completion) + u'%');
    QCOMPARE(panel.readinessBar()->value().value_or(-1), bar);
    QCOMPARE(panel.readinessText(), QString::number(completion) + u'%');
    QCOMPARE(panel.tileValues(), QStringList({"24", "15", "0"}));
    QCOMPARE(panel.releaseTitle(), QStringLiteral("Проект готов к выпуску"));
    // No readiness policy was given, and the panel then describes the control as advisory.
    QCOMPARE(panel.releaseSubtitle(), QStringLiteral("Контроль готовности рекомендательный"));
}

void WeldingProjectPassportsTest::blockersSkipEmptyTexts() {
    MetricsPanel panel;
    // Two empty texts leave no blocker and no divider, yet the title still speaks of required
    // actions. It follows the gate's flag, absent here, and not the number of blockers.
    panel.setMetrics(Json{{"release_blockers", Json::array({"", ""})}, {"readiness_policy", "required"}});
    QVERIFY(panel.blockers().isEmpty());
    QVERIFY(panel.findChildren<Divider*>().isEmpty());
    QCOMPARE(panel.releaseTitle(), QStringLiteral("Есть обязательные действия"));
    QCOMPARE(panel.releaseSubtitle(), QStringLiteral("Контроль готовности обязателен"));
    // Missing counts are written as zeros, so the line keeps its form.
    QCOMPARE(panel.jointsLine(), QStringLiteral("0/0 с журналом · 0 готовы · 0 требуют внимания"));
    // Blockers are not cut to a fixed number as the audit's events are: all ten get a label, under
    // a single divider.
    Json ten = Json::array();
    for (int i = 1; i <= 10; ++i) ten.push_back("Блокер " + std::to_string(i));
    panel.setMetrics(Json{{"release_blockers", ten}});
    QCOMPARE(panel.blockers().size(), 10);
    // Counting the labels in the panel also proves that a second setMetrics() replaces the old
    // content and does not add to it.
    QCOMPARE(panel.findChildren<kit::Label*>(QStringLiteral("passport-release-blocker")).size(), 10);
    QCOMPARE(panel.findChildren<Divider*>().size(), 1);
    // Not a list: no blockers.
    panel.setMetrics(Json{{"release_blockers", "Блокер"}});
    QVERIFY(panel.blockers().isEmpty());
}

// The pale gate of the light theme turns dark on the dark surface, its texts
// and marks light; a switch back restores the light ones.
void WeldingProjectPassportsTest::aClosedGateFollowsTheTheme() {
    QWidget window;
    auto* panel = new MetricsPanel(&window);
    panel->setMetrics(Json{{"release_blockers", Json::array({"Нет заключения по РК"})}});
    window.show();
    // The label and its icon are found once and kept, so the colours have to change in these same
    // widgets when the theme does.
    auto* blocker = panel->findChild<kit::Label*>(QStringLiteral("passport-release-blocker"));
    auto* mark = blocker->parentWidget()->findChild<kit::IconView*>();
    // Reads the colour the text is drawn in from the label's own palette.
    const auto shown = [](const QWidget* label) { return label->palette().color(QPalette::WindowText); };
    QCOMPARE(shown(blocker), QColor::fromRgba(brand::kGateText.light));
    QCOMPARE(mark->color(), QColor::fromRgba(brand::kGateInk.light));
    theme::apply(*qApp, theme::Brightness::Dark);
    QCOMPARE(shown(blocker), QColor::fromRgba(brand::kGateText.dark));
    QCOMPARE(mark->color(), QColor::fromRgba(brand::kGateInk.dark));
    // Checks the way back and also restores the theme for the tests that follow.
    theme::apply(*qApp, theme::Brightness::Light);
    QCOMPARE(shown(blocker), QColor::fromRgba(brand::kGateText.light));
    QCOMPARE(mark->color(), QColor::fromRgba(brand::kGateInk.light));
}

void WeldingProjectPassportsTest::auditShowsEightEventsAndTheServicesCount() {
    PassRig t;
    Json project = fullProject(52);
    Json events = Json::array();
    for (int i = 1; i <= 12; ++i) {
        // Only the first event has another type, so the check on the first shown line proves the
        // panel starts at the head of the list.
        events.push_back(Json{{"type", i == 1 ? "requirement_updated" : "joint_added"},
                              {"actor_name", "Иван"},
                              {"created_at", "2024-03-05T07:04:00"}});
    }
    project["audit"]["events"] = events;
    project["audit"]["event_count"] = 12;
    t.projects = {project};
    t.open();
    PassportPage* page = t.openFirst();
    // The header shows the service's count of 12, not the eight rows the panel draws.
    QCOMPARE(page->auditHeader()->count(), QStringLiteral("12"));
    const QStringList shown = page->audit()->events();
    QCOMPARE(shown.size(), AuditPanel::kShownEvents);
    // The type's code is turned into a label, and 2024-03-05T07:04:00 is written day first,
    // without seconds.
    QCOMPARE(shown.first(), QStringLiteral("Требование проверено|Иван · 05.03.2024 07:04"));
    QCOMPARE(page->audit()->findChildren<QWidget*>(QStringLiteral("passport-audit-event")).size(), 8);
    QCOMPARE(page->audit()->hashLine(),
             QStringLiteral("SHA-256: 9f2c4e7a1b3d5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8"));
}

void WeldingProjectPassportsTest::auditVerdictNeedsTheBooleanTrue() {
    AuditPanel panel;
    // Before any data is set the panel already reads as unconfirmed, so an absent audit is never
    // shown as a good one.
    QVERIFY(!panel.verified());
    QCOMPARE(panel.verdict(), QStringLiteral("Целостность истории не подтверждена"));
    QVERIFY(panel.events().isEmpty());
    QCOMPARE(panel.hashLine(), QString());
    // An empty head hash is set along with the text flag; text must not count as the boolean.
    panel.setAudit(Json{{"verified", "true"}, {"head_hash", ""}});
    QVERIFY(!panel.verified());
    panel.setAudit(Json{{"verified", true}});
    QCOMPARE(panel.verdict(), QStringLiteral("История подтверждена хеш-цепочкой"));

    PassRig t;
    Json project = fullProject(52);
    project["audit"]["verified"] = "true";
    t.projects = {project};
    t.open();
    PassportPage* page = t.openFirst();
    // The chip in the identity panel keeps the same rule as the audit panel, so both are checked
    // with the same project.
    QCOMPARE(page->identity()->auditChip()->text(), QStringLiteral("Требуется проверка аудита"));
    QVERIFY(!page->audit()->verified());
}

void WeldingProjectPassportsTest::auditHashCopiesWhole_data() {
    QTest::addColumn<int>("repeat");  // the head hash is a SHA-256 this many times over
    QTest::addColumn<bool>("cut");    // its drawing ends in an ellipsis
    QTest::newRow("one hash") << 1 << false;
    // Six times 64 characters plus the 9 of "SHA-256: " make 393, against 73 for the single hash.
    QTest::newRow("a head too long for two lines") << 6 << true;
}

// The drawing is broken and cut; what is selected and copied is the whole.
void WeldingProjectPassportsTest::auditHashCopiesWhole() {
    QFETCH(int, repeat);
    QFETCH(bool, cut);
    const QString sha = QStringLiteral("9f2c4e7a1b3d5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8");
    PassRig t;
    Json project = fullProject(52);
    project["audit"]["head_hash"] = sha.repeated(repeat).toStdString();
    t.projects = {project};
    t.open();
    // Narrower than the width open() sets, so that the single hash already needs two lines.
    t.window.resize(420, 1000);
    PassportPage* page = t.openFirst();
    QVERIFY(page);
    auto* hash = page->findChild<QWidget*>(QStringLiteral("passport-audit-hash"));
    QVERIFY(hash && hash->isVisible());
    const QString whole = QStringLiteral("SHA-256: ") + sha.repeated(repeat);

    const QStringList drawn = qobject_cast<passports::HashLine*>(hash)->drawnLines();
    // Two lines in both rows of the table: the short text is broken once, and the long one is cut
    // at the end of the second line.
    QCOMPARE(drawn.size(), 2);
    QCOMPARE(drawn.last().endsWith(QStringLiteral("…")), cut);
    const QString shown = drawn.join(QString()).remove(QStringLiteral("…"));
    // With the ellipsis taken out, the joined lines must equal the whole text, or be a shorter
    // beginning of it when cut. Breaking a line may so neither lose nor add a character.
    QVERIFY(cut ? whole.startsWith(shown) && shown.size() < whole.size() : shown == whole);

    // A drag over all that is drawn, then Ctrl+C.
    QGuiApplication::clipboard()->setText(QStringLiteral("прежнее"));
    // The drag runs from one corner to the other, one pixel inside the widget at both ends.
    const QPoint from(1, 1);
    const QPoint to(hash->width() - 1, hash->height() - 1);
    QMouseEvent press(QEvent::MouseButtonPress, from, hash->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(hash, &press);
    // A move has no button of its own but reports the left one as held, which is how Qt marks a
    // drag.
    QMouseEvent move(QEvent::MouseMove, to, hash->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(hash, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, hash->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(hash, &release);
    QTest::keyClick(hash, Qt::Key_C, Qt::ControlModifier);
    // The text put on the clipboard earlier must be gone, and the copy includes the part that was
    // cut from the drawing.
    QCOMPARE(QGuiApplication::clipboard()->text(), whole);
}

void WeldingProjectPassportsTest::controlsAreNamedForScreenReaders() {
    PassRig t;
    t.open();
    // On the register, a card is reached as a button named by its project's title.
    QStringList names = controlNames(t.view);
    QVERIFY2(names.contains(QStringLiteral("Создать проект")), qPrintable(names.join(u'|')));
    QVERIFY2(names.contains(QStringLiteral("Эстакада Э-2")), qPrintable(names.join(u'|')));
    t.openFirst();
    // Collected again, since opening the page changes which controls are visible.
    names = controlNames(t.view);
    for (const char* name : {"К списку проектов", "Управление паспортом", "Ссылка", "Открыть публичный паспорт",
                             "Удалить из проекта"}) {
        QVERIFY2(names.contains(QString::fromUtf8(name)), qPrintable(names.join(u'|')));
    }
    // An empty entry would be a button that a screen reader announces without a name.
    QVERIFY2(!names.contains(QString()), qPrintable(names.join(u'|')));
}

void WeldingProjectPassportsTest::screenshots_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void WeldingProjectPassportsTest::screenshots() {
    QFETCH(bool, dark);
    const QString suffix = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
    // Applied before the rig is built, so the widgets are created under the theme they are
    // pictured in.
    theme::apply(*qApp, dark ? theme::Brightness::Dark : theme::Brightness::Light);
    PassRig t;
    // Three projects that differ in stage and data: the second has no object code, no progress and
    // an unconfirmed audit, the third is nearly complete. Their cards so show different states in
    // one picture.
    Json second = fullProject(51, "Резервуар РВС-5000");
    second["status"] = "draft";
    second["object_code"] = "";
    second["location"] = "Тобольск";
    second["revision"] = 1;
    second["metrics"] = {{"total_joints", 0}, {"completion_percent", 0}};
    second["audit"] = {{"verified", false}};
    Json third = fullProject(12, "Трубопровод ДУ-530, участок 2");
    third["status"] = "quality_review";
    third["metrics"]["completion_percent"] = 96;
    t.projects = {fullProject(52), second, third};
    t.open();
    t.window.resize(560, 760);
    QApplication::processEvents();
    saveScreenshot(&t.window, QStringLiteral("passports_register") + suffix);
    // A tall window gives the long page room to show its lower sections in one picture.
    t.window.resize(560, 2100);
    t.openFirst();
    QApplication::processEvents();
    saveScreenshot(&t.window, QStringLiteral("passports_page") + suffix);
    t.trigger("settings");
    QTRY_VERIFY(t.dialog("passport-settings-dialog"));
    QApplication::processEvents();
    saveScreenshot(t.dialog("passport-settings-dialog"), QStringLiteral("passports_settings") + suffix);
    t.dialog("passport-settings-dialog")->reject();
    QTRY_VERIFY(!t.dialog("passport-settings-dialog"));
    // Back to light, since the theme outlives this test.
    theme::apply(*qApp, theme::Brightness::Light);
}

// Supplies main() with a QApplication and runs the slots. The class is declared in a .cpp, so the
// generated meta-object code has to be included after it.
QTEST_MAIN(WeldingProjectPassportsTest)
#include "welding_project_passports_test.moc"
