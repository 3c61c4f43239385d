#pragma once

#include "core/json.h"

#include <QByteArray>

namespace torvan {

// Reads an answer body in the character set its Content-Type names (UTF-8 for
// application/json without one, Latin-1 for anything else without a known one)
// and decodes it: blank gives {}, a JSON object is returned, any other JSON
// value gives {}. Text that is not JSON, or not valid in its character set,
// throws ApiException::malformed().
Json decodeJsonAnswer(const QByteArray& body, const QByteArray& contentType);

}  // namespace torvan
