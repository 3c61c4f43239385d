/*
 * Drives the account panel by clicks and key presses against a scripted service, then checks the
 * field errors, the message bar, the recorded requests and the controller's session. Each test or
 * data row builds its own PanelRig, so no session, script or typed text carries over between
 * cases. A test scripts the service's answer before the press that sends the request, then waits
 * with QTRY macros because replies arrive through the event loop. Cases that must send nothing are
 * checked directly after the press, without waiting. The theme is application-wide state, set once
 * at the start and put back by the screenshot test.
 */
#include "screens/profile/auth_panel.h"

#include "core/external_links.h"
#include "widgets/kit/button.h"
#include "widgets/kit/progress_ring.h"
#include "widgets/kit/segmented_button.h"
#include "widgets/kit/text_field.h"

#include "support/in_flight.h"
#include "profile_test_support.h"

#include <QCheckBox>
#include <QLabel>
#include <QToolButton>

using torvan::profile::AuthPanel;
using torvan::Json;
using torvan::kit::TextField;
using namespace torvan::test;

namespace {

const QString kMfaMessage = QStringLiteral("Введите код из приложения-аутентификатора.");
// Expected when all fields pass but the box is unticked, whether submission came from a click or
// from the Enter key.
const QString kConsentMessage = QStringLiteral("Примите условия и политику конфиденциальности.");

// Parsing first lets tests compare JSON values instead of raw bytes, so whitespace in the body
// does not matter.
Json bodyOf(const RecordedRequest& request) { return Json::parse(request.body.toStdString()); }

// Holds one shown panel with its own controller, store and service, plus shortcuts that reach
// widgets by object name. Going through object names means that renaming a widget in the panel
// breaks these tests.
struct PanelRig {
    PanelRig() {
        // The fixed width matters to the consent test, which checks that the sentence fits inside
        // its parent. The panel has to be shown because isVisible() is false for children of a
        // hidden window, and active because hasFocus() depends on it.
        panel.resize(460, 900);
        showActive(&panel);
    }
    TextField* field(const char* name) { return findNamed<TextField>(&panel, QString::fromLatin1(name)); }
    QString error(const char* name) { return field(name)->errorText(); }
    void fill(const char* name, const QString& text) { retype(field(name), text); }
    // Index 0 is sign-in and 1 is registration. Clicking the segment, instead of setting an index,
    // runs the panel's own reaction to a user's choice; the control is disabled while a request
    // runs, so switch only when the panel is idle.
    void chooseMode(int index) {
        auto* mode = findNamed<torvan::kit::SegmentedButton>(&panel, QStringLiteral("auth-mode"));
        QTest::mouseClick(mode->segment(index), Qt::LeftButton);
    }
    QCheckBox* consent() { return findNamed<QCheckBox>(&panel, QStringLiteral("auth-consent")); }
    torvan::kit::Button* submitButton() {
        return findNamed<torvan::kit::Button>(&panel, QStringLiteral("auth-submit"));
    }
    QString heading() { return findNamed<QLabel>(&panel, QStringLiteral("auth-heading"))->text(); }
    // Signs in up to the second factor: the service asks for a code.
    void enterChallenge() {
        // The answer must be in place before the press below, which sends the login request. It
        // carries a challenge token and no access token, so the panel moves on to the code step
        // without a session.
        rig.script.answer("POST", "/api/auth/login",
                          jsonAnswer(Json{{"mfa_required", true}, {"challenge_token", "ch-1"}}));
        fill("auth-email", QStringLiteral("a@b.ru"));
        // Eleven characters, which clears the ten-character minimum, so the press really sends a
        // request.
        fill("auth-password", QStringLiteral("пароль-1234"));
        clickNamed(&panel, QStringLiteral("auth-submit"));
        // The reply comes in later through the event loop; the token's presence marks the point
        // from which the code field can be used.
        QTRY_VERIFY(panel.challengeToken().has_value());
    }

    // Must stay declared before the panel: members are built in order and destroyed in reverse, so
    // the controller exists before the panel takes a reference to it and outlives the panel.
    ControllerRig rig;
    AuthPanel panel{*rig.controller};
};

}  // namespace

class AuthPanelTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first test, so every panel starts in the light theme.
    void initTestCase() { torvan::theme::apply(*qApp, torvan::theme::Brightness::Light); }
    void fieldChecks_data();
    void fieldChecks();
    void consentIsAskedOnlyAfterValidFields();
    void switchingModesEmptiesOnlyTheRepeatField();
    void secondFactorStoresNothingUntilTheCode();
    void codeCheck_data();
    void codeCheck();
    void backButtonReturnsToSignIn();
    void busyShowsProgressAndIgnoresASecondPress();
    void wrongCodeKeepsTheSecondFactor();
    void registrationReportsTheConfirmationLetter_data();
    void registrationReportsTheConfirmationLetter();
    void consentDocumentsOpenTheSitePage();
    void eyeButtons();
    void enterMovesOnAndSubmits();
    void enterSubmitsTheCode();
    void unstoredSignInIsKeptForTheSession();
    void screenshots_data();
    void screenshots();
};

// Each row breaks at most one rule, which lets the test insist that a single field reports an
// error. Sign-in rows leave name, city and repeat empty because those fields are not filled in
// that mode.
void AuthPanelTest::fieldChecks_data() {
    QTest::addColumn<bool>("registering");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("repeat");
    QTest::addColumn<QString>("failingField");  // "" when every check passes
    QTest::addColumn<QString>("message");

    // Exactly ten characters, the shortest password that passes; the nine-character rows below sit
    // one under the limit.
    const QString ok = QStringLiteral("0123456789");
    QTest::newRow("nine characters, sign-in") << false << "" << "" << "a@b.ru" << "012345678" << ""
                                              << "auth-password" << "Минимум 10 символов";
    // Blanks count towards the length, so a password is not trimmed before it is measured.
    QTest::newRow("ten blanks pass") << false << "" << "" << "a@b.ru" << "          " << "" << "" << "";
    QTest::newRow("e-mail without @") << false << "" << "" << "ab.ru" << ok << "" << "auth-email"
                                      << "Проверьте email";
    // Nothing is required after the @, so "x@" passes while "ab.ru" fails.
    QTest::newRow("any text with @") << false << "" << "" << "x@" << ok << "" << "" << "";
    QTest::newRow("one-character name") << true << "Я" << "Томск" << "a@b.ru" << ok << ok << "auth-name"
                                        << "Укажите имя";
    // Three blanks are not an empty string, yet the city is still reported as lacking.
    QTest::newRow("city of blanks") << true << "Иван" << "   " << "a@b.ru" << ok << ok << "auth-city"
                                    << "Укажите город";
    // Password and repeat are equal here, so only the length rule can fail.
    QTest::newRow("nine characters, registration") << true << "Иван" << "Томск" << "a@b.ru" << "012345678"
                                                   << "012345678" << "auth-password" << "Минимум 10 символов";
    // Same length as the password but ending in 8 instead of 9, so only the comparison of the two
    // can fail.
    QTest::newRow("repeat differs") << true << "Иван" << "Томск" << "a@b.ru" << ok << "0123456788"
                                    << "auth-repeat" << "Пароли не совпадают";
    QTest::newRow("registration passes") << true << " Иван " << "Томск" << " a@b.ru " << ok << ok << "" << "";
}

