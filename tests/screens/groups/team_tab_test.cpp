/*
 * Drives the tab of work groups from the outside: it clicks buttons, fills dialogs and picks menu
 * entries, then compares the requests sent, the messages shown and the widgets rebuilt. TeamRig
 * stands between a test and the fake service; its groups and invitations are the service's state,
 * read again at each load, so a scripted change alters them and the reload that follows brings the
 * result to the screen. A test sets up the rig, calls open(), acts, and calls settle() before it
 * looks. Requests made before open() returns are cleared, so the recorded list starts with the
 * test's own actions.
 */
#include "screens/groups/team_tab.h"

#include "core/api_client.h"
#include "core/app_controller_fixture.h"
#include "screens/groups/access_registers.h"
#include "screens/groups/group_card.h"
#include "screens/groups/group_view.h"
#include "screens/groups/invitation_card.h"
#include "screens/groups/member_row.h"
#include "screens/groups/task_dialogs.h"
#include "screens/groups/task_row.h"
#include "support/widget_helpers.h"
#include "widgets/common/choice_field.h"
#include "widgets/common/empty_state.h"
#include "widgets/kit/alert_dialog.h"
#include "widgets/kit/button.h"
#include "widgets/kit/chip.h"
#include "widgets/kit/date_picker.h"
#include "widgets/kit/expandable_section.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/message_bar.h"
#include "widgets/kit/text_field.h"
#include "widgets/kit/time_picker.h"
#include "widgets/theme_widgets.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QSlider>
#include <QTextEdit>
#include <QVBoxLayout>

#include <ctime>

using namespace torvan;
using namespace torvan::test;
using namespace torvan::groups;

// Needed for the Json columns of the data tables below, which QTest keeps in a QVariant. It has to
// stand outside the namespaces.
Q_DECLARE_METATYPE(torvan::Json)

namespace {

// The signed-in user. Whether a member row or a task belongs to the viewer is decided by comparing
// ids with this one, so a test makes a task "mine" by assigning it to kMe.
constexpr qint64 kMe = 7;

// Without a position the row's subtitle is the role alone; with one it reads as position, dot,
// role.
Json member(qint64 userId, const char* name, const char* role, const char* position = "") {
    return Json{{"user_id", userId}, {"display_name", name}, {"role", role}, {"position_name", position}};
}

// The assignee's name and role are the same in each record, whoever assigned_to names. A task for
// kMe therefore also shows "Пётр Сидоров", and a test must tell tasks apart by id or title.
Json task(qint64 id, const char* title, const char* status, Json assignedTo = Json()) {
    Json record{{"id", id},
                {"title", title},
                {"status", status},
                {"assignee_name", "Пётр Сидоров"},
                {"assignee_role", "welder"}};
    // An unassigned task has no assigned_to key at all, rather than a null one.
    if (!assignedTo.is_null()) record["assigned_to"] = assignedTo;
    return record;
}

Json fullPermissions() {
    return Json{{"can_manage_tasks", true},
                {"can_manage_members", true},
                {"can_manage_codes", true},
                {"can_edit_group", true},
                {"can_update_any_task", true}};
}

// A group the viewer owns, with a few members and tasks.
Json sampleGroup() {
    // Tests reach into this record by position. Member 0 is the owner and viewer, 1 the welder
    // with id 12, 2 the engineer, 3 the viewer role; task 0 is in progress, 1 blocked, 2
    // completed. Reordering the lists breaks tests that say members[0] or taskRows()[0], and the
    // routes below use the group's id 1.
    return Json{{"id", 1},
                {"name", "Бригада №3"},
                {"type", "brigade"},
                {"type_label", "Бригада"},
                {"city", "Омск"},
                {"object_name", "Мост через Иртыш"},
                {"description", ""},
                {"join_policy", "invite_or_code"},
                {"my_role", "owner"},
                {"permissions", fullPermissions()},
                {"members",
                 Json::array({member(kMe, "Иван Петров", "owner", "Прораб участка"),
                              member(12, "Пётр Сидоров", "welder", "Сварщик 6 разряда"),
                              member(13, "Анна Котова", "quality_engineer"), member(14, "Олег Орлов", "viewer")})},
                {"tasks", Json::array({task(1, "Сварить стыки 1–4", "in_progress", 12),
                                       task(2, "Подготовить кромки", "blocked", 12),
                                       task(3, "ВИК стыка 7", "completed", 13)})},
                {"invitations", Json::array()},
                {"join_codes", Json::array()},
                {"events", Json::array()}};
}

// The order of the keys matters: memberMenuChangesRolesAndRemoves expects the menu to list the
// roles in just this order, without the owner.
Json roleCatalog() {
    return Json::parse(R"({"owner":{"label":"Руководитель группы"},"site_manager":{"label":"Начальник участка"},
        "welder":{"label":"Сварщик"},"quality_engineer":{"label":"Инженер ОТК"},"viewer":{"label":"Наблюдатель"}})");
}

// The groups of the service as the test sets them; every load reads them.
struct TeamRig {
    // The handlers capture this and read the fields when a request arrives, not when they are
    // scripted. That is why a test can change groups or listStatus at any moment and see it at the
    // next load, and also why a rig must not be copied or moved.
    TeamRig() {
        rig.signIn(userRecord(kMe));
        rig.script.answer("GET", "/api/workgroups", [this](const RecordedRequest&) {
            Json items = Json::array();
            // The list carries just id, name and type label; members, tasks and permissions come
            // from the route of the single group. A key the test erased is answered as null.
            for (const Json& group : groups) {
                items.push_back(Json{{"id", group.value("id", Json())},
                                     {"name", group.value("name", Json())},
                                     {"type_label", group.value("type_label", Json())}});
            }
            return jsonAnswer(Json{{"items", items},
                                   {"pending_invitations", invitations},
                                   {"role_catalog", roleCatalog()},
                                   {"group_types", Json{{"brigade", "Бригада"}, {"site", "Участок"}}}},
                              listStatus, listDelayMs);
        });
        // Only ids 1 to 3 have a route, so a test that adds a group must stay within them. An id
        // that is no longer in groups gets a 404, as it happens after a group is archived or left.
        for (int id = 1; id <= 3; ++id) {
            rig.script.answer("GET", "/api/workgroups/" + QString::number(id), [this, id](const RecordedRequest&) {
                for (const Json& group : groups) {
                    if (group.value("id", 0) == id) return jsonAnswer(Json{{"group", group}});
                }
                return jsonAnswer(Json{{"message", "Группа не найдена"}}, 404);
            });
        }
        rig.script.answer("GET", "/api/welder-dashboard", jsonAnswer(Json::object()));
    }

    // Loads the groups and shows the tab.
    TeamTab* open() {
        // The groups are loaded before the tab exists, so the tab is built on a finished load and
        // not on an empty state. The layout makes the window the tab's owner. Clearing the
        // requests comes last, after settle(), so that nothing of the start-up shows in sent().
        // Call it once per rig: the window can take only one layout.
        runTask(rig.controller->loadWorkgroups());
        rig.controller->flushNotifications();
        tab = new TeamTab(*rig.controller);
        window.resize(560, 900);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(tab);
        window.show();
        settle();
        rig.service.clearRequests();
        return tab;
    }
    // The order matters. First the requests must be answered, then the controller's pending
    // notifications are delivered, and only then can the view know that it has to rebuild, which
    // is waited for last. It needs the tab, so open() has to come first. A timeout marks the test
    // as failed but leaves only this method; the caller runs on.
    void settle() {
        QTRY_VERIFY(rig.controller->api().requestsInFlight() == 0);
        rig.controller->flushNotifications();
        QApplication::processEvents();
        QTRY_VERIFY(!tab->groupView()->isBuilding());
    }
    // Gives access to the served record, not to what the screen holds: a change here shows only
    // after the next load. The list must not be empty.
    Json& group() { return groups[0]; }
    // Replaces the whole list by one group and reloads, which stands for a change made elsewhere.
    // The tests fetch rows again afterwards, since the old pointers belong to the previous build.
    void setGroup(Json group) {
        groups = Json::array({std::move(group)});
        runTask(rig.controller->loadWorkgroups());
        settle();
        rig.service.clearRequests();
    }
    GroupView* view() const { return tab->groupView(); }
    GroupCard* card() const { return tab->groupView()->card(); }
    // The message on show over the tab, or over `window` (a dialog).
    QString shownMessage(QWidget* window = nullptr) const {
        // With no host or no message on show the result is an empty string, so a comparison fails
        // with a readable text instead of a crash.
        auto* host = kit::MessageBarHost::of(window ? window : tab);
        return host && host->currentBar() ? host->currentBar()->text() : QString();
    }
    // Looks among the dialogs open over the tab, so a null result means that the dialog is closed.
    // The tests wait on this both ways: for a dialog to appear and for it to go.
    kit::AlertDialog* dialog(const QString& name) const {
        for (kit::AlertDialog* open : kit::AlertDialog::openDialogs(tab)) {
            if (open->objectName() == name) return open;
        }
        return nullptr;
    }
    QStringList sent() const { return sentRequests(rig); }
    // Leaves out the loads, whose number is of no interest, and keeps the rest in the order sent.
    // Repeats are kept as well, so a request sent twice gives two entries and fails a comparison
    // with a list of one.
    QStringList changes() const {
        QStringList list;
        for (const QString& request : sent()) {
            if (!request.startsWith(QStringLiteral("GET "))) list << request;
        }
        return list;
    }

    ControllerRig rig;
    Json groups = Json::array({sampleGroup()});
    Json invitations = Json::array();
    // Status and delay apply to the list of groups alone. The single group's route and the
    // scripted changes ignore them, which lets a test fail or slow down just the reload after a
    // successful change.
    int listStatus = 200;
    int listDelayMs = 0;
    // Declared after rig and so destroyed before it: the tab inside the window goes while the
    // controller it was built on still exists.
    QWidget window;
    TeamTab* tab = nullptr;
};

