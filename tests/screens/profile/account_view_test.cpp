/*
 * Drives the profile tab's account view against scripted HTTP answers and checks both what the
 * widgets show and which requests went out. Each test builds an AccountRig, which scripts the
 * first answers, signs in and only then creates the screen. The test then scripts the answers its
 * own action will need, before it clicks, retypes or refreshes. Results that depend on an answer
 * are awaited with the QTRY_ macros, since they arrive through the event loop. Where a widget
 * changes only on a controller notification, the test flushes notifications or keeps polling
 * before it compares.
 */
#include "screens/profile/account_view.h"

#include "widgets/nav/navigator.h"
#include "support/recording_routes.h"
#include "app/pending_screens.h"
#include "screens/compose/compose_screen.h"

#include "screens/profile/own_publications.h"
#include "screens/profile/profile_screen.h"
#include "screens/profile/user_card.h"
#include "screens/profile/verification_banner.h"
#include "widgets/common/empty_state.h"
#include "widgets/common/publication_card.h"
#include "widgets/kit/button.h"
#include "widgets/kit/progress_ring.h"
#include "widgets/kit/pull_to_refresh.h"
#include "widgets/kit/text_field.h"

#include "support/in_flight.h"
#include "profile_test_support.h"

#include <QSignalSpy>

using torvan::Json;
using torvan::profile::ProfileScreen;
using torvan::profile::AccountView;
using torvan::kit::TextField;
using namespace torvan::test;


namespace {

Json bodyOf(const RecordedRequest& request) { return Json::parse(request.body.toStdString()); }

// Gives the two privacy settings different values, so a save that mixed them up would not match
// the expected body.
Json fullUser() {
    Json user = userRecord(7);
    user["display_name"] = "Иван Сварщиков";
    user["email"] = "ivan@mail.ru";
    user["city"] = "Томск";
    user["phone"] = "+7 900 000-00-00";
    user["telegram"] = "@ivan";
    user["privacy_phone"] = "all";
    user["privacy_email"] = "contacts";
    user["specializations"] = Json::array({"НАКС", "РАД"});
    return user;
}

// Only the id and title vary: the id is what the archive path and the opened routes are checked
// against.
Json publication(qint64 id, const char* title) {
    return Json{{"id", id}, {"type", "listing"}, {"title", title}, {"body", "Описание объявления"},
                {"city", "Томск"}, {"price", 1500}, {"published_at", "2026-12-10T08:00:00Z"}};
}

// A signed-in controller and the profile tab showing its account view.
struct AccountRig {
    // The user and publication answers are scripted before signIn, so they are ready for whatever
    // the sign-in and the new screen load. Some tests count cards right after construction without
    // waiting, so the list must be in by the time this returns.
    explicit AccountRig(const Json& user = fullUser(), const torvan::JsonList& own = {}) {
        scriptUserLoads(rig.script);
        rig.userLoadsScripted = true;
        // With no publications given, the answer is still an object with an empty "items" array.
        // That is the state in which avatarLetter expects the empty-list notice.
        Json list = Json{{"items", Json::array()}};
        for (const Json& p : own) list["items"].push_back(p);
        rig.script.answer("GET", "/api/me/publications", jsonAnswer(list));
        rig.signIn(user);
        screen = std::make_unique<ProfileScreen>(*rig.controller);
        screen->resize(520, 1100);
        showActive(screen.get());
    }
    // Asks the screen each time instead of keeping the pointer, which lets
    // notificationsDoNotTouchTheForm see whether the view was replaced.
    AccountView* view() const { return screen->accountView(); }
    TextField* field(const char* name) { return findNamed<TextField>(screen.get(), QString::fromLatin1(name)); }
    // The edit button toggles the form, so clicking it while the form is open would close it. The
    // check makes this call harmless when repeated.
    void openForm() {
        if (!view()->userCard()->editing()) clickNamed(screen.get(), QStringLiteral("profile-edit"));
    }
    // A 200 answer wraps the record as {"user": ...}. With any other status the argument is the
    // whole body, so failure tests pass {"message": ...} here.
    void answerProfile(const Json& user, int status = 200) {
        rig.script.answer("PATCH", "/api/profile",
                          jsonAnswer(status == 200 ? Json{{"user", user}} : user, status));
    }
    // Selects by path alone; the method is not checked.
    QList<RecordedRequest> patches() const { return rig.service.requestsTo(QStringLiteral("/api/profile")); }

