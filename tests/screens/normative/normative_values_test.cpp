/*
 * Checks how raw text and JSON of the normative screen become typed values, filters and choice
 * lists. Most cases are tables: a data slot fills rows and its partner slot checks one row per
 * run. Form tests fill an ObjectForm, pass it through collectContext and inspect the resulting
 * JSON or its score. Filter and choice tests start from a fixed state or the JSON of overview(),
 * so no test depends on what another one left behind.
 */
#include "screens/normative/normative_values.h"
#include "screens/normative/object_context.h"
#include "screens/normative/registry_filters.h"
#include "support/json_compare.h"

#include <QTest>

#include <stdexcept>

using namespace torvan;
using namespace torvan::normative;

// Lets a Json travel inside a QVariant, which addColumn<Json> and QFETCH need. The macro
// specialises a Qt template, so it has to stay at global scope with the fully qualified type name.
Q_DECLARE_METATYPE(torvan::Json)

namespace {

// Joins code and label so that one comparison covers both and their order. An entry with an empty
// code starts with "=".
QStringList labels(const QList<common::Choice>& choices) {
    QStringList texts;
    for (const common::Choice& choice : choices) texts << choice.code + u'=' + choice.label;
    return texts;
}

// The irregular values are deliberate inputs: "sp" has its total as the text "7", one subject
// total is "x", and the two "standards" entries carry different group labels. The catalog order
// also differs from the order of the totals. Changing a number here changes the sums expected in
// choicesOfferOnlyAdmittedTypesWithDocuments.
Json overview() {
    return Json::parse(R"({
        "stats": {"documents": 140},
        "document_types": [{"type": "gost", "total": 40}, {"type": "sp", "total": "7"}, {"type": "rd", "total": 0},
                           {"type": "wiki_page", "total": 9}, {"type": "fnp", "total": 3}],
        "document_type_catalog": [
            {"code": "gost", "label": "ГОСТ", "group": "standards", "group_label": "Стандарты"},
            {"code": "wiki_page", "label": "Статья", "group": "other", "group_label": "Прочее"},
            {"code": "rd", "label": "РД", "group": "guides", "group_label": "Руководства"},
            {"code": "fnp", "label": "ФНП", "group": "rules", "group_label": "Правила"},
            {"code": "sp", "label": "СП", "group": "standards", "group_label": "Стандарты и своды"}],
        "document_subjects": [{"subject": "welding_processes", "total": 12}, {"subject": "poetry", "total": 2},
                              {"subject": "", "total": 1}, {"subject": "quality_and_ndt", "total": "x"}]
    })");
}

}  // namespace

// Qt Test pairs a slot with its table by name: numbers_data() runs first, then numbers() once per
// row. Rename both together, or the slot runs without its rows.
class NormativeValuesTest : public QObject {
    Q_OBJECT
private slots:
    void actionUri_data();
    void actionUri();
    void numbers_data();
    void numbers();
    void completeness_data();
    void completeness();
    void contextKeepsItsOrderAndSkipsBlanks();
    void cascade_data();
    void cascade();
    void choicesOfferOnlyAdmittedTypesWithDocuments();
    void dates_data();
    void dates();
    void integers_data();
    void integers();
};

