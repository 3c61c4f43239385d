/*
 * Drives a DialogForm inside an AlertDialog against a scripted service, from typing in the
 * required field to the message shown at the end. A submit sends a PATCH for the shift. A refusal
 * leaves the dialog open with its input, while a success destroys the dialog and puts the message
 * on the window beneath. FormRig builds a fresh dialog, window and signed-in controller for each
 * case, and the cases script the PATCH answer before they submit.
 */
#include "widgets/common/dialog_form.h"

#include "core/app_controller_fixture.h"
#include "support/widget_helpers.h"
#include "widgets/kit/alert_dialog.h"
#include "widgets/kit/message_bar.h"
#include "widgets/kit/text_field.h"
#include "widgets/theme_widgets.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

using namespace torvan;
using namespace torvan::test;

namespace {

const QString kShift = QStringLiteral("/api/welder-shifts/31");

// Gives an empty string when there is no host or no bar, so QTRY_COMPARE can poll it before the
// message has appeared.
QString shownMessage(QWidget* widget) {
    auto* host = kit::MessageBarHost::of(widget);
    return host && host->currentBar() ? host->currentBar()->text() : QString();
}

// A dialog over a window: one required field whose text the shift's PATCH
// sends; the controller reloads the signed-in welder's dashboard after it.
struct FormRig {
    FormRig() {
        rig.signIn(userRecord(7));
        rig.script.answer("GET", "/api/welder-dashboard", jsonAnswer(Json::object()));
        // Forgets whatever was requested during sign-in, so a case starts from an empty record.
        rig.service.clearRequests();
        window.resize(520, 420);
        window.show();
        dialog = new kit::AlertDialog(QStringLiteral("Параметры смены"), &window);
        location = common::makeField(QStringLiteral("Участок"), QStringLiteral("location"), dialog);
        dialog->contentLayout()->addWidget(location);
        dialog->addCancelButton(QStringLiteral("Отмена"));
        submit = dialog->addButton(QStringLiteral("Сохранить"));
        form = new common::DialogForm(dialog, submit);
        form->require(location);
        form->setSuccess(QStringLiteral("Сохранено"));
        // The outer function runs at submit time and reads the field then. It returns a second
        // function that holds its own copy of the body, so the request does not depend on the
        // field any more. Typing " Цех 4 " would send "Цех 4".
        form->onSubmit([&controller = *rig.controller, field = location] {
            Json body = Json::object();
            body["location"] = json::toStd(field->text().trimmed());
            return [&controller, body] { return controller.updateWelderShift(31, body); };
        });
        dialog->open();
        QApplication::processEvents();
    }
    void type(const QString& text) {
        location->editor()->setFocus();
        typeText(location->editor(), text);
    }
    int sent() const { return int(rig.service.requestsTo(kShift).size()); }

    // Declared before the window and so destroyed after it: the controller that the submit
    // function refers to outlives the window and what the window owns.
    ControllerRig rig;
    QWidget window;
    // Turns null when the dialog is destroyed, which is how the cases see that it has gone. The
    // field was created with the dialog as its parent, so location must not be used after that.
    QPointer<kit::AlertDialog> dialog;
    kit::TextField* location = nullptr;
    kit::Button* submit = nullptr;
    common::DialogForm* form = nullptr;
};

}  // namespace

class DialogFormTest : public QObject {
    Q_OBJECT
private slots:
    // A long duration keeps a bar from timing out before it is checked, and leaves hideCurrent()
    // as the thing that brings up a queued one.
    void initTestCase() { kit::MessageBarHost::setDefaultDuration(60000); }
    void blankRequiredFieldKeepsTheSubmitDisabled_data();
    void blankRequiredFieldKeepsTheSubmitDisabled();
    void refusalKeepsTheDialogAndItsInput();
    void successClosesThenSaysSo();
    void failedReloadShowsTheSuccessFirst();
    void secondSubmitWhileSendingSendsNothing();
};

void DialogFormTest::blankRequiredFieldKeepsTheSubmitDisabled_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("nothing") << "" << false;
    QTest::newRow("blanks") << "   " << false;
    // The blanks around the text do not matter, as something remains after trimming; the row above
    // has nothing left.
    QTest::newRow("text") << " Цех 4 " << true;
}