    // Declared before the screen so that it is destroyed after it: the screen is built on a
    // reference to this rig's controller.
    ControllerRig rig;
    std::unique_ptr<ProfileScreen> screen;
};

}  // namespace

// Qt Test runs the private slots in declaration order and pairs a slot named X_data with X by
// name, so a renamed test needs its table renamed too.
class AccountViewTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        qRegisterMetaType<torvan::Json>();
        // Light is the baseline for the tests; screenshots() changes the theme and puts light back
        // when it ends.
        torvan::theme::apply(*qApp, torvan::theme::Brightness::Light);
    }
    void bannerShowsUnlessConfirmed_data();
    void bannerShowsUnlessConfirmed();
    void blankNameIsRefused();
    void saveSendsTrimmedFieldsAndStoredSettings();
    void saveLeavesOutPrivacySettingsTheRecordLacks();
    void formKeepsTypedValuesWhenClosedAndReopened();
    void notificationsDoNotTouchTheForm();
    void saveClosesTheFormAndShowsTheAnswer();
    void failedSaveKeepsTheForm();
    void archiveRemovesTheCardAfterTheReload();
    void failedArchiveKeepsTheCard();
    void avatarLetter_data();
    void avatarLetter();
    void checkVerification_data();
    void checkVerification();
    void resendShowsTheServiceText_data();
    void resendShowsTheServiceText();
    void pullToRefreshChecksThenReloads();
    void failedRefreshSkipsThePublications();
    void entriesOpenTheirPages();
    void screenshots_data();
    void screenshots();
};

// Only the boolean true hides the banner. The text "true" and an absent key both count as
// unconfirmed.
void AccountViewTest::bannerShowsUnlessConfirmed_data() {
    QTest::addColumn<Json>("verified");
    QTest::addColumn<bool>("banner");
    QTest::newRow("false") << Json(false) << true;
    QTest::newRow("missing") << Json() << true;
    QTest::newRow("text true") << Json("true") << true;
    QTest::newRow("true") << Json(true) << false;
}

void AccountViewTest::bannerShowsUnlessConfirmed() {
    QFETCH(Json, verified);
    QFETCH(bool, banner);
    Json user = fullUser();
    // The null value stands for "no such key" in this table, so a row holding null removes the key
    // instead of storing null.
    if (verified.is_null()) {
        user.erase("email_verified");
    } else {
        user["email_verified"] = verified;
    }
    AccountRig a(user);
    QVERIFY(a.view());
    QCOMPARE(a.view()->banner()->isVisible(), banner);
}

void AccountViewTest::blankNameIsRefused() {
    AccountRig a;
    a.openForm();
    retype(a.field("profile-name"), QStringLiteral("   "));
    // Waits until the loads from sign-in and the first display are finished; otherwise a late one
    // could appear after the snapshot and look like a save.
    QTRY_COMPARE(a.rig.onTheWire(), 0);
    const QStringList before = a.rig.requestTargets();
    clickNamed(a.screen.get(), QStringLiteral("profile-save"));
    QCOMPARE(a.field("profile-name")->errorText(), QStringLiteral("Укажите имя"));
    // Looks at requests under way as well as at the recorded targets below, so a request that has
    // started but is not yet recorded is noticed too.
    QVERIFY2(a.rig.onTheWire() == 0, "a blank name was sent");
    QCOMPARE(a.rig.requestTargets(), before);
    QCOMPARE(a.patches().size(), 0);
    QVERIFY(a.view()->userCard()->editing());
}

