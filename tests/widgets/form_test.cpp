/*
 * Checks the validation rules first on bare text and then through a Form that puts their messages
 * on real fields. firstFailure goes through a list of rules in order and returns the message of
 * the first that fails, or an empty string when all pass. Form::validate does this for each active
 * field, and firstError() gives the first message in the order the fields were added. The table
 * rows cover the limits of each rule, and the later cases cover how errors come, go and are
 * skipped.
 */
#include "widgets/common/form.h"

#include "widgets/kit/text_field.h"
#include "widgets/theme_widgets.h"

#include <QApplication>
#include <QTest>

namespace rules = torvan::common::rules;
using torvan::common::Rule;

// A QTest data column needs a type known to the metatype system. The macro has to stand at global
// scope, which is why it comes before the unnamed namespace and spells out the full name.
Q_DECLARE_METATYPE(QList<torvan::common::Rule>)

namespace {

const QString kRequired = QStringLiteral("Укажите город");
const QString kShort = QStringLiteral("Минимум 5 символов");
const QString kLong = QStringLiteral("Не больше 8 символов");
const QString kEmail = QStringLiteral("Проверьте email");
const QString kDigits = QStringLiteral("Только цифры");
const QString kCustom = QStringLiteral("Пароли не совпадают");

}  // namespace

class FormTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void firstFailure_data();
    void firstFailure();
    void formShowsEachFieldsFirstFailure();
    void inactiveFieldsAreLeftAlone();
};

void FormTest::initTestCase() { torvan::theme::apply(*qApp, torvan::theme::Brightness::Light); }

void FormTest::firstFailure_data() {
    QTest::addColumn<QList<Rule>>("rules");
    QTest::addColumn<QString>("text");
    // An empty string in this column means that the text passes.
    QTest::addColumn<QString>("failure");

    const QList<Rule> required{rules::required(kRequired)};
    QTest::newRow("required: empty") << required << "" << kRequired;
    QTest::newRow("required: blanks") << required << "  \t" << kRequired;
    QTest::newRow("required: text") << required << " Томск " << "";

    const QList<Rule> trimmed{rules::minLength(5, kShort)};
    // Seven characters, but three after trimming, which is under the minimum of five.
    QTest::newRow("min: blanks do not count") << trimmed << "  абв  " << kShort;
    QTest::newRow("min: exactly") << trimmed << "абвгд" << "";
    // Counted measures the text untrimmed, so five spaces alone reach the minimum in the next row.
    const QList<Rule> counted{rules::minLength(5, kShort, rules::Blanks::Counted)};
    QTest::newRow("min counted: blanks count") << counted << "     " << "";
    QTest::newRow("min counted: four") << counted << "abcd" << kShort;

    const QList<Rule> longest{rules::maxLength(8, kLong)};
    QTest::newRow("max: exactly") << longest << "12345678" << "";
    QTest::newRow("max: one more") << longest << "123456789" << kLong;
    // Twelve characters as typed, eight once trimmed, so just within the limit.
    QTest::newRow("max: blanks around ignored") << longest << "  12345678  " << "";

    const QList<Rule> email{rules::email(kEmail)};
    QTest::newRow("email: no @") << email << "ab.ru" << kEmail;
    // Only the @ is asked for; "x@" passes with nothing after it.
    QTest::newRow("email: any text with @") << email << "x@" << "";

    const QList<Rule> digits{rules::digits(kDigits)};
    QTest::newRow("digits: code") << digits << " 123456 " << "";
    QTest::newRow("digits: letter") << digits << "12a456" << kDigits;
    // QChar::isDigit() accepts these characters too, so the rule has to compare with 0-9 itself.
    QTest::newRow("digits: arabic-indic is not 0-9") << digits << QStringLiteral("١٢") << kDigits;
    // An empty text is left to required(), so a digits field can be optional.
    QTest::newRow("digits: empty passes") << digits << "" << "";

    // Order decides: the first failing rule speaks.
    const QList<Rule> chain{rules::required(kRequired), rules::minLength(5, kShort), rules::digits(kDigits)};
    // Empty text breaks both required and minLength, and the earlier rule gives the message.
    QTest::newRow("chain: empty") << chain << "" << kRequired;
    // "ab" fails the length and the digits rule; "abcdef" in the next row is long enough and so
    // gets as far as the digits.
    QTest::newRow("chain: short letters") << chain << "ab" << kShort;
    QTest::newRow("chain: long letters") << chain << "abcdef" << kDigits;
    QTest::newRow("chain: passes") << chain << "123456" << "";

    // The predicate returns true for text that is valid, and the message is used when it returns
    // false.
    const QList<Rule> custom{rules::custom([](const QString& t) { return t == QStringLiteral("секрет"); }, kCustom)};
    QTest::newRow("custom: differs") << custom << "секрет1" << kCustom;
    QTest::newRow("custom: same") << custom << "секрет" << "";
    QTest::newRow("no rules") << QList<Rule>{} << "" << "";
}

