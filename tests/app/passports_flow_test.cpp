// A welding project from creation to a new public link through the
// application's own window: the drawer's workspace, its "Паспорта" tab, a
// new project, its passport page, a member added, its stage changed and its
// public link replaced; the service's state follows each step.

#include "screens/passports/identity_panel.h"
#include "screens/passports/members_section.h"
#include "screens/passports/passport_page.h"
#include "screens/passports/passport_register.h"
#include "screens/passports/passport_scope.h"
#include "screens/passports/project_card.h"
#include "screens/passports/welding_project_passports.h"
#include "screens/workspace/workspace_screen.h"
#include "shell_fixture.h"
#include "widgets/common/choice_field.h"
#include "widgets/common/tint_badge.h"
#include "widgets/kit/alert_dialog.h"
#include "widgets/kit/button.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/message_bar.h"
#include "widgets/kit/tab_bar.h"
#include "widgets/kit/text_field.h"
#include "widgets/nav/route.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <memory>

using namespace torvan;
using namespace torvan::test;
using torvan::passports::WeldingProjectPassports;
using torvan::workspace::WelderWorkspaceScreen;

namespace {

// Gives null when no open dialog has that name, so callers can poll it both for a dialog appearing
// and for one having closed.
kit::AlertDialog* openDialog(QWidget* context, const QString& name) {
    for (kit::AlertDialog* dialog : kit::AlertDialog::openDialogs(context)) {
        if (dialog->objectName() == name) return dialog;
    }
    return nullptr;
}

// Picks an entry from the page's manage menu by the action's data and not its visible text. If no
// entry matches, nothing is triggered and the caller's wait for the dialog fails.
void trigger(passports::PassportPage* page, const QString& entry) {
    QTest::mouseClick(page->manageButton(), Qt::LeftButton);
    QMenu* menu = page->manageMenu();
    // On failure this macro returns from the helper alone, and the test carries on to its own next
    // check.
    QTRY_VERIFY(menu->isVisible());
    for (QAction* action : menu->actions()) {
        if (action->data().toString() == entry) action->trigger();
    }
    // QAction::trigger() called from code does not close the menu, and an open popup would take
    // the mouse clicks that follow.
    menu->close();
}

}  // namespace

class PassportsFlowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { kit::MessageBarHost::setDefaultDuration(60000); }
    void createOpenAddMemberChangeStageRotateLink();
};

