/*
 * Pins down how the json helpers read values of uncertain type and how they build parts of a URL.
 * The readers share one rule: a missing key or a value of the wrong kind gives an empty result or
 * the caller's fallback, not an exception. Most cases are tables in which a _data method fills the
 * rows and the method of the same name parses the raw JSON and compares. The encoding tests come
 * last and cover query values, path segments and whole query strings, which follow different rules
 * for blanks and dots.
 */
#include "core/json.h"

#include "support/json_compare.h"

#include <QTest>

using torvan::Json;
namespace json = torvan::json;

class JsonTest : public QObject {
    Q_OBJECT
private slots:
    void textReaders_data();
    void textReaders();
    void integerAndNumberReaders();
    void boolReaderAcceptsOnlyTrue();
    void objectAndListReaders();
    void mapListKeepsOnlyObjects_data();
    void mapListKeepsOnlyObjects();
    void mapListMovesElements();
    void intValue_data();
    void intValue();
    void encodeQueryComponent_data();
    void encodeQueryComponent();
    void encodePathSegment_data();
    void encodePathSegment();
    void optionalInteger_data();
    void optionalInteger();
    void queryString();
};

// Each row holds two expectations for the same value: text returns only JSON strings, while
// displayText also shows numbers and booleans. For {"v":12.0} the first gives an empty text and
// the second "12.0", with the fraction kept.
void JsonTest::textReaders_data() {
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("display");
    QTest::newRow("string") << R"({"v":"Сварка"})" << "Сварка" << "Сварка";
    QTest::newRow("integer keeps its form") << R"({"v":12})" << "" << "12";
    QTest::newRow("float keeps its fraction") << R"({"v":12.0})" << "" << "12.0";
    QTest::newRow("half") << R"({"v":0.5})" << "" << "0.5";
    QTest::newRow("negative") << R"({"v":-3.25})" << "" << "-3.25";
    QTest::newRow("large integer") << R"({"v":1234567890123})" << "" << "1234567890123";
    QTest::newRow("boolean") << R"({"v":true})" << "" << "true";
    QTest::newRow("null") << R"({"v":null})" << "" << "";
    QTest::newRow("absent") << R"({})" << "" << "";
    QTest::newRow("object") << R"({"v":{"a":1}})" << "" << "";
    QTest::newRow("array") << R"({"v":[1]})" << "" << "";
}

void JsonTest::textReaders() {
    QFETCH(QString, raw);
    const Json record = Json::parse(raw.toStdString());
    QFETCH(QString, text);
    QFETCH(QString, display);
    // QCOMPARE treats a null and an empty QString as equal, so the empty rows do not settle which
    // of the two is returned.
    QCOMPARE(json::text(record, "v"), text);
    QCOMPARE(json::displayText(record, "v"), display);
}

void JsonTest::integerAndNumberReaders() {
    const Json r = Json::parse(R"({"i":7,"f":3.9,"n":-3.9,"s":"12","b":true,"z":null})");
    QCOMPARE(json::integer(r, "i"), 7);
    // Fractions are cut toward zero, not rounded or floored: 3.9 gives 3, and -3.9 on the next
    // line gives -3, not -4.
    QCOMPARE(json::integer(r, "f"), 3);
    QCOMPARE(json::integer(r, "n"), -3);
    QCOMPARE(json::integer(r, "s", -1), -1);  // numeric text is not a number here
    // The fallback of -1 differs from both 0 and 1, so a boolean converted to a number would show
    // up here.
    QCOMPARE(json::integer(r, "b", -1), -1);
    QCOMPARE(json::integer(r, "z", 5), 5);
    QCOMPARE(json::integer(r, "missing", 9), 9);
    QCOMPARE(json::number(r, "f"), 3.9);
    QCOMPARE(json::number(r, "s", 1.5), 1.5);
    QVERIFY(json::isNumber(r, "i"));
    QVERIFY(!json::isNumber(r, "s"));
    // A record that is not an object reads like an empty one.
    QCOMPARE(json::integer(Json::array({1, 2}), "i", 4), 4);
    QCOMPARE(json::text(Json("x"), "v"), QString());
}

// Only the JSON value true counts. The text "true", the number 1, null and a missing key all read
// as false, so callers need no check of the kind first.
void JsonTest::boolReaderAcceptsOnlyTrue() {
    const Json r = Json::parse(R"({"t":true,"f":false,"s":"true","one":1,"z":null})");
    QVERIFY(json::isTrue(r, "t"));
    QVERIFY(!json::isTrue(r, "f"));
    QVERIFY(!json::isTrue(r, "s"));
    QVERIFY(!json::isTrue(r, "one"));
    QVERIFY(!json::isTrue(r, "z"));
    QVERIFY(!json::isTrue(r, "missing"));
}

