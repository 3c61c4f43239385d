/*
 * Drives sign-in, second factor, registration, sign-out, verification and profile updates through
 * the controller, with a scripted service and a key-value store that can be made to fail. A test
 * scripts answers, runs one operation to its end and then compares the request bodies, the stored
 * token, the controller's state and the number of change signals. A token and a user must both
 * arrive before anything is stored, and sign-out clears the local state even when the service or
 * the store fails. Change signals are gathered until flushNotifications, so tests that count them
 * flush before attaching the spy and again before reading it.
 */
#include "core/app_controller_fixture.h"
#include "support/expect_api_error.h"
#include "support/json_compare.h"

#include <QTest>

using namespace torvan;
using namespace torvan::test;

Q_DECLARE_METATYPE(torvan::test::FakeAnswer)

namespace {

Json bodyOf(const RecordedRequest& request) {
    return Json::parse(request.body.toStdString());
}

// Collects every log line written while it lives.
class LogCapture {
public:
    LogCapture() {
        // The list is static and outlives each capture, so a new one has to start by emptying it.
        lines().clear();
        // Qt takes a plain function pointer here, so the lambda can capture nothing and reaches
        // the list through the static function. The previous handler is not called meanwhile, so
        // captured lines are not printed.
        _previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            lines() << text;
        });
    }
    // Puts back the handler that was active before, so that later messages are reported as usual
    // again.
    ~LogCapture() { qInstallMessageHandler(_previous); }
    static QStringList& lines() {
        static QStringList all;
        return all;
    }

private:
    QtMessageHandler _previous;
};

}  // namespace

class AppControllerSessionTest : public QObject {
    Q_OBJECT
private slots:
    void loginSendsTrimmedEmailAndLoadsTheUsersLists();
    void secondFactorStoresNothingUntilConfirmed();
    void secondFactorWithoutChallengeIsMalformed();
    void malformedSignInAnswerStoresNothing_data();
    void malformedSignInAnswerStoresNothing();
    void failedFollowUpLoadDoesNotFailTheSignIn();
    void registrationSendsConsentAndReportsVerification_data();
    void registrationSendsConsentAndReportsVerification();
    void logoutWithServiceUnreachable();
    void logoutKeepsTabsButTheMarket_data();
    void logoutKeepsTabsButTheMarket();
    void logoutFinishesLocallyWhenTheTokenCannotBeDeleted();
    void verificationRefresh_data();
    void verificationRefresh();
    void verificationRefreshWithoutUserSignsOut();
    void resendReturnsTheMessageOrTheFixedText_data();
    void resendReturnsTheMessageOrTheFixedText();
    void profileUpdateReplacesTheUser();
    void profileAnswerWithoutUserKeepsTheUser();
    void tokenNeverReachesTheLog();
};

void AppControllerSessionTest::loginSendsTrimmedEmailAndLoadsTheUsersLists() {
    ControllerRig rig;
    scriptUserLoads(rig.script);
    rig.script.answer("POST", "/api/auth/login",
                   jsonAnswer(Json{{"access_token", "tok"}, {"user", userRecord(7)}}));
    rig.controller->flushNotifications();
    QSignalSpy spy(rig.controller.get(), &AppController::changed);

    // The blanks around the email must go, but those in the password are part of it and must be
    // sent as typed.
    const auto challenge = runTask(rig.controller->login(QStringLiteral("  w@b.ru \t"), QStringLiteral(" p w ")));

    // An empty result means that no second factor is asked for and the sign-in is complete.
    QVERIFY(!challenge);
    QCOMPARE(dump(bodyOf(rig.service.requestsTo("/api/auth/login").first())),
             dump(R"({"email":"w@b.ru","password":" p w "})"));
    QCOMPARE(rig.store.entries().value(ApiClient::kTokenKey), QStringLiteral("tok"));
    QVERIFY(rig.controller->isSignedIn());
    const QStringList expected = {"/api/auth/login",     "/api/me/publications", "/api/me/applications",
                                  "/api/notifications",  "/api/conversations",   "/api/welding-records",
                                  "/api/welding-projects", "/api/welder-dashboard", "/api/workgroups"};
    QStringList sent = rig.requestTargets();
    // Both lists are sorted because the order of the loads after the login is not part of the
    // check. Full equality still shows that each target is requested once and that nothing else is
    // sent.
    std::sort(sent.begin(), sent.end());
    QStringList sortedExpected = expected;
    std::sort(sortedExpected.begin(), sortedExpected.end());
    QCOMPARE(sent, sortedExpected);
    QCOMPARE(rig.controller->myPublications().size(), std::size_t(1));
    QCOMPARE(rig.controller->myApplications().size(), std::size_t(1));
    QCOMPARE(rig.controller->conversations().size(), std::size_t(1));
    QCOMPARE(dump(rig.controller->welderDashboard()), dump(R"({"shifts":2})"));
    QVERIFY(spy.size() > 0);
}

