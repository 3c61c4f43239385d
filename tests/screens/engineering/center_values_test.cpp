// The rules of the engineering center that have many inputs: the banner's
// three states, typed thickness bounds and the specialists' search.

#include "screens/engineering/center_values.h"

#include <QTest>

using namespace torvan;
using namespace torvan::engineering;
using Kind = BannerLook::Kind;

// Lets these types be stored in test data columns and fetched again. The macro has to stand
// outside any namespace, hence the full names.
Q_DECLARE_METATYPE(torvan::Json)
Q_DECLARE_METATYPE(torvan::engineering::BannerLook::Kind)

class CenterValuesTest : public QObject {
    Q_OBJECT
private slots:
    void bannerStates_data();
    void bannerStates();
    void typedThickness_data();
    void typedThickness();
    void specialistSearch_data();
    void specialistSearch();
};

// The detailed flag matters in the admitted state: the board leaves the line empty, while the
// admission tab shows the service's message.
void CenterValuesTest::bannerStates_data() {
    QTest::addColumn<Json>("status");
    QTest::addColumn<bool>("detailed");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("line");
    const Json admitted{{"authenticated", true}, {"eligible", true}, {"message", "Допуск до 2027 года"}};
    QTest::newRow("admitted, board") << admitted << false << Kind::Admitted << "Допуск специалиста действует" << "";
    QTest::newRow("admitted, admission tab") << admitted << true << Kind::Admitted << "Допуск специалиста действует"
                                             << "Допуск до 2027 года";
    // The kind and the default line are decided separately. Eligible alone is enough for the
    // admitted kind, but without authenticated the line still asks the viewer to sign in.
    QTest::newRow("admitted without message") << Json{{"eligible", true}} << true << Kind::Admitted
                                              << "Допуск специалиста действует" << "Войдите, чтобы проверить свой статус.";
    QTest::newRow("signed in") << Json{{"authenticated", true}} << false << Kind::SignedIn << "Допуск не оформлен"
                               << "Завершите подтверждение квалификации.";
    // Both flags must be the JSON value true; the string "true" and the number 1 leave the viewer
    // anonymous.
    QTest::newRow("only true counts") << Json{{"authenticated", "true"}, {"eligible", 1}} << false << Kind::Anonymous
                                      << "Только подтверждённые специалисты" << "Войдите, чтобы проверить свой статус.";
    QTest::newRow("nothing known") << Json::object() << true << Kind::Anonymous << "Только подтверждённые специалисты"
                                   << "Войдите, чтобы проверить свой статус.";
    // A message from the service replaces the default line even for an anonymous viewer and
    // without the detailed flag.
    QTest::newRow("service message") << Json{{"message", "Сервис знает лучше"}} << false << Kind::Anonymous
                                     << "Только подтверждённые специалисты" << "Сервис знает лучше";
}

void CenterValuesTest::bannerStates() {
    QFETCH(Json, status);
    QFETCH(bool, detailed);
    QFETCH(Kind, kind);
    QFETCH(QString, title);
    QFETCH(QString, line);
    const BannerLook look = bannerLook(status, detailed);
    QCOMPARE(look.kind, kind);
    QCOMPARE(look.title, title);
    QCOMPARE(look.line, line);
}

// The expected values are JSON text, so "12" also demands a whole number and would not match 12.0.
// Input that gives no usable number becomes null.
void CenterValuesTest::typedThickness_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent");
    QTest::newRow("decimal comma") << "1,5" << "1.5";
    QTest::newRow("blanks around") << "  12 " << "12";
    QTest::newRow("point") << "0.75" << "0.75";
    QTest::newRow("empty") << "" << "null";
    QTest::newRow("letters") << "abc" << "null";
    // With commas read as decimal points this would be "1.2.3", which is no number.
    QTest::newRow("two commas") << "1,2,3" << "null";
    // Number parsers commonly accept this word, but JSON has no infinity, so null is expected.
    QTest::newRow("infinity") << "inf" << "null";
}

void CenterValuesTest::typedThickness() {
    QFETCH(QString, typed);
    QFETCH(QString, sent);
    QCOMPARE(QString::fromStdString(engineering::typedThickness(typed).dump()), sent);
}

// The search treats the fields as one joined text and ignores case and outer blanks. A query can
// therefore run across a border between fields, and one made only of blanks lets everyone pass.
void CenterValuesTest::specialistSearch_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("passes");
    QTest::newRow("empty") << "   " << true;
    QTest::newRow("name, capitals") << "  ИРИНА " << true;
    QTest::newRow("city") << "казань" << true;
    QTest::newRow("specialization") << "контроль" << true;
    // Matches only if the list is joined with a comma and a space: "НК" and "Аудит" are separate
    // entries next to each other.
    QTest::newRow("across the list's separator") << "нк, аудит" << true;
    QTest::newRow("across name and headline") << "лебедева инженер" << true;
    // The record does have a TIG competency, so this row shows that competencies are left out of
    // the search.
    QTest::newRow("competency only") << "tig" << false;
}

// The query goes through searchQuery first, as specialistPasses takes its result and not the raw
// text. The order of the name, the headline and the specializations in this record matters to the
// rows that match across borders.
void CenterValuesTest::specialistSearch() {
    QFETCH(QString, typed);
    QFETCH(bool, passes);
    const Json specialist{{"display_name", "Ирина Лебедева"},
                          {"headline", "Инженер НК"},
                          {"city", "Казань"},
                          {"specializations", {"Неразрушающий контроль", "НК", "Аудит"}},
                          {"competencies", Json::array({Json{{"process_code", "TIG"}}})}};
    QCOMPARE(specialistPasses(specialist, searchQuery(typed)), passes);
}

// No application object is created: the functions under test only turn values into values and need
// neither widgets nor an event loop.
QTEST_APPLESS_MAIN(CenterValuesTest)
#include "center_values_test.moc"