// Starts from a record with every field filled, so a cleared field must be sent as an empty string
// to take effect. "  Пётр  " goes out as "Пётр", and a phone of three spaces as "". The privacy
// settings and specializations are not edited here and come from the stored record.
void AccountViewTest::saveSendsTrimmedFieldsAndStoredSettings() {
    AccountRig a;
    a.answerProfile(fullUser());
    a.openForm();
    retype(a.field("profile-name"), QStringLiteral("  Пётр  "));
    retype(a.field("profile-city"), QString());
    retype(a.field("profile-phone"), QStringLiteral("   "));
    retype(a.field("profile-telegram"), QString());
    clickNamed(a.screen.get(), QStringLiteral("profile-save"));
    QTRY_COMPARE(a.patches().size(), 1);
    const Json expected = Json::parse(R"({"display_name":"Пётр","city":"","phone":"","telegram":"",
        "privacy_phone":"all","privacy_email":"contacts","specializations":["НАКС","РАД"]})");
    // Compares the whole body, so an extra key fails as well as a wrong value. Comparing the
    // dumped text makes a mismatch print both bodies.
    QCOMPARE(QString::fromStdString(bodyOf(a.patches().first()).dump()), QString::fromStdString(expected.dump()));
}

// Saves without typing anything. A null privacy_email is left out just like an absent setting,
// while the text fields and specializations are still sent, as empty strings and an empty array
// where there is nothing to send.
void AccountViewTest::saveLeavesOutPrivacySettingsTheRecordLacks() {
    Json user = userRecord(7);
    user["privacy_email"] = nullptr;
    AccountRig a(user);
    a.answerProfile(user);
    a.openForm();
    clickNamed(a.screen.get(), QStringLiteral("profile-save"));
    QTRY_COMPARE(a.patches().size(), 1);
    // The service keeps its stored privacy settings: none are sent.
    const Json expected = Json::parse(
        R"({"display_name":"Сварщик","city":"","phone":"","telegram":"","specializations":[]})");
    QCOMPARE(QString::fromStdString(bodyOf(a.patches().first()).dump()), QString::fromStdString(expected.dump()));
}

void AccountViewTest::formKeepsTypedValuesWhenClosedAndReopened() {
    AccountRig a;
    a.openForm();
    retype(a.field("profile-city"), QStringLiteral("Северск"));
    // Clicks the button directly because openForm() does nothing while the form is open, and here
    // the click has to close it.
    clickNamed(a.screen.get(), QStringLiteral("profile-edit"));
    QVERIFY(!a.view()->userCard()->editing());
    QVERIFY(!a.field("profile-city")->isVisible());
    clickNamed(a.screen.get(), QStringLiteral("profile-edit"));
    QCOMPARE(fieldText(a.screen.get(), QStringLiteral("profile-city")), QStringLiteral("Северск"));
    // The untouched name still shows the record's value, so reopening neither drops the typed city
    // nor blanks the other fields.
    QCOMPARE(fieldText(a.screen.get(), QStringLiteral("profile-name")), QStringLiteral("Иван Сварщиков"));
}

// Guards against a notification rebuilding or refilling the form while the user types. The text
// alone would not prove it: a new field holding the same text would pass, but the user would lose
// focus. That is why the view and field pointers and the focus are compared too.
void AccountViewTest::notificationsDoNotTouchTheForm() {
    AccountRig a;
    AccountView* view = a.view();
    a.openForm();
    TextField* city = a.field("profile-city");
    // Differs from the city "Томск" in the record answered below, so a refill from that record
    // would show.
    retype(city, QStringLiteral("Север"));
    QVERIFY(city->editor()->hasFocus());

    // The controller notifies several times (the list load and a new user record).
    a.rig.script.answer("GET", "/api/auth/me", jsonAnswer(Json{{"user", fullUser()}}));
    QVERIFY(runTask(a.rig.controller->refreshAccountVerification()));
    runTask(a.rig.controller->loadMyPublications());
    // Delivers waiting notifications now; without it the checks below could run before the view
    // has been told of anything.
    a.rig.controller->flushNotifications();

    QCOMPARE(a.view(), view);
    QCOMPARE(a.field("profile-city"), city);
    QCOMPARE(city->text(), QStringLiteral("Север"));
    QVERIFY(view->userCard()->editing());
    QVERIFY(city->editor()->hasFocus());
}

