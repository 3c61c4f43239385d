#pragma once
// What the composer sends and stores: the publication body, the price read
// from its text, and the draft.

#include "core/json.h"

#include <QString>

#include <optional>

namespace torvan::compose {

// The form's input as typed.
struct ComposeInput {
    QString type;
    QString title;
    QString body;
    QString city;
    QString category;
    QString price;
    bool negotiable = false;
};

// The price text trimmed, each "," read as ".", as a decimal number; nothing
// for an empty text or anything else that is not a number ("15 00" included).
std::optional<double> parsePrice(const QString& text);

// The body of a new or edited publication; `edited` is the record being
// edited (its "attributes" are sent back), null when creating.
Json publicationBody(const ComposeInput& input, const Json& edited);

// The draft object of a new publication (texts as typed, photos never).
Json draftOf(const ComposeInput& input);

}  // namespace torvan::compose
