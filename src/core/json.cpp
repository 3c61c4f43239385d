/*
 * Reads service JSON of uncertain shape and encodes values for URLs. The readers test a value's
 * type before taking it out, because the JSON library throws on a mismatched access. The forms
 * that take a key look the value up through at(), so a missing key takes the same path as a null.
 * Numbers outside the qint64 range are clamped, while texts outside it do not parse. Both URL
 * encoders share percentEncode and differ only in how they treat blanks and dots.
 */
#include "core/json.h"

#include <QStringList>

#include <cmath>
#include <limits>

namespace torvan::json {
namespace {

// at() hands out references to this object, so it has to outlive its callers.
const Json kNull;

// Clamps before the cast, since casting a double outside the qint64 range is undefined. As a
// double, kMax rounds up to 2^63, hence ">=": 2^63 itself already gives the maximum. 12.9 gives
// 12, -12.9 gives -12 and NaN gives 0.
qint64 truncateToInt(double value) {
    if (std::isnan(value)) return 0;
    constexpr double kMax = 9223372036854775807.0;
    if (value >= kMax) return std::numeric_limits<qint64>::max();
    if (value <= -kMax) return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(std::trunc(value));
}

// Optionally signed decimal digits with blanks around them.
std::optional<qint64> parseDecimal(const QString& raw) {
    const QString text = raw.trimmed();
    if (text.isEmpty()) return std::nullopt;
    qsizetype i = 0;
    bool negative = false;
    if (text[0] == u'+' || text[0] == u'-') {
        negative = text[0] == u'-';
        i = 1;
    }
    // A sign with no digit after it is not a number.
    if (i >= text.size()) return std::nullopt;
    quint64 magnitude = 0;
    // The negative range is larger by one: "-9223372036854775808" is accepted, the same digits
    // without the sign are not.
    const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1
                                   : quint64(std::numeric_limits<qint64>::max());
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') return std::nullopt;
        const quint64 digit = c - u'0';
        // Checked before multiplying, so the next step cannot pass the limit. For a positive text
        // with magnitude 922337203685477580, a digit 7 still fits and an 8 is refused.
        if (magnitude > (limit - digit) / 10) return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    // The minimum has no positive counterpart in qint64, so it is returned directly instead of
    // being negated.
    if (negative) return magnitude == limit ? std::numeric_limits<qint64>::min() : -qint64(magnitude);
    return qint64(magnitude);
}

}  // namespace

// The result refers into `record` or to kNull, so it must not be kept longer than the record or
// across changes to it.
const Json& at(const Json& record, std::string_view key) {
    if (!record.is_object()) return kNull;
    const auto it = record.find(key);
    return it == record.end() ? kNull : *it;
}

QString text(const Json& value) {
    if (!value.is_string()) return {};
    return QString::fromStdString(value.get_ref<const std::string&>());
}
QString text(const Json& record, std::string_view key) { return text(at(record, key)); }

QString numberText(double value) {
    // Wrapped in a Json value so that the digits match what displayText gives for the same double.
    Json number = value;
    return QString::fromStdString(number.dump());
}

QString displayText(const Json& value) {
    switch (value.type()) {
    case Json::value_t::string:
        return QString::fromStdString(value.get_ref<const std::string&>());
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
    case Json::value_t::boolean:
        // Strings have their own case above because dump() would add quotes and escapes to them.
        return QString::fromStdString(value.dump());
    default:
        return {};
    }
}
QString displayText(const Json& record, std::string_view key) { return displayText(at(record, key)); }

qint64 integer(const Json& value, qint64 fallback) {
    switch (value.type()) {
    case Json::value_t::number_integer:
        return value.get<qint64>();
    case Json::value_t::number_unsigned: {
        const auto u = value.get<quint64>();
        // A value above the qint64 maximum is held there instead of wrapping to a negative number.
        return u > quint64(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                               : qint64(u);
    }
    case Json::value_t::number_float:
        return truncateToInt(value.get<double>());
    default:
        return fallback;
    }
}
qint64 integer(const Json& record, std::string_view key, qint64 fallback) {
    return integer(at(record, key), fallback);
}

double number(const Json& value, double fallback) {
    return value.is_number() ? value.get<double>() : fallback;
}
double number(const Json& record, std::string_view key, double fallback) {
    return number(at(record, key), fallback);
}
bool isNumber(const Json& record, std::string_view key) { return at(record, key).is_number(); }

// The type test comes first because get<bool>() throws on other types; 1 and "true" both give
// false.
bool isTrue(const Json& value) { return value.is_boolean() && value.get<bool>(); }
bool isTrue(const Json& record, std::string_view key) { return isTrue(at(record, key)); }

Json object(const Json& value) { return value.is_object() ? value : Json::object(); }
Json object(const Json& record, std::string_view key) { return object(at(record, key)); }

QStringList textList(const Json& value) {
    QStringList out;
    if (!value.is_array()) return out;
    for (const auto& element : value) {
        // Skipped elements close up, so positions in the result can differ from those in the
        // array.
        if (element.is_string()) out.append(text(element));
    }
    return out;
}
QStringList textList(const Json& record, std::string_view key) { return textList(at(record, key)); }

QStringList displayTexts(const Json& value) {
    QStringList texts;
    if (!value.is_array()) return texts;
    texts.reserve(static_cast<qsizetype>(value.size()));
    // Null and nested elements add "", so index i here matches index i in the array.
    for (const Json& item : value) texts.append(displayText(item));
    return texts;
}

JsonList mapList(const Json& value) {
    JsonList out;
    if (!value.is_array()) return out;
    out.reserve(value.size());
    for (const auto& element : value) {
        if (element.is_object()) out.push_back(element);
    }
    return out;
}

JsonList mapList(Json&& value) {
    JsonList out;
    if (!value.is_array()) return out;
    // The caller's array keeps its length but holds nulls where objects were moved out, so it
    // should not be read for its content afterwards.
    auto& elements = value.get_ref<Json::array_t&>();
    out.reserve(elements.size());
    for (auto& element : elements) {
        if (element.is_object()) out.push_back(std::move(element));
    }
    return out;
}

qint64 intValue(const Json& value, qint64 fallback) {
    if (value.is_number()) return integer(value, fallback);
    // The text "12.5" gives the fallback, while the number 12.5 gives 12.
    if (value.is_string()) return parseDecimal(text(value)).value_or(fallback);
    // Booleans, objects, arrays and null never read as decimal digits.
    return fallback;
}

namespace {
bool isUnreserved(unsigned char c, bool keepDot) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '~' || (keepDot && c == '.');
}

QString percentEncode(const QString& value, bool blankAsPlus, bool keepDot) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const QByteArray utf8 = value.toUtf8();
    QString out;
    out.reserve(utf8.size() * 3);
    for (const char ch : utf8) {
        // Where char is signed, bytes from 0x80 up are negative and would index outside kHex
        // without this cast. "я" is D1 8F in UTF-8 and comes out as "%D1%8F".
        const auto c = static_cast<unsigned char>(ch);
        if (isUnreserved(c, keepDot)) {
            out.append(QChar(c));
        } else if (blankAsPlus && c == ' ') {
            out.append(u'+');
        } else {
            out.append(u'%');
            out.append(QChar(kHex[c >> 4]));
            out.append(QChar(kHex[c & 0xF]));
        }
    }
    return out;
}
}  // namespace

