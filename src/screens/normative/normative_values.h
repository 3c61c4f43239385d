#pragma once
// Readers and label tables of the normative navigator: the tolerant readers
// every normative view reads answers with, the number reading of the object
// form, the labels of document, evaluation and profile codes, and the
// resolution of the links a document record carries.

#include "core/json.h"

#include <QColor>
#include <QHash>
#include <QString>
#include <QUrl>

#include <optional>

namespace torvan::normative {

// A value's text: a string as it is, a number as written, true/false; trimmed.
// Nothing (null, missing, an object, a list) gives "".
QString normativeText(const Json& value);
QString normativeText(const Json& record, std::string_view key);
// A copy of an object value, else an empty object.
Json normativeMap(const Json& value);
// The object elements of a list, in order; anything else gives an empty list.
JsonList normativeList(const Json& value);
// An ISO 8601 date as "d MMMM yyyy" in Russian ("5 мая 2024"): without an
// offset the calendar date as written, with one the date in UTC;
// "не установлена" when it does not parse.
QString normativeDate(const Json& value);
// A count or page: the text of the value parsed as an optionally signed
// decimal integer ("2.0" does not read).
std::optional<qint64> normativeInteger(const Json& value);

// A number typed in the object form: trimmed, "," read as ".", an integral
// text gives a JSON integer and any other number a real; nothing when the
// text is not a finite number.
std::optional<Json> readNumber(const QString& typed);

// `link` (any value, read as text) resolved against `apiBase` as a URI
// reference: an absolute link stays, "/x" replaces the whole path, "x"
// replaces the last segment, "?q" keeps the path, "" gives the base itself.
// Throws std::invalid_argument for a text that is not a URI reference.
QUrl normativeActionUri(const Json& link, const QUrl& apiBase);

// A code's label in `table`, else `fallback`.
using LabelTable = QHash<QString, QString>;
QString lookUp(const LabelTable& table, const QString& code, const QString& fallback);

// Labels of codes; a code outside a table shows as its own text unless said.
QString subjectLabel(const QString& code);       // "" when the code is unknown
bool isSubjectCode(const QString& code);
QString legalStatusLabel(const QString& code);
QString verificationLabel(const QString& code);
QString applicabilityLabel(const QString& code);
QString legalForceLabel(const QString& code);
QString contextLabel(const QString& key);
QString reviewStateLabel(const QString& code);   // "В работе" for an unknown one
// The document type codes the family and type filters admit.
bool isAdmittedType(const QString& code);

// Colours of the status marks.
QColor tealMark();
QColor orangeMark();
QColor greyMark();
QColor blueMark();
QColor slateMark(bool dark = false);

}  // namespace torvan::normative