void AuthPanelTest::fieldChecks() {
    QFETCH(bool, registering);
    QFETCH(QString, name);
    QFETCH(QString, city);
    QFETCH(QString, email);
    QFETCH(QString, password);
    QFETCH(QString, repeat);
    QFETCH(QString, failingField);
    QFETCH(QString, message);

    PanelRig p;
    // Both answers are refusals, so a row that passes the checks reaches the service and ends
    // without a session, and no user data has to be scripted.
    p.rig.script.answer("POST", "/api/auth/login", jsonAnswer(Json{{"message", "Неверный пароль"}}, 401));
    p.rig.script.answer("POST", "/api/auth/register", jsonAnswer(Json{{"message", "Занято"}}, 422));
    if (registering) {
        // The mode comes first: name and repeat are hidden during sign-in, and switching modes
        // empties the repeat field.
        p.chooseMode(1);
        p.fill("auth-name", name);
        p.fill("auth-city", city);
        p.fill("auth-repeat", repeat);
        // Ticked in advance so that only the text fields decide the outcome of a row.
        p.consent()->setChecked(true);
    }
    p.fill("auth-email", email);
    p.fill("auth-password", password);
    clickNamed(&p.panel, QStringLiteral("auth-submit"));

    const QString target = registering ? QStringLiteral("/api/auth/register") : QStringLiteral("/api/auth/login");
    if (!failingField.isEmpty()) {
        QCOMPARE(p.field(qPrintable(failingField))->errorText(), message);
        // Includes the fields hidden in the current mode: an error set on one of them would
        // otherwise go unseen.
        for (const char* other : {"auth-name", "auth-city", "auth-email", "auth-password", "auth-repeat"}) {
            if (QString::fromLatin1(other) != failingField) QVERIFY2(p.error(other).isEmpty(), other);
        }
        // A recorded count of zero alone could mean that a request is still on its way, so the
        // absence of a running exchange is checked first.
        QCOMPARE(exchangesInFlight(&p.rig.controller->api()), 0);
        QVERIFY(!p.panel.busy());
        QCOMPARE(p.rig.service.requestsTo(target).size(), 0);
        return;
    }
    // Every check passed: the request goes out with the password as typed.
    QTRY_COMPARE(p.rig.service.requestsTo(target).size(), 1);
    const Json body = bodyOf(p.rig.service.requestsTo(target).first());
    // For the row of ten blanks, the same ten blanks must arrive; the e-mail is the one that gets
    // trimmed.
    QCOMPARE(QString::fromStdString(body["password"].get<std::string>()), password);
    QCOMPARE(QString::fromStdString(body["email"].get<std::string>()), email.trimmed());
    // Waits for the refusal to be handled, which shows that a failed request also ends the busy
    // state.
    QTRY_VERIFY(!p.panel.busy());
}

// Presses submit twice with the box unticked: first with a bad e-mail, then with it corrected. The
// city is left alone because registration starts with one filled in.
void AuthPanelTest::consentIsAskedOnlyAfterValidFields() {
    PanelRig p;
    p.chooseMode(1);
    p.fill("auth-name", QStringLiteral("Иван"));
    p.fill("auth-email", QStringLiteral("нет-собаки"));
    p.fill("auth-password", QStringLiteral("0123456789"));
    p.fill("auth-repeat", QStringLiteral("0123456789"));
    clickNamed(&p.panel, QStringLiteral("auth-submit"));
    QCOMPARE(p.error("auth-email"), QStringLiteral("Проверьте email"));
    // While a field is wrong the message bar stays empty, so the user is not told about consent
    // yet.
    QCOMPARE(shownMessage(&p.panel), QString());

    p.fill("auth-email", QStringLiteral("a@b.ru"));
    clickNamed(&p.panel, QStringLiteral("auth-submit"));
    QCOMPARE(p.error("auth-email"), QString());
    QCOMPARE(shownMessage(&p.panel), kConsentMessage);
    QVERIFY(shownMessageIsError(&p.panel));
    QCOMPARE(exchangesInFlight(&p.rig.controller->api()), 0);
    QVERIFY(!p.panel.busy());
    // Counts requests to every address, not just the registration one.
    QCOMPARE(p.rig.service.requests().size(), 0);

    // The consent sentence wraps inside the panel and a click on it ticks the box.
    auto* sentence = findNamed<QLabel>(&p.panel, QStringLiteral("auth-consent-text"));
    QVERIFY(sentence->wordWrap());
    // QRect::right() is the last column inside the rectangle, so being less than the parent's
    // width means the label ends within the parent.
    QVERIFY(sentence->geometry().right() < sentence->parentWidget()->width());
    QTest::mouseClick(sentence, Qt::LeftButton);
    QVERIFY(p.consent()->isChecked());
}