// The expected addresses show that the base loses its trailing slash before the link is resolved.
// Against "/api/" the first row would give "/api/files/a.pdf"; against "/api" the last segment is
// replaced and the result is "/files/a.pdf".
void NormativeValuesTest::actionUri_data() {
    QTest::addColumn<Json>("link");
    QTest::addColumn<QString>("address");
    QTest::newRow("relative path") << Json("files/a.pdf") << "https://weld.example/files/a.pdf";
    QTest::newRow("rooted path") << Json("/media/b.pdf") << "https://weld.example/media/b.pdf";
    QTest::newRow("query only") << Json("?q=1") << "https://weld.example/api?q=1";
    QTest::newRow("absolute") << Json("http://other.example/c.pdf?x=1") << "http://other.example/c.pdf?x=1";
    // Steps above the root are dropped: the two ".." cannot climb past "/", which leaves
    // "/etc/d.pdf" on the same host.
    QTest::newRow("dot segments") << Json("../../etc/d.pdf") << "https://weld.example/etc/d.pdf";
    QTest::newRow("blanks around") << Json("  /e.pdf ") << "https://weld.example/e.pdf";
    QTest::newRow("empty") << Json("") << "https://weld.example/api";
    // A link that is not a string is first written as text, here "7", and then resolved like a
    // relative path.
    QTest::newRow("number") << Json(7) << "https://weld.example/7";
}

void NormativeValuesTest::actionUri() {
    QFETCH(Json, link);
    QFETCH(QString, address);
    QCOMPARE(normativeActionUri(link, QUrl("https://weld.example/api/")).toString(), address);
}

void NormativeValuesTest::numbers_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent");  // the JSON text, "" when left out
    QTest::newRow("decimal comma") << "1,6" << "1.6";
    // The number keeps its kind: "20" must be sent as the integer 20, not as 20.0.
    QTest::newRow("integer") << "20" << "20";
    QTest::newRow("blanks") << "  350 " << "350";
    QTest::newRow("negative real") << "-3,5" << "-3.5";
    QTest::newRow("leading point") << ".5" << "0.5";
    QTest::newRow("letters") << "12 мм" << "";
    QTest::newRow("two commas") << "1,2,3" << "";
    QTest::newRow("empty") << "" << "";
    // JSON has no infinity, so both the word and a value beyond the range of a double, as in the
    // next row, have to give no number at all.
    QTest::newRow("infinity") << "inf" << "";
    QTest::newRow("overflow") << "1e999" << "";
}

void NormativeValuesTest::numbers() {
    QFETCH(QString, typed);
    QFETCH(QString, sent);
    const std::optional<Json> number = readNumber(typed);
    // A missing number becomes an empty string, which equals the "" of the table. A JSON null
    // would dump as "null" and fail the row.
    QCOMPARE(number ? QString::fromStdString(number->dump()) : QString(), sent);
}

void NormativeValuesTest::completeness_data() {
    QTest::addColumn<Json>("context");  // what the form holds: selections by key and texts
    QTest::addColumn<int>("count");
    // The context is not empty even here: collectContext writes territory, jurisdiction and a
    // false is_opo, and none of these may raise the count.
    QTest::newRow("empty") << Json::object() << 0;
    QTest::newRow("switch alone") << Json{{"opo", true}} << 1;
    QTest::newRow("hazard class alone") << Json{{"hazard", "II"}} << 1;
    // The switch and the hazard class each count 1 alone and still 1 together, so the score counts
    // groups of facts and not filled fields.
    QTest::newRow("switch and class are one group") << Json{{"opo", true}, {"hazard", "II"}} << 1;
    QTest::newRow("number that reads") << Json{{"dn", "20"}} << 1;
    QTest::newRow("letters do not count") << Json{{"dn", "двадцать"}, {"pressure", "высокое"}} << 0;
    QTest::newRow("grade counts the material group") << Json{{"grade", "09Г2С"}} << 1;
    QTest::newRow("blank selection") << Json{{"industry", "  "}} << 0;
    // Eight filled entries score 8, so no two of them may share a group.
    QTest::newRow("everything")
        << Json{{"industry", "oil"}, {"object_type", "pipe"}, {"opo", true}, {"thickness", "12"},
                {"material_group", "steel"}, {"process", "mma"}, {"stage", "build"}, {"control_method", "vt"}}
        << 8;
}

