#pragma once
// What the publication page reads from its record: the attribute rows, the
// employer, the number a telephone button dials and the author's initial.

#include "core/json.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace torvan::publication {

struct AttributeRow {
    QString key;
    QString label;  // common::publicationAttributeLabel of the key
    QString value;  // a list as its elements joined with ", "
};

// Attribute keys the page never shows.
bool isHiddenAttribute(const QString& key);

// The rows of the record's "attributes", in the record's order: none for news;
// hidden keys, null values and values with an empty text are left out.
QList<AttributeRow> attributeRows(const Json& publication);

// The text form of an attribute value: a list joined with ", ", a scalar as
// sent, an object as JSON text; null gives "".
QString attributeText(const Json& value);

// Company "name", else attributes "employer", trimmed.
QString employerName(const Json& publication);
// Company "id" as an integer; 0 when missing.
qint64 companyId(const Json& publication);

// The "tel" address of a contact phone: the text before the first ",", with
// everything but digits and "+" removed; none when nothing is left.
std::optional<QUrl> telephoneUrl(const QString& contactPhone);

// The web address the share action opens: the record's "url" when it is an
// http or https address; none otherwise.
std::optional<QUrl> shareUrl(const Json& publication);

// First character of "display_name" in upper case; the product's initial when
// the name is missing or empty.
QString avatarLetter(const Json& author);

// "published_at", or "created_at" when that is missing or null.
const Json& publicationDate(const Json& publication);

}  // namespace torvan::publication
