/*
 * Turns the composer's raw input into the JSON that is sent and the JSON that is kept as a draft.
 * publicationBody trims texts, reads the price through parsePrice and fills in what the chosen
 * type leaves out, while draftOf copies the texts untouched so that the form can be refilled
 * later. The functions keep no state of their own.
 */
#include "screens/compose/compose_request.h"

#include "core/formatting.h"
#include "screens/compose/compose_types.h"

#include <QRegularExpression>

#include <cmath>

namespace torvan::compose {

std::optional<double> parsePrice(const QString& text) {
    static const QRegularExpression decimal(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
    QString value = text.trimmed();
    value.replace(u',', u'.');
    if (!decimal.match(value).hasMatch()) return std::nullopt;
    bool ok = false;
    const double number = value.toDouble(&ok);
    // A text can match the pattern and still be out of range, as "1e999" is.
    if (!ok || !std::isfinite(number)) return std::nullopt;
    return number;
}

Json publicationBody(const ComposeInput& input, const Json& edited) {
    const ComposeType& type = composeType(input.type);

    // A type without a price block never sends a price left in the hidden field.
    std::optional<double> price;
    // An empty or unreadable text leaves `price` unset, which goes out as null.
    if (type.hasPrice && !input.negotiable) price = parsePrice(input.price);

    Json attributes = json::object(edited, "attributes");
    if (input.type == QLatin1String("order")) {
        attributes.erase("deadline");
        attributes.erase("standards");
    }

    QString category = input.category.trimmed();
    // Vacancies and resumes have no category field on screen, so text left in it from another type
    // is replaced by the type's label.
    if (input.type == QLatin1String("vacancy") || input.type == QLatin1String("resume") || category.isEmpty()) {
        category = common::publicationTypeLabel(input.type);
    }

    Json body = Json::object();
    body["type"] = json::toStd(input.type);
    body["title"] = json::toStd(input.title.trimmed());
    body["body"] = json::toStd(input.body.trimmed());
    body["city"] = json::toStd(input.city.trimmed());
    body["category"] = json::toStd(category);
    body["price"] = price ? Json(*price) : Json(nullptr);
    body["negotiable"] = input.negotiable;
    // The form has no input for contacts or tags; these empty values go out on every save, edits
    // included.
    body["contact_phone"] = "";
    body["contact_telegram"] = "";
    body["tags"] = Json::array();
    body["attributes"] = std::move(attributes);
    return body;
}

Json draftOf(const ComposeInput& input) {
    Json draft = Json::object();
    draft["type"] = json::toStd(input.type);
    draft["title"] = json::toStd(input.title);
    draft["body"] = json::toStd(input.body);
    draft["city"] = json::toStd(input.city);
    draft["category"] = json::toStd(input.category);
    // Kept as text, so an unfinished "12," is stored as typed and not as 12.
    draft["price"] = json::toStd(input.price);
    draft["negotiable"] = input.negotiable;
    return draft;
}

}  // namespace torvan::compose