// Text fields come with either a multi-line or a single-line editor, and the one that exists gets
// the focus and the keys. The keys go through the editor as a user's would, so the dialog's checks
// run on the way. Text already there is not cleared; blockingAsksForAReason empties the field
// itself between two calls.
void type(QWidget* dialog, const QString& field, const QString& text) {
    auto* edit = findNamed<kit::TextField>(dialog, field);
    QVERIFY2(edit, qPrintable(field));
    QWidget* editor = edit->textEdit() ? static_cast<QWidget*>(edit->textEdit()) : edit->lineEdit();
    editor->setFocus();
    typeText(editor, text);
}

// A mouse click on a hidden or disabled button would simply do nothing and the test would fail
// much later. Checking first names the button at the place where it went wrong.
void click(QWidget* root, const QString& name) {
    auto* button = findNamed<QAbstractButton>(root, name);
    QVERIFY2(button, qPrintable(name));
    QVERIFY2(button->isVisibleTo(root->window()) && button->isEnabled(), qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton);
}

// Picks the entry of the open menu with this text.
bool choose(GroupView* view, const QString& text) {
    // The entry is triggered directly, and since trigger() doesn't close a menu, the menu is
    // closed here. False means there was no open menu or no such entry, so callers wrap the call
    // in QVERIFY.
    QMenu* menu = view->openMenu();
    if (!menu) return false;
    for (QAction* action : menu->actions()) {
        if (action->text() == text) {
            action->trigger();
            menu->close();
            return true;
        }
    }
    return false;
}

// A separator becomes a dash, so a comparison checks its place among the entries too. With no open
// menu the list is empty.
QStringList menuTexts(GroupView* view) {
    QStringList texts;
    if (QMenu* menu = view->openMenu()) {
        for (QAction* action : menu->actions()) texts << (action->isSeparator() ? QStringLiteral("—") : action->text());
    }
    return texts;
}

// Searches the whole tree below the root and doesn't ask whether a label is visible, so the texts
// of a collapsed section are found as well.
QStringList labelTexts(QWidget* root) {
    QStringList texts;
    for (QLabel* label : root->findChildren<QLabel*>()) texts << label->text();
    return texts;
}

// The dialogs of a change followed by a reload of the groups: how each is
// opened, its field to fill, its submit and the request it sends.
void addChangeDialogRows() {
    // The columns and these three rows serve two tests. createdWhenOnlyTheReloadFailed uses them
    // as they are, while submitIsBusyWhileItsRequestRuns adds two rows of its own, so a new column
    // here must be filled there too.
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("submit");
    QTest::addColumn<QString>("request");
    QTest::newRow("create") << "team-create" << "team-create-dialog" << "team-create-name" << "team-create-submit"
                            << "POST /api/workgroups";
    QTest::newRow("join") << "team-join" << "team-join-dialog" << "team-join-code-field" << "team-join-submit"
                          << "POST /api/workgroups/join";
    QTest::newRow("task") << "team-new-task" << "team-task-dialog" << "team-task-title-field" << "team-task-submit"
                          << "POST /api/workgroups/1/tasks";
}

// The body of the last change (not a load) sent to `path`.
QString lastBody(const TeamRig& t, const QString& path) {
    const auto requests = t.rig.service.requestsTo(path);
    // Goes from the newest request back and skips loads, because a path can serve both: creating a
    // group posts to /api/workgroups, and the reload right after it gets the same path. The
    // fallback text is no JSON body, so a comparison with an expected body fails.
    for (auto it = requests.crbegin(); it != requests.crend(); ++it) {
        if (it->method != "GET") return bodyText(*it);
    }
    return QStringLiteral("<none>");
}

}  // namespace

// A test with a _data partner runs once for each row of its table, with a new rig each time. What
// outlives a run belongs to the whole application: theme, message duration, task clock and
// clipboard. Tests that use these set them first or have them put back.
class TeamTabTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        theme::apply(*qApp, theme::Brightness::Light);
        // Messages stay for a minute, so one is still on show when a test gets round to reading
        // it, even after a slow settle().
        kit::MessageBarHost::setDefaultDuration(60000);
    }
    // Runs after each test and each data row, and drops the fixed clock that the due date tests
    // set, so the time of one test can't reach the next.
    void cleanup() { setTeamTaskClock({}); }
    void signedOutShowsTheHintAndSendsNothing();
    void placeholderOnlyWhenNoGroupsAndNoLoad();
    void acceptingAnInvitationSelectsItsGroup();
    void cardShowsTheGroupAndCounts();
    void cardActionsFollowPermissions_data();
    void cardActionsFollowPermissions();
    void ownerNeverGetsAMemberMenu();
    void memberMenuChangesRolesAndRemoves();
    void registersRevokeOnlyOpenRows_data();
    void registersRevokeOnlyOpenRows();
    void viewKeysFromTheServiceAreNotShown();
    void eventLogShowsTheFirst30();
    void taskStateMenuFollowsTheViewer();
    void blockingAsksForAReason();
    void dueAtIsSentAsLocalTime();
    void aDayWithoutATimeIsNotKept();
    void submitIsBusyWhileItsRequestRuns_data();
    void submitIsBusyWhileItsRequestRuns();
    void issuedAccessIsCopiedWhenTheReloadFails_data();
    void issuedAccessIsCopiedWhenTheReloadFails();
    void issuedAccessFromAMalformedAnswer_data();
    void createdWhenOnlyTheReloadFailed_data();
    void createdWhenOnlyTheReloadFailed();
    void issuedAccessFromAMalformedAnswer();
    void aDoubleTriggeredActionSendsOneRequest_data();
    void aDoubleTriggeredActionSendsOneRequest();
    void leaveOrArchiveAsksFirst_data();
    void leaveOrArchiveAsksFirst();
    void createInviteCodeTaskAndBlock();
    void screenshots_data();
    void screenshots();
};

void TeamTabTest::signedOutShowsTheHintAndSendsNothing() {
    // A bare ControllerRig is used because TeamRig signs a user in as it is built. Here nobody is
    // signed in, and the tab must neither load nor ask for anything.
    ControllerRig rig;
    TeamTab tab(*rig.controller);
    tab.resize(480, 700);
    tab.show();
    QApplication::processEvents();
    QVERIFY(tab.showsSignedOut());
    QCOMPARE(tab.signedOutView()->title(), QStringLiteral("Производственные группы"));
    QCOMPARE(tab.signedOutView()->message().value_or(QString()),
             QStringLiteral("Войдите, чтобы открыть бригады, участки и назначенные задания."));
    QVERIFY(rig.service.requests().isEmpty());
}

void TeamTabTest::placeholderOnlyWhenNoGroupsAndNoLoad() {
    TeamRig t;
    // The list is emptied before open(), so the first load already finds no groups. The selector
    // and the group view have nothing to show then and stay hidden.
    t.groups = Json::array();
    t.open();
    QVERIFY(t.tab->emptyView()->isVisible());
    QCOMPARE(t.tab->emptyView()->title(), QStringLiteral("Производственных групп пока нет"));
    QVERIFY(!t.tab->groupSelector()->isVisible());
    QVERIFY(!t.tab->groupView()->isVisible());
    // While a load runs the placeholder hides and the refresh button is busy.
    t.listDelayMs = 400;
    // The delay of 400 ms keeps the load running long enough to look at the tab in between. Each
    // look comes after flushNotifications(), because the tab learns of the controller's state
    // through those notifications and would otherwise still show the earlier one.
    QTest::mouseClick(t.tab->refreshButton(), Qt::LeftButton);
    QTRY_VERIFY(t.rig.controller->workgroupsLoading());
    t.rig.controller->flushNotifications();
    QVERIFY(!t.tab->emptyView()->isVisible());
    QVERIFY(t.tab->refreshButton()->isBusy());
    QTRY_VERIFY(!t.rig.controller->workgroupsLoading());
    t.rig.controller->flushNotifications();
    QVERIFY(t.tab->emptyView()->isVisible());
    QVERIFY(!t.tab->refreshButton()->isBusy());
}

void TeamTabTest::acceptingAnInvitationSelectsItsGroup() {
    TeamRig t;
    t.groups = Json::array();
    t.invitations = Json::array({Json{{"id", 5}, {"group_name", "Участок Север"}, {"role", "quality_engineer"},
                                      {"inviter_name", "Иван Петров"}}});
    t.open();
    // An open invitation doesn't count as a group: the card and the placeholder are on show
    // together. The subtitle joins the role's label from the catalogue with the name of the
    // inviter.
    QCOMPARE(t.tab->invitationCards().size(), 1);
    InvitationCard* card = t.tab->invitationCards().first();
    QCOMPARE(card->groupName(), QStringLiteral("Участок Север"));
    QCOMPARE(card->subtitle(), QStringLiteral("Инженер ОТК · Иван Петров"));
    QVERIFY(t.tab->emptyView()->isVisible());

    Json north = sampleGroup();
    north["id"] = 2;
    north["name"] = "Участок Север";
    t.rig.script.answer("POST", "/api/workgroup-invitations/5/accept",
                        [&t, north](const RecordedRequest&) {
                            // Accepting changes what the service holds: the invitation goes and
                            // group 2 appears. The answer itself gives only the id, so the name
                            // and the rest on screen must come from the reload and from the route
                            // of group 2.
                            t.groups = Json::array({north});
                            t.invitations = Json::array();
                            return jsonAnswer(Json{{"group", {{"id", 2}}}});
                        });
    QTest::mouseClick(card->acceptButton(), Qt::LeftButton);
    // Waits for the accept and the reload it starts. After this the invitation card is gone from
    // the tab, so the pointer taken above must not be used any more.
    t.settle();
    QCOMPARE(t.changes(), QStringList({"POST /api/workgroup-invitations/5/accept"}));
    QCOMPARE(t.shownMessage(), QStringLiteral("Приглашение принято"));
    QVERIFY(t.tab->invitationCards().isEmpty());
    QCOMPARE(t.tab->groupSelector()->comboBox()->currentText(), QStringLiteral("Участок Север · Бригада"));
    QCOMPARE(t.card()->nameText(), QStringLiteral("Участок Север"));
}