void AppControllerSessionTest::secondFactorStoresNothingUntilConfirmed() {
    ControllerRig rig;
    scriptUserLoads(rig.script);
    rig.script.answer("POST", "/api/auth/login",
                   jsonAnswer(Json{{"mfa_required", true}, {"challenge_token", "ch-1"}}));
    // With a second factor required, login hands back the challenge token in place of completing
    // the sign-in.
    QCOMPARE(runTask(rig.controller->login(QStringLiteral("a@b.ru"), QStringLiteral("pw"))).value(),
             QStringLiteral("ch-1"));
    QVERIFY(rig.store.entries().isEmpty());
    QVERIFY(!rig.controller->user());
    // Just the login itself was sent: the user's lists must not be loaded before the code is
    // confirmed.
    QCOMPARE(rig.service.requests().size(), 1);

    rig.script.answer("POST", "/api/auth/mfa/verify-login",
                   jsonAnswer(Json{{"access_token", "tok"}, {"user", userRecord(7)}}));
    // The challenge goes back as received, while the typed code loses its surrounding blanks.
    runTask(rig.controller->verifyMfaLogin(QStringLiteral("ch-1"), QStringLiteral(" 123456 ")));

    QCOMPARE(dump(bodyOf(rig.service.requestsTo("/api/auth/mfa/verify-login").first())),
             dump(R"({"challenge_token":"ch-1","code":"123456"})"));
    QVERIFY(rig.controller->isSignedIn());
    QCOMPARE(rig.store.entries().value(ApiClient::kTokenKey), QStringLiteral("tok"));
}

void AppControllerSessionTest::secondFactorWithoutChallengeIsMalformed() {
    ControllerRig rig;
    // The answer asks for a second factor but gives no token to confirm it with, so the sign-in
    // cannot go on and is reported as a malformed answer with status 0.
    rig.script.answer("POST", "/api/auth/login", jsonAnswer(Json{{"mfa_required", true}}));
    const ApiException error = expectApiErrorFrom([&] {
        runTask(rig.controller->login(QStringLiteral("a@b.ru"), QStringLiteral("pw")));
    });
    QCOMPARE(error.statusCode, 0);
    QCOMPARE(error.message, QStringLiteral("Сервер вернул некорректный ответ."));
    QVERIFY(rig.store.entries().isEmpty());
    QVERIFY(!rig.controller->user());
}

void AppControllerSessionTest::malformedSignInAnswerStoresNothing_data() {
    QTest::addColumn<QString>("answer");
    QTest::newRow("no token") << QStringLiteral(R"({"user":{"id":7}})");
    QTest::newRow("no user") << QStringLiteral(R"({"access_token":"tok"})");
    // A user field that is present but not an object must be refused just like a missing one.
    QTest::newRow("user is a list") << QStringLiteral(R"({"access_token":"tok","user":[]})");
}

void AppControllerSessionTest::malformedSignInAnswerStoresNothing() {
    QFETCH(QString, answer);
    ControllerRig rig;
    rig.script.answer("POST", "/api/auth/login", FakeAnswer::json(answer.toUtf8()));
    const ApiException error = expectApiErrorFrom([&] {
        runTask(rig.controller->login(QStringLiteral("a@b.ru"), QStringLiteral("pw")));
    });
    QCOMPARE(error.message, ApiException::kMalformedAnswer);
    QVERIFY(rig.store.entries().isEmpty());
    // The token must be absent from the API client as well as from the store, or later requests
    // would still carry it.
    QVERIFY(!rig.controller->api().accessToken());
    QVERIFY(!rig.controller->user());
}

