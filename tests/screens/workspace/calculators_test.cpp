/*
 * Checks the welding calculators: their default results, recomputing on each edit, the input
 * filter, the two-column grid and that values outlast a tab switch. Inputs and results are
 * addressed by position, 17 fields against 6 result texts, so reordering either list in the widget
 * breaks these tests. Most tests build Calculators on its own; the last ones reach it through the
 * signed-out workspace. Results are compared as formatted text, with a decimal comma and unit.
 */
#include "screens/workspace/calculators.h"
#include "widgets/kit/label.h"
#include "widgets/kit/text_field.h"
#include "widgets/theme_widgets.h"
#include "workspace_test_support.h"

#include <QLineEdit>

using namespace torvan;
using namespace torvan::test;
using torvan::workspace::CalculatorFieldGrid;
using torvan::workspace::Calculators;

namespace {

// One text per calculator, in the order of resultTexts(); the indexes 0 to 5 used below refer to
// this list.
const QStringList kDefaults{"0,691 кДж/мм", "4,26 кг стали", "4,32 кВт", "16,50 кг электродов", "0,83 м³ газа",
                            "15,70 кг"};

// Edits through key events, so the field's input filter and edit signals take part, which
// setText() would bypass. Backspace on the selection empties the field, so an empty text leaves it
// blank. For single-line fields only.
void retype(kit::TextField* field, const QString& text) {
    field->editor()->setFocus();
    field->lineEdit()->selectAll();
    QTest::keyClick(field->editor(), Qt::Key_Backspace);
    typeText(field->editor(), text);
}

}  // namespace

class CalculatorsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { theme::apply(*qApp, theme::Brightness::Light); }
    void defaultsGiveTheReferenceResults();
    void typingRecomputes();
    void onlyDigitsPointsAndCommas();
    void fieldsGoTwoPerRowAbove430();
    void valuesSurviveTabSwitches();
    void screenshots_data();
    void screenshots();
};

void CalculatorsTest::defaultsGiveTheReferenceResults() {
    Calculators calculators;
    QCOMPARE(calculators.fields().size(), 17);
    QCOMPARE(calculators.resultTexts(), kDefaults);
    QCOMPARE(calculators.fields().at(0)->suffix(), QStringLiteral("А"));
    QCOMPARE(calculators.fields().at(3)->suffix(), QString());
}

void CalculatorsTest::typingRecomputes() {
    Calculators calculators;
    calculators.show();
    // An empty speed gives 0; the arc power has its own current.
    retype(calculators.fields().at(2), QString());
    QCOMPARE(calculators.resultTexts().at(0), QStringLiteral("0,000 кДж/мм"));
    retype(calculators.fields().at(7), QStringLiteral("200"));
    QCOMPARE(calculators.resultTexts().at(2), QStringLiteral("4,80 кВт"));
    QCOMPARE(calculators.resultTexts().at(0), QStringLiteral("0,000 кДж/мм"));
    // Restoring speed and factor brings back the default: 4,32 kW × 0,8 × 60 / 300 = 0,691. It
    // also shows that the 200 typed into field 7 stayed out of this formula, although it raised
    // the arc power to 4,80.
    retype(calculators.fields().at(2), QStringLiteral("300"));
    retype(calculators.fields().at(3), QStringLiteral("0,8"));
    QCOMPARE(calculators.resultTexts().at(0), QStringLiteral("0,691 кДж/мм"));
    retype(calculators.fields().at(13), QString());
    // A blank here takes the result from 0,83 to 0,72 instead of to zero: the field contributes an
    // extra on top of the amount.
    QCOMPARE(calculators.resultTexts().at(4), QStringLiteral("0,72 м³ газа"));
}

void CalculatorsTest::onlyDigitsPointsAndCommas() {
    Calculators calculators;
    calculators.show();
    retype(calculators.fields().at(9), QStringLiteral("-1a2,5"));
    // The minus and the letter are dropped one by one as they are typed, while the rest of the
    // input is kept.
    QCOMPARE(calculators.fields().at(9)->text(), QStringLiteral("12,5"));
    QCOMPARE(calculators.resultTexts().at(3), QStringLiteral("20,63 кг электродов"));
}

void CalculatorsTest::fieldsGoTwoPerRowAbove430() {
    QList<kit::TextField*> fields{new kit::TextField(QStringLiteral("А")), new kit::TextField(QStringLiteral("Б"))};
    CalculatorFieldGrid grid(fields);
    grid.resize(431, 200);
    grid.show();
    QApplication::processEvents();
    QCOMPARE(grid.columns(), 2);
    QCOMPARE(fields.at(0)->y(), fields.at(1)->y());
    // Two columns share the width less a gap of 8: (431 - 8) / 2 is 211 in whole pixels, and the
    // tolerance covers the odd one left over.
    QVERIFY(qAbs(fields.at(0)->width() - (431 - 8) / 2) <= 1);
    grid.resize(430, 200);
    QApplication::processEvents();
    QCOMPARE(grid.columns(), 1);
    QVERIFY(fields.at(1)->y() > fields.at(0)->y());
    QCOMPARE(fields.at(0)->width(), 430);
}

void CalculatorsTest::valuesSurviveTabSwitches() {
    WorkspaceRig s(false);
    s.screen->showTab(workspace::CalculatorsTab);
    // Taken once and used after the switches, so the test also relies on the tab keeping the same
    // widget.
    Calculators* calculators = s.screen->calculators();
    retype(calculators->fields().at(14), QStringLiteral("2000"));
    s.screen->showTab(workspace::TodayTab);
    s.screen->showTab(workspace::CalculatorsTab);
    QCOMPARE(calculators->fields().at(14)->text(), QStringLiteral("2000"));
    // Twice the default of 15,70, so the result followed the typed value too.
    QCOMPARE(calculators->resultTexts().at(5), QStringLiteral("31,40 кг"));
}

void CalculatorsTest::screenshots_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void CalculatorsTest::screenshots() {
    QFETCH(bool, dark);
    theme::apply(*qApp, dark ? theme::Brightness::Dark : theme::Brightness::Light);
    WorkspaceRig s(false);
    s.screen->showTab(workspace::CalculatorsTab);
    QApplication::processEvents();
    saveScreenshot(&s.navigator, QStringLiteral("workspace_calculators") + (dark ? QStringLiteral("_dark") : QStringLiteral("_light")));
    // The wider window gives a second picture of the same tab; the events must run before it so
    // that the new size is laid out.
    s.navigator.resize(900, 960);
    QApplication::processEvents();
    saveScreenshot(&s.navigator, QStringLiteral("workspace_calculators_wide") + (dark ? QStringLiteral("_dark") : QStringLiteral("_light")));
    theme::apply(*qApp, theme::Brightness::Light);
}

QTEST_MAIN(CalculatorsTest)
#include "calculators_test.moc"