void TeamTabTest::cardShowsTheGroupAndCounts() {
    TeamRig t;
    Json group = sampleGroup();
    // The sample has in_progress, blocked and completed; with these three the group has one task
    // in each status. All six get a row, although only four count as open.
    group["tasks"].push_back(task(4, "Зачистка", "canceled"));
    group["tasks"].push_back(task(5, "Сборка", "planned"));
    group["tasks"].push_back(task(6, "Прихватки", "ready"));
    t.groups = Json::array({group});
    t.open();
    QCOMPARE(t.card()->typeText(), QStringLiteral("Бригада"));
    QCOMPARE(t.card()->placeText(), QStringLiteral("Мост через Иртыш · Омск"));
    QCOMPARE(t.card()->roleText(), QStringLiteral("Моя роль: Руководитель группы"));
    QCOMPARE(t.card()->members()->number(), QStringLiteral("4"));
    // in_progress, blocked, planned, ready are open; completed and canceled are not.
    QCOMPARE(t.card()->open()->number(), QStringLiteral("4"));
    QCOMPARE(t.card()->blocked()->number(), QStringLiteral("1"));
    QVERIFY(t.card()->blocked()->alert());
    QCOMPARE(t.view()->taskRows().size(), 6);
    QCOMPARE(t.view()->memberRows().size(), 4);

    // A city without an object, no type label, no tasks: " · Омск", "Группа", the empty tasks view.
    group.erase("object_name");
    group.erase("type_label");
    group["tasks"] = Json::array();
    t.setGroup(group);
    QCOMPARE(t.card()->placeText(), QStringLiteral(" · Омск"));
    QCOMPARE(t.card()->typeText(), QStringLiteral("Группа"));
    QCOMPARE(t.card()->blocked()->number(), QStringLiteral("0"));
    QVERIFY(!t.card()->blocked()->alert());
    QVERIFY(t.view()->tasksEmpty()->isVisible());
    QCOMPARE(t.view()->tasksEmpty()->title(), QStringLiteral("Заданий пока нет"));
}

void TeamTabTest::cardActionsFollowPermissions_data() {
    QTest::addColumn<Json>("permissions");
    QTest::addColumn<QString>("policy");
    QTest::addColumn<Json>("members");
    QTest::addColumn<QString>("shown");  // task, invite, code, settings; "+" enabled, "-" disabled
    // The list is fixed to two members for most rows, because the task button depends on there
    // being someone to give a task to.
    const Json two = Json::array({member(12, "Пётр", "welder"), member(14, "Олег", "viewer")});
    QTest::newRow("everything") << fullPermissions() << "invite_or_code" << two << "task+ invite code settings";
    // The right to manage codes is there, but under this policy the group can't be joined by code,
    // so the policy alone removes the button.
    QTest::newRow("invite only hides the code") << fullPermissions() << "invite_only" << two
                                                << "task+ invite settings";
    QTest::newRow("no flags: no actions") << Json::object() << "invite_or_code" << two << "";
    // Only the JSON value true grants a right. The text "true", the number 1 and null must each
    // leave the button out, or a loosely typed answer would offer actions the user doesn't have.
    QTest::newRow("flags as text and numbers count for nothing")
        << Json{{"can_manage_tasks", "true"}, {"can_manage_members", 1}, {"can_manage_codes", "yes"},
                {"can_edit_group", nullptr}}
        << "invite_or_code" << two << "";
    QTest::newRow("codes only") << Json{{"can_manage_codes", true}} << "invite_or_code" << two << "code";
    // The right alone decides whether the button is seen, the member list whether it can be
    // pressed: with no members it stays visible but disabled, written as "task-".
    QTest::newRow("no members: the task button is disabled")
        << Json{{"can_manage_tasks", true}} << "invite_or_code" << Json::array() << "task-";
}

void TeamTabTest::cardActionsFollowPermissions() {
    QFETCH(Json, permissions);
    QFETCH(QString, policy);
    QFETCH(Json, members);
    QFETCH(QString, shown);
    TeamRig t;
    Json group = sampleGroup();
    group["permissions"] = permissions;
    group["join_policy"] = json::toStd(policy);
    group["members"] = members;
    // A role that is neither owner nor in the catalogue, so the buttons can follow only from the
    // permissions and not from the viewer owning the group.
    group["my_role"] = "foreman";
    t.groups = Json::array({group});
    t.open();
    // The visible buttons are joined into one text and compared as a whole, so a button too many
    // fails as surely as a missing one. With all rights but the policy invite_only, for example,
    // the text is "task+ invite settings".
    QStringList visible;
    GroupCard* card = t.card();
    if (card->taskButton()->isVisible())
        visible << QStringLiteral("task") + (card->taskButton()->isEnabled() ? u'+' : u'-');
    if (card->inviteButton()->isVisible()) visible << QStringLiteral("invite");
    if (card->codeButton()->isVisible()) visible << QStringLiteral("code");
    if (card->settingsButton()->isVisible()) visible << QStringLiteral("settings");
    QCOMPARE(visible.join(u' '), shown);
    // Without the right to manage members nobody has a menu, only a role chip.
    if (!json::isTrue(permissions, "can_manage_members")) {
        for (MemberRow* row : t.view()->memberRows()) {
            QVERIFY(!row->menuButton());
            QVERIFY(row->roleChip()->isVisible());
        }
    }
}

void TeamTabTest::ownerNeverGetsAMemberMenu() {
    TeamRig t;
    t.open();
    const QList<MemberRow*> rows = t.view()->memberRows();
    QCOMPARE(rows.size(), 4);
    // The owner (the viewer here) has a chip; every other member a menu.
    QCOMPARE(rows[0]->name(), QStringLiteral("Иван Петров"));
    QVERIFY(!rows[0]->menuButton());
    QCOMPARE(rows[0]->roleChip()->text(), QStringLiteral("Руководитель группы"));
    QCOMPARE(rows[0]->subtitle(), QStringLiteral("Прораб участка · Руководитель группы"));
    QCOMPARE(rows[0]->letter(), QStringLiteral("И"));
    for (int i = 1; i < rows.size(); ++i) QVERIFY(rows[i]->menuButton());
    QCOMPARE(rows[2]->subtitle(), QStringLiteral("Инженер ОТК"));

    // A manager who is not the owner has a menu on the own row too, none on the owner's.
    Json group = sampleGroup();
    group["my_role"] = "site_manager";
    // The owner's entry moves to user 3, so the owner and the viewer are now different rows. The
    // entry added for the viewer has a blank name, for which the avatar letter falls back to a
    // question mark.
    group["members"][0]["user_id"] = 3;
    group["members"].push_back(member(kMe, " ", "site_manager"));
    t.setGroup(group);
    QVERIFY(!t.view()->memberRows()[0]->menuButton());
    MemberRow* own = t.view()->memberRows().last();
    QVERIFY(own->menuButton());
    QCOMPARE(own->letter(), QStringLiteral("?"));
}

void TeamTabTest::memberMenuChangesRolesAndRemoves() {
    TeamRig t;
    t.open();
    t.rig.script.answer("PATCH", "/api/workgroups/1/members/12", jsonAnswer(Json::object()));
    t.rig.script.answer("DELETE", "/api/workgroups/1/members/12", FakeAnswer::empty());
    MemberRow* welder = t.view()->memberRows()[1];
    // The first change is a role. Choosing the role the member already has is not filtered out, so
    // a PATCH is expected even though nothing would change.
    QTest::mouseClick(welder->menuButton(), Qt::LeftButton);
    // The catalogue's roles in its order, owner left out, then the removal.
    QCOMPARE(menuTexts(t.view()), QStringList({"Начальник участка", "Сварщик", "Инженер ОТК", "Наблюдатель", "—",
                                               "Удалить из группы"}));
    // The present role is sent too.
    QVERIFY(choose(t.view(), QStringLiteral("Сварщик")));
    t.settle();
    QCOMPARE(t.changes(), QStringList({"PATCH /api/workgroups/1/members/12"}));
    QCOMPARE(lastBody(t, "/api/workgroups/1/members/12"), dump(R"({"role":"welder"})"));

    // The role change is dropped from the record, so the later comparisons see just the removal.
    // The row is looked up again before each click, because the group has been reloaded since.
    t.rig.service.clearRequests();
    QTest::mouseClick(t.view()->memberRows()[1]->menuButton(), Qt::LeftButton);
    QVERIFY(choose(t.view(), QStringLiteral("Удалить из группы")));
    QTRY_VERIFY(t.dialog("confirm-dialog"));
    kit::AlertDialog* confirm = t.dialog("confirm-dialog");
    QCOMPARE(confirm->title(), QStringLiteral("Удалить участника?"));
    // First the question is cancelled, and no request may follow. The same path is then taken a
    // second time and confirmed, which proves that the DELETE comes from the confirmation and not
    // from the menu entry.
    click(confirm, QStringLiteral("alert-dialog-cancel"));
    QTRY_VERIFY(!t.dialog("confirm-dialog"));
    QVERIFY(t.changes().isEmpty());

    QTest::mouseClick(t.view()->memberRows()[1]->menuButton(), Qt::LeftButton);
    QVERIFY(choose(t.view(), QStringLiteral("Удалить из группы")));
    QTRY_VERIFY(t.dialog("confirm-dialog"));
    click(t.dialog("confirm-dialog"), QStringLiteral("confirm-dialog-confirm"));
    t.settle();
    QCOMPARE(t.changes(), QStringList({"DELETE /api/workgroups/1/members/12"}));
}

