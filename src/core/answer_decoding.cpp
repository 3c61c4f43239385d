#include "core/answer_decoding.h"

#include "core/api_exception.h"

#include <cstring>

namespace torvan {
namespace {

enum class Charset { Utf8, Latin1, Ascii };

QByteArray unquote(QByteArray value) {
    value = value.trimmed();
    if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"')) {
        value = value.mid(1, value.size() - 2);
    }
    return value;
}

Charset charsetOf(const QByteArray& contentType) {
    const QList<QByteArray> pieces = contentType.split(';');
    const QByteArray mediaType = pieces.value(0).trimmed().toLower();
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const QByteArray parameter = pieces[i].trimmed();
        const qsizetype eq = parameter.indexOf('=');
        if (eq < 0 || parameter.left(eq).trimmed().toLower() != "charset") continue;
        const QByteArray name = unquote(parameter.mid(eq + 1)).toLower();
        if (name == "utf-8" || name == "utf8") return Charset::Utf8;
        if (name == "us-ascii" || name == "ascii" || name == "iso646-us" || name == "ansi_x3.4-1968")
            return Charset::Ascii;
        if (name == "iso-8859-1" || name == "latin1" || name == "latin-1" || name == "iso_8859-1" ||
            name == "l1" || name == "iso-ir-100" || name == "cp819" || name == "ibm819")
            return Charset::Latin1;
        return Charset::Latin1;  // a character set we do not know
    }
    return mediaType == "application/json" ? Charset::Utf8 : Charset::Latin1;
}

bool isBlank(const QByteArray& body) {
    for (const char c : body) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') return false;
    }
    return true;
}

// True when arrays and objects nest deeper than `limit` outside strings, or
// close more than they open. Works on the raw bytes of any supported character
// set: brackets, quotes and backslashes are the same ASCII bytes in all of them,
// and no byte of a multi-byte UTF-8 sequence is ASCII. The parser stops at the
// first error, so up to that point its depth is the one counted here.
bool nestsTooDeep(const char* p, const char* end, int limit) {
    int depth = 0;
    while (p < end) {
        switch (*p++) {
        case '[':
        case '{':
            if (++depth > limit) return true;
            break;
        case ']':
        case '}':
            if (--depth < 0) return true;
            break;
        case '"':
            // The closing quote is the first one after an even run of backslashes.
            for (;;) {
                const auto* quote = static_cast<const char*>(std::memchr(p, '"', std::size_t(end - p)));
                if (!quote) return false;  // unterminated: the parser refuses it
                const char* run = quote;
                while (run > p && run[-1] == '\\') --run;
                p = quote + 1;
                if ((quote - run) % 2 == 0) break;
            }
            break;
        default:
            break;
        }
    }
    return false;
}

Json parseUtf8(const char* begin, const char* end) {
    // The parser rejects malformed UTF-8 inside strings and any non-ASCII byte outside them.
    Json value = Json::parse(begin, end, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) throw ApiException::malformed();
    if (!value.is_object()) return Json::object();
    return value;
}

}  // namespace

bool jsonNestsTooDeep(const QByteArray& text, int limit) {
    return nestsTooDeep(text.constData(), text.constData() + text.size(), limit);
}

Json decodeJsonAnswer(const QByteArray& body, const QByteArray& contentType) {
    if (isBlank(body)) return Json::object();
    // The parser and the destructor are iterative; copies of the value are not.
    if (nestsTooDeep(body.constData(), body.constData() + body.size(), kMaxAnswerDepth)) {
        throw ApiException::malformed();
    }
    switch (charsetOf(contentType)) {
    case Charset::Utf8:
        return parseUtf8(body.constData(), body.constData() + body.size());
    case Charset::Ascii:
        for (const char c : body) {
            if (static_cast<unsigned char>(c) > 0x7F) throw ApiException::malformed();
        }
        return parseUtf8(body.constData(), body.constData() + body.size());
    case Charset::Latin1: {
        const QByteArray utf8 = QString::fromLatin1(body).toUtf8();
        return parseUtf8(utf8.constData(), utf8.constData() + utf8.size());
    }
    }
    return Json::object();
}

}  // namespace torvan
