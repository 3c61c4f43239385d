// Nothing of one account reaches the next: every way a user stops being signed
// in, followed by another user's sign-in whose loads partly fail.

#include "core/app_controller_fixture.h"
#include "screens/profile/profile_screen.h"
#include "support/widget_helpers.h"

#include <QApplication>
#include <QLabel>

using namespace torvan;
using namespace torvan::test;
using torvan::profile::ProfileScreen;

namespace {

// How the first user's session stands when the second one arrives. Three of the values end it;
// FailedListAtRestore leaves the first user signed in, so the second sign-in has to replace a live
// session.
enum class Ending { SignOut, FailedListAtRestore, MeWithoutUser, RefusedToken };

// Every per-user list of `marker`'s account carries the marker.
void scriptAccount(Script& script, const char* marker, int base) {
    // Ids are `base` plus a fixed offset, so the two accounts never share one: with 7000 the
    // conversation is 7004 and the workgroup 7007, with 8000 they are 8004 and 8007. The marker
    // sits in title and body, where a text search finds it.
    const auto item = [&](int offset) { return Json{{"id", base + offset}, {"title", marker}, {"body", marker}}; };
    script.answer("GET", "/api/me/publications", jsonAnswer(listOf({item(1)})));
    script.answer("GET", "/api/me/applications", jsonAnswer(listOf({item(2)})));
    script.answer("GET", "/api/notifications", jsonAnswer(listOf({item(3)})));
    script.answer("GET", "/api/conversations", jsonAnswer(listOf({item(4)})));
    script.answer("GET", "/api/welding-records", jsonAnswer(listOf({item(5)})));
    script.answer("GET", "/api/welder-dashboard", jsonAnswer(Json{{"owner", marker}}));
    script.answer("GET", "/api/welding-projects", jsonAnswer(listOf({item(6)})));
    // One answer feeds four parts of the state: the groups, the invitations, the role catalogue
    // and the group types. A failure of this request therefore puts all four to the test.
    Json groups = listOf({item(7)});
    groups["pending_invitations"] = Json::array({item(8)});
    groups["role_catalog"] = Json{{"owner", marker}};
    groups["group_types"] = Json{{"team", marker}};
    script.answer("GET", "/api/workgroups", jsonAnswer(groups));
    // The paths from here on contain ids handed out by the lists above, so the offsets 7 and 4
    // must stay equal to those used there.
    script.answer("GET", QStringLiteral("/api/workgroups/%1").arg(base + 7), jsonAnswer(Json{{"group", item(7)}}));
    script.answer("GET", QStringLiteral("/api/conversations/%1/messages").arg(base + 4),
                  jsonAnswer(listOf({item(9)})));
    script.answer("POST", QStringLiteral("/api/conversations/%1/read").arg(base + 4), jsonAnswer(Json::object()));
}

// Puts the controller's per-user state into one JSON text, so that a single search for a marker
// covers it all. A new per-user list has to be added here too, or a leak through it would go
// unnoticed.
QString everything(const AppController& c) {
    Json all = Json::array();
    for (const JsonList* list : {&c.myPublications(), &c.myApplications(), &c.notifications(), &c.conversations(),
                                 &c.weldingRecords(), &c.weldingProjects(), &c.workgroups(),
                                 &c.workgroupInvitations()}) {
        for (const Json& entry : *list) all.push_back(entry);
    }
    for (const Json* value : {&c.welderDashboard(), &c.workgroup(), &c.workgroupRoleCatalog(), &c.workgroupTypes()}) {
        all.push_back(*value);
    }
    for (const auto& [conversation, messages] : c.messagesByConversation()) {
        for (const Json& entry : messages.items) all.push_back(entry);
    }
    for (const JsonList& applications : c.vacancyApplications()) {
        for (const Json& entry : applications) all.push_back(entry);
    }
    // Signed out there is no user record, and nothing is added.
    if (c.user()) all.push_back(*c.user());
    return QString::fromStdString(all.dump());
}

// Collects labels at any depth, hidden ones included. Text held by other kinds of widget is not
// covered.
QString labelsUnder(QWidget* root) {
    QStringList texts;
    for (const QLabel* label : root->findChildren<QLabel*>()) texts << label->text();
    return texts.join(u'\n');
}

}  // namespace