// Goes from registration to sign-in and back, and checks what survives the round trip.
void AuthPanelTest::switchingModesEmptiesOnlyTheRepeatField() {
    PanelRig p;
    p.chooseMode(1);
    QCOMPARE(p.heading(), QStringLiteral("Создать аккаунт"));
    QCOMPARE(p.submitButton()->text(), QStringLiteral("Создать аккаунт"));
    QCOMPARE(fieldText(&p.panel, QStringLiteral("auth-city")), QStringLiteral("Томск"));
    p.fill("auth-name", QStringLiteral("Сварщик Иван"));
    // Differs from the prefilled city, so a reset to the default would show up as a failure after
    // the switch back.
    p.fill("auth-city", QStringLiteral("Омск"));
    p.fill("auth-email", QStringLiteral("ivan@mail.ru"));
    p.fill("auth-password", QStringLiteral("секрет-секрет"));
    p.fill("auth-repeat", QStringLiteral("секрет-секрет"));
    p.consent()->setChecked(true);

    p.chooseMode(0);
    QVERIFY(!p.panel.registering());
    QCOMPARE(p.heading(), QStringLiteral("Войти в Torvan"));
    QCOMPARE(p.submitButton()->text(), QStringLiteral("Войти"));
    QVERIFY(!p.field("auth-name")->isVisible());
    QVERIFY(!p.field("auth-repeat")->isVisible());
    p.chooseMode(1);

    // Only the repeated password is lost; the password itself, the other fields and the tick stay,
    // so the user has just one field to retype.
    QCOMPARE(fieldText(&p.panel, QStringLiteral("auth-repeat")), QString());
    QCOMPARE(fieldText(&p.panel, QStringLiteral("auth-name")), QStringLiteral("Сварщик Иван"));
    QCOMPARE(fieldText(&p.panel, QStringLiteral("auth-city")), QStringLiteral("Омск"));
    QCOMPARE(fieldText(&p.panel, QStringLiteral("auth-email")), QStringLiteral("ivan@mail.ru"));
    QCOMPARE(fieldText(&p.panel, QStringLiteral("auth-password")), QStringLiteral("секрет-секрет"));
    QVERIFY(p.consent()->isChecked());
}

// Stops at the code step and checks three places that could hold a session: the controller, the
// API client's token and the credential store.
void AuthPanelTest::secondFactorStoresNothingUntilTheCode() {
    PanelRig p;
    p.enterChallenge();
    QCOMPARE(*p.panel.challengeToken(), QStringLiteral("ch-1"));
    QCOMPARE(p.heading(), QStringLiteral("Подтверждение входа"));
    QCOMPARE(p.submitButton()->text(), QStringLiteral("Подтвердить вход"));
    QVERIFY(!findNamed<QWidget>(&p.panel, QStringLiteral("auth-mode"))->isVisible());
    QVERIFY(p.field("auth-code")->isVisible());
    QCOMPARE(p.field("auth-code")->helperText(), QStringLiteral("6 цифр или резервный код"));
    // Asks the panel for its focus child instead of using hasFocus(), so the check does not depend
    // on which window is active.
    QCOMPARE(p.panel.focusWidget(), p.field("auth-code")->editor());
    QCOMPARE(shownMessage(&p.panel), kMfaMessage);
    QVERIFY(!shownMessageIsError(&p.panel));
    QVERIFY(!p.rig.controller->isSignedIn());
    QVERIFY(!p.rig.controller->api().accessToken());
    // Reads the store directly, since a token written too early would not show in the controller's
    // state.
    QVERIFY(!runTask(p.rig.store.read(torvan::ApiClient::kTokenKey)));
    QVERIFY(!p.panel.busy());
}

void AuthPanelTest::codeCheck_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("five digits") << "12345" << false;
    // Nine characters as typed but five after trimming, so the length is measured on the trimmed
    // text.
    QTest::newRow("six digits in blanks") << "  12345  " << false;
    QTest::newRow("six digits") << "123456" << true;
    // Letters and dashes pass, so the local check looks at length and does not demand digits.
    QTest::newRow("reserve code with letters") << "ab-cd-ef" << true;
}

void AuthPanelTest::codeCheck() {
    QFETCH(QString, code);
    QFETCH(bool, accepted);
    PanelRig p;
    p.enterChallenge();
    // Accepted rows get a refusal, which is enough to see the request without scripting a full
    // sign-in.
    p.rig.script.answer("POST", "/api/auth/mfa/verify-login",
                        jsonAnswer(Json{{"message", "Неверный код"}}, 422));
    p.fill("auth-code", code);
    clickNamed(&p.panel, QStringLiteral("auth-submit"));
    if (!accepted) {
        QCOMPARE(p.error("auth-code"), QStringLiteral("Введите код подтверждения"));
        QCOMPARE(exchangesInFlight(&p.rig.controller->api()), 0);
        QVERIFY(!p.panel.busy());
        QCOMPARE(p.rig.service.requestsTo(QStringLiteral("/api/auth/mfa/verify-login")).size(), 0);
        return;
    }
    QCOMPARE(p.error("auth-code"), QString());
    QTRY_COMPARE(p.rig.service.requestsTo(QStringLiteral("/api/auth/mfa/verify-login")).size(), 1);
    const Json body = bodyOf(p.rig.service.requestsTo(QStringLiteral("/api/auth/mfa/verify-login")).first());
    // Compares the whole object, so an extra or missing member fails too. The token must be the
    // one received in the login reply.
    QVERIFY(body == (Json{{"challenge_token", "ch-1"}, {"code", code.trimmed().toStdString()}}));
    QTRY_VERIFY(!p.panel.busy());
}