void AppControllerSessionTest::failedFollowUpLoadDoesNotFailTheSignIn() {
    ControllerRig rig;
    // Signing in and out once leaves the workspace entry of user 7 in the store. The second
    // sign-in as the same user finds record 41 there when its own load fails.
    rig.signIn(userRecord(7));
    runTask(rig.controller->logout());
    // Two kinds of failure are covered: an error status with a body here, and a connection that
    // breaks without an answer in the next line.
    rig.script.answer("GET", "/api/welding-records", jsonAnswer(Json{{"message", "Сбой"}}, 503));
    rig.script.answer("GET", "/api/workgroups", FakeAnswer::dropped());

    runTask(rig.controller->login(QStringLiteral("a@b.ru"), QStringLiteral("pw")));  // raises nothing

    QVERIFY(rig.controller->isSignedIn());
    QCOMPARE(dump(rig.controller->weldingRecords()), dump(R"([{"id":41}])"));  // from the cache
    // Each flag belongs to one of the two failed loads; a flag left set would show loading without
    // end.
    QVERIFY(!rig.controller->recordsLoading());
    QVERIFY(!rig.controller->workgroupsLoading());
}

void AppControllerSessionTest::registrationSendsConsentAndReportsVerification_data() {
    QTest::addColumn<QString>("extra");
    QTest::addColumn<bool>("expected");
    QTest::newRow("sent") << QStringLiteral("true") << true;
    QTest::newRow("missing") << QString() << false;
    // Only the JSON value true counts; the string "true" is reported as not sent.
    QTest::newRow("text") << QStringLiteral("\"true\"") << false;
}

void AppControllerSessionTest::registrationSendsConsentAndReportsVerification() {
    QFETCH(QString, extra);
    QFETCH(bool, expected);
    ControllerRig rig;
    scriptUserLoads(rig.script);
    Json answer = {{"access_token", "tok"}, {"user", userRecord(9)}};
    // An empty cell leaves the field out of the answer, which differs from sending it as false.
    if (!extra.isEmpty()) answer["verification_sent"] = Json::parse(extra.toStdString());
    rig.script.answer("POST", "/api/auth/register", jsonAnswer(answer));

    // Name, city and email are trimmed, the password is not, and consent is added by the
    // controller without being an argument.
    const bool sent = runTask(rig.controller->registerAccount(
        QStringLiteral(" Иван "), QStringLiteral(" Омск "), QStringLiteral(" i@o.ru "), QStringLiteral(" pw ")));

    QCOMPARE(sent, expected);
    // Both sides are compared as text, so the order of the keys counts too.
    QCOMPARE(QString::fromUtf8(rig.service.requestsTo("/api/auth/register").first().body),
             QString::fromUtf8(jsonText(Json::parse(
                 R"({"display_name":"Иван","city":"Омск","email":"i@o.ru","password":" pw ","consent":true})"))));
    QVERIFY(rig.controller->isSignedIn());
}

void AppControllerSessionTest::logoutWithServiceUnreachable() {
    ControllerRig rig;
    rig.signIn(userRecord(7));
    // Makes sure there is something to clear; otherwise the empty lists below would prove nothing.
    QVERIFY(!rig.controller->weldingRecords().empty());
    rig.script.answer("POST", "/api/auth/logout", FakeAnswer::dropped());
    rig.controller->flushNotifications();
    QSignalSpy spy(rig.controller.get(), &AppController::changed);

    runTask(rig.controller->logout());

    rig.controller->flushNotifications();
    // Clearing the user, the token and the lists must add up to one signal, not one for each list.
    QCOMPARE(spy.size(), 1);
    QVERIFY(!rig.controller->user());
    QVERIFY(!rig.controller->api().accessToken());
    QVERIFY(!rig.store.entries().contains(ApiClient::kTokenKey));
    QVERIFY(rig.controller->myPublications().empty());
    QVERIFY(rig.controller->myApplications().empty());
    QVERIFY(rig.controller->notifications().empty());
    QVERIFY(rig.controller->conversations().empty());
    QVERIFY(rig.controller->weldingRecords().empty());
    QVERIFY(rig.controller->weldingProjects().empty());
    QCOMPARE(dump(rig.controller->welderDashboard()), dump("{}"));
    // The workspace entry outlives the sign-out.
    QVERIFY(rig.store.entries().contains(AppController::kWorkspaceKeyPrefix + "7"));
    const auto logoutRequest = rig.service.requestsTo("/api/auth/logout").first();
    // The sign-out request still needs the token, so it has to be built before the client forgets
    // it.
    QCOMPARE(logoutRequest.header("Authorization"), QByteArray("Bearer token-1"));
    QVERIFY(logoutRequest.body.isEmpty());
}

