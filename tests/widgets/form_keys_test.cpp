/*
 * Checks how Enter travels through fields linked by chainEnterKeys: on to the next usable field,
 * and to the submit callback from the last. A multi-line text keeps plain Enter for a new line and
 * submits on Ctrl+Enter. The cases send key clicks to the inner editors, then look at the focus
 * and at a count of submits.
 */
#include "widgets/kit/form_keys.h"
#include "widgets/kit/text_field.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

using torvan::kit::TextField;

class FormKeysTest : public QObject {
    Q_OBJECT
private slots:
    void enterMovesThroughShownFieldsAndSubmitsFromTheLast();
    void ctrlEnterInATextSubmits();
};

namespace {

// Five chained fields with the second hidden and the fourth disabled, so that both kinds of gap
// are crossed on the way from name to last.
struct Form {
    Form() {
        auto* layout = new QVBoxLayout(&window);
        // Goes over the addresses of the members so that the loop can fill them in; the order here
        // matches the chain below.
        for (auto** field : {&name, &hidden, &city, &disabled, &last}) {
            *field = new TextField(QStringLiteral("Поле"), &window);
            layout->addWidget(*field);
        }
        hidden->hide();
        disabled->setEnabled(false);
        // The callback holds this, so a Form has to stay where it was built.
        torvan::kit::chainEnterKeys({name, hidden, city, disabled, last}, [this] { ++submits; });
        window.show();
        window.activateWindow();
        // hasFocus() is true only in the active window, so the focus checks depend on this wait.
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
    QWidget window;
    TextField* name = nullptr;
    TextField* hidden = nullptr;
    TextField* city = nullptr;
    TextField* disabled = nullptr;
    TextField* last = nullptr;
    int submits = 0;
};

}  // namespace

void FormKeysTest::enterMovesThroughShownFieldsAndSubmitsFromTheLast() {
    Form form;
    form.name->lineEdit()->setFocus();
    QTest::keyClick(form.name->lineEdit(), Qt::Key_Return);
    QVERIFY(form.city->lineEdit()->hasFocus());  // the hidden field is skipped
    // Key_Enter is the keypad's key and Key_Return the main one; both have to move the focus.
    QTest::keyClick(form.city->lineEdit(), Qt::Key_Enter);
    QVERIFY(form.last->lineEdit()->hasFocus());  // so is the disabled one
    QCOMPARE(form.submits, 0);
    QTest::keyClick(form.last->lineEdit(), Qt::Key_Return);
    QCOMPARE(form.submits, 1);

    // A field shown later joins the chain.
    form.hidden->show();
    form.name->lineEdit()->setFocus();
    QTest::keyClick(form.name->lineEdit(), Qt::Key_Return);
    // The chain was built while this field was hidden, so whether a field is shown must be judged
    // at each key press, not once at the start.
    QVERIFY(form.hidden->lineEdit()->hasFocus());
}

void FormKeysTest::ctrlEnterInATextSubmits() {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* title = new TextField(QStringLiteral("Заголовок"), &window);
    auto* text = new TextField(QStringLiteral("Текст"), &window);
    // From here the field is edited through textEdit() instead of lineEdit().
    text->setMultiLine(3, 6);
    auto* city = new TextField(QStringLiteral("Город"), &window);
    for (auto* field : {title, text, city}) layout->addWidget(field);
    int submits = 0;
    torvan::kit::chainEnterKeys({title, text, city}, [&] { ++submits; });
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    title->lineEdit()->setFocus();
    QTest::keyClick(title->lineEdit(), Qt::Key_Return);
    QVERIFY(text->textEdit()->hasFocus());
    QTest::keyClick(text->textEdit(), Qt::Key_Return);  // a new line, nothing else
    QCOMPARE(submits, 0);
    QCOMPARE(text->text(), QStringLiteral("\n"));
    // Submits from the middle of the chain, although city still follows.
    QTest::keyClick(text->textEdit(), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(submits, 1);
}

QTEST_MAIN(FormKeysTest)
#include "form_keys_test.moc"