// Leaving the code step drops the challenge and the typed code but keeps the e-mail and password,
// so the user can sign in again without retyping them.
void AuthPanelTest::backButtonReturnsToSignIn() {
    PanelRig p;
    p.enterChallenge();
    // Some text is needed here, otherwise the later check for an empty code field would prove
    // nothing.
    p.fill("auth-code", QStringLiteral("999"));
    clickNamed(&p.panel, QStringLiteral("auth-back"));

    QVERIFY(!p.panel.challengeToken());
    auto* mode = findNamed<torvan::kit::SegmentedButton>(&p.panel, QStringLiteral("auth-mode"));
    QVERIFY(mode->isVisible());
    QCOMPARE(mode->selectedIndex(), 0);
    QCOMPARE(p.heading(), QStringLiteral("Войти в Torvan"));
    QCOMPARE(fieldText(&p.panel, QStringLiteral("auth-email")), QStringLiteral("a@b.ru"));
    QCOMPARE(fieldText(&p.panel, QStringLiteral("auth-password")), QStringLiteral("пароль-1234"));
    QCOMPARE(fieldText(&p.panel, QStringLiteral("auth-code")), QString());
    QVERIFY(!p.field("auth-code")->isVisible());
    QVERIFY(!findNamed<QWidget>(&p.panel, QStringLiteral("auth-back"))->isVisible());
}

void AuthPanelTest::busyShowsProgressAndIgnoresASecondPress() {
    PanelRig p;
    p.rig.script.answer("POST", "/api/auth/login",
                        jsonAnswer(Json{{"message", "Неверный email или пароль"}}, 401, 400));
    p.fill("auth-email", QStringLiteral("a@b.ru"));
    p.fill("auth-password", QStringLiteral("0123456789"));
    clickNamed(&p.panel, QStringLiteral("auth-submit"));

    // Checked with no wait: the press itself must set the busy state, before the event loop
    // delivers the reply.
    QVERIFY(p.panel.busy());
    QVERIFY(p.submitButton()->isBusy());
    QVERIFY(!p.submitButton()->isEnabled());
    QVERIFY(p.submitButton()->progressRing()->isVisible());
    QVERIFY(!findNamed<QWidget>(&p.panel, QStringLiteral("auth-mode"))->isEnabled());
    // Only the mode switch and the button are locked; the text fields stay usable during the
    // request.
    QVERIFY(p.field("auth-email")->isEnabled());
    saveScreenshot(&p.panel, QStringLiteral("profile_auth_busy"));
    // Two more presses while the request is running. The count of one request below proves that
    // neither started another.
    QTest::mouseClick(p.submitButton(), Qt::LeftButton);
    QTest::mouseClick(p.submitButton(), Qt::LeftButton);

    // Waiting for the refusal's text ensures the exchange is over before the requests are counted.
    QTRY_COMPARE(shownMessage(&p.panel), QStringLiteral("Неверный email или пароль"));
    QVERIFY(shownMessageIsError(&p.panel));
    QVERIFY(!p.panel.busy());
    QVERIFY(!p.submitButton()->progressRing()->isVisible());
    QCOMPARE(p.rig.service.requestsTo(QStringLiteral("/api/auth/login")).size(), 1);
    // A refused sign-in keeps the mode and what was typed.
    QVERIFY(!p.panel.registering());
    QCOMPARE(fieldText(&p.panel, QStringLiteral("auth-email")), QStringLiteral("a@b.ru"));
    QCOMPARE(fieldText(&p.panel, QStringLiteral("auth-password")), QStringLiteral("0123456789"));
}