// Lets QTest keep an Ending in a data column and QFETCH read it back. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(Ending)

class AccountSwitchTest : public QObject {
    Q_OBJECT
private slots:
    void nothingOfTheFirstUserReachesTheSecond_data();
    void nothingOfTheFirstUserReachesTheSecond();
    void aFailedListKeepsTheRestoredUserSignedIn();
    void aRestoreThatFailsForgetsTheTokenForThisRunOnly();
};

void AccountSwitchTest::nothingOfTheFirstUserReachesTheSecond_data() {
    QTest::addColumn<Ending>("ending");
    QTest::newRow("sign-out") << Ending::SignOut;
    QTest::newRow("a failed list at restore, then another sign-in") << Ending::FailedListAtRestore;
    QTest::newRow("/auth/me without a user") << Ending::MeWithoutUser;
    QTest::newRow("a refused token") << Ending::RefusedToken;
}

// Runs once per ending with a fresh rig: fill the state as user 7, end or keep that session, sign
// in as user 8 with some loads failing, then look for the first marker in memory, in the store and
// on screen.
void AccountSwitchTest::nothingOfTheFirstUserReachesTheSecond() {
    QFETCH(Ending, ending);
    ControllerRig rig;
    rig.userLoadsScripted = true;
    scriptPublicLoads(rig.script);
    scriptAccount(rig.script, "user-a", 7000);
    rig.script.answer("POST", "/api/auth/logout", jsonAnswer(Json::object()));
    AppController& controller = *rig.controller;

    // The first user, with every list loaded.
    if (ending == Ending::FailedListAtRestore) {
        // The token must be in the store before initialize(), which then restores the session from
        // it instead of going through a sign-in.
        rig.store.setEntry(ApiClient::kTokenKey, QStringLiteral("tok-a"));
        rig.script.answer("GET", "/api/auth/me", jsonAnswer(Json{{"user", userRecord(7)}}));
        // Comes after scriptAccount() so that it takes the place of the working projects list set
        // there.
        rig.script.answer("GET", "/api/welding-projects", jsonAnswer(Json{{"message", "Сбой"}}, 500));
        runTask(controller.initialize());
        controller.flushNotifications();
    } else {
        rig.signIn(userRecord(7), QStringLiteral("tok-a"));
    }
    // 7004 is the first account's conversation, base 7000 plus 4. Loading it puts messages into
    // the state that must be gone later.
    QVERIFY(runTask(controller.loadMessages(7004)));
    QVERIFY(controller.isSignedIn());
    // Proves that the marker was there to begin with; on an empty state the checks for its absence
    // would pass without testing anything.
    QVERIFY(everything(controller).contains(u"user-a"));

    switch (ending) {
    case Ending::SignOut:
        runTask(controller.logout());
        controller.flushNotifications();
        break;
    case Ending::FailedListAtRestore:
        break;  // still signed in: the next user signs in over it
    case Ending::MeWithoutUser:
        // The request itself succeeds but names no user. The refresh must report failure and, as
        // checked below, end the session.
        rig.script.answer("GET", "/api/auth/me", jsonAnswer(Json{{"user", nullptr}}));
        QVERIFY(!runTask(controller.refreshAccountVerification()));
        break;
    case Ending::RefusedToken:
        // Here the server refuses the token outright with a 401, unlike the 503 in the last test,
        // which says nothing about the token.
        rig.script.answer("GET", "/api/auth/me", jsonAnswer(Json{{"message", "Требуется вход"}}, 401));
        runTask(controller.restoreSession());
        controller.flushNotifications();
        break;
    }
    // The remaining ending still has its first user signed in, so the marker is rightly present
    // until the next sign-in.
    if (ending != Ending::FailedListAtRestore) {
        QVERIFY(!controller.isSignedIn());
        QVERIFY(!controller.api().accessToken());
        QVERIFY(!everything(controller).contains(u"user-a"));
    }

    // The second user: some of their loads fail, the rest bring their own records.
    scriptAccount(rig.script, "user-b", 8000);
    // Three loads fail in different ways: two error statuses and a dropped connection. A failed
    // load brings nothing to overwrite the old list with, so it shows whether the list was cleared
    // beforehand.
    rig.script.answer("GET", "/api/me/publications", jsonAnswer(Json{{"message", "Сбой"}}, 500));
    rig.script.answer("GET", "/api/welding-records", jsonAnswer(Json{{"message", "Сбой"}}, 503));
    rig.script.answer("GET", "/api/workgroups", FakeAnswer::dropped());
    rig.signIn(userRecord(8), QStringLiteral("tok-b"));
    QVERIFY(controller.isSignedIn());

    const QString state = everything(controller);
    QVERIFY2(!state.contains(u"user-a"), qPrintable(state));
    // Guards against passing only because nothing was loaded: the lists that did not fail must
    // have arrived.
    QVERIFY(state.contains(u"user-b"));
    const auto stored = rig.store.entries();
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        // Workspace entries are kept per user id, so the one ending in 7 may hold the first user's
        // data. No other entry may.
        if (it.key() == AppController::kWorkspaceKeyPrefix + QStringLiteral("7")) continue;  // the first user's own entry
        QVERIFY2(!it.value().contains(u"user-a"), qPrintable(it.key()));
    }
    QVERIFY(stored.contains(AppController::kWorkspaceKeyPrefix + QStringLiteral("8")));

    // What the profile tab shows belongs to the second user only.
    ProfileScreen profile(controller);
    profile.resize(800, 900);
    profile.show();
    // Lets events already queued for the shown screen run before its labels are read.
    QApplication::processEvents();
    QVERIFY(!labelsUnder(&profile).contains(u"user-a"));
}