// A blank becomes "+" and a real "+" becomes "%2B", so the two stay distinct.
QString encodeQueryComponent(const QString& value) { return percentEncode(value, true, true); }

QString queryString(const std::vector<QueryPart>& parts) {
    QString query;
    for (const QueryPart& part : parts) {
        if (part.value.isEmpty() && !part.keepEmpty) continue;
        // The separator depends on what has been written so far, so skipped parts leave no stray
        // "&": a = "x y", b empty, c = "1" gives "?a=x+y&c=1". Keys are added unencoded and must
        // already be fit for a URL.
        query += query.isEmpty() ? u'?' : u'&';
        query += QLatin1String(part.key) + u'=' + encodeQueryComponent(part.value);
    }
    return query;
}

std::optional<qint64> optionalInteger(const Json& value, bool parseText) {
    // Numbers are accepted whatever `parseText` says; the flag only admits strings.
    if (value.is_number()) return integer(value);
    if (parseText && value.is_string()) return parseDecimal(text(value));
    return std::nullopt;
}

std::optional<qint64> optionalInteger(const Json& record, const char* key, bool parseText) {
    return optionalInteger(at(record, key), parseText);
}

QString encodePathSegment(const QString& value) {
    // "." and ".." would climb the path; their dots are encoded too.
    const bool dotSegment = value == u"." || value == u"..";
    // "a.b" keeps its dot, ".." becomes "%2E%2E", and a blank is "%20" here because "+" stands for
    // itself in a path.
    return percentEncode(value, false, !dotSegment);
}

}  // namespace torvan::json
