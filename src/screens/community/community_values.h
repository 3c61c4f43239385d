#pragma once
// Small readers of the community's records.

#include "core/json.h"

#include <QString>

namespace torvan::community {

// The first character of the person's "display_name" in upper case, or the
// product name's first letter when the name is missing or empty.
QString avatarLetter(const Json& person);

// "headline", a line break when it is not empty, then "city" ("Россия" when missing).
QString memberSubtitle(const Json& member);

// "last_message"."body", or "Диалог создан" when either is missing or null.
QString lastMessageText(const Json& conversation);

}  // namespace torvan::community