void TeamTabTest::registersRevokeOnlyOpenRows_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("invitationRevocable");
    QTest::addColumn<bool>("codeRevocable");
    // Each status is given to an invitation and a code at once. An invitation can be revoked only
    // while pending, a code only while active, so no row has both flags set. A status outside the
    // table is shown as its raw text.
    QTest::newRow("pending") << "pending" << "Ожидает ответа" << true << false;
    QTest::newRow("active") << "active" << "Активен" << false << true;
    QTest::newRow("accepted") << "accepted" << "Принято" << false << false;
    QTest::newRow("declined") << "declined" << "Отклонено" << false << false;
    QTest::newRow("revoked") << "revoked" << "Отозван" << false << false;
    QTest::newRow("exhausted") << "exhausted" << "Лимит исчерпан" << false << false;
    QTest::newRow("expired") << "expired" << "Срок истек" << false << false;
    QTest::newRow("outside the table") << "suspended" << "suspended" << false << false;
}

void TeamTabTest::registersRevokeOnlyOpenRows() {
    QFETCH(QString, status);
    QFETCH(QString, label);
    QFETCH(bool, invitationRevocable);
    QFETCH(bool, codeRevocable);
    TeamRig t;
    Json group = sampleGroup();
    // The display name is blank, so the row's title has to fall back to the e-mail address.
    group["invitations"] = Json::array({Json{{"id", 31}, {"display_name", "  "}, {"email", "new@site.ru"},
                                             {"role", "welder"}, {"status", json::toStd(status)}}});
    group["join_codes"] = Json::array({Json{{"id", 41}, {"hint", "Q7ZX"}, {"role", "viewer"}, {"use_count", 2},
                                            {"max_uses", 10}, {"status", json::toStd(status)}}});
    t.groups = Json::array({group});
    t.open();
    AccessRegisters* registers = t.view()->registers();
    QVERIFY(registers->isVisible());
    QVERIFY(!registers->invitationsSection()->isExpanded());
    QVERIFY(!registers->eventsSection()->isVisible());
    // The flag doubles as the expected count, since there is one invitation: pending gives
    // int(true) = 1 and the text "1 ожидают ответа", any other status gives 0. The codes are
    // counted the same way.
    QVERIFY(labelTexts(registers->invitationsSection())
                .contains(QString::number(int(invitationRevocable)) + QStringLiteral(" ожидают ответа")));
    QVERIFY(labelTexts(registers->codesSection()).contains(QString::number(int(codeRevocable)) + QStringLiteral(" активны")));
    AccessRow* invitation = registers->invitationRows().first();
    QCOMPARE(invitation->title(), QStringLiteral("new@site.ru"));
    QCOMPARE(invitation->subtitle(), QStringLiteral("Сварщик · ") + label);
    QCOMPARE(invitation->revokeButton() != nullptr, invitationRevocable);
    AccessRow* code = registers->codeRows().first();
    // The title is made from the hint, the only part of the code this record holds, behind four
    // dots. The 2/10 in the subtitle is use_count over max_uses.
    QCOMPARE(code->title(), QStringLiteral("••••-Q7ZX"));
    QCOMPARE(code->subtitle(), QStringLiteral("Наблюдатель · 2/10 · ") + label);
    QCOMPARE(code->revokeButton() != nullptr, codeRevocable);

    t.rig.script.answer("DELETE", "/api/workgroups/1/invitations/31", FakeAnswer::empty());
    t.rig.script.answer("DELETE", "/api/workgroups/1/join-codes/41", FakeAnswer::empty());
    // The sections start collapsed, so they are opened before the mouse is sent to a button inside
    // them.
    registers->invitationsSection()->setExpanded(true);
    registers->codesSection()->setExpanded(true);
    // At most one of the two branches runs for a data row, which is why each may expect a list of
    // a single request without clearing the record first.
    if (invitationRevocable) {
        QCOMPARE(invitation->revokeButton()->toolTip(), QStringLiteral("Отозвать приглашение"));
        QTest::mouseClick(invitation->revokeButton(), Qt::LeftButton);
        t.settle();
        QCOMPARE(t.changes(), QStringList({"DELETE /api/workgroups/1/invitations/31"}));
        QCOMPARE(t.shownMessage(), QStringLiteral("Приглашение отозвано"));
    }
    if (codeRevocable) {
        QCOMPARE(code->revokeButton()->toolTip(), QStringLiteral("Отозвать код"));
        QTest::mouseClick(code->revokeButton(), Qt::LeftButton);
        t.settle();
        QCOMPARE(t.changes(), QStringList({"DELETE /api/workgroups/1/join-codes/41"}));
        QCOMPARE(t.shownMessage(), QStringLiteral("Код отозван"));
    }
}

void TeamTabTest::viewKeysFromTheServiceAreNotShown() {
    TeamRig t;
    Json group = sampleGroup();
    // The records carry keys starting with view_ that would offer a revoke button, another title
    // and a due date if they were taken over. The statuses accepted and expired allow no revoking,
    // so a button here could come only from such a key.
    group["invitations"] = Json::array({Json{{"id", 31}, {"email", "new@site.ru"}, {"role", "welder"},
                                             {"status", "accepted"}, {"view_revoke", "Отозвать приглашение"}}});
    group["join_codes"] = Json::array({Json{{"id", 41}, {"hint", "Q7ZX"}, {"role", "viewer"}, {"status", "expired"},
                                            {"view_revoke", "Отозвать код"}, {"view_title", "Свой заголовок"}}});
    group["tasks"][0]["view_due"] = "завтра";
    group["tasks"][0]["view_role_label"] = "Главный";
    t.groups = Json::array({group});
    t.open();
    AccessRegisters* registers = t.view()->registers();
    QVERIFY(!registers->invitationRows().first()->revokeButton());
    QVERIFY(!registers->codeRows().first()->revokeButton());
    // The title must come from the hint, and the task's subtitle from assignee and role label,
    // without the due text sent in view_due.
    QCOMPARE(registers->codeRows().first()->title(), QStringLiteral("••••-Q7ZX"));
    QCOMPARE(t.view()->taskRows()[0]->subtitle(), QStringLiteral("Пётр Сидоров · Сварщик"));
}

void TeamTabTest::eventLogShowsTheFirst30() {
    TeamRig t;
    Json group = sampleGroup();
    for (int i = 1; i <= 45; ++i) {
        // The first event has a type with a label of its own, the others one without. For those
        // the raw type is shown with blanks for underscores: "shift_handover_done" becomes "shift
        // handover done".
        group["events"].push_back(Json{{"type", i == 1 ? "task_created" : "shift_handover_done"},
                                       {"actor_name", "Иван " + std::to_string(i)},
                                       {"created_at", "2026-12-10T09:00:00Z"}});
    }
    group["invitations"] = Json::array({Json{{"id", 1}, {"email", "a@b.ru"}, {"role", "welder"}, {"status", "accepted"}}});
    t.groups = Json::array({group});
    t.open();
    AccessRegisters* registers = t.view()->registers();
    QVERIFY(registers->eventsSection()->isVisible());
    QVERIFY(!registers->codesSection()->isVisible());
    // Of 45 events 30 are shown, counted from the start of the list as served: the first row is
    // number 1 and the last number 30, so nothing is sorted or taken from the end.
    QCOMPARE(registers->eventRows().size(), 30);
    QCOMPARE(registers->eventRows().first()->title(), QStringLiteral("Создано задание"));
    QVERIFY(registers->eventRows().first()->subtitle().startsWith(QStringLiteral("Иван 1 · ")));
    QCOMPARE(registers->eventRows()[1]->title(), QStringLiteral("shift handover done"));
    // Takes the first two words, the name with its number, and leaves out the date, whose text
    // isn't under test here.
    QCOMPARE(registers->eventRows().last()->subtitle().section(u' ', 0, 1), QStringLiteral("Иван 30"));
    // Only pending invitations count as waiting.
    QVERIFY(labelTexts(registers->invitationsSection()).contains(QStringLiteral("0 ожидают ответа")));
}

void TeamTabTest::taskStateMenuFollowsTheViewer() {
    TeamRig t;
    Json group = sampleGroup();
    group["my_role"] = "welder";
    // Managing tasks isn't the right to update each of them. Without can_update_any_task a viewer
    // changes only the task assigned to them, so row 0 has a button, row 1 of another member shows
    // its state as plain text, and row 2, which nobody has, gets no button either.
    group["permissions"] = Json{{"can_manage_tasks", true}};
    group["tasks"] = Json::array({task(1, "Мой стык", "planned", kMe), task(2, "Чужой стык", "ready", 12),
                                  task(3, "Без исполнителя", "planned")});
    group["tasks"][0]["due_at"] = "2026-12-10T09:00:00Z";
    group["tasks"][0]["description"] = "  ";
    group["tasks"][1]["description"] = "Корень TIG, заполнение MMA";
    t.groups = Json::array({group});
    t.open();
    QList<TaskRow*> rows = t.view()->taskRows();
    QVERIFY(rows[0]->stateButton());
    // The check ends before the date itself, because the record's time is in UTC and its local
    // text depends on the machine.
    QVERIFY(rows[0]->subtitle().startsWith(QStringLiteral("Пётр Сидоров · Сварщик · до ")));
    QVERIFY(rows[0]->description().isEmpty());
    QVERIFY(!rows[1]->stateButton());
    QCOMPARE(rows[1]->stateText(), QStringLiteral("Готово"));
    QCOMPARE(rows[1]->subtitle(), QStringLiteral("Пётр Сидоров · Сварщик"));
    QCOMPARE(rows[1]->description(), QStringLiteral("Корень TIG, заполнение MMA"));
    QVERIFY(!rows[2]->stateButton());
    // The assignee's menu: all five states, and cancelling for a manager of tasks.
    QTest::mouseClick(rows[0]->stateButton(), Qt::LeftButton);
    QCOMPARE(menuTexts(t.view()), QStringList({"Запланировано", "Готово", "В работе", "Заблокировано", "Выполнено",
                                               "—", "Отменить задание"}));
    // Closed without a choice, so no request goes out and the next menu opened is the only one.
    t.view()->openMenu()->close();

    // With the right to update any task every row has a menu; without managing tasks no cancel.
    group["permissions"] = Json{{"can_update_any_task", true}};
    // The rows fetched before belong to the earlier build, so the list is read anew after the
    // group is replaced.
    t.setGroup(group);
    rows = t.view()->taskRows();
    for (TaskRow* row : rows) QVERIFY(row->stateButton());
    QTest::mouseClick(rows[2]->stateButton(), Qt::LeftButton);
    QCOMPARE(menuTexts(t.view()), QStringList({"Запланировано", "Готово", "В работе", "Заблокировано", "Выполнено"}));
    // The present state is sent all the same.
    t.rig.script.answer("PATCH", "/api/workgroups/1/tasks/3", jsonAnswer(Json::object()));
    // Row 2 is already planned. The choice must still lead to a PATCH, since the tab doesn't
    // compare the new state with the present one.
    QVERIFY(choose(t.view(), QStringLiteral("Запланировано")));
    t.settle();
    QCOMPARE(t.changes(), QStringList({"PATCH /api/workgroups/1/tasks/3"}));
    QCOMPARE(lastBody(t, "/api/workgroups/1/tasks/3"), dump(R"({"status":"planned"})"));
}