void NormativeValuesTest::completeness() {
    QFETCH(Json, context);
    QFETCH(int, count);
    ObjectForm form;
    // Selections are positional: slot i belongs to kSelectionKeys[i]. A context key that neither
    // this loop nor the lines below read never reaches the form, so a misspelt key in a row acts
    // like an unfilled field.
    for (std::size_t i = 0; i < kSelectionKeys.size(); ++i) {
        form.selections[i] = json::text(context, kSelectionKeys[i]);
    }
    form.isOpo = json::isTrue(context, "opo");
    form.hazardClass = json::text(context, "hazard");
    form.pressure = json::text(context, "pressure");
    form.dn = json::text(context, "dn");
    form.thickness = json::text(context, "thickness");
    form.materialGrade = json::text(context, "grade");
    QCOMPARE(normative::completeness(collectContext(form)), count);
}

void NormativeValuesTest::contextKeepsItsOrderAndSkipsBlanks() {
    ObjectForm form;
    // Slots 0, 2 and 5 are filled and come out as industry, material_group and control_method.
    // Reordering the keys would move these values to other names.
    form.selections = {QStringLiteral("oil"), QString(), QStringLiteral("steel"), QString(), QString(),
                       QStringLiteral("ut")};
    form.hazardClass = QStringLiteral(" II ");
    form.pressure = QStringLiteral("1,6");
    // Text that does not read as a number drops the whole entry, so no temperature appears in the
    // expected JSON.
    form.temperature = QStringLiteral("горячо");
    form.dn = QStringLiteral("20");
    form.jointType = QStringLiteral("  ");
    // Comparing the dumped text checks key order as well as values: fixed entries first, then
    // selections, hazard class and numbers. " II " arrives trimmed, and "1,6" arrives as the
    // number 1.6 without quotes.
    QCOMPARE(test::dump(collectContext(form)),
             QStringLiteral(R"({"territory":"RU","jurisdiction":"RU","is_opo":false,"industry":"oil",)"
                            R"("material_group":"steel","control_method":"ut","hazard_class":"II",)"
                            R"("pressure_mpa":1.6,"dn":20})"));
    // An untouched form still states is_opo as false instead of leaving it out.
    QCOMPARE(test::dump(collectContext(ObjectForm{})),
             QStringLiteral(R"({"territory":"RU","jurisdiction":"RU","is_opo":false})"));
}

void NormativeValuesTest::cascade_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("code");
    // Empty parts keep their slashes, so "rules///" means a family with type, subject and source
    // all cleared.
    QTest::addColumn<QString>("after");  // typeGroup/type/subject/source
    // Each row starts from family "standards", type "gost", subject "quality_and_ndt".
    QTest::newRow("family clears type, subject, source") << "family" << "rules" << "rules///";
    QTest::newRow("all families") << "family" << "" << "///";
    QTest::newRow("collection clears the rest") << "source" << "naks" << "///naks";
    // Choosing no collection must leave the other filters alone, unlike the row above, where a
    // real collection clears them.
    QTest::newRow("all collections clear nothing") << "source" << "" << "standards/gost/quality_and_ndt/";
    QTest::newRow("gost keeps the subject") << "type" << "gost" << "standards/gost/quality_and_ndt/";
    // The subject survives a type choice when the type is "gost"; "sp" keeps the family but loses
    // the subject.
    QTest::newRow("another type clears the subject") << "type" << "sp" << "standards/sp//";
    QTest::newRow("subject") << "subject" << "welding_processes" << "standards/gost/welding_processes/";
}

void NormativeValuesTest::cascade() {
    QFETCH(QString, filter);
    QFETCH(QString, code);
    QFETCH(QString, after);
    // The values go in by position: typeGroup, type, subject, source.
    RegistryFilters filters{QStringLiteral("standards"), QStringLiteral("gost"), QStringLiteral("quality_and_ndt"),
                            QString()};
    if (filter == u"family") filters.chooseFamily(code);
    if (filter == u"source") filters.chooseSource(code);
    if (filter == u"type") filters.chooseType(code);
    if (filter == u"subject") filters.chooseSubject(code);
    QCOMPARE(QStringList({filters.typeGroup, filters.type, filters.subject, filters.source}).join(u'/'), after);

    // A type chosen after a collection clears the collection.
    RegistryFilters fromSource;
    fromSource.chooseSource(QStringLiteral("naks"));
    fromSource.chooseType(QStringLiteral("gost"));
    QCOMPARE(fromSource.source, QString());
}