// A refused code must not throw the user back to the password step, so the challenge stays valid
// for another try.
void AuthPanelTest::wrongCodeKeepsTheSecondFactor() {
    PanelRig p;
    p.enterChallenge();
    p.rig.script.answer("POST", "/api/auth/mfa/verify-login",
                        jsonAnswer(Json{{"message", "Неверный код"}}, 422));
    p.fill("auth-code", QStringLiteral("000000"));
    clickNamed(&p.panel, QStringLiteral("auth-submit"));
    QTRY_COMPARE(shownMessage(&p.panel), QStringLiteral("Неверный код"));
    QVERIFY(shownMessageIsError(&p.panel));
    // Comparing whole optionals makes a lost token a failed check instead of a dereference of an
    // empty value.
    QVERIFY(p.panel.challengeToken() == std::optional<QString>(QStringLiteral("ch-1")));
    QCOMPARE(fieldText(&p.panel, QStringLiteral("auth-code")), QStringLiteral("000000"));
    QVERIFY(!p.panel.busy());
    QVERIFY(!p.rig.controller->isSignedIn());
}

// The JSON null in the second row means that the member is left out of the reply altogether.
void AuthPanelTest::registrationReportsTheConfirmationLetter_data() {
    QTest::addColumn<Json>("sent");
    QTest::addColumn<QString>("message");
    QTest::newRow("letter sent") << Json(true) << "Аккаунт создан. Подтвердите email по ссылке из письма.";
    QTest::newRow("flag missing") << Json() << "Аккаунт создан. Отправьте письмо повторно из профиля.";
}

void AuthPanelTest::registrationReportsTheConfirmationLetter() {
    QFETCH(Json, sent);
    QFETCH(QString, message);
    PanelRig p;
    // A successful registration signs the user in, and the loads that follow need answers of their
    // own.
    scriptUserLoads(p.rig.script);
    Json answer{{"access_token", "t-9"}, {"user", userRecord(9)}};
    // Adds the member only when the row has a value, so the missing-flag case sends no key instead
    // of a null one.
    if (!sent.is_null()) answer["verification_sent"] = sent;
    p.rig.script.answer("POST", "/api/auth/register", jsonAnswer(answer));
    p.chooseMode(1);
    p.fill("auth-name", QStringLiteral("Иван"));
    p.fill("auth-email", QStringLiteral("ivan@mail.ru"));
    p.fill("auth-password", QStringLiteral("0123456789"));
    p.fill("auth-repeat", QStringLiteral("0123456789"));
    p.consent()->setChecked(true);
    clickNamed(&p.panel, QStringLiteral("auth-submit"));
    QTRY_COMPARE(shownMessage(&p.panel), message);
    QVERIFY(!shownMessageIsError(&p.panel));
    const Json body = bodyOf(p.rig.service.requestsTo(QStringLiteral("/api/auth/register")).first());
    // The city was never typed, so this value is the prefilled one. The repeated password must not
    // be sent: the exact comparison would fail on the extra member.
    QVERIFY(body == (Json{{"display_name", "Иван"}, {"city", "Томск"}, {"email", "ivan@mail.ru"},
                         {"password", "0123456789"}, {"consent", true}}));
    QVERIFY(p.rig.controller->isSignedIn());
}

// Swaps in an opener that records addresses, so no browser starts, and checks that opening the
// documents does not count as giving consent.
void AuthPanelTest::consentDocumentsOpenTheSitePage() {
    QList<QUrl> opened;
    const auto previous = torvan::setExternalUrlOpener([&opened](const QUrl& url) {
        opened << url;
        return true;
    });
    PanelRig p;
    p.chooseMode(1);
    clickNamed(&p.panel, QStringLiteral("auth-consent-documents"));
    // Put back before the checks, because a failing QCOMPARE returns at once and would leave an
    // opener holding a reference to the destroyed list.
    torvan::setExternalUrlOpener(previous);
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.first(), *torvan::common::siteLink(QStringLiteral("/legal/consent.html")));
    // Checks the path on its own, since the comparison above would also follow any change made by
    // siteLink.
    QVERIFY(opened.first().toString().endsWith(QStringLiteral("/legal/consent.html")));
    QVERIFY(!p.consent()->isChecked());
}