void DialogFormTest::blankRequiredFieldKeepsTheSubmitDisabled() {
    QFETCH(QString, typed);
    QFETCH(bool, enabled);
    FormRig f;
    QVERIFY(!f.submit->isEnabled());
    f.type(typed);
    QCOMPARE(f.submit->isEnabled(), enabled);
    if (enabled) {
        // Emptied again, the submit goes off.
        f.location->setText(QStringLiteral("  "));
        QVERIFY(!f.submit->isEnabled());
    }
    // Enter, which confirms the form without the button, sends nothing either.
    f.form->submit();
    // By now the field is blank in every row, the last one having been reset to two spaces, so the
    // same checks fit all three.
    QCOMPARE(f.rig.onTheWire(), 0);
    QVERIFY(f.dialog->isVisible());
}

void DialogFormTest::refusalKeepsTheDialogAndItsInput() {
    FormRig f;
    f.rig.script.answer("PATCH", kShift, jsonAnswer(Json{{"message", "Смена уже закрыта"}}, 409));
    f.type(QStringLiteral("Цех 4"));
    QTest::mouseClick(f.submit, Qt::LeftButton);
    // The text comes from the "message" of the 409 answer. The answer arrives through the event
    // loop, hence the polling compare.
    QTRY_COMPARE(shownMessage(f.dialog), QStringLiteral("Смена уже закрыта"));
    QVERIFY(f.dialog && f.dialog->isVisible());
    QCOMPARE(f.location->text(), QStringLiteral("Цех 4"));
    // Both must be restored after a refusal: a button left busy or disabled would block the second
    // try below.
    QVERIFY(!f.submit->isBusy());
    QVERIFY(f.submit->isEnabled());
    // The same input once more: the service agrees now.
    f.rig.script.answer("PATCH", kShift, jsonAnswer(Json{{"shift", {{"id", 31}}}}));
    QTest::mouseClick(f.submit, Qt::LeftButton);
    // Waits for the dialog to be destroyed, not just hidden, since a QPointer clears only on
    // destruction.
    QTRY_VERIFY(!f.dialog);
    QCOMPARE(f.sent(), 2);
    // Two requests were sent, the refused one and this one; the last must still carry the input
    // typed before the refusal.
    QCOMPARE(f.rig.service.requestsTo(kShift).last().body, QByteArray(R"({"location":"Цех 4"})"));
}

void DialogFormTest::successClosesThenSaysSo() {
    FormRig f;
    f.rig.script.answer("PATCH", kShift, jsonAnswer(Json{{"shift", {{"id", 31}}}}));
    f.type(QStringLiteral("Цех 4"));
    QTest::mouseClick(f.submit, Qt::LeftButton);
    QTRY_VERIFY(!f.dialog);
    // Said on the window under it, which stays after the dialog has gone.
    QCOMPARE(shownMessage(&f.window), QStringLiteral("Сохранено"));
    // The dashboard reload succeeds here, so no failure message is waiting behind the success.
    QCOMPARE(kit::MessageBarHost::of(&f.window)->queuedCount(), 0);
}

void DialogFormTest::failedReloadShowsTheSuccessFirst() {
    FormRig f;
    f.rig.script.answer("PATCH", kShift, jsonAnswer(Json{{"shift", {{"id", 31}}}}));
    // Replaces the good dashboard answer set up by FormRig: the PATCH succeeds, and the reload
    // that follows it fails.
    f.rig.script.answer("GET", "/api/welder-dashboard", jsonAnswer(Json{{"message", "Сводка недоступна"}}, 503));
    f.type(QStringLiteral("Цех 4"));
    QTest::mouseClick(f.submit, Qt::LeftButton);
    QTRY_VERIFY(!f.dialog);
    QCOMPARE(shownMessage(&f.window), QStringLiteral("Сохранено"));
    auto* host = kit::MessageBarHost::of(&f.window);
    // The reload's failure has to wait behind the success rather than replace it, or the user
    // would not learn that the change was saved.
    QCOMPARE(host->queuedCount(), 1);
    host->hideCurrent();
    QTRY_COMPARE(shownMessage(&f.window), QStringLiteral("Сводка недоступна"));
    // A failed reload must not send the PATCH again.
    QCOMPARE(f.sent(), 1);
}

void DialogFormTest::secondSubmitWhileSendingSendsNothing() {
    FormRig f;
    f.rig.script.answer("PATCH", kShift, jsonAnswer(Json{{"shift", {{"id", 31}}}}, 200, 300));
    f.type(QStringLiteral("Цех 4"));
    QTest::mouseClick(f.submit, Qt::LeftButton);
    // Still busy straight after the click, so the next submit falls within the first one's
    // sending.
    QVERIFY(f.submit->isBusy());
    // Goes to the form directly, so the single request counted below does not rest on the button
    // refusing a click.
    f.form->submit();
    QTRY_VERIFY(!f.dialog);
    QCOMPARE(f.sent(), 1);
}

QTEST_MAIN(DialogFormTest)
#include "dialog_form_test.moc"