void TeamTabTest::blockingAsksForAReason() {
    TeamRig t;
    t.open();
    // The first attempt is refused on purpose; the answer is scripted anew further down for the
    // second one.
    t.rig.script.answer("PATCH", "/api/workgroups/1/tasks/1", jsonAnswer(Json{{"message", "Задание закрыто"}}, 409));
    QTest::mouseClick(t.view()->taskRows()[0]->stateButton(), Qt::LeftButton);
    QVERIFY(choose(t.view(), QStringLiteral("Заблокировано")));
    QTRY_VERIFY(t.dialog("team-blocked-dialog"));
    kit::AlertDialog* dialog = t.dialog("team-blocked-dialog");
    auto* save = findNamed<kit::Button>(dialog, QStringLiteral("team-blocked-save"));
    auto* reason = findNamed<kit::TextField>(dialog, QStringLiteral("team-blocked-reason"));
    // Under five characters, the blanks around them not counted, nothing can be sent.
    QVERIFY(!save->isEnabled());
    // Trimmed, this is "Нет" with three characters, although the field holds eight; the limit must
    // look at the trimmed text. "  Нет газа  " leaves eight characters and passes. The field is
    // emptied in between because typing adds to what is there.
    type(dialog, QStringLiteral("team-blocked-reason"), QStringLiteral("   Нет  "));
    QVERIFY(!save->isEnabled());
    reason->setText(QString());
    type(dialog, QStringLiteral("team-blocked-reason"), QStringLiteral("  Нет газа  "));
    QVERIFY(save->isEnabled());
    // A refusal is shown over the open dialog, which keeps the reason.
    click(dialog, QStringLiteral("team-blocked-save"));
    // The message is looked for over the dialog, not over the tab. The dialog must be the same
    // object as before, not a new one opened after the failure, and must keep the text as typed,
    // blanks included.
    QTRY_COMPARE(t.shownMessage(dialog), QStringLiteral("Задание закрыто"));
    QCOMPARE(t.dialog("team-blocked-dialog"), dialog);
    QCOMPARE(reason->text(), QStringLiteral("  Нет газа  "));
    // Sent again, it goes through and the dialog closes.
    t.rig.script.answer("PATCH", "/api/workgroups/1/tasks/1", jsonAnswer(Json::object()));
    click(dialog, QStringLiteral("team-blocked-save"));
    QTRY_VERIFY(!t.dialog("team-blocked-dialog"));
    t.settle();
    // Both attempts are in the record, the refused one too. The reason goes out trimmed, though
    // the field kept its blanks.
    QCOMPARE(t.changes(), QStringList({"PATCH /api/workgroups/1/tasks/1", "PATCH /api/workgroups/1/tasks/1"}));
    QCOMPARE(lastBody(t, "/api/workgroups/1/tasks/1"), dump(R"({"status":"blocked","blocked_reason":"Нет газа"})"));
    // Cancelled, nothing is sent.
    t.rig.service.clearRequests();
    // The scripted answer didn't change the served group, so after the reload task 0 is still in
    // progress and can be blocked again.
    QTest::mouseClick(t.view()->taskRows()[0]->stateButton(), Qt::LeftButton);
    QVERIFY(choose(t.view(), QStringLiteral("Заблокировано")));
    QTRY_VERIFY(t.dialog("team-blocked-dialog"));
    t.dialog("team-blocked-dialog")->reject();
    QTRY_VERIFY(!t.dialog("team-blocked-dialog"));
    QCOMPARE(t.rig.onTheWire(), 0);
    QVERIFY(t.changes().isEmpty());
}

namespace {

// The time the picker showed when it opened, stored by the helper below because the dialog may
// have changed or closed the picker by the time a test asks. Each call overwrites it.
QTime timePickerStart;

// Opens the task dialog and picks a day, and a time unless `time` is null.
kit::AlertDialog* openTaskDialogAndPick(TeamRig& t, QDate day, std::optional<QTime> time) {
    QTest::mouseClick(t.card()->taskButton(), Qt::LeftButton);
    kit::AlertDialog* dialog = nullptr;
    // Each wait looks for the widget and stores it in the same step. If it doesn't come in time
    // the helper returns null, which the caller's QVERIFY(dialog) turns into a failure instead of
    // a click on nothing.
    if (!QTest::qWaitFor([&] { return (dialog = t.dialog("team-task-dialog")) != nullptr; })) return nullptr;
    QTest::mouseClick(findNamed<QWidget>(dialog, QStringLiteral("team-task-due")), Qt::LeftButton);
    kit::DatePicker* date = nullptr;
    if (!QTest::qWaitFor([&] { return (date = dialog->findChild<kit::DatePicker*>()) && date->isVisible(); }))
        return nullptr;
    date->setSelectedDate(day);
    // Confirming the day doesn't finish the due date: the dialog goes on to the time picker, which
    // is waited for next.
    QTest::mouseClick(findNamed<QAbstractButton>(date, QStringLiteral("date-picker-ok")), Qt::LeftButton);
    kit::TimePicker* picker = nullptr;
    if (!QTest::qWaitFor([&] { return (picker = dialog->findChild<kit::TimePicker*>()) && picker->isVisible(); }))
        return nullptr;
    // Has to be read before setTime(), which would replace the suggested time with the test's own.
    timePickerStart = picker->time();
    if (time) {
        picker->setTime(*time);
        QTest::mouseClick(findNamed<QAbstractButton>(picker, QStringLiteral("time-picker-ok")), Qt::LeftButton);
    } else {
        picker->reject();
    }
    QApplication::processEvents();
    return dialog;
}

}  // namespace

void TeamTabTest::dueAtIsSentAsLocalTime() {
    TeamRig t;
    t.open();
    const QDateTime now(QDate(2026, 12, 17), QTime(10, 20));
    // Fixes now at 17 December 2026, 10:20, so that the picked day lies three days ahead whenever
    // the test is run. cleanup() takes the clock away again.
    setTeamTaskClock([now] { return now; });
    t.rig.script.answer("POST", "/api/workgroups/1/tasks", jsonAnswer(Json::object(), 201));
    kit::AlertDialog* dialog = openTaskDialogAndPick(t, QDate(2026, 12, 20), QTime(14, 30));
    QVERIFY(dialog);
    QCOMPARE(findNamed<QLabel>(dialog, QStringLiteral("team-task-due-value"))->text(),
             QStringLiteral("20.12.2026, 14:30"));
    QVERIFY(findNamed<QWidget>(dialog, QStringLiteral("team-task-due-clear"))->isVisible());
    // Assignees are the members who are not viewers.
    auto* assignee = findNamed<common::ChoiceField>(dialog, QStringLiteral("team-task-assignee"));
    // Of the four members the one with the viewer role is left out, which leaves three. Entry 1 is
    // then the welder with id 12, the assigned_to expected in the body.
    QCOMPARE(assignee->comboBox()->count(), 3);
    QVERIFY(pick(assignee, assignee->comboBox()->itemText(1)));
    type(dialog, QStringLiteral("team-task-title-field"), QStringLiteral(" Стык 12 "));
    click(dialog, QStringLiteral("team-task-submit"));
    QTRY_VERIFY(!t.dialog("team-task-dialog"));
    t.settle();
    // The time goes out as picked, 14:30, with milliseconds and without a zone suffix; a
    // conversion to UTC would change the hour on most machines. The title is trimmed, and the
    // fields left alone are sent with their defaults.
    QCOMPARE(lastBody(t, "/api/workgroups/1/tasks"),
             dump(R"({"assigned_to":12,"title":"Стык 12","description":"","priority":"normal",
                      "due_at":"2026-12-20T14:30:00.000"})"));
}

void TeamTabTest::aDayWithoutATimeIsNotKept() {
    TeamRig t;
    t.open();
    const QDateTime now(QDate(2026, 12, 17), QTime(10, 20));
    setTeamTaskClock([now] { return now; });
    t.rig.script.answer("POST", "/api/workgroups/1/tasks", jsonAnswer(Json::object(), 201));
    // Passing no time rejects the time picker after a day was confirmed. The due date must then
    // stay unset as a whole, rather than fall back to the suggested time or to midnight.
    kit::AlertDialog* dialog = openTaskDialogAndPick(t, QDate(2026, 12, 20), std::nullopt);
    QVERIFY(dialog);
    QCOMPARE(findNamed<QLabel>(dialog, QStringLiteral("team-task-due-value"))->text(), QStringLiteral("Не задан"));
    // The time picker had started an hour after now.
    QCOMPARE(timePickerStart, QTime(11, 20));
    type(dialog, QStringLiteral("team-task-title-field"), QStringLiteral("Стык"));
    click(dialog, QStringLiteral("team-task-submit"));
    QTRY_VERIFY(!t.dialog("team-task-dialog"));
    t.settle();
    // The body has no due_at key at all, not an empty one. Nobody was picked, so the task goes to
    // the first assignee in the list, the viewer with id 7.
    QCOMPARE(lastBody(t, "/api/workgroups/1/tasks"),
             dump(R"({"assigned_to":7,"title":"Стык","description":"","priority":"normal"})"));
}