void JsonTest::objectAndListReaders() {
    const Json r = Json::parse(R"({"o":{"b":1,"a":2},"l":[1,2],"tags":["a",3,"b",null]})");
    const Json o = json::object(r, "o");
    QCOMPARE(o.size(), 2u);
    // The source text has "b" before "a"; a container that sorts its keys would put "a" first and
    // fail here.
    QCOMPARE(o.begin().key(), std::string("b"));  // key order kept
    // A value of another kind gives an empty object, not null or the list itself, so a caller can
    // go on reading keys from the result.
    QVERIFY(json::object(r, "l").is_object());
    QVERIFY(json::object(r, "l").empty());
    QVERIFY(json::object(r, "missing").empty());
    // Elements that are not text are dropped, not converted: of "a", 3, "b" and null only "a" and
    // "b" remain.
    QCOMPARE(json::textList(r, "tags"), QStringList({"a", "b"}));
    QVERIFY(json::textList(r, "o").isEmpty());
}

void JsonTest::mapListKeepsOnlyObjects_data() {
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QList<int>>("ids");
    // Nested lists are not flattened. The object with id 7 sits inside an inner list, which is
    // itself not an object, so only 5 and 6 remain, in their order.
    QTest::newRow("mixed values") << R"([1, {"id":5}, "x", null, {"id":6}, [ {"id":7} ]])"
                                  << QList<int>{5, 6};
    // A single object is not taken for a list of one.
    QTest::newRow("object") << R"({"id":1})" << QList<int>{};
    QTest::newRow("null") << "null" << QList<int>{};
    QTest::newRow("empty") << "[]" << QList<int>{};
    // Text that looks like a list is not parsed a second time.
    QTest::newRow("text") << R"("[{}]")" << QList<int>{};
}

void JsonTest::mapListKeepsOnlyObjects() {
    QFETCH(QString, raw);
    QFETCH(QList<int>, ids);
    const Json value = Json::parse(raw.toStdString());
    const auto copied = json::mapList(value);
    // A failed QCOMPARE leaves the test method, so the loop below cannot index past the end of the
    // shorter list.
    QCOMPARE(int(copied.size()), ids.size());
    for (int i = 0; i < ids.size(); ++i) QCOMPARE(json::integer(copied[i], "id"), ids[i]);
    // The rvalue call may empty its argument, so it gets a copy of its own, and owned is not read
    // afterwards. Both forms must select the same elements.
    Json owned = value;
    const auto moved = json::mapList(std::move(owned));
    QCOMPARE(moved.size(), copied.size());
    for (std::size_t i = 0; i < moved.size(); ++i) QCOMPARE(torvan::test::dump(moved[i]), torvan::test::dump(copied[i]));
}

void JsonTest::mapListMovesElements() {
    Json answer = Json::parse(R"({"items":[{"id":1,"title":"a"}]})");
    // A Json copy owns its elements, so an edit that leaked through items would change answer but
    // not before.
    const Json before = answer;
    auto items = json::mapList(json::at(answer, "items"));
    items[0]["title"] = "changed";
    QCOMPARE(torvan::test::dump(answer), torvan::test::dump(before));  // the copying form leaves the answer alone
}

// The test passes -1 as the fallback, so -1 in a row means the value was refused. Text must hold a
// whole decimal integer, apart from blanks around it and a sign: "  42 " gives 42 but "12.5" is
// refused, although the plain number 3.9 is accepted and cut to 3.
void JsonTest::intValue_data() {
    QTest::addColumn<QString>("raw");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("numeric text") << R"("12")" << qint64(12);
    QTest::newRow("text with blanks") << R"("  42 ")" << qint64(42);
    QTest::newRow("signed text") << R"("-7")" << qint64(-7);
    QTest::newRow("plus sign") << R"("+8")" << qint64(8);
    QTest::newRow("number truncates") << "3.9" << qint64(3);
    QTest::newRow("negative number toward zero") << "-3.9" << qint64(-3);
    QTest::newRow("integer") << "15" << qint64(15);
    QTest::newRow("null") << "null" << qint64(-1);
    QTest::newRow("word") << R"("abc")" << qint64(-1);
    QTest::newRow("decimal text") << R"("12.5")" << qint64(-1);
    QTest::newRow("hex text") << R"("0x10")" << qint64(-1);
    QTest::newRow("sign only") << R"("-")" << qint64(-1);
    QTest::newRow("empty text") << R"("")" << qint64(-1);
    // The text is above the largest qint64, 9223372036854775807; it must give the fallback and
    // neither wrap around nor stop at the limit.
    QTest::newRow("overflowing text") << R"("99999999999999999999")" << qint64(-1);
    QTest::newRow("object") << R"({"a":1})" << qint64(-1);
    QTest::newRow("boolean") << "true" << qint64(-1);
}

void JsonTest::intValue() {
    QFETCH(QString, raw);
    QFETCH(qint64, expected);
    QCOMPARE(json::intValue(Json::parse(raw.toStdString()), -1), expected);
    // An absent value reads as null.
    QCOMPARE(json::intValue(json::at(Json::object(), "x"), 4), 4);
}

