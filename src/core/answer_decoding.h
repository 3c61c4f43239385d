#pragma once

#include "core/json.h"

#include <QByteArray>

namespace torvan {

// The deepest nesting of arrays and objects an answer may have. Values are
// copied, compared and printed recursively, so this bounds the stack they use.
constexpr int kMaxAnswerDepth = 128;

// Reads an answer body in the character set its Content-Type names (UTF-8 for
// application/json without one, Latin-1 for anything else without a known one)
// and decodes it: blank gives {}, a JSON object is returned, any other JSON
// value gives {}. Text that is not JSON, or not valid in its character set,
// throws ApiException::malformed(), and so does nesting of arrays and objects
// deeper than kMaxAnswerDepth, refused before any value is built.
Json decodeJsonAnswer(const QByteArray& body, const QByteArray& contentType);

// True when arrays and objects in `text` (UTF-8) nest deeper than `limit`
// outside strings, or close more than they open. Readers of stored JSON (the
// preferences, the caches) refuse such text before parsing it.
bool jsonNestsTooDeep(const QByteArray& text, int limit = kMaxAnswerDepth);

}  // namespace torvan