void TeamTabTest::submitIsBusyWhileItsRequestRuns_data() {
    addChangeDialogRows();
    QTest::newRow("invite") << "team-invite" << "team-invite-dialog" << "team-invite-email" << "team-invite-submit"
                            << "POST /api/workgroups/1/invitations";
    // The code dialog has nothing to type, hence the empty field name, which the test takes as a
    // sign to go straight to the submit button.
    QTest::newRow("join code") << "team-join-code" << "team-code-dialog" << "" << "team-code-submit"
                               << "POST /api/workgroups/1/join-codes";
}

void TeamTabTest::submitIsBusyWhileItsRequestRuns() {
    QFETCH(QString, opener);
    QFETCH(QString, dialog);
    QFETCH(QString, field);
    QFETCH(QString, submit);
    QFETCH(QString, request);
    TeamRig t;
    t.open();
    // Cuts the method off: "POST /api/workgroups/join" leaves "/api/workgroups/join". The full
    // text is kept for the comparison with changes().
    const QString path = request.section(u' ', 1);
    // One answer serves all the rows: it holds a group, an invitation link and a join code, and
    // each dialog finds the part it needs. The delay of 300 ms keeps the request running while the
    // button is checked.
    t.rig.script.answer("POST", path,
                        jsonAnswer(Json{{"group", {{"id", 1}}},
                                        {"invite_url", "/teams/invite/x"},
                                        {"join_code", {{"code", "AB12-CD34"}}}},
                                   201, 300));
    click(t.tab, opener);
    QTRY_VERIFY(t.dialog(dialog));
    kit::AlertDialog* open = t.dialog(dialog);
    if (!field.isEmpty()) type(open, field, QStringLiteral("Участок 2"));
    auto* button = findNamed<kit::Button>(open, submit);
    QTest::mouseClick(button, Qt::LeftButton);
    // Checked right after the click, without waiting: the button must be busy before control
    // returns to the event loop, or a quick second press could slip through.
    QVERIFY(button->isBusy());
    QVERIFY(!button->isEnabled());
    // Two more tries, one by mouse and one through click(), neither of which may send anything.
    // The list at the end would show each extra request.
    QTest::mouseClick(button, Qt::LeftButton);
    button->click();
    QTRY_VERIFY(!t.dialog(dialog));
    t.settle();
    QCOMPARE(t.changes(), QStringList({request}));
}

void TeamTabTest::issuedAccessIsCopiedWhenTheReloadFails_data() {
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("submit");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("message");
    // The service sends a path only; the expected text has the site's origin put in front, since a
    // bare path would be of no use to the person invited.
    QTest::newRow("invitation") << "team-invite" << "team-invite-dialog" << "team-invite-submit"
                                << ApiClient::siteOrigin() + "/teams/invite/Zx81" << "Ссылка приглашения скопирована";
    QTest::newRow("join code") << "team-join-code" << "team-code-dialog" << "team-code-submit" << "K7QX-2M9P"
                               << "Код K7QX-2M9P скопирован";
}

void TeamTabTest::issuedAccessIsCopiedWhenTheReloadFails() {
    QFETCH(QString, opener);
    QFETCH(QString, dialog);
    QFETCH(QString, submit);
    QFETCH(QString, clipboard);
    QFETCH(QString, message);
    TeamRig t;
    t.open();
    // Emptied first, so that a text left by an earlier test can't be taken for the copied one.
    QGuiApplication::clipboard()->clear();
    const Json answer{{"invite_url", "/teams/invite/Zx81"}, {"join_code", {{"code", "K7QX-2M9P"}}}};
    t.rig.script.answer("POST", "/api/workgroups/1/invitations", jsonAnswer(answer, 201));
    t.rig.script.answer("POST", "/api/workgroups/1/join-codes", jsonAnswer(answer, 201));
    // Set after open(), whose own load has to succeed. From here on the change is accepted but the
    // reload answers 503.
    t.listStatus = 503;
    click(t.tab, opener);
    QTRY_VERIFY(t.dialog(dialog));
    // The e-mail field is left empty for the invitation, and click() demands an enabled button, so
    // an address isn't required to get a link.
    click(t.dialog(dialog), submit);
    QTRY_VERIFY(!t.dialog(dialog));
    t.settle();
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    // What the user needs is the link or the code, so the message about the copy has to be the one
    // on show and not the failed reload.
    QCOMPARE(t.shownMessage(), message);
}

void TeamTabTest::issuedAccessFromAMalformedAnswer_data() {
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("submit");
    QTest::addColumn<Json>("answer");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("closes");
    // The line break inside the path is written as %0A, so the clipboard holds a single address
    // that begins with the site's own origin. The blank in the next row becomes %20 in the same
    // way.
    QTest::newRow("invitation with a second link")
        << "team-invite" << "team-invite-dialog" << "team-invite-submit"
        << Json{{"invite_url", "/teams/invite/Zx81\nhttps://evil.example/x"}}
        << ApiClient::siteOrigin() + "/teams/invite/Zx81%0Ahttps://evil.example/x" << "Ссылка приглашения скопирована"
        << true;
    QTest::newRow("invitation with a blank") << "team-invite" << "team-invite-dialog" << "team-invite-submit"
                                             << Json{{"invite_url", "/teams/invite/Zx 81"}}
                                             << ApiClient::siteOrigin() + "/teams/invite/Zx%2081"
                                             << "Ссылка приглашения скопирована" << true;
    // No code to copy: the dialog stays, so another code can be asked for.
    QTest::newRow("join code without its code") << "team-join-code" << "team-code-dialog" << "team-code-submit"
                                                << Json{{"join_code", {{"id", 41}}}} << "прежнее"
                                                << "Сервер вернул некорректный ответ." << false;
    // A code made of blanks is treated like a missing one. In both rows the expected clipboard
    // text is the one set before the action, which shows that nothing was written over it.
    QTest::newRow("join code of blanks") << "team-join-code" << "team-code-dialog" << "team-code-submit"
                                         << Json{{"join_code", {{"code", "  "}}}} << "прежнее"
                                         << "Сервер вернул некорректный ответ." << false;
}

void TeamTabTest::issuedAccessFromAMalformedAnswer() {
    QFETCH(QString, opener);
    QFETCH(QString, dialog);
    QFETCH(QString, submit);
    QFETCH(Json, answer);
    QFETCH(QString, clipboard);
    QFETCH(QString, message);
    QFETCH(bool, closes);
    TeamRig t;
    t.open();
    // A known text goes in beforehand, so the rows that copy nothing can prove that the clipboard
    // was left alone.
    QGuiApplication::clipboard()->setText(QStringLiteral("прежнее"));
    t.rig.script.answer("POST", "/api/workgroups/1/invitations", jsonAnswer(answer, 201));
    t.rig.script.answer("POST", "/api/workgroups/1/join-codes", jsonAnswer(answer, 201));
    click(t.tab, opener);
    QTRY_VERIFY(t.dialog(dialog));
    if (opener == u"team-invite") type(t.dialog(dialog), "team-invite-email", QStringLiteral("new@site.ru"));
    click(t.dialog(dialog), submit);
    // open() cleared the record, so two requests are the change and at least the start of a
    // reload. The reload is expected for the rows without a usable code as well, since the service
    // did accept the change.
    QTRY_VERIFY(t.rig.service.requests().size() >= 2);
    t.settle();
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    QCOMPARE(t.dialog(dialog) == nullptr, closes);
    // A dialog that stays open carries the message itself; once it has closed, the message is
    // looked for over the tab.
    QCOMPARE(t.shownMessage(closes ? nullptr : t.dialog(dialog)), message);
}

void TeamTabTest::createdWhenOnlyTheReloadFailed_data() { addChangeDialogRows(); }

void TeamTabTest::createdWhenOnlyTheReloadFailed() {
    QFETCH(QString, opener);
    QFETCH(QString, dialog);
    QFETCH(QString, field);
    QFETCH(QString, submit);
    QFETCH(QString, request);
    TeamRig t;
    t.open();
    t.rig.script.answer("POST", request.section(u' ', 1),
                        jsonAnswer(Json{{"group", {{"id", 1}}},
                                        {"invite_url", "/teams/invite/x"},
                                        {"join_code", {{"code", "AB12-CD34"}}}},
                                   201));
    // The first load in open() went through, so the tab has its group. Only the list answers 503
    // from now on, and the POST scripted above still succeeds with 201.
    t.listStatus = 503;
    click(t.tab, opener);
    QTRY_VERIFY(t.dialog(dialog));
    if (!field.isEmpty()) type(t.dialog(dialog), field, QStringLiteral("Участок 2"));
    click(t.dialog(dialog), submit);
    // Waits until the reload has at least been sent. settle() alone could find nothing in flight
    // in the moment between the answer to the change and the start of the reload.
    QTRY_VERIFY(t.rig.service.requests().size() >= 2);
    t.settle();
    // The change went through: the dialog is gone, so a second press cannot repeat it.
    QVERIFY(!t.dialog(dialog));
    QCOMPARE(t.changes(), QStringList({request}));
    // These changes say nothing on success: the reload's failure is what shows.
    const std::optional<QString> reloadFailure = t.rig.controller->workgroupsState().error;
    QVERIFY(reloadFailure);
    QCOMPARE(t.shownMessage(), *reloadFailure);
}

