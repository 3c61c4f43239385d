/*
 * Turns member and conversation records into display strings, putting a fallback where a field is
 * null.
 */
#include "screens/community/community_values.h"

#include "core/formatting.h"

namespace torvan::community {

QString avatarLetter(const Json& person) {
    return common::avatarLetter(json::text(person, "display_name"));
}

QString memberSubtitle(const Json& member) {
    const QString headline = json::text(member, "headline");
    const Json& city = json::at(member, "city");
    // With a null city, the headline "Юрист" gives "Юрист", a line break and "Россия"; with an
    // empty headline the city stands alone, without a blank first line.
    const QString place = city.is_null() ? QStringLiteral("Россия") : json::text(city);
    return headline.isEmpty() ? place : headline + u'\n' + place;
}

QString lastMessageText(const Json& conversation) {
    const Json& body = json::at(json::at(conversation, "last_message"), "body");
    return body.is_null() ? QStringLiteral("Диалог создан") : json::text(body);
}

}  // namespace torvan::community