void FormTest::firstFailure() {
    QFETCH(QList<Rule>, rules);
    QFETCH(QString, text);
    QFETCH(QString, failure);
    QCOMPARE(torvan::common::firstFailure(text, rules), failure);
}

void FormTest::formShowsEachFieldsFirstFailure() {
    QWidget page;
    auto* title = torvan::common::makeField(QStringLiteral("Заголовок"), QStringLiteral("title"), &page);
    auto* city = torvan::common::makeField(QStringLiteral("Город"), QStringLiteral("city"), &page);
    auto* code = torvan::common::makeField(QStringLiteral("Код"), QStringLiteral("code"), &page);
    torvan::common::Form form;
    form.add(title, {rules::required(kRequired), rules::minLength(5, kShort)});
    form.add(city, {rules::required(kRequired)});
    form.add(code, {rules::digits(kDigits)});

    // Breaks all three fields in different ways: title is too short at three characters, code has
    // a letter, and city stays empty.
    title->setText(QStringLiteral("abc"));
    code->setText(QStringLiteral("12x"));
    QVERIFY(!form.validate());
    QCOMPARE(title->errorText(), kShort);
    // An error on the second and third fields shows that validate() does not stop at the first
    // failing one.
    QCOMPARE(city->errorText(), kRequired);
    QCOMPARE(code->errorText(), kDigits);
    QCOMPARE(form.firstError(), kShort);

    // A corrected field loses its error; the form's first message moves on.
    title->setText(QStringLiteral("abcdef"));
    QVERIFY(!form.validate());
    QCOMPARE(title->errorText(), QString());
    // With title corrected, city is the earliest field still failing; code has an error as well
    // but was added after it.
    QCOMPARE(form.firstError(), kRequired);

    city->setText(QStringLiteral("Томск"));
    code->setText(QStringLiteral("12"));
    QVERIFY(form.validate());
    QCOMPARE(form.firstError(), QString());
    for (auto* field : {title, city, code}) QVERIFY(!field->hasError());

    code->setText(QStringLiteral("x"));
    QVERIFY(!form.validate());
    // Takes the error off without touching the text, which is still the invalid "x".
    form.clearErrors();
    QVERIFY(!code->hasError());
}

void FormTest::inactiveFieldsAreLeftAlone() {
    QWidget page;
    auto* name = torvan::common::makeField(QStringLiteral("Имя"), QStringLiteral("name"), &page);
    auto* email = torvan::common::makeField(QStringLiteral("Email"), QStringLiteral("email"), &page);
    bool registering = false;
    torvan::common::Form form;
    // The condition is asked again at each validate(), so changing the variable is enough to
    // switch the field on. It is captured by reference and must outlive the form's use of it.
    form.add(name, {rules::required(kRequired)}, [&registering] { return registering; });
    form.add(email, {rules::email(kEmail)});

    email->setText(QStringLiteral("a@b.ru"));
    name->setErrorText(QStringLiteral("прежняя ошибка"));
    // Passes although name is empty and shows an error, since an inactive field does not count
    // towards the result.
    QVERIFY(form.validate());
    // Not checked, not cleared: the field belongs to another mode of the form.
    QCOMPARE(name->errorText(), QStringLiteral("прежняя ошибка"));

    registering = true;
    QVERIFY(!form.validate());
    // Now that the field is active, its fresh failure replaces the old text.
    QCOMPARE(name->errorText(), kRequired);
}

QTEST_MAIN(FormTest)
#include "form_test.moc"