void AppControllerSessionTest::logoutKeepsTabsButTheMarket_data() {
    QTest::addColumn<MainTab>("tab");
    QTest::addColumn<MainTab>("after");
    QTest::newRow("feed") << MainTab::Feed << MainTab::Feed;
    QTest::newRow("questions") << MainTab::Questions << MainTab::Questions;
    // The one row where the tab changes: signing out while on Market leads to Feed, the other tabs
    // stay selected.
    QTest::newRow("market") << MainTab::Market << MainTab::Feed;
    QTest::newRow("jobs") << MainTab::Jobs << MainTab::Jobs;
    QTest::newRow("profile") << MainTab::Profile << MainTab::Profile;
}

void AppControllerSessionTest::logoutKeepsTabsButTheMarket() {
    QFETCH(MainTab, tab);
    QFETCH(MainTab, after);
    ControllerRig rig;
    rig.signIn(userRecord(1, "admin"));
    rig.controller->setNavigationIndex(tab);
    rig.script.answer("POST", "/api/auth/logout", jsonAnswer(Json::object()));
    runTask(rig.controller->logout());
    QCOMPARE(rig.controller->navigationIndex(), after);
}

void AppControllerSessionTest::logoutFinishesLocallyWhenTheTokenCannotBeDeleted() {
    ControllerRig rig;
    rig.signIn(userRecord(7));
    // The service accepts the sign-out here, which leaves the store as the only source of failure.
    rig.script.answer("POST", "/api/auth/logout", jsonAnswer(Json::object()));
    // Set after the sign-in, which needs a working store to save its token.
    rig.store.setFailing(true);
    rig.controller->flushNotifications();
    QSignalSpy spy(rig.controller.get(), &AppController::changed);

    // The store's error must reach the caller, yet only after the state in memory is cleared and
    // the change is announced, as the checks below show.
    QVERIFY_THROWS_EXCEPTION(StoreError, runTask(rig.controller->logout()));

    rig.controller->flushNotifications();
    QCOMPARE(spy.size(), 1);
    QVERIFY(!rig.controller->user());
    QVERIFY(!rig.controller->api().accessToken());
    QVERIFY(rig.controller->weldingRecords().empty());
    QVERIFY(rig.controller->notifications().empty());
}

void AppControllerSessionTest::verificationRefresh_data() {
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("verified");
    QTest::newRow("true") << QStringLiteral("true") << true;
    // The string "true" is not accepted as proof of verification; the field has to be a boolean.
    QTest::newRow("text true") << QStringLiteral("\"true\"") << false;
    QTest::newRow("false") << QStringLiteral("false") << false;
}

void AppControllerSessionTest::verificationRefresh() {
    QFETCH(QString, flag);
    QFETCH(bool, verified);
    ControllerRig rig;
    rig.signIn(userRecord(7));
    Json user = userRecord(7);
    user["email_verified"] = Json::parse(flag.toStdString());
    rig.script.answer("GET", "/api/auth/me", jsonAnswer(Json{{"user", user}}));
    rig.controller->flushNotifications();
    QSignalSpy spy(rig.controller.get(), &AppController::changed);

    // The result follows the flag in the fresh answer. An unverified user stays signed in, as the
    // last check shows for each row.
    QCOMPARE(runTask(rig.controller->refreshAccountVerification()), verified);
    rig.controller->flushNotifications();
    QCOMPARE(spy.size(), 1);
    QVERIFY(rig.controller->isSignedIn());
}

void AppControllerSessionTest::verificationRefreshWithoutUserSignsOut() {
    ControllerRig rig;
    rig.signIn(userRecord(7));
    // A successful answer without a user means that there is no session any more: the refresh
    // gives false, drops the user and removes the stored token.
    rig.script.answer("GET", "/api/auth/me", jsonAnswer(Json::object()));
    QVERIFY(!runTask(rig.controller->refreshAccountVerification()));
    QVERIFY(!rig.controller->user());
    QVERIFY(!rig.store.entries().contains(ApiClient::kTokenKey));
}

void AppControllerSessionTest::resendReturnsTheMessageOrTheFixedText_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << QStringLiteral("{}") << QStringLiteral("Письмо подтверждения отправлено.");
    QTest::newRow("message") << QStringLiteral(R"({"message":"Письмо уже в пути"})")
                             << QStringLiteral("Письмо уже в пути");
    // A message that is not a string is turned into text, so 12 becomes "12"; the fixed text is
    // used when the field is missing.
    QTest::newRow("number") << QStringLiteral(R"({"message":12})") << QStringLiteral("12");
}