// The answer differs from the form on purpose: "Пётр" is typed and "Пётр Петров" comes back, and
// the city changes from "Томск" to "Омск" without being edited. The card therefore has to take its
// values from the answer, not from the fields.
void AccountViewTest::saveClosesTheFormAndShowsTheAnswer() {
    AccountRig a;
    Json answer = fullUser();
    answer["display_name"] = "Пётр Петров";
    answer["city"] = "Омск";
    a.answerProfile(answer);
    a.openForm();
    retype(a.field("profile-name"), QStringLiteral("Пётр"));
    clickNamed(a.screen.get(), QStringLiteral("profile-save"));
    QTRY_COMPARE(shownMessage(a.screen.get()), QStringLiteral("Профиль сохранён"));
    QVERIFY(!shownMessageIsError(a.screen.get()));
    QVERIFY(!a.view()->userCard()->editing());
    // The card shows the answer once the controller's notification comes.
    QTRY_COMPARE(a.view()->userCard()->nameText(), QStringLiteral("Пётр Петров"));
    QCOMPARE(a.view()->userCard()->cityText(), QStringLiteral("Омск"));
    QCOMPARE(a.view()->userCard()->avatarLetter(), QStringLiteral("П"));
    QVERIFY(!a.view()->saving());
}

// A refused save shows the service's own text as an error and leaves everything ready for another
// try: the form is open, "abc" is still in the phone field, the save button is enabled, and the
// card keeps its old name.
void AccountViewTest::failedSaveKeepsTheForm() {
    AccountRig a;
    a.answerProfile(Json{{"message", "Телефон указан неверно"}}, 422);
    a.openForm();
    retype(a.field("profile-phone"), QStringLiteral("abc"));
    clickNamed(a.screen.get(), QStringLiteral("profile-save"));
    QTRY_COMPARE(shownMessage(a.screen.get()), QStringLiteral("Телефон указан неверно"));
    QVERIFY(shownMessageIsError(a.screen.get()));
    QVERIFY(a.view()->userCard()->editing());
    QCOMPARE(fieldText(a.screen.get(), QStringLiteral("profile-phone")), QStringLiteral("abc"));
    QVERIFY(findNamed<QWidget>(a.screen.get(), QStringLiteral("profile-save"))->isEnabled());
    QCOMPARE(a.view()->userCard()->nameText(), QStringLiteral("Иван Сварщиков"));
}

void AccountViewTest::archiveRemovesTheCardAfterTheReload() {
    AccountRig a(fullUser(), {publication(7, "Продам инвертор"), publication(8, "Продам горелку")});
    scriptPublicLoads(a.rig.script);
    QCOMPARE(a.view()->publications()->cards().size(), 2);
    // The same widget and revision are expected after the reload. Publication 8 comes back with
    // identical data, so its card should be reused and left as it is.
    torvan::PublicationCard* kept = a.view()->publications()->cards().at(1);
    const int keptRevision = kept->revision();
    a.rig.script.answer("DELETE", "/api/publications/7", jsonAnswer(Json{{"ok", true}}));
    a.rig.script.answer("GET", "/api/me/publications", jsonAnswer(listOf({publication(8, "Продам горелку")})));

    // Both entries contain an archive button with the same object name, so the search starts
    // inside the first entry. The DELETE count for id 7 below confirms that this was the intended
    // one.
    auto* first = a.view()->publications()->findChildren<QWidget*>(QStringLiteral("my-publication")).first();
    clickNamed(first, QStringLiteral("my-publication-archive"));
    QTRY_COMPARE(shownMessage(a.screen.get()), QStringLiteral("Публикация в архиве"));
    QCOMPARE(a.rig.service.requestsTo(QStringLiteral("/api/publications/7")).size(), 1);
    // The reload's notification may still wait for the next turn of the loop.
    a.rig.controller->flushNotifications();
    QCOMPARE(a.view()->publications()->cards().size(), 1);
    QCOMPARE(a.view()->publications()->cards().first(), kept);
    QCOMPARE(kept->revision(), keptRevision);
}