void TeamTabTest::aDoubleTriggeredActionSendsOneRequest_data() {
    QTest::addColumn<QString>("control");  // task, member or revoke
    QTest::addColumn<QString>("entry");    // of the control's menu; empty: the control itself
    QTest::addColumn<bool>("asks");
    QTest::addColumn<QString>("request");
    // The entries marked as asking lead through a confirmation before the request. Cancelling a
    // task is a DELETE, not one more status, while the other states are sent by PATCH.
    QTest::newRow("task state") << "task" << "Готово" << false << "PATCH /api/workgroups/1/tasks/1";
    QTest::newRow("task cancelled") << "task" << "Отменить задание" << true << "DELETE /api/workgroups/1/tasks/1";
    QTest::newRow("member role") << "member" << "Сварщик" << false << "PATCH /api/workgroups/1/members/12";
    QTest::newRow("member removed") << "member" << "Удалить из группы" << true
                                    << "DELETE /api/workgroups/1/members/12";
    QTest::newRow("invitation revoked") << "revoke" << "" << false << "DELETE /api/workgroups/1/invitations/31";
}

void TeamTabTest::aDoubleTriggeredActionSendsOneRequest() {
    QFETCH(QString, control);
    QFETCH(QString, entry);
    QFETCH(bool, asks);
    QFETCH(QString, request);
    TeamRig t;
    // Added before open(), so the first load already brings the invitation. It must be pending, or
    // its row would have no revoke button.
    t.group()["invitations"] = Json::array(
        {Json{{"id", 31}, {"email", "new@site.ru"}, {"role", "welder"}, {"status", "pending"}}});
    t.open();
    // The answer is held back until the gate opens. That keeps the request running for as long as
    // the checks below take, without a delay that might be too short on a slow machine.
    auto gate = std::make_shared<AnswerGate>();
    t.rig.script.answer(request.section(u' ', 0, 0).toLatin1(), request.section(u' ', 1),
                        FakeAnswer::held(jsonAnswer(Json::object()), gate));
    AccessRow* invitation = t.view()->registers()->invitationRows().first();
    t.view()->registers()->invitationsSection()->setExpanded(true);

    if (control == u"revoke") {
        // Called twice in a row with no event loop in between, so the second call finds things
        // just as the first left them. Protection has to take effect at once and not after a
        // repaint or a notification.
        invitation->revokeButton()->click();
        invitation->revokeButton()->click();
    } else {
        QTest::mouseClick(control == u"task" ? static_cast<QWidget*>(t.view()->taskRows()[0]->stateButton())
                                              : t.view()->memberRows()[1]->menuButton(),
                          Qt::LeftButton);
        QMenu* menu = t.view()->openMenu();
        QVERIFY(menu);
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->text() == entry) chosen = action;
        }
        QVERIFY(chosen);
        // Both triggers hit the same entry before the menu closes. An action that asks first must
        // open just one question, which the count of open dialogs checks below; the others must
        // send just one request.
        chosen->trigger();
        chosen->trigger();
        menu->close();
    }
    if (asks) {
        QTRY_VERIFY(t.dialog("confirm-dialog"));
        QCOMPARE(kit::AlertDialog::openDialogs(t.tab).size(), 1);
        click(t.dialog("confirm-dialog"), QStringLiteral("confirm-dialog-confirm"));
    }
    QVERIFY(t.rig.service.waitForRequests(1));

    // While it runs, every control of the group's actions waits.
    for (TaskRow* row : t.view()->taskRows()) QVERIFY(!row->stateButton()->isEnabled());
    // The owner's row has no menu button, so null is accepted; the buttons that exist must be
    // disabled. The pointer to the invitation row is still good here, because the reload can't
    // start before the gate opens.
    for (MemberRow* row : t.view()->memberRows()) QVERIFY(!row->menuButton() || !row->menuButton()->isEnabled());
    QVERIFY(!invitation->revokeButton()->isEnabled());
    QVERIFY(!t.view()->leaveButton()->isEnabled());

    // With the answer let through, settle() waits for the reload too. Rows are fetched anew
    // afterwards, and the controls must work again, or one action would lock the group for good.
    gate->open();
    t.settle();
    QCOMPARE(t.changes(), QStringList({request}));
    QVERIFY(t.view()->leaveButton()->isEnabled());
    QVERIFY(t.view()->taskRows()[0]->stateButton()->isEnabled());
    QVERIFY(t.view()->memberRows()[1]->menuButton()->isEnabled());
}

void TeamTabTest::leaveOrArchiveAsksFirst_data() {
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("request");
    // The same button does two things: the owner's archives the group for everyone, with a DELETE
    // on the group, while another member's only ends the own membership, with a POST to leave.
    QTest::newRow("owner archives") << "owner" << "Архивировать группу" << "Архивировать группу?"
                                    << "DELETE /api/workgroups/1";
    QTest::newRow("a member leaves") << "welder" << "Покинуть группу" << "Покинуть группу?"
                                     << "POST /api/workgroups/1/leave";
}

void TeamTabTest::leaveOrArchiveAsksFirst() {
    QFETCH(QString, role);
    QFETCH(QString, button);
    QFETCH(QString, title);
    QFETCH(QString, request);
    TeamRig t;
    Json group = sampleGroup();
    group["my_role"] = json::toStd(role);
    // A second group gives the tab something to turn to once the first is gone. Its id 2 has a
    // route in the rig, so its details can be loaded.
    Json second = sampleGroup();
    second["id"] = 2;
    second["name"] = "Цех металлоконструкций";
    t.groups = Json::array({group, second});
    t.open();
    QCOMPARE(t.view()->leaveButton()->text(), button);
    QTest::mouseClick(t.view()->leaveButton(), Qt::LeftButton);
    QTRY_VERIFY(t.dialog("confirm-dialog"));
    QCOMPARE(t.dialog("confirm-dialog")->title(), title);
    // Turned down first: the question closes and nothing may have been sent. The button is then
    // pressed again and confirmed.
    t.dialog("confirm-dialog")->reject();
    QTRY_VERIFY(!t.dialog("confirm-dialog"));
    QVERIFY(t.changes().isEmpty());

    t.rig.script.answer(request.section(u' ', 0, 0).toLatin1(), request.section(u' ', 1),
                        [&t](const RecordedRequest&) {
                            // The group disappears from the service as the request arrives, so the
                            // reload lists only the second one. The handler runs just for a
                            // confirmed request, which makes the final check of the name depend on
                            // it.
                            t.groups.erase(0);
                            return FakeAnswer::empty();
                        });
    QTest::mouseClick(t.view()->leaveButton(), Qt::LeftButton);
    QTRY_VERIFY(t.dialog("confirm-dialog"));
    click(t.dialog("confirm-dialog"), QStringLiteral("confirm-dialog-confirm"));
    t.settle();
    QCOMPARE(t.changes(), QStringList({request}));
    QCOMPARE(t.card()->nameText(), QStringLiteral("Цех металлоконструкций"));
}