// One long test, because each stage works on the project as the stage before left it. Its revision
// shows the path: 1 when created, 2 after the member is added, 3 after the stage is changed, and
// still 3 after the link is replaced.
void PassportsFlowTest::createOpenAddMemberChangeStageRotateLink() {
    ShellRig s;
    // The service's side: the one project it will hold.
    auto project = std::make_shared<Json>();
    // The project is null until the creation request fills it, so the register is empty at first
    // and holds one card later.
    auto listAnswer = [project](const RecordedRequest&) {
        Json answer = listOf({});
        if (!project->is_null()) answer["items"].push_back(*project);
        return jsonAnswer(answer);
    };
    s.rig.script.answer("GET", "/api/welding-projects", listAnswer);
    s.rig.script.answer("GET", "/api/welding-reference/defects", jsonAnswer(listOf({})));
    s.start();
    s.rig.signIn(userRecord(3));
    // Keeps what the dialog sent, such as title and standards, and adds the fields the service
    // decides itself: id, status, public link, revision, owner and permissions. The signed-in user
    // 3 becomes the first member.
    s.rig.script.answer("POST", "/api/welding-projects", [project](const RecordedRequest& request) {
        *project = Json::parse(request.body.toStdString());
        (*project)["id"] = 77;
        (*project)["status"] = "draft";
        (*project)["visibility"] = "private";
        (*project)["public_id"] = "WP-1";
        (*project)["public_path"] = "/p/wp-1";
        (*project)["revision"] = 1;
        (*project)["owner"] = {{"id", 3}};
        (*project)["permissions"] = {{"can_manage", true}};
        (*project)["members"] = Json::array({{{"user_id", 3}, {"display_name", "Сварщик"}, {"role", "owner"}}});
        return jsonAnswer(Json{{"project", *project}}, 201);
    });
    // Reads the shared project when asked, so a reload reflects every change made so far.
    s.rig.script.answer("GET", "/api/welding-projects/77",
                        [project](const RecordedRequest&) { return jsonAnswer(Json{{"project", *project}}); });
    // The request carries no name, so the e-mail address serves as the new member's display name.
    s.rig.script.answer("POST", "/api/welding-projects/77/members", [project](const RecordedRequest& request) {
        const Json body = Json::parse(request.body.toStdString());
        (*project)["members"].push_back(
            Json{{"user_id", 8}, {"display_name", body["email"]}, {"role", body["role"]}});
        (*project)["revision"] = 2;
        return jsonAnswer(Json{{"project", *project}}, 201);
    });
    s.rig.script.answer("PATCH", "/api/welding-projects/77", [project](const RecordedRequest& request) {
        const Json body = Json::parse(request.body.toStdString());
        // Merges just the keys that were sent. Fields absent from the request keep their values,
        // as in a usual PATCH.
        for (const auto& [key, value] : body.items()) (*project)[key] = value;
        (*project)["revision"] = 3;
        return jsonAnswer(Json{{"project", *project}});
    });
    // Replaces the public id and path but leaves the revision alone, which the last check of the
    // id line relies on.
    s.rig.script.answer("POST", "/api/welding-projects/77/rotate-link", [project](const RecordedRequest&) {
        (*project)["public_id"] = "WP-2";
        (*project)["public_path"] = "/p/wp-2";
        return jsonAnswer(Json{{"project", *project}});
    });
    s.window(900, 1000);

    QVERIFY(nav::open(s.app->root(), nav::Route::to(nav::Route::Kind::WelderWorkspace)));
    auto* workspace = qobject_cast<WelderWorkspaceScreen*>(s.navigator()->currentPage());
    QVERIFY(workspace);
    auto* view = qobject_cast<WeldingProjectPassports*>(workspace->tabBody(workspace::PassportsTab));
    QVERIFY(view);
    // The tab's body can be fetched before its tab is selected, but the view is not visible until
    // it is.
    workspace->tabBar()->setCurrentIndex(workspace::PassportsTab);
    QTRY_VERIFY(view->isVisible());
    QTRY_VERIFY(view->showsRegister());

    // Create.
    QTest::mouseClick(view->projectRegister()->createButton(), Qt::LeftButton);
    QTRY_VERIFY(openDialog(view, "passport-create-dialog"));
    kit::AlertDialog* create = openDialog(view, "passport-create-dialog");
    typeInto(create, "passport-create-title", "Мост через Иртыш");
    // The semicolon separates two standards; the page lists them joined by a comma, as the
    // metadata check below expects.
    typeInto(create, "passport-create-standards", "ГОСТ 14771; ГОСТ ISO 17635");
    QTest::mouseClick(findNamed<kit::Button>(create, "passport-create-submit"), Qt::LeftButton);
    QTRY_VERIFY(!openDialog(view, "passport-create-dialog"));
    QTRY_VERIFY(view->showsPage());
    passports::PassportPage* page = view->page();
    QCOMPARE(page->title(), QStringLiteral("Мост через Иртыш"));
    QCOMPARE(page->identity()->metadata(), QStringList({"Нормативы: ГОСТ 14771, ГОСТ ISO 17635"}));

    // Back to the register and into the project again through its card.
    QTest::mouseClick(page->backButton(), Qt::LeftButton);
    // The register now has the project, which shows that the list reflects the creation.
    QTRY_COMPARE(view->projectRegister()->cards().size(), 1);
    QTest::mouseClick(view->projectRegister()->cards().first(), Qt::LeftButton);
    // Entering through the card must request the project by its id, and not just show what the
    // creation returned.
    QTRY_VERIFY(!s.rig.service.requestsTo(QStringLiteral("/api/welding-projects/77")).isEmpty());
    // The scope is busy while a request runs, so the test waits for it to settle before the next
    // action.
    QTRY_VERIFY(!view->scope().busy());
    QVERIFY(view->showsPage());

    // Add a member.
    trigger(page, "member");
    QTRY_VERIFY(openDialog(view, "passport-member-dialog"));
    kit::AlertDialog* member = openDialog(view, "passport-member-dialog");
    typeInto(member, "passport-member-email", "anna@example.ru");
    auto* role = findNamed<common::ChoiceField>(member, "passport-member-role-choice");
    // Looks the role up by its code, so the test does not depend on the label or the order of the
    // choices.
    const int inspector = role->comboBox()->findData(QStringLiteral("inspector"));
    role->comboBox()->setCurrentIndex(inspector);
    // setCurrentIndex() does not emit activated(), which Qt reserves for a choice made by the
    // user, so the signal is sent by hand to make the field take the new value.
    emit role->comboBox()->activated(inspector);
    QTest::mouseClick(findNamed<kit::Button>(member, "passport-member-submit"), Qt::LeftButton);
    QTRY_VERIFY(!openDialog(view, "passport-member-dialog"));
    QTRY_COMPARE(page->members()->rows().size(), 2);
    QCOMPARE(page->members()->rows().at(1)->role(), QStringLiteral("Специалист НК"));
    // The added member can be removed, while the owner in row 0 has no button for it.
    QVERIFY(page->members()->rows().at(1)->removeButton());
    QVERIFY(!page->members()->rows().at(0)->removeButton());

    // Change its stage.
    QTRY_VERIFY(!view->scope().busy());
    trigger(page, "settings");
    QTRY_VERIFY(openDialog(view, "passport-settings-dialog"));
    kit::AlertDialog* settings = openDialog(view, "passport-settings-dialog");
    auto* stage = findNamed<common::ChoiceField>(settings, "passport-settings-stage");
    const int active = stage->comboBox()->findData(QStringLiteral("active"));
    stage->comboBox()->setCurrentIndex(active);
    emit stage->comboBox()->activated(active);
    QTest::mouseClick(findNamed<kit::Button>(settings, "passport-settings-submit"), Qt::LeftButton);
    QTRY_VERIFY(!openDialog(view, "passport-settings-dialog"));
    QTRY_COMPARE(page->identity()->statusBadge()->text(), QStringLiteral("В работе"));
    // The id is unchanged while the revision has gone from 2 to 3 with the PATCH.
    QCOMPARE(page->identity()->idLine(), QStringLiteral("WP-1 · редакция 3"));

    // Replace its public link.
    QTRY_VERIFY(!view->scope().busy());
    trigger(page, "rotate");
    QTRY_VERIFY(openDialog(view, "confirm-dialog"));
    QTest::mouseClick(findNamed<kit::Button>(openDialog(view, "confirm-dialog"), "confirm-dialog-confirm"),
                      Qt::LeftButton);
    // The new id appears next to the old revision, so the page has taken the answer to the
    // rotation.
    QTRY_COMPARE(page->identity()->idLine(), QStringLiteral("WP-2 · редакция 3"));
    // Just the ending is compared, as the link also carries a base address in front of the path.
    QVERIFY(page->identity()->publicLink().endsWith(QStringLiteral("/p/wp-2")));

    QStringList changes;
    for (const auto& request : s.rig.service.requests()) {
        if (request.method != "GET") changes << QString::fromLatin1(request.method) + u' ' + QString::fromUtf8(request.target);
    }
    // The rig's sign-in is a POST too and is not part of the flow under test.
    changes.removeAll(QStringLiteral("POST /api/auth/login"));
    QCOMPARE(changes, QStringList({"POST /api/welding-projects", "POST /api/welding-projects/77/members",
                                   "PATCH /api/welding-projects/77", "POST /api/welding-projects/77/rotate-link"}));
    // The last two checks look at the service's copy, so they confirm that the chosen codes were
    // sent and not merely displayed.
    QVERIFY((*project)["status"] == Json("active"));
    QVERIFY((*project)["members"][1]["role"] == Json("inspector"));
}

QTEST_MAIN(PassportsFlowTest)
#include "passports_flow_test.moc"