// The card may leave the list only after the service agrees, so a 403 must leave one card and keep
// the empty-list notice hidden.
void AccountViewTest::failedArchiveKeepsTheCard() {
    AccountRig a(fullUser(), {publication(7, "Продам инвертор")});
    a.rig.script.answer("DELETE", "/api/publications/7", jsonAnswer(Json{{"message", "Нет прав"}}, 403));
    clickNamed(a.screen.get(), QStringLiteral("my-publication-archive"));
    QTRY_COMPARE(shownMessage(a.screen.get()), QStringLiteral("Нет прав"));
    QVERIFY(shownMessageIsError(a.screen.get()));
    QCOMPARE(a.view()->publications()->cards().size(), 1);
    QVERIFY(!a.view()->publications()->emptyState()->isVisible());
}

// A missing or null name falls back to "T". The emoji row covers a character made of two UTF-16
// units: taking just the first QChar of the name would give half of it.
void AccountViewTest::avatarLetter_data() {
    QTest::addColumn<Json>("name");
    QTest::addColumn<QString>("letter");
    QTest::newRow("missing") << Json() << "T";
    QTest::newRow("null") << Json(nullptr) << "T";
    QTest::newRow("lower case") << Json("иван") << "И";
    QTest::newRow("emoji first") << Json("🔥 Иван") << "🔥";
}

void AccountViewTest::avatarLetter() {
    QFETCH(Json, name);
    QFETCH(QString, letter);
    Json user = fullUser();
    user.erase("display_name");
    // Json() and Json(nullptr) are both null, so the values cannot tell the first two rows apart.
    // The row's tag decides whether the key is absent or present with null.
    if (QByteArray(QTest::currentDataTag()) != "missing") user["display_name"] = name;
    AccountRig a(user);
    QCOMPARE(a.view()->userCard()->avatarLetter(), letter);
    // This rig has no publications, so the empty-list notice is checked here as well.
    QVERIFY(a.view()->publications()->emptyState()->isVisible());
    QCOMPARE(a.view()->publications()->emptyState()->title(), QStringLiteral("Публикаций пока нет"));
}

void AccountViewTest::checkVerification_data() {
    QTest::addColumn<Json>("verified");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("error");
    QTest::newRow("confirmed") << Json(true) << "Email подтверждён." << false;
    QTest::newRow("not yet") << Json(false) << "Подтверждение пока не найдено." << true;
}

void AccountViewTest::checkVerification() {
    QFETCH(Json, verified);
    QFETCH(QString, message);
    QFETCH(bool, error);
    Json user = fullUser();
    // Signs in unconfirmed so that the banner and its buttons are on screen to click; the row's
    // value arrives only with the answer to the check.
    user["email_verified"] = false;
    AccountRig a(user);
    user["email_verified"] = verified;
    a.rig.script.answer("GET", "/api/auth/me", jsonAnswer(Json{{"user", user}}, 200, 200));
    clickNamed(a.screen.get(), QStringLiteral("check-verification"));
    // Read straight after the click, while the answer is still due. Both buttons are blocked, so a
    // resend cannot start during a check.
    QVERIFY(a.view()->verifying());
    QVERIFY(!a.view()->banner()->checkButton()->isEnabled());
    QVERIFY(!a.view()->banner()->resendButton()->isEnabled());
    QTRY_COMPARE(shownMessage(a.screen.get()), message);
    QCOMPARE(shownMessageIsError(a.screen.get()), error);
    QVERIFY(!a.view()->verifying());
    a.rig.controller->flushNotifications();
    // The error flag doubles as the expected visibility: in both rows the message is an error
    // exactly when the address is still unconfirmed. The flush comes first because the banner
    // follows the updated record.
    QCOMPARE(a.view()->banner()->isVisible(), error);
}

