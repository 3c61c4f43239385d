/*
 * Turns a publication record into the values its page shows, as functions that keep no state
 * between calls. attributeRows() is the longest path: it drops keys through isHiddenAttribute(),
 * turns each remaining value into text with attributeText() and skips what comes out empty. The
 * other functions read single fields and rely on json::at giving null for a missing one, so nested
 * lookups are chained without a test at each step.
 */
#include "screens/publication/publication_values.h"

#include "core/formatting.h"

#include <QSet>

namespace torvan::publication {

bool isHiddenAttribute(const QString& key) {
    // Built on the first call and reused. Keys match exactly, case included. "employer" is hidden
    // here because employerName() reads it separately.
    static const QSet<QString> hidden{
        QStringLiteral("deadline"),          QStringLiteral("standards"),
        QStringLiteral("imported"),          QStringLiteral("full_text"),
        QStringLiteral("editorial"),         QStringLiteral("editorial_note"),
        QStringLiteral("source_links"),      QStringLiteral("editorial_seed_key"),
        QStringLiteral("synthetic_demo"),    QStringLiteral("synthetic_notice"),
        QStringLiteral("discussion_only"),   QStringLiteral("image_note"),
        QStringLiteral("russian_news_seed_key"), QStringLiteral("external_source"),
        QStringLiteral("external_id"),       QStringLiteral("source_modified_at"),
        QStringLiteral("source_checksum"),   QStringLiteral("source_apply_url"),
        QStringLiteral("aggregated_vacancy"), QStringLiteral("employer"),
        QStringLiteral("salary_min"),        QStringLiteral("salary_max"),
    };
    return hidden.contains(key);
}

namespace {

// Lists and objects become JSON text here, so only the outermost list is joined by
// attributeText(): [1, [2, 3]] gives "1, [2,3]".
QString elementText(const Json& value) {
    if (value.is_null()) return {};
    if (value.is_object() || value.is_array()) return QString::fromStdString(value.dump());
    return json::displayText(value);
}

}  // namespace

QString attributeText(const Json& value) {
    if (value.is_array()) {
        QStringList parts;
        for (const Json& element : value) parts << elementText(element);
        return parts.join(QStringLiteral(", "));
    }
    return elementText(value);
}

QList<AttributeRow> attributeRows(const Json& publication) {
    QList<AttributeRow> rows;
    if (json::text(publication, "type") == QStringLiteral("news")) return rows;
    const Json& attributes = json::at(publication, "attributes");
    // The loop below asks for it.key(), which only an object's iterator has; a list or a missing
    // field ends here with no rows.
    if (!attributes.is_object()) return rows;
    for (auto it = attributes.begin(); it != attributes.end(); ++it) {
        const QString key = QString::fromStdString(it.key());
        if (isHiddenAttribute(key) || it.value().is_null()) continue;
        const QString value = attributeText(it.value());
        // An empty list joins to "" and is left out, whereas an empty object becomes "{}" and
        // keeps its row.
        if (value.isEmpty()) continue;
        rows.append({key, common::publicationAttributeLabel(key), value});
    }
    return rows;
}

QString employerName(const Json& publication) {
    const Json& company = json::at(publication, "company");
    const Json& name = json::at(company, "name");
    // The fallback depends on null alone: a company name that is present is used even if trimming
    // leaves it empty.
    if (!name.is_null()) return json::displayText(name).trimmed();
    return json::displayText(json::at(json::at(publication, "attributes"), "employer")).trimmed();
}

qint64 companyId(const Json& publication) { return json::integer(json::at(publication, "company"), "id"); }

// For example "+1 (23) 45, ext. 6" is cut to "+1 (23) 45" and gives "tel:+12345". Cutting first
// keeps an extension or second number from running into the first.
std::optional<QUrl> telephoneUrl(const QString& contactPhone) {
    const QString head = contactPhone.section(u',', 0, 0);
    QString digits;
    for (const QChar c : head) {
        // Compares with ASCII digits, so digits of other scripts are dropped too.
        if ((c >= u'0' && c <= u'9') || c == u'+') digits.append(c);
    }
    if (digits.isEmpty()) return std::nullopt;
    return QUrl(QStringLiteral("tel:") + digits);
}

std::optional<QUrl> shareUrl(const Json& publication) {
    // Strict mode rejects a malformed address instead of repairing it. The host test is needed
    // besides isValid(), since QUrl also accepts relative addresses: "example.com/a" parses as a
    // path with no scheme or host.
    const QUrl url(json::text(publication, "url").trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QStringLiteral("http") && scheme != QStringLiteral("https"))) {
        return std::nullopt;
    }
    return url;
}

QString avatarLetter(const Json& author) {
    return common::avatarLetter(json::text(author, "display_name"));
}

// Returns a reference, so the record must outlive its use.
const Json& publicationDate(const Json& publication) {
    const Json& published = json::at(publication, "published_at");
    return published.is_null() ? json::at(publication, "created_at") : published;
}

}  // namespace torvan::publication
