/*
 * Runs the profile screen through typed text and mouse clicks against a scripted fake service,
 * then checks the widgets, the controller and the token store. Each test declares its rig first,
 * scripts the answers and only then builds the screen on the rig's controller, so the screen is
 * destroyed before the controller it refers to. Sign-in and registration replace the auth panel
 * with the account view and sign-out brings a new panel, so the tests ask the screen for its
 * current panel again after a change.
 */
#include "screens/profile/profile_screen.h"

#include "screens/profile/account_view.h"
#include "screens/profile/auth_panel.h"
#include "screens/profile/own_publications.h"
#include "widgets/common/publication_card.h"
#include "widgets/kit/text_field.h"

#include "profile_test_support.h"

#include <QPointer>

using torvan::profile::AuthPanel;
using torvan::Json;
using torvan::profile::ProfileScreen;
using namespace torvan::test;

class ProfileScreenTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { torvan::theme::apply(*qApp, torvan::theme::Brightness::Light); }
    void signInWithSecondFactorThenSignOut();
    void registrationMessageOutlivesThePanel();
    void notificationsKeepWhatIsTypedInThePanel();
};

void ProfileScreenTest::signInWithSecondFactorThenSignOut() {
    ControllerRig rig;
    scriptUserLoads(rig.script, 100);
    rig.script.answer("GET", "/api/me/publications",
                      jsonAnswer(listOf({Json{{"id", 31}, {"type", "question"}, {"title", "Как варить алюминий?"}}}),
                                 200, 100));
    // This answer holds a challenge token and no access token, so the first submit must leave the
    // user signed out, with the panel waiting for a code.
    rig.script.answer("POST", "/api/auth/login",
                      jsonAnswer(Json{{"mfa_required", true}, {"challenge_token", "challenge-7"}}));
    Json user = userRecord(7);
    user["email"] = "ivan@mail.ru";
    rig.script.answer("POST", "/api/auth/mfa/verify-login",
                      jsonAnswer(Json{{"access_token", "token-7"}, {"user", user}}));
    // The logout request gets no usable reply, which makes the later checks prove that local
    // sign-out does not depend on one.
    rig.script.answer("POST", "/api/auth/logout", FakeAnswer::dropped());

    ProfileScreen screen(*rig.controller);
    screen.resize(480, 900);
    screen.show();
    QVERIFY(screen.authPanel());
    QVERIFY(!screen.accountView());

    // The spaces around the address are deliberate: the request body checked below holds it
    // without them, while the password keeps its inner space.
    retype(findNamed<QWidget>(&screen, QStringLiteral("auth-email")), QStringLiteral(" ivan@mail.ru "));
    retype(findNamed<QWidget>(&screen, QStringLiteral("auth-password")), QStringLiteral("пароль пароль"));
    clickNamed(&screen, QStringLiteral("auth-submit"));
    // The answer arrives through the event loop, so the condition is polled. It tests the panel
    // for null first because the panel may be replaced between polls.
    QTRY_VERIFY(screen.authPanel() && screen.authPanel()->challengeToken());
    QVERIFY(!screen.accountView());

    retype(findNamed<QWidget>(&screen, QStringLiteral("auth-code")), QStringLiteral("123456"));
    clickNamed(&screen, QStringLiteral("auth-submit"));
    QTRY_VERIFY(screen.accountView());
    QVERIFY(!screen.authPanel());
    // The message is shown on the window, so the panel's replacement keeps it.
    QTRY_COMPARE(shownMessage(&screen), QStringLiteral("Вы вошли"));
    QVERIFY(!shownMessageIsError(&screen));

    // The user's lists load, and the account view shows the own publications.
    QTRY_COMPARE(screen.accountView()->publications()->cards().size(), 1);
    QCOMPARE(rig.controller->notifications().size(), std::size_t(1));
    QCOMPARE(rig.controller->weldingRecords().size(), std::size_t(1));
    QVERIFY(runTask(rig.store.read(torvan::ApiClient::kTokenKey)) == std::optional<QString>(QStringLiteral("token-7")));
    const auto login = rig.service.requestsTo(QStringLiteral("/api/auth/login")).first();
    // Comparing parsed values keeps the check independent of key order and of how the Cyrillic
    // text is escaped.
    QVERIFY(Json::parse(login.body.toStdString())["email"] == Json("ivan@mail.ru"));
    QVERIFY(Json::parse(login.body.toStdString())["password"] == Json("пароль пароль"));

    // Sign-out, with the service unreachable: signed out locally all the same.
    clickNamed(&screen, QStringLiteral("profile-logout"));
    QTRY_VERIFY(screen.authPanel());
    QVERIFY(!screen.accountView());
    QVERIFY(!rig.service.requestsTo(QStringLiteral("/api/auth/logout")).isEmpty());
    // The token has to go from both places, the running client and the store.
    QVERIFY(!rig.controller->api().accessToken());
    QVERIFY(!runTask(rig.store.read(torvan::ApiClient::kTokenKey)));
    QVERIFY(rig.controller->myPublications().empty());
    // A new panel: sign-in mode with nothing typed.
    QVERIFY(!screen.authPanel()->registering());
    QVERIFY(!screen.authPanel()->challengeToken());
    // fieldText() gives "<missing>" for an absent field, so an empty result also proves that the
    // field exists.
    QCOMPARE(fieldText(&screen, QStringLiteral("auth-email")), QString());
    QCOMPARE(fieldText(&screen, QStringLiteral("auth-code")), QString());
}