// The service's message is shown when there is one, for success and refusal alike. An empty object
// falls back to the view's own text, and the 429 status is what turns the message into an error.
void AccountViewTest::resendShowsTheServiceText_data() {
    QTest::addColumn<Json>("answer");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("error");
    QTest::newRow("empty answer") << Json::object() << 200 << "Письмо подтверждения отправлено." << false;
    QTest::newRow("service text") << Json{{"message", "Письмо уже в пути"}} << 200 << "Письмо уже в пути" << false;
    QTest::newRow("refused") << Json{{"message", "Слишком часто"}} << 429 << "Слишком часто" << true;
}

void AccountViewTest::resendShowsTheServiceText() {
    QFETCH(Json, answer);
    QFETCH(int, status);
    QFETCH(QString, message);
    QFETCH(bool, error);
    Json user = fullUser();
    user["email_verified"] = false;
    AccountRig a(user);
    a.rig.script.answer("POST", "/api/auth/resend-verification", jsonAnswer(answer, status, 200));
    clickNamed(a.screen.get(), QStringLiteral("resend-verification"));
    // The busy state has to be seen before the answer arrives; once the message is shown it must
    // be gone and the check button usable again.
    QVERIFY(a.view()->banner()->resendButton()->isBusy());
    QVERIFY(a.view()->banner()->resendButton()->progressRing()->isVisible());
    QTRY_COMPARE(shownMessage(a.screen.get()), message);
    QCOMPARE(shownMessageIsError(a.screen.get()), error);
    QVERIFY(!a.view()->banner()->resendButton()->isBusy());
    QVERIFY(a.view()->banner()->checkButton()->isEnabled());
}

// The user record is requested first and the publications second, and the comparison checks that
// order.
void AccountViewTest::pullToRefreshChecksThenReloads() {
    AccountRig a;
    a.rig.script.answer("GET", "/api/auth/me", jsonAnswer(Json{{"user", fullUser()}}));
    a.rig.script.answer("GET", "/api/me/publications", jsonAnswer(listOf({publication(9, "Новая")})));
    // Drops the requests made while the rig was set up, so the list compared below holds only
    // those of the refresh.
    a.rig.service.clearRequests();
    a.view()->pullToRefresh()->refresh();
    QVERIFY(a.view()->pullToRefresh()->isRefreshing());
    QTRY_VERIFY(!a.view()->pullToRefresh()->isRefreshing());
    QCOMPARE(a.rig.requestTargets(), (QStringList{"/api/auth/me", "/api/me/publications"}));
    QCOMPARE(a.view()->publications()->cards().size(), 1);
}

// A failed user load ends the refresh: the publications are not requested, no message is shown,
// and the account view stays in place despite the 500.
void AccountViewTest::failedRefreshSkipsThePublications() {
    AccountRig a;
    a.rig.script.answer("GET", "/api/auth/me", jsonAnswer(Json{{"message", "Сбой"}}, 500));
    a.rig.service.clearRequests();
    a.view()->pullToRefresh()->refresh();
    QTRY_VERIFY(!a.view()->pullToRefresh()->isRefreshing());
    // Rules out a publications request that is still under way, which would otherwise be missing
    // from the recorded targets merely because it was early to look.
    QCOMPARE(exchangesInFlight(&a.rig.controller->api()), 0);
    QCOMPARE(a.rig.requestTargets(), QStringList{"/api/auth/me"});
    QCOMPARE(shownMessage(a.screen.get()), QString());
    QVERIFY(a.screen->accountView());
}

