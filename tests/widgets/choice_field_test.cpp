/*
 * Checks that a ChoiceField keeps its code through changes made by the program and signals only
 * what the user picks. Each case builds a field from the shared priorities, changes it with
 * setCode, setChoices or a simulated pick, then compares code() with what the combo box shows. The
 * two can differ: a code outside the entries stays the value while the box has no current entry.
 */
#include "widgets/common/choice_field.h"

#include "support/widget_helpers.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QSignalSpy>
#include <QTest>

using torvan::common::Choice;
using torvan::common::ChoiceField;
using torvan::test::pick;

namespace {

// The order matters to the cases: mid(1) drops "normal", mid(0, 2) drops "urgent", and index 1 is
// "high".
const QList<Choice> kPriorities = {{QStringLiteral("normal"), QStringLiteral("Обычный")},
                                   {QStringLiteral("high"), QStringLiteral("Высокий")},
                                   {QStringLiteral("urgent"), QStringLiteral("Срочный")}};

}  // namespace

class ChoiceFieldTest : public QObject {
    Q_OBJECT
private slots:
    void onlyTheUsersPickIsChosen();
    void codeOutsideTheChoicesStaysTheValue_data();
    void codeOutsideTheChoicesStaysTheValue();
    void newChoicesKeepTheValue();
};

void ChoiceFieldTest::onlyTheUsersPickIsChosen() {
    ChoiceField field(QStringLiteral("Приоритет"), kPriorities, QStringLiteral("normal"));
    QSignalSpy chosen(&field, &ChoiceField::chosen);
    QCOMPARE(field.comboBox()->currentText(), QStringLiteral("Обычный"));
    QCOMPARE(field.comboBox()->accessibleName(), QStringLiteral("Приоритет"));
    // What the program sets is not the user's pick.
    field.setCode(QStringLiteral("urgent"));
    // Dropping the first entry moves "urgent" from index 2 to index 1, so the field has to find
    // its entry again by code, not by position.
    field.setChoices(kPriorities.mid(1));
    QCOMPARE(field.code(), QStringLiteral("urgent"));
    QCOMPARE(chosen.count(), 0);
    QVERIFY(pick(&field, QStringLiteral("Высокий")));
    QCOMPARE(field.code(), QStringLiteral("high"));
    // The entry on show, picked again, is a pick too.
    QVERIFY(pick(&field, QStringLiteral("Высокий")));
    QCOMPARE(chosen.count(), 2);
    QCOMPARE(chosen.at(0).at(0).toString(), QStringLiteral("high"));
    QCOMPARE(chosen.at(1).at(0).toString(), QStringLiteral("high"));
}

void ChoiceFieldTest::codeOutsideTheChoicesStaysTheValue_data() {
    QTest::addColumn<QString>("shownAs");
    QTest::addColumn<QString>("shown");
    // With no label given, the code itself becomes the text on show.
    QTest::newRow("as itself") << QString() << "LASER";
    QTest::newRow("as its label") << "Лазерная" << "Лазерная";
}

void ChoiceFieldTest::codeOutsideTheChoicesStaysTheValue() {
    QFETCH(QString, shownAs);
    QFETCH(QString, shown);
    ChoiceField field(QStringLiteral("Процесс"), kPriorities, QStringLiteral("normal"));
    field.setCode(QStringLiteral("LASER"), shownAs);
    QCOMPARE(field.code(), QStringLiteral("LASER"));
    // Index -1 means no current entry, and the combo box then draws its placeholder text; that is
    // how an unlisted code stays visible.
    QCOMPARE(field.comboBox()->currentIndex(), -1);
    QCOMPARE(field.comboBox()->placeholderText(), shown);
    // Other entries leave it as it is; once offered, it is the entry on show.
    field.setChoices(kPriorities.mid(0, 2));
    QCOMPARE(field.code(), QStringLiteral("LASER"));
    QCOMPARE(field.comboBox()->placeholderText(), shown);
    // Once LASER is offered, the entry's own label "Лазер" wins over the earlier "Лазерная", and
    // the placeholder is emptied.
    field.setChoices(kPriorities + QList<Choice>{{QStringLiteral("LASER"), QStringLiteral("Лазер")}});
    QCOMPARE(field.comboBox()->currentText(), QStringLiteral("Лазер"));
    QCOMPARE(field.comboBox()->placeholderText(), QString());
    // A pick replaces it for good.
    field.setChoices(kPriorities);
    // LASER has just been taken off the list again, so this pick also has to clear any placeholder
    // left for it.
    QVERIFY(pick(&field, QStringLiteral("Срочный")));
    QCOMPARE(field.code(), QStringLiteral("urgent"));
    QCOMPARE(field.comboBox()->placeholderText(), QString());
}

void ChoiceFieldTest::newChoicesKeepTheValue() {
    ChoiceField field(QStringLiteral("Группа"), {}, QString());
    QCOMPARE(field.comboBox()->count(), 0);
    field.setChoices(kPriorities);
    field.setCode(QStringLiteral("high"));
    // The same entries again rebuild nothing: an open list stays as it is.
    QSignalSpy reset(field.comboBox()->model(), &QAbstractItemModel::rowsRemoved);
    // The spy was attached after the first fill, so a clear and refill here would show up as
    // removed rows.
    field.setChoices(kPriorities);
    QCOMPARE(reset.count(), 0);
    // Renamed entries keep the code chosen.
    QList<Choice> renamed = kPriorities;
    // Index 1 is "high", the code now chosen, so the label on show must change while the code does
    // not.
    renamed[1].label = QStringLiteral("Повышенный");
    field.setChoices(renamed);
    QCOMPARE(field.code(), QStringLiteral("high"));
    QCOMPARE(field.comboBox()->currentText(), QStringLiteral("Повышенный"));
}

QTEST_MAIN(ChoiceFieldTest)
#include "choice_field_test.moc"
