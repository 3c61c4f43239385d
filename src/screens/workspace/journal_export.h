#pragma once
// The journal as CSV for the clipboard: a header line and one line per
// record, fields quoted and joined by ";", lines by "\r\n", no line break at
// the end and no byte-order mark.

#include "core/json.h"

#include <QString>

namespace torvan::workspace {

// The value's text form ("" for absent or null), quotes doubled, in quotes. A
// text that a spreadsheet would run as a formula (first character "=", "+",
// "-", "@", tab or carriage return, and not a plain number) starts with "'".
QString csvValue(const Json& value);
QString journalCsv(const JsonList& records);

}  // namespace torvan::workspace