void AccountViewTest::entriesOpenTheirPages() {
    AccountRig a(fullUser(), {publication(7, "Продам инвертор")});
    using Kind = torvan::nav::Route::Kind;
    // Declared after the rig, so the navigator and the page it holds go away before the controller
    // that page uses.
    torvan::Navigator navigator;
    RecordingRoutes routes(navigator);
    navigator.resize(520, 1100);
    // The rig no longer holds the screen after release(), so its view(), field() and openForm()
    // helpers must not be used from here on. The page is fetched back from the navigator instead.
    navigator.setRoot(a.screen.release());
    navigator.show();
    auto* screen = qobject_cast<ProfileScreen*>(navigator.pageAt(0));
    QSignalSpy passport(screen, &ProfileScreen::passportRequested);
    clickNamed(screen, QStringLiteral("profile-passport"));
    QCOMPARE(passport.size(), 1);
    QCOMPARE(navigator.depth(), 2);
    // Counts the pages opened after the root and does not go down on pop(): it reads 1, 2 and 3
    // through this test, while the depth returns to 1 before each next click.
    QCOMPARE(routes.count(), 1);
    QCOMPARE(routes.routes().last(), torvan::nav::Route::ownPassport());
    QCOMPARE(routes.routes().last().publicId, QString());
    navigator.pop();

    clickNamed(screen, QStringLiteral("my-publication-edit"));
    QCOMPARE(navigator.depth(), 2);
    QCOMPARE(routes.count(), 2);
    QCOMPARE(routes.routes().last().kind, Kind::Compose);
    // Checked before the record is dereferenced on the next line, here and again for the
    // publication route.
    QVERIFY(routes.routes().last().record);
    QCOMPARE(torvan::json::integer(*routes.routes().last().record, "id"), qint64(7));
    // Editing opens as a full page, not as a dialog on top of the profile.
    QVERIFY(!torvan::Navigator::isDialogPage(navigator.currentPage()));
    navigator.pop();

    auto* card = screen->accountView()->publications()->cards().first();
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(navigator.depth(), 2);
    QCOMPARE(routes.count(), 3);
    QCOMPARE(routes.routes().last().kind, Kind::Publication);
    QVERIFY(routes.routes().last().record);
    QCOMPARE(torvan::json::integer(*routes.routes().last().record, "id"), qint64(7));
}

void AccountViewTest::screenshots_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void AccountViewTest::screenshots() {
    QFETCH(bool, dark);
    torvan::theme::apply(*qApp, dark ? torvan::theme::Brightness::Dark : torvan::theme::Brightness::Light);
    const QString suffix = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
    Json user = fullUser();
    user["email_verified"] = false;
    AccountRig a(user, {publication(7, "Продам сварочный инвертор Сварог 200"), publication(8, "Продам горелку")});
    saveScreenshot(a.screen.get(), QStringLiteral("profile_account") + suffix);
    a.openForm();
    // A blank name is refused, so the second picture shows the open form with its name error and
    // no save is sent.
    retype(a.field("profile-name"), QStringLiteral(" "));
    clickNamed(a.screen.get(), QStringLiteral("profile-save"));
    saveScreenshot(a.screen.get(), QStringLiteral("profile_account_form") + suffix);
    // The theme belongs to the whole application, not to this screen, so it would otherwise stay
    // dark after the last row.
    torvan::theme::apply(*qApp, torvan::theme::Brightness::Light);
}

// The test class is defined in a .cpp file, so its moc code has to be included here, after the
// definition.
QTEST_MAIN(AccountViewTest)
#include "account_view_test.moc"
