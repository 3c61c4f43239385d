#include "screens/community/community_values.h"

#include "core/brand_colors.h"

namespace torvan::community {

QString avatarLetter(const Json& person) {
    const QString name = json::text(person, "display_name");
    return (name.isEmpty() ? brand::kProductName : name).left(1).toUpper();
}

QString memberSubtitle(const Json& member) {
    const QString headline = json::text(member, "headline");
    const Json& city = json::at(member, "city");
    const QString place = city.is_null() ? QStringLiteral("Россия") : json::text(city);
    return headline.isEmpty() ? place : headline + u'\n' + place;
}

QString lastMessageText(const Json& conversation) {
    const Json& body = json::at(json::at(conversation, "last_message"), "body");
    return body.is_null() ? QStringLiteral("Диалог создан") : json::text(body);
}

}  // namespace torvan::community
