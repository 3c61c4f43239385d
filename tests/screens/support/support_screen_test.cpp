/*
 * Drives the support form with simulated typing and clicks against a scripted service, then checks
 * what goes out and what the user sees. A test scripts an answer or signs in first, then calls
 * open(), fills the fields and presses send; SupportRig holds the controller rig, the navigator
 * and the screen for this. Accepted forms are judged by the recorded request and the message bar,
 * refused ones by the field errors and by no request having left. Requests and answers pass
 * through the event loop, so their effects are awaited with the QTRY macros, while field errors
 * are read straight after the click.
 */
#include "screens/support/support_screen.h"

#include "core/app_controller_fixture.h"
#include "support/widget_helpers.h"
#include "widgets/kit/button.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/message_bar.h"
#include "widgets/kit/text_field.h"
#include "widgets/nav/navigator.h"
#include "widgets/theme_widgets.h"

#include <QApplication>
#include <QLineEdit>
#include <QTextEdit>

using namespace torvan;
using namespace torvan::test;
using torvan::support::SupportScreen;

namespace {

const QString kTickets = QStringLiteral("/api/support/tickets");
// The subject has 15 characters and the message below 43, above the minimums of 5 and 20 tested
// further down, so a test that varies the e-mail cannot be refused because of these two.
const QString kSubject = QStringLiteral("Не приходит код");
const QString kMessage = QStringLiteral("Второй день не приходит код входа на почту.");

struct SupportRig {
    SupportRig() {
        // The answer for tests that script nothing themselves. Scripting the same method and path
        // again replaces it, provided that happens before the form is sent.
        rig.script.answer("POST", kTickets, jsonAnswer(Json{{"message", "Обращение №12 принято, ответим в течение дня"}}));
        navigator.resize(560, 900);
    }
    SupportScreen* open() {
        screen = new SupportScreen(*rig.controller);
        navigator.setRoot(screen);
        navigator.show();
        // Lets the posted show and layout events run, so that typing and clicks reach a screen
        // that is already laid out.
        QApplication::processEvents();
        return screen;
    }
    void type(kit::TextField* field, const QString& text) {
        // The cast gives both branches of the conditional one common type: QTextEdit and QLineEdit
        // are unrelated pointers, and the second converts to QWidget* once the first is one.
        typeText(field->isMultiLine() ? static_cast<QWidget*>(field->textEdit()) : field->lineEdit(), text);
    }
    // Fills the three fields, then presses the button.
    void fillAndSend(const QString& email, const QString& subject, const QString& message) {
        // Needs open() first, because screen is null until then. Not for a signed-in user with an
        // address: the e-mail field is read-only there, and such tests fill the other two fields
        // themselves.
        type(screen->emailField(), email);
        type(screen->subjectField(), subject);
        type(screen->messageField(), message);
        QTest::mouseClick(screen->sendButton(), Qt::LeftButton);
    }
    qsizetype sent() const { return rig.service.requestsTo(kTickets).size(); }

    // Members are destroyed in reverse order, so the navigator goes before the rig whose
    // controller the screen was built on. Keep the rig first.
    ControllerRig rig;
    Navigator navigator;
    SupportScreen* screen = nullptr;
};

// Gives an empty string when there is no host or no bar. It can therefore be polled before a
// message exists, and comparing with QString() checks that nothing is shown.
QString shownMessage(QWidget* widget) {
    auto* host = kit::MessageBarHost::of(widget);
    return host && host->currentBar() ? host->currentBar()->text() : QString();
}

bool shownMessageIsError(QWidget* widget) {
    auto* host = kit::MessageBarHost::of(widget);
    // rgb() leaves the alpha out, so a translucent bar still matches. The result is also false
    // when no bar is shown, which is why the tests check the text of the message before they ask
    // for its colour.
    return host && host->currentBar() && host->currentBar()->background().rgb() == kit::colors(widget).error.rgb();
}

}  // namespace

class SupportScreenTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the test functions. The screenshot test changes this application-wide theme
    // and has to put Light back.
    void initTestCase() { theme::apply(*qApp, theme::Brightness::Light); }
    void emailPattern_data();
    void emailPattern();
    void subjectAndMessageLengths_data();
    void subjectAndMessageLengths();
    void limitsStopTheInput();
    void signedInAddressIsFixed();
    void signedInFormSendsTheFixedAddress();
    void sentBodyAndTheServiceAnswer();
    void answerWithoutMessage();
    void failureKeepsEverything();
    void busyWhileSending();
    void screenshots_data();
    void screenshots();
};