void AppControllerSessionTest::resendReturnsTheMessageOrTheFixedText() {
    QFETCH(QString, answer);
    QFETCH(QString, expected);
    ControllerRig rig;
    rig.script.answer("POST", "/api/auth/resend-verification", FakeAnswer::json(answer.toUtf8()));
    QCOMPARE(runTask(rig.controller->resendEmailVerification()), expected);
    QVERIFY(rig.service.lastRequest().body.isEmpty());
    // With no body to describe, the POST must not announce a content type either.
    QVERIFY(!rig.service.lastRequest().hasHeader("Content-Type"));
}

void AppControllerSessionTest::profileUpdateReplacesTheUser() {
    ControllerRig rig;
    rig.signIn(userRecord(7, "admin"));
    rig.controller->setNavigationIndex(MainTab::Market);
    // The role changes along with the city, so the check below can tell the service's record from
    // a local merge of the fields that were sent.
    Json updated = userRecord(7, "user");
    updated["city"] = "Омск";
    rig.script.answer("PATCH", "/api/profile", jsonAnswer(Json{{"user", updated}}));
    rig.controller->flushNotifications();
    QSignalSpy spy(rig.controller.get(), &AppController::changed);

    runTask(rig.controller->updateProfile(Json{{"city", "Омск"}, {"phone", "+7"}}));

    // The body holds just the fields passed in, in their order. Reading the last request also
    // shows that no reload follows the PATCH.
    QCOMPARE(QString::fromUtf8(rig.service.lastRequest().body), QStringLiteral(R"({"city":"Омск","phone":"+7"})"));
    QCOMPARE(dump(*rig.controller->user()), dump(updated));
    rig.controller->flushNotifications();
    QCOMPARE(spy.size(), 1);
    QCOMPARE(rig.controller->navigationIndex(), MainTab::Market);  // not checked here
}

void AppControllerSessionTest::profileAnswerWithoutUserKeepsTheUser() {
    ControllerRig rig;
    rig.signIn(userRecord(7));
    // A success status alone is not enough: without a user in the answer the update is reported as
    // malformed and the old record stays whole.
    rig.script.answer("PATCH", "/api/profile", jsonAnswer(Json{{"ok", true}}));
    const ApiException error = expectApiErrorFrom([&] {
        runTask(rig.controller->updateProfile(Json{{"city", "Омск"}}));
    });
    QCOMPARE(error.statusCode, 0);
    QCOMPARE(error.message, ApiException::kMalformedAnswer);
    QCOMPARE(dump(*rig.controller->user()), dump(userRecord(7)));
}

void AppControllerSessionTest::tokenNeverReachesTheLog() {
    const QString secret = QStringLiteral("secret-token-5f1c");
    ControllerRig rig;
    // Starts before the token is first used, so lines written during start-up, sign-in and
    // sign-out are collected.
    LogCapture capture;
    // Placed straight in the store, as if left by an earlier run, so that initialize takes up the
    // session with it.
    rig.store.setEntry(ApiClient::kTokenKey, secret);
    scriptPublicLoads(rig.script);
    scriptUserLoads(rig.script);
    rig.script.answer("GET", "/api/auth/me", jsonAnswer(Json{{"user", userRecord(7)}}));
    // The failing load, the dropped sign-out and the failing store lead through error paths, where
    // details are most likely to be logged.
    rig.script.answer("GET", "/api/welding-records", jsonAnswer(Json{{"message", "Сбой"}}, 503));
    runTask(rig.controller->initialize());
    rig.script.answer("POST", "/api/auth/login",
                   jsonAnswer(Json{{"access_token", secret.toStdString()}, {"user", userRecord(7)}}));
    runTask(rig.controller->login(QStringLiteral("a@b.ru"), QStringLiteral("pw")));
    rig.script.answer("POST", "/api/auth/logout", FakeAnswer::dropped());
    rig.store.setFailing(true);
    QVERIFY_THROWS_EXCEPTION(StoreError, runTask(rig.controller->logout()));

    // Without a captured line the loop below would pass without checking anything.
    QVERIFY(!LogCapture::lines().isEmpty());
    for (const QString& line : LogCapture::lines()) QVERIFY2(!line.contains(secret), qPrintable(line));
}

QTEST_GUILESS_MAIN(AppControllerSessionTest)
#include "app_controller_session_test.moc"