void ProfileScreenTest::registrationMessageOutlivesThePanel() {
    ControllerRig rig;
    scriptUserLoads(rig.script);
    rig.script.answer("POST", "/api/auth/register",
                      jsonAnswer(Json{{"access_token", "t"}, {"user", userRecord(3)}, {"verification_sent", true}}));
    ProfileScreen screen(*rig.controller);
    screen.resize(480, 900);
    screen.show();
    // QPointer turns null when the panel is deleted, which lets the test wait for the deletion and
    // read the message only afterwards.
    QPointer<AuthPanel> panel = screen.authPanel();
    clickNamed(&screen, QStringLiteral("auth-mode-1"));
    retype(findNamed<QWidget>(&screen, QStringLiteral("auth-name")), QStringLiteral("Иван"));
    retype(findNamed<QWidget>(&screen, QStringLiteral("auth-email")), QStringLiteral("ivan@mail.ru"));
    retype(findNamed<QWidget>(&screen, QStringLiteral("auth-password")), QStringLiteral("0123456789"));
    retype(findNamed<QWidget>(&screen, QStringLiteral("auth-repeat")), QStringLiteral("0123456789"));
    clickNamed(&screen, QStringLiteral("auth-consent"));
    clickNamed(&screen, QStringLiteral("auth-submit"));
    QTRY_VERIFY(screen.accountView());
    QTRY_VERIFY(!panel);
    QTRY_COMPARE(shownMessage(&screen), QStringLiteral("Аккаунт создан. Подтвердите email по ссылке из письма."));
}

void ProfileScreenTest::notificationsKeepWhatIsTypedInThePanel() {
    ControllerRig rig;
    scriptPublicLoads(rig.script);
    ProfileScreen screen(*rig.controller);
    screen.resize(480, 900);
    screen.show();
    // This pointer is only compared, to prove that the panel is still the same object and was not
    // rebuilt with its text copied over.
    AuthPanel* panel = screen.authPanel();
    retype(findNamed<QWidget>(&screen, QStringLiteral("auth-email")), QStringLiteral("ivan@"));
    // The load runs to its end and the notifications are flushed before the checks, so a rebuild
    // they caused would already show.
    runTask(rig.controller->loadFeed(true));
    rig.controller->flushNotifications();
    QCOMPARE(screen.authPanel(), panel);
    QCOMPARE(fieldText(&screen, QStringLiteral("auth-email")), QStringLiteral("ivan@"));
}

QTEST_MAIN(ProfileScreenTest)
#include "profile_screen_test.moc"