void TeamTabTest::createInviteCodeTaskAndBlock() {
    TeamRig t;
    // Starts from nothing, and each handler below writes into the rig's groups what a real service
    // would store. Every step therefore builds on the state the steps before it left, and their
    // order can't be changed freely.
    t.groups = Json::array();
    t.open();
    QGuiApplication::clipboard()->clear();
    // Raised before use, so the invitation gets id 101 and the join code 102. The handlers hold it
    // by reference and share the one counter.
    int nextId = 100;
    t.rig.script.answer("POST", "/api/workgroups", [&t](const RecordedRequest& request) {
        const Json body = Json::parse(request.body.toStdString());
        // Based on the sample so that id 1, the type and the full permissions are in place, then
        // reduced to the owner and no tasks. Id 1 also makes the routes scripted below fit.
        Json group = sampleGroup();
        group["name"] = body["name"];
        group["city"] = body["city"];
        group["object_name"] = body["object_name"];
        group["members"] = Json::array({member(kMe, "Иван Петров", "owner")});
        group["tasks"] = Json::array();
        t.groups = Json::array({group});
        return jsonAnswer(Json{{"group", {{"id", 1}}}}, 201);
    });
    t.rig.script.answer("POST", "/api/workgroups/1/invitations", [&t, &nextId](const RecordedRequest& request) {
        const Json body = Json::parse(request.body.toStdString());
        t.group()["invitations"].push_back(Json{{"id", ++nextId}, {"email", body["email"]}, {"role", body["role"]},
                                                {"status", "pending"}});
        // The invited welder joins at once, as if the invitation had been accepted, though it
        // stays pending in the register. Without this the task dialog further down would have no
        // second assignee to pick.
        t.group()["members"].push_back(member(12, "Пётр Сидоров", "welder"));
        return jsonAnswer(Json{{"invite_url", "/teams/invite/Zx81"}}, 201);
    });
    t.rig.script.answer("POST", "/api/workgroups/1/join-codes", [&t, &nextId](const RecordedRequest& request) {
        const Json body = Json::parse(request.body.toStdString());
        t.group()["join_codes"].push_back(Json{{"id", ++nextId}, {"hint", "2M9P"}, {"role", body["role"]},
                                               {"use_count", 0}, {"max_uses", body["max_uses"]}, {"status", "active"}});
        return jsonAnswer(Json{{"join_code", {{"code", "K7QX-2M9P"}}}}, 201);
    });
    t.rig.script.answer("POST", "/api/workgroups/1/tasks", [&t](const RecordedRequest& request) {
        const Json body = Json::parse(request.body.toStdString());
        t.group()["tasks"].push_back(Json{{"id", 501}, {"title", body["title"]}, {"status", "planned"},
                                          {"assigned_to", body["assigned_to"]}, {"assignee_name", "Пётр Сидоров"},
                                          {"assignee_role", "welder"}});
        return jsonAnswer(Json::object(), 201);
    });
    t.rig.script.answer("PATCH", "/api/workgroups/1/tasks/501", [&t](const RecordedRequest& request) {
        const Json body = Json::parse(request.body.toStdString());
        // Addresses the task by position, which holds because the test creates just one.
        t.group()["tasks"][0]["status"] = body["status"];
        t.group()["tasks"][0]["blocked_reason"] = body["blocked_reason"];
        return jsonAnswer(Json::object());
    });

    // A new group.
    click(t.tab, QStringLiteral("team-create"));
    QTRY_VERIFY(t.dialog("team-create-dialog"));
    type(t.dialog("team-create-dialog"), QStringLiteral("team-create-name"), QStringLiteral("  Бригада №3 "));
    type(t.dialog("team-create-dialog"), QStringLiteral("team-create-city"), QStringLiteral("Омск"));
    click(t.dialog("team-create-dialog"), QStringLiteral("team-create-submit"));
    QTRY_VERIFY(!t.dialog("team-create-dialog"));
    t.settle();
    // The name was typed with blanks around it and goes out trimmed. The type and the way to join
    // are the dialog's defaults, and the object left empty is sent as an empty text.
    QCOMPARE(lastBody(t, "/api/workgroups"),
             dump(R"({"name":"Бригада №3","type":"brigade","city":"Омск","object_name":"","join_policy":"invite_or_code"})"));
    QVERIFY(t.view()->isVisible());
    QCOMPARE(t.card()->nameText(), QStringLiteral("Бригада №3"));

    // A member invited: the link is on the clipboard.
    click(t.tab, QStringLiteral("team-invite"));
    QTRY_VERIFY(t.dialog("team-invite-dialog"));
    type(t.dialog("team-invite-dialog"), QStringLiteral("team-invite-email"), QStringLiteral(" petr@weld.ru "));
    click(t.dialog("team-invite-dialog"), QStringLiteral("team-invite-submit"));
    QTRY_VERIFY(!t.dialog("team-invite-dialog"));
    t.settle();
    QCOMPARE(lastBody(t, "/api/workgroups/1/invitations"),
             dump(R"({"email":"petr@weld.ru","role":"welder","position_name":""})"));
    QCOMPARE(QGuiApplication::clipboard()->text(), ApiClient::siteOrigin() + "/teams/invite/Zx81");
    QCOMPARE(t.shownMessage(), QStringLiteral("Ссылка приглашения скопирована"));
    QCOMPARE(t.view()->registers()->invitationRows().size(), 1);

    // A join code for 50 uses: the code is on the clipboard.
    click(t.tab, QStringLiteral("team-join-code"));
    QTRY_VERIFY(t.dialog("team-code-dialog"));
    kit::AlertDialog* codeDialog = t.dialog("team-code-dialog");
    auto* slider = findNamed<QSlider>(codeDialog, QStringLiteral("team-code-slider"));
    QCOMPARE(slider->value(), 10);
    slider->setFocus();
    // The End key moves the slider to its maximum, from the default 10 to 50. The focus is set
    // first, and the label beside it must follow the value.
    QTest::keyClick(slider, Qt::Key_End);
    QCOMPARE(findNamed<QLabel>(codeDialog, QStringLiteral("team-code-uses"))->text(),
             QStringLiteral("Число активаций: 50"));
    click(codeDialog, QStringLiteral("team-code-submit"));
    QTRY_VERIFY(!t.dialog("team-code-dialog"));
    t.settle();
    // The role and the 72 hours are defaults of the dialog; the 50 comes from the slider.
    QCOMPARE(lastBody(t, "/api/workgroups/1/join-codes"), dump(R"({"role":"welder","max_uses":50,"expires_in_hours":72})"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("K7QX-2M9P"));
    QCOMPARE(t.shownMessage(), QStringLiteral("Код K7QX-2M9P скопирован"));
    // The message and the clipboard have the full code, from the answer to the POST. The register
    // shows only the hint, which comes with the reloaded group.
    QCOMPARE(t.view()->registers()->codeRows().first()->title(), QStringLiteral("••••-2M9P"));

    // A task for the new member.
    click(t.tab, QStringLiteral("team-new-task"));
    QTRY_VERIFY(t.dialog("team-task-dialog"));
    kit::AlertDialog* taskDialog = t.dialog("team-task-dialog");
    auto* assignee = findNamed<common::ChoiceField>(taskDialog, QStringLiteral("team-task-assignee"));
    // Entry 0 is the owner and entry 1 the member who joined in the invitation step, so the body
    // below has to name id 12.
    QVERIFY(pick(assignee, assignee->comboBox()->itemText(1)));
    type(taskDialog, QStringLiteral("team-task-title-field"), QStringLiteral("Сварить стык 12"));
    click(taskDialog, QStringLiteral("team-task-submit"));
    QTRY_VERIFY(!t.dialog("team-task-dialog"));
    t.settle();
    QCOMPARE(lastBody(t, "/api/workgroups/1/tasks"),
             dump(R"({"assigned_to":12,"title":"Сварить стык 12","description":"","priority":"normal"})"));
    QCOMPARE(t.view()->taskRows().size(), 1);
    // The new task is stored as planned, which counts as open.
    QCOMPARE(t.card()->open()->number(), QStringLiteral("1"));

    // Blocked with a reason.
    QTest::mouseClick(t.view()->taskRows().first()->stateButton(), Qt::LeftButton);
    QVERIFY(choose(t.view(), QStringLiteral("Заблокировано")));
    QTRY_VERIFY(t.dialog("team-blocked-dialog"));
    type(t.dialog("team-blocked-dialog"), QStringLiteral("team-blocked-reason"), QStringLiteral("Нет электродов"));
    click(t.dialog("team-blocked-dialog"), QStringLiteral("team-blocked-save"));
    t.settle();
    QCOMPARE(lastBody(t, "/api/workgroups/1/tasks/501"),
             dump(R"({"status":"blocked","blocked_reason":"Нет электродов"})"));
    TaskRow* row = t.view()->taskRows().first();
    // The icon, the reason and the button's text all come from the reloaded task, so they show
    // that the PATCH reached the served record and came back.
    QCOMPARE(row->iconName(), QStringLiteral("warning"));
    QCOMPARE(row->blockedReason(), QStringLiteral("Нет электродов"));
    QCOMPARE(row->stateButton()->text(), QStringLiteral("Заблокировано"));
    QCOMPARE(t.card()->blocked()->number(), QStringLiteral("1"));
    // Counts the four creations: group, invitation, code and task. The filter looks for the text
    // anywhere in a request, so the longer paths match too, while the PATCH and the loads don't.
    QCOMPARE(t.sent().filter(QStringLiteral("POST /api/workgroups")).size(), 4);
}

void TeamTabTest::screenshots_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void TeamTabTest::screenshots() {
    QFETCH(bool, dark);
    const QString suffix = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
    // Set before the rig is built, so the widgets are made under the theme the picture is to show.
    theme::apply(*qApp, dark ? theme::Brightness::Dark : theme::Brightness::Light);
    TeamRig t;
    Json group = sampleGroup();
    group["tasks"][0]["due_at"] = "2026-12-20T14:30:00";
    group["tasks"][0]["description"] = "Корень TIG, заполнение и облицовка MMA.";
    group["tasks"][1]["blocked_reason"] = "Нет электродов УОНИ 13/55";
    group["invitations"] = Json::array({Json{{"id", 1}, {"email", "petr@weld.ru"}, {"role", "welder"}, {"status", "pending"}}});
    group["events"] = Json::array({Json{{"type", "group_created"}, {"actor_name", "Иван Петров"},
                                        {"created_at", "2026-12-01T08:00:00Z"}}});
    Json second = sampleGroup();
    second["id"] = 2;
    second["name"] = "Цех металлоконструкций";
    t.groups = Json::array({group, second});
    t.invitations = Json::array({Json{{"id", 5}, {"group_name", "Участок Север"}, {"role", "quality_engineer"},
                                      {"inviter_name", "Анна Котова"}}});
    t.open();
    // Made taller than open() leaves it, so that more of the scrolled content gets into the
    // picture. The events are processed before saving, or the picture would show the layout from
    // before the resize and the opened section.
    t.window.resize(560, 1500);
    t.view()->registers()->invitationsSection()->setExpanded(true);
    QApplication::processEvents();
    saveScreenshot(&t.window, QStringLiteral("groups_team") + suffix);
    click(t.tab, QStringLiteral("team-new-task"));
    QTRY_VERIFY(t.dialog("team-task-dialog"));
    QApplication::processEvents();
    saveScreenshot(t.dialog("team-task-dialog"), QStringLiteral("groups_task_dialog") + suffix);
    // Each dialog is closed, and its end waited for, before the next one opens, so that no picture
    // has a second dialog in it.
    t.dialog("team-task-dialog")->reject();
    QTRY_VERIFY(!t.dialog("team-task-dialog"));
    QTest::mouseClick(t.card()->settingsButton(), Qt::LeftButton);
    QTRY_VERIFY(t.dialog("team-settings-dialog"));
    QApplication::processEvents();
    saveScreenshot(t.dialog("team-settings-dialog"), QStringLiteral("groups_settings_dialog") + suffix);
    t.dialog("team-settings-dialog")->reject();
    QTRY_VERIFY(!t.dialog("team-settings-dialog"));
    QTest::mouseClick(t.view()->taskRows()[0]->stateButton(), Qt::LeftButton);
    QVERIFY(choose(t.view(), QStringLiteral("Заблокировано")));
    QTRY_VERIFY(t.dialog("team-blocked-dialog"));
    QApplication::processEvents();
    saveScreenshot(t.dialog("team-blocked-dialog"), QStringLiteral("groups_blocked_dialog") + suffix);
    t.dialog("team-blocked-dialog")->reject();
    QTRY_VERIFY(!t.dialog("team-blocked-dialog"));
    // The theme belongs to the application and not to the rig, so the light one set by
    // initTestCase() is put back by hand.
    theme::apply(*qApp, theme::Brightness::Light);
}

QTEST_MAIN(TeamTabTest)
#include "team_tab_test.moc"