// Each eye button reveals only its own field. The repeat button's tooltip follows its state, while
// the password button has none in either state.
void AuthPanelTest::eyeButtons() {
    PanelRig p;
    p.chooseMode(1);
    auto* passwordEye = findNamed<QToolButton>(&p.panel, QStringLiteral("auth-password-visibility"));
    auto* repeatEye = findNamed<QToolButton>(&p.panel, QStringLiteral("auth-repeat-visibility"));
    QVERIFY(passwordEye && repeatEye);
    QVERIFY(!p.field("auth-password")->isTextVisible());
    QCOMPARE(passwordEye->toolTip(), QString());
    QCOMPARE(repeatEye->toolTip(), QStringLiteral("Показать пароль"));

    QTest::mouseClick(passwordEye, Qt::LeftButton);
    QVERIFY(p.field("auth-password")->isTextVisible());
    QVERIFY(!p.field("auth-repeat")->isTextVisible());
    QCOMPARE(passwordEye->toolTip(), QString());
    QTest::mouseClick(repeatEye, Qt::LeftButton);
    QVERIFY(p.field("auth-repeat")->isTextVisible());
    QCOMPARE(repeatEye->toolTip(), QStringLiteral("Скрыть пароль"));
}

// Each row renders the same panel states, and the theme suffix in the name keeps one row from
// overwriting the other's pictures.
void AuthPanelTest::screenshots_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void AuthPanelTest::screenshots() {
    QFETCH(bool, dark);
    torvan::theme::apply(*qApp, dark ? torvan::theme::Brightness::Dark : torvan::theme::Brightness::Light);
    const QString suffix = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
    {
        PanelRig p;
        // Chosen to fail: the address has no @, and the password has eight characters where ten
        // are needed.
        p.fill("auth-email", QStringLiteral("ivan.mail.ru"));
        p.fill("auth-password", QStringLiteral("короткий"));
        clickNamed(&p.panel, QStringLiteral("auth-submit"));
        saveScreenshot(&p.panel, QStringLiteral("profile_auth_signin") + suffix);

        // The e-mail and password survive the switch, so both invalid values are submitted again
        // together with the one-letter name and a repeat that differs from the password.
        p.chooseMode(1);
        p.fill("auth-name", QStringLiteral("И"));
        p.fill("auth-repeat", QStringLiteral("другой"));
        clickNamed(&p.panel, QStringLiteral("auth-submit"));
        saveScreenshot(&p.panel, QStringLiteral("profile_auth_register") + suffix);
    }
    {
        PanelRig p;
        p.enterChallenge();
        // Three characters are under the six-character minimum, so the picture shows the code
        // field's error and no request is sent.
        p.fill("auth-code", QStringLiteral("123"));
        clickNamed(&p.panel, QStringLiteral("auth-submit"));
        saveScreenshot(&p.panel, QStringLiteral("profile_auth_code") + suffix);
    }
    // The theme belongs to the application, not to the panel, so it has to be put back for
    // whatever runs next.
    torvan::theme::apply(*qApp, torvan::theme::Brightness::Light);
}

// Enter moves to the next field and submits from the last one of the current mode. Both Key_Return
// and Key_Enter, the keypad key, are used because Qt reports them as different keys.
void AuthPanelTest::enterMovesOnAndSubmits() {
    PanelRig p;
    p.rig.script.answer("POST", "/api/auth/login",
                        jsonAnswer(Json{{"message", "Неверный email или пароль"}}, 401));
    p.fill("auth-email", QStringLiteral("a@b.ru"));
    QTest::keyClick(p.field("auth-email")->lineEdit(), Qt::Key_Return);
    QVERIFY(p.field("auth-password")->lineEdit()->hasFocus());
    // Moving on from the e-mail must not submit the half-filled form.
    QCOMPARE(p.rig.controller->api().requestsInFlight(), 0);

    // Goes straight into the editor that Enter has just focused.
    typeText(p.field("auth-password")->lineEdit(), QStringLiteral("0123456789"));
    QTest::keyClick(p.field("auth-password")->lineEdit(), Qt::Key_Enter);
    QVERIFY(p.panel.busy());
    QTRY_COMPARE(shownMessage(&p.panel), QStringLiteral("Неверный email или пароль"));
    QCOMPARE(p.rig.service.requestsTo(QStringLiteral("/api/auth/login")).size(), 1);

    // Registration: the hidden fields of sign-in join the chain.
    p.chooseMode(1);
    p.fill("auth-name", QStringLiteral("Иван"));
    QTest::keyClick(p.field("auth-name")->lineEdit(), Qt::Key_Return);
    // The message bar may hold the activation: ask the window for its focus.
    QCOMPARE(p.panel.window()->focusWidget(), p.field("auth-city")->lineEdit());
    // Equals the password typed during sign-in, which the mode switch kept. With the e-mail kept
    // as well and the city prefilled, only consent is left to stop the submission.
    p.fill("auth-repeat", QStringLiteral("0123456789"));
    QTest::keyClick(p.field("auth-repeat")->lineEdit(), Qt::Key_Return);
    // Submitted: the unticked consent is reported, nothing is sent.
    QTRY_COMPARE(shownMessage(&p.panel), kConsentMessage);
    QCOMPARE(p.rig.controller->api().requestsInFlight(), 0);
    QVERIFY(p.rig.service.requestsTo(QStringLiteral("/api/auth/register")).isEmpty());
}