// One failing list, here a 502 for notifications, must not be taken for a failed sign-in: the
// session, the stored token and the other lists all survive.
void AccountSwitchTest::aFailedListKeepsTheRestoredUserSignedIn() {
    ControllerRig rig;
    rig.userLoadsScripted = true;
    scriptPublicLoads(rig.script);
    scriptAccount(rig.script, "user-a", 7000);
    rig.store.setEntry(ApiClient::kTokenKey, QStringLiteral("tok-a"));
    rig.script.answer("GET", "/api/auth/me", jsonAnswer(Json{{"user", userRecord(7)}}));
    rig.script.answer("GET", "/api/notifications", jsonAnswer(Json{{"message", "Сбой"}}, 502));
    runTask(rig.controller->initialize());
    rig.controller->flushNotifications();
    QVERIFY(rig.controller->isSignedIn());
    // The scripted publications list has exactly one item, so a size of 1 shows that loading went
    // on despite the failure.
    QCOMPARE(rig.controller->myPublications().size(), std::size_t(1));
    QVERIFY(rig.store.entries().contains(ApiClient::kTokenKey));
}

// A 503 neither confirms nor refuses the token. It must leave the client's memory but stay in the
// store, and the checks look at both places.
void AccountSwitchTest::aRestoreThatFailsForgetsTheTokenForThisRunOnly() {
    ControllerRig rig;
    rig.userLoadsScripted = true;
    scriptPublicLoads(rig.script);
    rig.store.setEntry(ApiClient::kTokenKey, QStringLiteral("tok-a"));
    rig.script.answer("GET", "/api/auth/me", jsonAnswer(Json{{"message", "Сбой"}}, 503));
    runTask(rig.controller->initialize());
    rig.controller->flushNotifications();
    QVERIFY(!rig.controller->isSignedIn());
    // No later request of this run carries the unconfirmed token; the next start tries again.
    QVERIFY(!rig.controller->api().accessToken());
    runTask(rig.controller->loadFeed(true));
    rig.controller->flushNotifications();
    QVERIFY(!rig.service.requests().last().hasHeader("Authorization"));
    QCOMPARE(rig.store.entries().value(ApiClient::kTokenKey), QStringLiteral("tok-a"));
}

// Creates the application object that the profile screen needs, then runs the slots.
QTEST_MAIN(AccountSwitchTest)
#include "account_switch_test.moc"