void JsonTest::encodeQueryComponent_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("encoded");
    QTest::newRow("blank as plus") << "a b" << "a+b";
    QTest::newRow("unreserved kept") << "AZaz09-._~" << "AZaz09-._~";
    // A blank becomes a plus sign, so a literal plus has to become %2B or the two could not be
    // told apart when decoded.
    QTest::newRow("reserved encoded") << "a&b=c?d/e#f+g%" << "a%26b%3Dc%3Fd%2Fe%23f%2Bg%25";
    // Each of the six letters takes two bytes in UTF-8, which gives twelve escapes.
    QTest::newRow("cyrillic as UTF-8") << "Сварка" << "%D0%A1%D0%B2%D0%B0%D1%80%D0%BA%D0%B0";
    QTest::newRow("empty") << "" << "";
}

void JsonTest::encodeQueryComponent() {
    QFETCH(QString, value);
    QFETCH(QString, encoded);
    QCOMPARE(json::encodeQueryComponent(value), encoded);
}

void JsonTest::encodePathSegment_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("encoded");
    QTest::newRow("plain") << "abc-123_x~" << "abc-123_x~";
    // The plus sign stands for a blank only in query encoding; in a path it is a literal plus, so
    // a blank must be %20 here.
    QTest::newRow("blank") << "a b" << "a%20b";
    QTest::newRow("slash") << "a/b" << "a%2Fb";
    // A segment that is exactly "." or ".." has a special meaning in a URL path, so its dots are
    // encoded although they are unreserved characters. Dots within "v1.2" and the segment "..."
    // have no such meaning and stay.
    QTest::newRow("dot") << "." << "%2E";
    QTest::newRow("dot dot") << ".." << "%2E%2E";
    QTest::newRow("dots inside") << "v1.2" << "v1.2";
    QTest::newRow("three dots") << "..." << "...";
    QTest::newRow("query marks") << "a?b#c" << "a%3Fb%23c";
    QTest::newRow("cyrillic") << "Тест" << "%D0%A2%D0%B5%D1%81%D1%82";
}

void JsonTest::encodePathSegment() {
    QFETCH(QString, value);
    QFETCH(QString, encoded);
    QCOMPARE(json::encodePathSegment(value), encoded);
}

void JsonTest::optionalInteger_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("parseText");
    QTest::addColumn<qint64>("expected");  // -1: none
    QTest::newRow("integer") << QString::fromUtf8("12") << false << qint64(12);
    QTest::newRow("float toward zero") << QString::fromUtf8("12.9") << false << qint64(12);
    QTest::newRow("null") << QString::fromUtf8("null") << true << qint64(-1);
    // The kind of value decides first: text is refused unless parseText is set. With it set, " 12
    // " gives 12 after trimming, while "12a" gives none, not the leading 12.
    QTest::newRow("text without parsing") << QString::fromUtf8(R"("12")") << false << qint64(-1);
    QTest::newRow("text parsed") << QString::fromUtf8(R"(" 12 ")") << true << qint64(12);
    QTest::newRow("text not a number") << QString::fromUtf8(R"("12a")") << true << qint64(-1);
    QTest::newRow("bool") << QString::fromUtf8("true") << true << qint64(-1);
    QTest::newRow("object") << QString::fromUtf8("{}") << true << qint64(-1);
}

void JsonTest::optionalInteger() {
    QFETCH(QString, value);
    QFETCH(bool, parseText);
    QFETCH(qint64, expected);
    const Json parsed = Json::parse(value.toStdString());
    const std::optional<qint64> read = json::optionalInteger(parsed, parseText);
    // A negative expectation stands for no value, so these rows cannot describe a negative integer
    // that was read.
    QCOMPARE(read, expected < 0 ? std::nullopt : std::optional<qint64>(expected));
    // The record form reads the key, and a missing key is none.
    const Json record{{"id", parsed}};
    QCOMPARE(json::optionalInteger(record, "id", parseText), read);
    QVERIFY(!json::optionalInteger(record, "other", parseText));
    // Leaving out the last argument must mean the same as false, so the short form is compared
    // only in rows that do not parse text.
    if (!parseText) QCOMPARE(json::optionalInteger(record, "id"), read);
}

void JsonTest::queryString() {
    QCOMPARE(json::queryString({}), QString());
    // When every value is empty the question mark goes too, so the result can be appended to a
    // path as it is.
    QCOMPARE(json::queryString({{"search", QString()}, {"type", QString()}}), QString());
    // Order kept, empty values left out unless kept, values encoded.
    QCOMPARE(json::queryString({{"type", QStringLiteral("news")},
                                {"city", QString()},
                                {"as_of", QString(), true},
                                {"search", QStringLiteral("пора & шлак")}}),
             QStringLiteral("?type=news&as_of=&search=%D0%BF%D0%BE%D1%80%D0%B0+%26+%D1%88%D0%BB%D0%B0%D0%BA"));
}

QTEST_GUILESS_MAIN(JsonTest)
#include "json_test.moc"