void NormativeValuesTest::choicesOfferOnlyAdmittedTypesWithDocuments() {
    const RegistryChoices all = registryChoices(overview(), QString());
    // "rd" has no documents and "wiki_page" is not admitted: neither they nor
    // their families are offered; a family takes its last label.
    QCOMPARE(labels(all.families), QStringList({"=Все документы · 140", "standards=Стандарты и своды · 47",
                                                "rules=Правила · 3"}));
    QVERIFY(all.collections.isEmpty());
    const RegistryChoices standards = registryChoices(overview(), QStringLiteral("standards"));
    QCOMPARE(labels(standards.types), QStringList({"=Все в разделе · 47", "gost=ГОСТ · 40", "sp=СП · 7"}));
    // With a family chosen, "poetry" is left out, the record with an empty subject keeps its own
    // total of 1, and the unreadable total "x" shows as 0. The subject labels come from the code
    // under test, as overview() holds none.
    QCOMPARE(labels(standards.subjects),
             QStringList({"=Все ГОСТ · 40", "welding_processes=Процессы сварки, пайки и резки · 12", "=Все ГОСТ · 1",
                          "quality_and_ndt=Контроль качества и НК · 0"}));
    Json withCollections = overview();
    withCollections["featured_source_collections"] = Json::parse(R"([{"code": "naks", "label": "НАКС", "total": 5}])");
    QCOMPARE(labels(registryChoices(withCollections, QString()).collections),
             QStringList({"=Все официальные источники", "naks=НАКС · 5"}));
}

void NormativeValuesTest::dates_data() {
    QTest::addColumn<Json>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("date") << Json("2024-05-05") << "5 мая 2024";
    QTest::newRow("no offset keeps the date") << Json("2024-05-05T23:30:00") << "5 мая 2024";
    // 23:30 at two hours behind UTC is 01:30 UTC on the next day, hence the 6th. The row above has
    // no offset, so its date stays as written.
    QTest::newRow("offset taken in UTC") << Json("2024-05-05T23:30:00-02:00") << "6 мая 2024";
    QTest::newRow("empty") << Json("") << "не установлена";
    QTest::newRow("not a date") << Json("вчера") << "не установлена";
    QTest::newRow("missing") << Json() << "не установлена";
}

void NormativeValuesTest::dates() {
    QFETCH(Json, value);
    QFETCH(QString, shown);
    QCOMPARE(normativeDate(value), shown);
}

void NormativeValuesTest::integers_data() {
    QTest::addColumn<Json>("value");
    // -1 can stand for "none" because no row expects it as a real result.
    QTest::addColumn<qint64>("read");  // -1: none
    QTest::newRow("number") << Json(3) << qint64(3);
    QTest::newRow("text") << Json(" 12 ") << qint64(12);
    QTest::newRow("signed") << Json("+4") << qint64(4);
    // A real is refused even when it is whole, both as a JSON number and as text.
    QTest::newRow("real") << Json(2.0) << qint64(-1);
    QTest::newRow("real text") << Json("2.0") << qint64(-1);
    QTest::newRow("missing") << Json() << qint64(-1);
}

void NormativeValuesTest::integers() {
    QFETCH(Json, value);
    QFETCH(qint64, read);
    QCOMPARE(normativeInteger(value).value_or(-1), read);
}

// Runs without a GUI application, so no display is needed; a test that creates widgets would need
// QTEST_MAIN. The moc file follows because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(NormativeValuesTest)
#include "normative_values_test.moc"