void AuthPanelTest::enterSubmitsTheCode() {
    PanelRig p;
    p.enterChallenge();
    // Unlike the refusals in the other code tests, this answer completes the sign-in, so the
    // user's data must be scripted too.
    scriptUserLoads(p.rig.script);
    p.rig.script.answer("POST", "/api/auth/mfa/verify-login",
                        jsonAnswer(Json{{"access_token", "t-2"}, {"user", userRecord(2)}}));
    p.fill("auth-code", QStringLiteral("123456"));
    QTest::keyClick(p.field("auth-code")->lineEdit(), Qt::Key_Return);
    QTRY_VERIFY(p.rig.controller->isSignedIn());
    QCOMPARE(p.rig.service.requestsTo(QStringLiteral("/api/auth/mfa/verify-login")).size(), 1);
}

// A credential store that fails must not block signing in: the session lives in memory, and the
// user is told that it will not be remembered.
void AuthPanelTest::unstoredSignInIsKeptForTheSession() {
    PanelRig p;
    scriptUserLoads(p.rig.script);
    // Set before the press, because the store is needed as soon as the sign-in succeeds.
    p.rig.store.setFailing(true);
    p.rig.script.answer("POST", "/api/auth/login",
                        jsonAnswer(Json{{"access_token", "t-3"}, {"user", userRecord(3)}}));
    const QString notice =
        QStringLiteral("Вход не будет запомнен на этом компьютере: системное хранилище паролей недоступно.");

    p.fill("auth-email", QStringLiteral("a@b.ru"));
    p.fill("auth-password", QStringLiteral("0123456789"));
    clickNamed(&p.panel, QStringLiteral("auth-submit"));
    QTRY_COMPARE(shownMessage(&p.panel), QStringLiteral("Вы вошли. ") + notice);
    QVERIFY(!shownMessageIsError(&p.panel));
    QVERIFY(p.rig.controller->isSignedIn());
    QVERIFY(!p.rig.controller->sessionRemembered());
    QVERIFY(p.rig.store.entries().isEmpty());
    // The session's requests carry the token kept in memory.
    const auto lists = p.rig.service.requestsTo(QStringLiteral("/api/me/publications"));
    QVERIFY(!lists.isEmpty());
    QCOMPARE(lists.last().header("Authorization"), QByteArray("Bearer t-3"));

    // Signing out needs no store; the notice is given once per run.
    runTask(p.rig.controller->logout());
    p.rig.controller->flushNotifications();
    QVERIFY(!p.rig.controller->isSignedIn());
    QVERIFY(!p.rig.controller->api().accessToken());
    // Nothing is filled in again, so the press works with the e-mail and password the panel still
    // holds. The store is still failing, yet this time the message comes without the notice.
    clickNamed(&p.panel, QStringLiteral("auth-submit"));
    QTRY_VERIFY(p.rig.controller->isSignedIn());
    QTRY_COMPARE(shownMessage(&p.panel), QStringLiteral("Вы вошли"));
}

// The widgets need the QApplication that this macro creates. The moc include below is required
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(AuthPanelTest)
#include "auth_panel_test.moc"
