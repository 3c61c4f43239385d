#pragma once
// Service records stay JSON end to end. These are the tolerant readers every
// screen and the controller use: a missing key and a JSON null are alike, and a
// mistyped value reads as the reader's empty value or fallback.

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

#include <string_view>
#include <vector>

namespace torvan {

using Json = nlohmann::ordered_json;
using JsonList = std::vector<Json>;

namespace json {

// The value under `key`, or a shared null when `record` is not an object or lacks it.
const Json& at(const Json& record, std::string_view key);

// Text: a JSON string as it is; anything else (missing, null, number, ...) is "".
QString text(const Json& value);
QString text(const Json& record, std::string_view key);

// The text form of a scalar as it was sent: strings as they are, numbers as
// written ("12" vs "12.0", "0.5"), booleans "true"/"false"; null, objects and
// arrays give "".
QString displayText(const Json& value);
QString displayText(const Json& record, std::string_view key);

// The text form of a number: integers in decimal, floating numbers in their
// shortest round-trip form, always with a fraction part ("12.0").
QString numberText(double value);

// Integer: a JSON number truncated toward zero; anything else gives `fallback`.
qint64 integer(const Json& value, qint64 fallback = 0);
qint64 integer(const Json& record, std::string_view key, qint64 fallback = 0);

// Number: a JSON number as double; anything else gives `fallback`.
double number(const Json& value, double fallback = 0.0);
double number(const Json& record, std::string_view key, double fallback = 0.0);
bool isNumber(const Json& record, std::string_view key);

// Only the JSON value true counts as true.
bool isTrue(const Json& value);
bool isTrue(const Json& record, std::string_view key);

// Object: a copy of an object value, else an empty object.
Json object(const Json& value);
Json object(const Json& record, std::string_view key);

// Texts of a list: the string elements in order; other elements and a
// value that is not a list give nothing.
QStringList textList(const Json& value);
QStringList textList(const Json& record, std::string_view key);

// The text form (displayText) of each element of a list, in order; a value
// that is not a list gives nothing.
QStringList displayTexts(const Json& value);

// The object elements of an array, in order; other elements are dropped and
// anything that is not an array gives an empty list. The rvalue form moves the
// elements instead of copying them.
JsonList mapList(const Json& value);
JsonList mapList(Json&& value);

// A number's integer part (toward zero); any other value is read as text and
// parsed as an optionally signed decimal integer with surrounding blanks
// ignored; what does not parse gives `fallback`.
qint64 intValue(const Json& value, qint64 fallback);

// An id or count that may be missing: a number's integer part; with
// `parseText`, also a text read by intValue's rules; none for anything else.
std::optional<qint64> optionalInteger(const Json& value, bool parseText = false);
// The key is a `const char*` so that (record, "key") never picks the (value, bool) form.
std::optional<qint64> optionalInteger(const Json& record, const char* key, bool parseText = false);

// A JSON object or an empty one, for building request bodies.
inline Json emptyObject() { return Json::object(); }

// Conversions between Qt text and the UTF-8 strings inside Json.
inline std::string toStd(const QString& text) { return text.toStdString(); }
inline QString fromStd(const std::string& text) { return QString::fromStdString(text); }

// URL query component: UTF-8, blank as "+", A-Z a-z 0-9 - . _ ~ kept, the rest %XX.
QString encodeQueryComponent(const QString& value);
// URL path segment: UTF-8, A-Z a-z 0-9 - . _ ~ kept, the rest %XX; the values
// "." and ".." come out fully encoded.
QString encodePathSegment(const QString& value);

// One key and value of a query; an empty value is left out unless `keepEmpty`.
struct QueryPart {
    const char* key;
    QString value;
    bool keepEmpty = false;
};
// "?key=value&…" with the values encoded by encodeQueryComponent, in the
// order given; empty when no part is left.
QString queryString(const std::vector<QueryPart>& parts);

}  // namespace json
}  // namespace torvan