void SupportScreenTest::emailPattern_data() {
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("valid");
    QTest::newRow("one character each") << "a@b.c" << true;
    QTest::newRow("blanks around") << "  ivan@weld.ru \t" << true;
    QTest::newRow("point in the name, two points after") << "i.p@mail.co.uk" << true;
    QTest::newRow("no point after @") << "ivan@weldru" << false;
    // A point counts when it follows the @. The one in "iv.an" does not make up for a host without
    // one.
    QTest::newRow("point before @ only") << "iv.an@weldru" << false;
    QTest::newRow("nothing before @") << "@weld.ru" << false;
    QTest::newRow("nothing between @ and point") << "ivan@.ru" << false;
    QTest::newRow("nothing after the point") << "ivan@weld." << false;
    QTest::newRow("blank inside") << "iv an@weld.ru" << false;
    QTest::newRow("second @") << "ivan@weld@mail.ru" << false;
    // Unicode blanks inside the address must be refused like an ordinary space; a check for ASCII
    // blanks alone would let this row and the three after it through.
    QTest::newRow("no-break space inside") << QStringLiteral("a\u00A0b@c.d") << false;
    QTest::newRow("narrow no-break space in the host") << QStringLiteral("ivan@weld\u202F.ru") << false;
    QTest::newRow("ideographic space before @") << QStringLiteral("ivan\u3000@weld.ru") << false;
    QTest::newRow("line separator after the point") << QStringLiteral("ivan@weld.\u2028ru") << false;
    // The same no-break space is fine at the ends, since QString::trimmed() removes it along with
    // the other Unicode white space.
    QTest::newRow("no-break spaces around") << QStringLiteral("\u00A0ivan@weld.ru\u00A0") << true;
    QTest::newRow("empty") << "" << false;
}

void SupportScreenTest::emailPattern() {
    QFETCH(QString, email);
    QFETCH(bool, valid);
    SupportRig s;
    s.open();
    s.fillAndSend(email, kSubject, kMessage);
    if (valid) {
        // Waits for the request to arrive before lastRequest() is read; right after the click
        // nothing has been recorded yet.
        QTRY_COMPARE(s.sent(), 1);
        QCOMPARE(bodyText(s.rig.service.lastRequest()),
                 dump(Json{{"email", email.trimmed().toStdString()}, {"subject", kSubject.toStdString()},
                           {"body", kMessage.toStdString()}}));
        QVERIFY(!s.screen->emailField()->hasError());
    } else {
        QCOMPARE(s.screen->emailField()->errorText(), QStringLiteral("Укажите корректный email"));
        // The service records a request some time after the click, so an empty record proves
        // little at this moment. Asking first whether one is on its way closes that gap.
        QVERIFY2(s.rig.onTheWire() == 0, "a form with a wrong e-mail was sent");
        QCOMPARE(sentRequests(s.rig), QStringList());
        QCOMPARE(s.sent(), 0);
    }
}

void SupportScreenTest::subjectAndMessageLengths_data() {
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("subjectError");
    QTest::addColumn<QString>("messageError");
    const QString nineteen = QStringLiteral("Код входа не пришёл");  // 19 characters
    const QString twenty = QStringLiteral("Код входа не пришёл!");
    // Guards the boundary rows: an edit to the text that changed its length would leave "message
    // 19" testing something else. A failed QCOMPARE returns here, before a row is added.
    QCOMPARE(nineteen.size(), 19);
    QTest::newRow("subject 4") << "Вход" << twenty << "Опишите тему подробнее" << "";
    // Length is measured after trimming: 3 + 4 + 3 = 10 characters typed, 4 counted, which is one
    // below the minimum of 5.
    QTest::newRow("subject 4 in blanks") << "   Вход   " << twenty << "Опишите тему подробнее" << "";
    QTest::newRow("subject 5") << "Входа" << twenty << "" << "";
    // 25 characters are typed and 19 counted, so the surrounding blanks must not lift the message
    // to 20.
    QTest::newRow("message 19 in blanks") << "Входа" << "   " + nineteen + "   " << "" << "Добавьте подробности";
    QTest::newRow("message 20") << "Входа" << twenty << "" << "";
    QTest::newRow("both short") << "Вход" << nineteen << "Опишите тему подробнее" << "Добавьте подробности";
}

