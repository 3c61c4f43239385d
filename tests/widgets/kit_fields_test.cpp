// Text field and numeric field: typing, maximum length and counter, error
// line, multi-line growth, password toggle, number parsing.

#include "support/widget_helpers.h"
#include "widgets/kit/material_roles.h"
#include "widgets/kit/numeric_field.h"
#include "widgets/kit/painted_icons.h"
#include "widgets/kit/text_field.h"
#include "widgets/theme_widgets.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

using namespace torvan;
using torvan::kit::NumericField;
using torvan::kit::TextField;

// Drives the text and number fields with key and mouse events in a shown window, then reads back
// what a user or a form would see: text, signals, labels, counter, line count and height. A
// typical test builds a field, sets its mode and limits, hands it to a window that shows and
// focuses it, and types into the field's inner editor. Child widgets are reached by object name,
// so those names are part of what is tested. Number parsing is checked separately, without a
// widget, from a table whose optional results need this metatype declaration. The theme is shared
// state on the application: it starts light, and the screenshot test puts it back.
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// A shown window holding one field, focused.
struct Shown {
    // Adding the field to this window's layout makes the window its parent, so tests create fields
    // with plain new and the field goes when the Shown object leaves scope.
    QWidget window;
    explicit Shown(QWidget* field, int width = 360) {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        // Takes up the spare height of the 300 pixel window below the field, which matters to the
        // tests that compare heights.
        layout->addStretch();
        window.resize(width, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        field->setFocus();
    }
};

// Helper text and error text share this one label, so a test can follow the switch between them by
// reading a single widget.
QLabel* supportLabel(TextField* field) {
    return test::findNamed<QLabel>(field, QStringLiteral("text-field-support"));
}
QLabel* counterLabel(TextField* field) {
    return test::findNamed<QLabel>(field, QStringLiteral("text-field-counter"));
}

}  // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills a table first, and the
// slot of the same name without the suffix then runs once per row.
class KitFieldsTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the tests. The error colour is later compared with a fixed value, so the
    // theme has to be known from the start.
    void initTestCase() { theme::apply(*qApp, theme::Brightness::Light); }

    void typesCyrillicAndFloatsLabel() {
        auto* field = new TextField(QStringLiteral("Тема"));
        Shown shown(field);
        QSignalSpy changes(field, &TextField::textChanged);
        // The field is still empty here, so a floating label is accepted only if the editor has
        // the focus.
        QVERIFY(!field->isLabelFloating() || field->editor()->hasFocus());
        test::typeText(field->editor(), QStringLiteral("Сварка швов ё"));
        QCOMPARE(field->text(), QStringLiteral("Сварка швов ё"));
        // One signal per typed character: 6 + 1 + 4 + 1 + 1 = 13, with both spaces counted and ё
        // as a single character.
        QCOMPARE(changes.size(), 13);
        QCOMPARE(changes.last().at(0).toString(), QStringLiteral("Сварка швов ё"));
        QVERIFY(field->isLabelFloating());
    }

    // Focus or text is enough to lift the label. The test goes through neither, focus alone and
    // text alone, using a second editor to take the focus away.
    void labelRestsWhenEmptyAndUnfocused() {
        auto* field = new TextField(QStringLiteral("Тема"));
        auto* box = new QWidget;
        auto* layout = new QVBoxLayout(box);
        layout->addWidget(field);
        auto* other = new QLineEdit;
        layout->addWidget(other);
        Shown shown(box);
        other->setFocus();
        QVERIFY(!field->isLabelFloating());
        field->setFocus();
        QVERIFY(field->isLabelFloating());
        // The focus leaves before the text is set, so the text alone must keep the label up.
        other->setFocus();
        field->setText(QStringLiteral("x"));
        QVERIFY(field->isLabelFloating());
    }

    // The rows hold what is typed and what should remain under the limit of 5 set in the test. The
    // last row stays below it, to show that shorter text passes unchanged.
    void maxLengthStopsInputAndCounts_data() {
        QTest::addColumn<bool>("multiLine");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("single-line latin") << false << QStringLiteral("abcdefgh") << QStringLiteral("abcde");
        QTest::newRow("single-line cyrillic")
            << false << QStringLiteral("приветик") << QStringLiteral("приве");
        QTest::newRow("multi-line") << true << QStringLiteral("abcdefgh") << QStringLiteral("abcde");
        QTest::newRow("under the limit") << true << QStringLiteral("шов") << QStringLiteral("шов");
    }

    void maxLengthStopsInputAndCounts() {
        QFETCH(bool, multiLine);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        auto* field = new TextField(QStringLiteral("Сообщение"));
        // Both modes need the check because QTextEdit, unlike QLineEdit, has no maximum length of
        // its own.
        if (multiLine) field->setMultiLine(2, 4);
        field->setMaxLength(5);
        Shown shown(field);
        // The counter is there before anything is typed, starting from zero.
        QCOMPARE(counterLabel(field)->text(), QStringLiteral("0/5"));
        QVERIFY(counterLabel(field)->isVisible());
        test::typeText(field->editor(), typed);
        QCOMPARE(field->text(), expected);
        // The counter follows the text that was kept, not the keys pressed: eight typed letters
        // give "5/5", and "шов" gives "3/5".
        QCOMPARE(counterLabel(field)->text(), QStringLiteral("%1/5").arg(expected.size()));
        QCOMPARE(field->counterText(), counterLabel(field)->text());
    }

    // Covers the two ways to pass the limit, which end differently: typed characters are refused
    // where they would go in, while text set from code is cut at its end.
    void multiLineLimitKeepsTextAroundTheCursor() {
        auto* field = new TextField(QStringLiteral("Сообщение"));
        field->setMultiLine(3, 5);
        field->setMaxLength(6);
        Shown shown(field);
        field->setText(QStringLiteral("abcdef"));
        // textCursor() returns a copy, so moving it has no effect on the editor until it is handed
        // back with setTextCursor().
        QTextCursor cursor = field->textEdit()->textCursor();
        cursor.setPosition(2);
        field->textEdit()->setTextCursor(cursor);
        test::typeText(field->editor(), QStringLiteral("XY"));
        // The text is already at 6 characters, so X and Y are dropped. Inserting them and trimming
        // the end would have given "abXYcd" and lost what the user wrote before.
        QCOMPARE(field->text(), QStringLiteral("abcdef"));

        // Text set from code that is too long loses its end.
        field->setText(QStringLiteral("0123456789"));
        QCOMPARE(field->text(), QStringLiteral("012345"));
        QCOMPARE(field->counterText(), QStringLiteral("6/6"));
    }

    // With no maximum, helper text or error set, neither of the small labels may show.
    void noCounterWithoutMaximum() {
        auto* field = new TextField(QStringLiteral("Тема"));
        Shown shown(field);
        QVERIFY(!counterLabel(field)->isVisible());
        QVERIFY(!supportLabel(field)->isVisible());
    }

    // An error takes the place of the helper text without discarding it, so clearing the error
    // brings the helper back along with its ordinary colour.
    void errorLineShownUntilCleared() {
        auto* field = new TextField(QStringLiteral("Тема"));
        field->setHelperText(QStringLiteral("Кратко о задаче"));
        Shown shown(field);
        QCOMPARE(supportLabel(field)->text(), QStringLiteral("Кратко о задаче"));

        field->setErrorText(QStringLiteral("Минимум 5 символов"));
        QVERIFY(field->hasError());
        QVERIFY(supportLabel(field)->isVisible());
        QCOMPARE(supportLabel(field)->text(), QStringLiteral("Минимум 5 символов"));
        // The colour is read from the label's palette, so the error look has to be set there for
        // this check to see it.
        QCOMPARE(supportLabel(field)->palette().color(QPalette::WindowText), QColor(0xFFB5362D));

        // The form decides: typing leaves the error in place.
        test::typeText(field->editor(), QStringLiteral("аб"));
        QCOMPARE(supportLabel(field)->text(), QStringLiteral("Минимум 5 символов"));

        field->clearError();
        QVERIFY(!field->hasError());
        QCOMPARE(supportLabel(field)->text(), QStringLiteral("Кратко о задаче"));
        QVERIFY(supportLabel(field)->palette().color(QPalette::WindowText) != QColor(0xFFB5362D));
    }

    // The support line may take up room only while it has something to say. The height must return
    // to exactly its first value, so a hidden but still reserved line would fail.
    void errorWithoutHelperLeavesNoEmptyLine() {
        auto* field = new TextField(QStringLiteral("Тема"));
        Shown shown(field);
        const int plain = field->sizeHint().height();
        field->setErrorText(QStringLiteral("Укажите задание"));
        // Lets pending events, such as layout requests, run before the size hint is read again.
        QTest::qWait(1);
        QVERIFY(field->sizeHint().height() > plain);
        field->clearError();
        QCOMPARE(field->sizeHint().height(), plain);
    }

    // The editor is as tall as its text within 3 to 5 lines. The test goes below, between and
    // above these bounds and then back to the start.
    void multiLineGrowsBetweenMinimumAndMaximum() {
        auto* field = new TextField(QStringLiteral("Описание"));
        field->setMultiLine(3, 5);
        Shown shown(field);
        QCOMPARE(field->visibleLines(), 3);
        const int empty = field->textEdit()->height();

        test::typeText(field->editor(), QStringLiteral("первая"));
        // The first line plus three rounds of Return and a word make 4 lines with 3 line breaks,
        // one more than the minimum.
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(field->editor(), Qt::Key_Return);
            test::typeText(field->editor(), QStringLiteral("строка"));
        }
        QCOMPARE(field->text().count(u'\n'), 3);
        QCOMPARE(field->visibleLines(), 4);
        QVERIFY(field->textEdit()->height() > empty);

        // Four more breaks make 8 lines of text. The editor stops at 5 and the rest has to be
        // reached by scrolling.
        for (int i = 0; i < 4; ++i) QTest::keyClick(field->editor(), Qt::Key_Return);
        QCOMPARE(field->visibleLines(), 5);
        QVERIFY(field->textEdit()->verticalScrollBar()->maximum() > 0);

        // Clearing must shrink the editor again, to the same pixel height as before typing.
        field->clear();
        QCOMPARE(field->visibleLines(), 3);
        QCOMPARE(field->textEdit()->height(), empty);
    }

    // Growth counts lines as displayed, not line breaks: the text has none, yet it needs more than
    // one line in the narrow window.
    void longLineWrapsAndGrows() {
        auto* field = new TextField(QStringLiteral("Описание"));
        field->setMultiLine(1, 4);
        Shown shown(field, 240);
        QCOMPARE(field->visibleLines(), 1);
        test::typeText(field->editor(),
                       QStringLiteral("длинный текст без переводов строки, который не помещается"));
        // Where the text wraps depends on the font, so the check asks for at least two lines and
        // not an exact number.
        QVERIFY(field->visibleLines() >= 2);
        QVERIFY(!field->text().contains(u'\n'));
    }

    // Return submits a single-line field. In a multi-line field plain Return starts a new line, so
    // submitting there takes Ctrl+Return.
    void submitSignals() {
        auto* single = new TextField(QStringLiteral("Поиск"));
        Shown shown(single);
        QSignalSpy submitted(single, &TextField::submitted);
        test::typeText(single->editor(), QStringLiteral("шов"));
        QTest::keyClick(single->editor(), Qt::Key_Return);
        QCOMPARE(submitted.size(), 1);
        QCOMPARE(submitted.at(0).at(0).toString(), QStringLiteral("шов"));

        auto* multi = new TextField(QStringLiteral("Сообщение"));
        multi->setMultiLine(2, 4);
        Shown shownMulti(multi);
        QSignalSpy multiSubmitted(multi, &TextField::submitted);
        test::typeText(multi->editor(), QStringLiteral("да"));
        QTest::keyClick(multi->editor(), Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(multiSubmitted.size(), 1);
        // The shortcut must not leave a line break behind in the text.
        QCOMPARE(multi->text(), QStringLiteral("да"));
    }

    // The toggle changes only how the text is drawn. text() returns the real characters in both
    // states, and the tooltip names what the next click will do.
    void passwordToggleShowsAndHides() {
        auto* field = new TextField(QStringLiteral("Пароль"));
        field->setPasswordMode(true);
        Shown shown(field);
        test::typeText(field->editor(), QStringLiteral("секрет1"));
        QCOMPARE(field->lineEdit()->echoMode(), QLineEdit::Password);
        auto* toggle = test::findNamed<QToolButton>(field, QStringLiteral("text-field-visibility"));
        QVERIFY(toggle);
        QCOMPARE(toggle->toolTip(), QStringLiteral("Показать пароль"));

        QTest::mouseClick(toggle, Qt::LeftButton);
        QVERIFY(field->isTextVisible());
        QCOMPARE(field->lineEdit()->echoMode(), QLineEdit::Normal);
        QCOMPARE(toggle->toolTip(), QStringLiteral("Скрыть пароль"));
        QCOMPARE(field->text(), QStringLiteral("секрет1"));

        QTest::mouseClick(toggle, Qt::LeftButton);
        QCOMPARE(field->lineEdit()->echoMode(), QLineEdit::Password);
    }

    // A read-only field acts like a button: a mouse click and the Return key each report clicked,
    // which makes 2, while typed characters leave the text alone.
    void readOnlyFieldReportsClicks() {
        auto* field = new TextField(QStringLiteral("Дата"));
        field->setReadOnly(true);
        field->setText(QStringLiteral("14.12.2026"));
        Shown shown(field);
        QSignalSpy clicks(field, &TextField::clicked);
        QTest::mouseClick(field->editor(), Qt::LeftButton);
        QTest::keyClick(field->editor(), Qt::Key_Return);
        QCOMPARE(clicks.size(), 2);
        test::typeText(field->editor(), QStringLiteral("x"));
        QCOMPARE(field->text(), QStringLiteral("14.12.2026"));
    }

    // The icon is a real button inside the field and has its own signal, separate from the field's
    // clicked.
    void trailingIconClicks() {
        auto* field = new TextField(QStringLiteral("Поиск"));
        field->setTrailingIcon(kit::icons::painted(kit::icons::Glyph::Close, Qt::black),
                               QStringLiteral("Очистить поиск"));
        Shown shown(field);
        QSignalSpy clicks(field, &TextField::trailingClicked);
        QTest::mouseClick(test::findNamed<QToolButton>(field, QStringLiteral("text-field-trailing")),
                          Qt::LeftButton);
        QCOMPARE(clicks.size(), 1);
    }

    void parsesNumbers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("decimals");
        QTest::addColumn<bool>("negative");
        QTest::addColumn<std::optional<double>>("expected");
        // An empty optional means the text was refused, which keeps a refusal apart from a parsed
        // zero.
        const std::optional<double> none;
        QTest::newRow("whole") << "42" << true << false << std::optional<double>(42);
        QTest::newRow("comma") << "12,5" << true << false << std::optional<double>(12.5);
        QTest::newRow("point") << "12.5" << true << false << std::optional<double>(12.5);
        // A digit on one side of the separator is enough, so ",5" is 0.5 and "7," is 7. A
        // separator with no digit at all is refused in the last row.
        QTest::newRow("leading separator") << ",5" << true << false << std::optional<double>(0.5);
        QTest::newRow("trailing separator") << "7," << true << false << std::optional<double>(7);
        QTest::newRow("blanks around") << "  3,25 " << true << false << std::optional<double>(3.25);
        QTest::newRow("group blanks") << "1 250 000" << false << false << std::optional<double>(1250000);
        // A no-break space between digits counts as grouping just like a plain blank, so this
        // reads as 12500.5.
        QTest::newRow("no-break group blank")
            << QStringLiteral("12\u00A0500,5") << true << false << std::optional<double>(12500.5);
        QTest::newRow("plus sign") << "+4" << true << false << std::optional<double>(4);
        QTest::newRow("minus allowed") << "-3,5" << true << true << std::optional<double>(-3.5);
        QTest::newRow("minus refused") << "-3" << true << false << none;
        // Blanks may stand around the number or between digits, but not between the sign and the
        // first digit.
        QTest::newRow("blank after sign") << "- 3" << true << true << none;
        QTest::newRow("decimal in whole field") << "2,5" << false << false << none;
        // Comma and point are both decimal separators, and a number may hold just one of them.
        QTest::newRow("two separators") << "1,2.3" << true << false << none;
        QTest::newRow("exponent") << "1e5" << true << false << none;
        QTest::newRow("letters") << "12abc" << true << false << none;
        QTest::newRow("empty") << "" << true << false << none;
        QTest::newRow("sign only") << "-" << true << true << none;
        QTest::newRow("separator only") << "," << true << false << none;
    }

    // parse() is called without a field and takes no bounds. Minimum and maximum are checked
    // through value() in the next test.
    void parsesNumbers() {
        QFETCH(QString, text);
        QFETCH(bool, decimals);
        QFETCH(bool, negative);
        QFETCH(std::optional<double>, expected);
        QCOMPARE(NumericField::parse(text, decimals, negative), expected);
    }

    void numericFieldRefusesOtherCharactersAndChecksRange() {
        auto* field =
            new NumericField(QStringLiteral("Ток, А"),
                             {.decimals = true, .allowNegative = false, .minimum = 10.0, .maximum = 400.0});
        Shown shown(field);
        test::typeText(field->editor(), QStringLiteral("1a2б,-5.х"));
        // From "1a2б,-5.х" the letters are dropped, the minus is refused because negatives are
        // off, and the point is refused because the comma is already there. What remains is
        // "12,5".
        QCOMPARE(field->text(), QStringLiteral("12,5"));
        QCOMPARE(field->value(), std::optional<double>(12.5));

        // Text set from code may lie outside the range. The range shows in value(), which is empty
        // for 450 and 9,99 but not for 400, since the bounds themselves are allowed.
        field->setText(QStringLiteral("450"));
        QCOMPARE(field->value(), std::nullopt);
        field->setText(QStringLiteral("9,99"));
        QCOMPARE(field->value(), std::nullopt);
        field->setText(QStringLiteral("400"));
        QCOMPARE(field->value(), std::optional<double>(400));

        // setValue() writes the number with a comma whichever separator a user may type, and an
        // empty optional clears the text.
        field->setValue(120.25);
        QCOMPARE(field->text(), QStringLiteral("120,25"));
        field->setValue(std::nullopt);
        QCOMPARE(field->text(), QString());
        QCOMPARE(field->value(), std::nullopt);
    }

    // Without decimals the comma is not accepted as a key, so the digits close up: "-1,5" becomes
    // -15 and not -1. Both bounds are empty, so no range applies.
    void wholeNumberFieldWithSign() {
        auto* field = new NumericField(
            QStringLiteral("Смещение"),
            {.decimals = false, .allowNegative = true, .minimum = std::nullopt, .maximum = std::nullopt});
        Shown shown(field);
        test::typeText(field->editor(), QStringLiteral("-1,5"));
        QCOMPARE(field->text(), QStringLiteral("-15"));
        QCOMPARE(field->value(), std::optional<double>(-15));
    }

    void screenshots_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    // Puts the main field states on one page and saves it as a picture for people to look at. The
    // test itself checks only that the file exists, not its pixels.
    void screenshots() {
        QFETCH(bool, dark);
        theme::apply(*qApp, dark ? theme::Brightness::Dark : theme::Brightness::Light);
        QWidget page;
        page.setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(&page);
        layout->setContentsMargins(16, 16, 16, 16);
        layout->setSpacing(12);

        auto* subject = new TextField(QStringLiteral("Тема"));
        subject->setMaxLength(180);
        subject->setText(QStringLiteral("Пористость корня шва"));
        auto* empty = new TextField(QStringLiteral("Город"));
        empty->setPlaceholderText(QStringLiteral("Например, Казань"));
        auto* message = new TextField(QStringLiteral("Сообщение"));
        message->setMultiLine(3, 6);
        message->setMaxLength(5000);
        message->setText(QStringLiteral("Коротко"));
        message->setErrorText(QStringLiteral("Добавьте подробности"));
        auto* password = new TextField(QStringLiteral("Пароль"));
        password->setPasswordMode(true);
        password->setText(QStringLiteral("secret"));
        password->setHelperText(QStringLiteral("Не менее 8 символов"));
        auto* current = new NumericField(QStringLiteral("Ток, А"));
        current->setText(QStringLiteral("125,5"));
        auto* focused = new TextField(QStringLiteral("Поиск"));
        // The icon colour is looked up after the theme switch above, so each picture gets the
        // colour of its own theme.
        focused->setTrailingIcon(
            kit::icons::painted(kit::icons::Glyph::Close, kit::roles::onSurfaceVariant(&page)),
            QStringLiteral("Очистить поиск"));
        focused->setPlaceholderText(QStringLiteral("Что найти"));
        // The list type is spelled out because the pointers have different types, and a plain
        // braced list could not deduce a common one.
        for (QWidget* w :
             std::initializer_list<QWidget*>{subject, empty, message, password, current, focused}) {
            layout->addWidget(w);
        }
        layout->addStretch();
        page.resize(400, 620);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // Gives one field the focus so that the focused look is in the picture. The short wait
        // after it leaves time for repainting.
        focused->setFocus();
        QTest::qWait(20);
        const QString path = test::saveScreenshot(&page, dark ? "kit_fields_dark" : "kit_fields_light");
        QVERIFY(QFile::exists(path));
        // The theme belongs to the application and outlives this page, so it is set back to light.
        theme::apply(*qApp, theme::Brightness::Light);
    }
};

// Supplies main() with a QApplication. The moc file is included after it because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(KitFieldsTest)
#include "kit_fields_test.moc"