void SupportScreenTest::subjectAndMessageLengths() {
    QFETCH(QString, subject);
    QFETCH(QString, message);
    QFETCH(QString, subjectError);
    QFETCH(QString, messageError);
    SupportRig s;
    s.open();
    s.fillAndSend(QStringLiteral("ivan@weld.ru"), subject, message);
    // Both errors are compared in each row, so a field that passes must show an empty error even
    // when the other one is refused.
    QCOMPARE(s.screen->subjectField()->errorText(), subjectError);
    QCOMPARE(s.screen->messageField()->errorText(), messageError);
    const bool passes = subjectError.isEmpty() && messageError.isEmpty();
    if (passes) {
        QTRY_COMPARE(s.sent(), 1);
        const Json body = Json::parse(s.rig.service.lastRequest().body.toStdString());
        QCOMPARE(json::text(body, "subject"), subject.trimmed());
        QCOMPARE(json::text(body, "body"), message.trimmed());
    } else {
        QVERIFY2(s.rig.onTheWire() == 0, "a form with a short subject or message was sent");
        QCOMPARE(sentRequests(s.rig), QStringList());
        QCOMPARE(s.sent(), 0);
    }
}

void SupportScreenTest::limitsStopTheInput() {
    SupportRig s;
    s.open();
    // One keystroke more than the limit: the last is dropped, the text stays at 180 and the
    // counter reads full.
    QTest::keyClicks(s.screen->subjectField()->lineEdit(), QString(181, u'a'));
    QCOMPARE(s.screen->subjectField()->text().size(), 180);
    QCOMPARE(s.screen->subjectField()->counterText(), QStringLiteral("180/180"));
    // The message limit is read as a property instead of typing 5001 characters.
    QCOMPARE(s.screen->messageField()->maxLength(), 5000);
    QCOMPARE(s.screen->messageField()->minLines(), 7);
    QCOMPARE(s.screen->messageField()->maxLines(), 12);
}

void SupportScreenTest::signedInAddressIsFixed() {
    SupportRig s;
    Json user = userRecord(7);
    user["email"] = "welder@weld.ru";
    // Signing in comes before open(), so this covers a screen created while the user is already
    // known.
    s.rig.signIn(user);
    s.open();
    QCOMPARE(s.screen->emailField()->text(), QStringLiteral("welder@weld.ru"));
    QVERIFY(s.screen->emailField()->lineEdit()->isReadOnly());
    // Real key events, since setText() would change even a read-only line edit and prove nothing.
    QTest::keyClicks(s.screen->emailField()->lineEdit(), QStringLiteral("x"));
    QCOMPARE(s.screen->emailField()->text(), QStringLiteral("welder@weld.ru"));

    // Signed out: empty and editable; a user whose e-mail is null counts as without one.
    SupportRig other;
    Json noEmail = userRecord(8);
    noEmail["email"] = nullptr;
    other.rig.signIn(noEmail);
    other.open();
    QCOMPARE(other.screen->emailField()->text(), QString());
    QVERIFY(!other.screen->emailField()->lineEdit()->isReadOnly());
    SupportRig signedOut;
    signedOut.open();
    QCOMPARE(signedOut.screen->emailField()->text(), QString());
    QVERIFY(!signedOut.screen->emailField()->lineEdit()->isReadOnly());
}

void SupportScreenTest::signedInFormSendsTheFixedAddress() {
    SupportRig s;
    Json user = userRecord(7);
    user["email"] = "welder@weld.ru";
    s.rig.signIn(user);
    // Drops whatever signing in has sent, so that the full list compared below holds the ticket
    // alone.
    s.rig.service.clearRequests();
    s.open();
    s.type(s.screen->subjectField(), kSubject);
    s.type(s.screen->messageField(), kMessage);
    QTest::mouseClick(s.screen->sendButton(), Qt::LeftButton);
    // The message appears once the answer has been handled, so the request is complete and
    // recorded from here on.
    QTRY_COMPARE(shownMessage(s.screen), QStringLiteral("Обращение №12 принято, ответим в течение дня"));
    QCOMPARE(sentRequests(s.rig), QStringList{"POST /api/support/tickets"});
    // Compared as raw text, which pins the order of the keys and the compact form as well as the
    // values.
    QCOMPARE(QString::fromUtf8(s.rig.service.lastRequest().body),
             QStringLiteral(R"({"email":"welder@weld.ru","subject":"%1","body":"%2"})").arg(kSubject, kMessage));
    QCOMPARE(s.screen->emailField()->text(), QStringLiteral("welder@weld.ru"));
}

void SupportScreenTest::sentBodyAndTheServiceAnswer() {
    SupportRig s;
    s.open();
    // Each field gets blanks on a different side; none of them may reach the body below.
    s.fillAndSend(QStringLiteral(" ivan@weld.ru "), QStringLiteral("  ") + kSubject, kMessage + QStringLiteral("  "));
    QTRY_COMPARE(shownMessage(s.screen), QStringLiteral("Обращение №12 принято, ответим в течение дня"));
    QVERIFY(!shownMessageIsError(s.screen));
    const RecordedRequest& request = s.rig.service.lastRequest();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(QString::fromUtf8(request.body),
             QStringLiteral(R"({"email":"ivan@weld.ru","subject":"%1","body":"%2"})").arg(kSubject, kMessage));
    // The e-mail stays; the next request can be written at once.
    QCOMPARE(s.screen->emailField()->text(), QStringLiteral(" ivan@weld.ru "));
    QCOMPARE(s.screen->subjectField()->text(), QString());
    QCOMPARE(s.screen->messageField()->text(), QString());
    QVERIFY(s.screen->sendButton()->isEnabled());
    // The e-mail is not typed again: the second ticket goes out with the address left in the
    // field, which shows that a success clears the other two fields only.
    s.type(s.screen->subjectField(), kSubject);
    s.type(s.screen->messageField(), kMessage);
    QTest::mouseClick(s.screen->sendButton(), Qt::LeftButton);
    QTRY_COMPARE(s.sent(), 2);
}

void SupportScreenTest::answerWithoutMessage() {
    SupportRig s;
    // A success without a "message" key falls back to the fixed text checked below and still does
    // not count as an error.
    s.rig.script.answer("POST", kTickets, jsonAnswer(Json{{"id", 12}}));
    s.open();
    s.fillAndSend(QStringLiteral("ivan@weld.ru"), kSubject, kMessage);
    QTRY_COMPARE(shownMessage(s.screen), QStringLiteral("Обращение принято"));
    QVERIFY(!shownMessageIsError(s.screen));
}

void SupportScreenTest::failureKeepsEverything() {
    SupportRig s;
    // On a refusal the service's own text is shown, and the fields keep what was typed so that the
    // user can send again.
    s.rig.script.answer("POST", kTickets, jsonAnswer(Json{{"message", "Слишком много обращений"}}, 429));
    s.open();
    s.fillAndSend(QStringLiteral("ivan@weld.ru"), kSubject, kMessage);
    QTRY_COMPARE(shownMessage(s.screen), QStringLiteral("Слишком много обращений"));
    QVERIFY(shownMessageIsError(s.screen));
    QCOMPARE(s.screen->emailField()->text(), QStringLiteral("ivan@weld.ru"));
    QCOMPARE(s.screen->subjectField()->text(), kSubject);
    QCOMPARE(s.screen->messageField()->text(), kMessage);
    QVERIFY(s.screen->sendButton()->isEnabled());
}

void SupportScreenTest::busyWhileSending() {
    SupportRig s;
    s.rig.script.answer("POST", kTickets, jsonAnswer(Json{{"message", "Принято"}}, 200, 300));
    s.open();
    s.fillAndSend(QStringLiteral("ivan@weld.ru"), kSubject, kMessage);
    // Read straight after the click with no wait in between, while the request is still open.
    QVERIFY(s.screen->sending());
    QVERIFY(s.screen->sendButton()->isBusy());
    QVERIFY(!s.screen->sendButton()->isEnabled());
    // Called directly because the disabled button would swallow a click; this tests the guard
    // inside send() itself.
    auto second = s.screen->send();  // a second press while sending
    Q_UNUSED(second);
    QTRY_COMPARE(shownMessage(s.screen), QStringLiteral("Принято"));
    // Counted after the answer has been shown, when a second request would have had its chance to
    // arrive.
    QCOMPARE(s.sent(), 1);
    QVERIFY(!s.screen->sendButton()->isBusy());
}

void SupportScreenTest::screenshots_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void SupportScreenTest::screenshots() {
    QFETCH(bool, dark);
    const QString suffix = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
    // Applied before the rig is built, so the screen is created in the theme it is pictured in.
    theme::apply(*qApp, dark ? theme::Brightness::Dark : theme::Brightness::Light);
    SupportRig s;
    s.open();
    saveScreenshot(&s.navigator, QStringLiteral("support_form") + suffix);
    // Breaks all three rules at once: no point after the @, a subject of 4 characters and a
    // message of 11. The second picture thus shows an error under each field.
    s.fillAndSend(QStringLiteral("ivan@weld"), QStringLiteral("Вход"), QStringLiteral("Не работает"));
    QApplication::processEvents();
    saveScreenshot(&s.navigator, QStringLiteral("support_errors") + suffix);
    theme::apply(*qApp, theme::Brightness::Light);
}

// The Q_OBJECT class is declared in this .cpp, so its moc code has to be included after it;
// without that include the meta-object is missing at link time.
QTEST_MAIN(SupportScreenTest)
#include "support_screen_test.moc"
