#pragma once
// The item a row shows: a copy of a service record to which the screen adds
// its own "view_" keys (labels, what the viewer may do). Every "view_" key the
// record came with is dropped first, so only the screen decides what a row
// offers, never the service.

#include "core/json.h"

namespace torvan::common {

inline Json viewItem(const Json& record) {
    Json item = record.is_object() ? record : Json::object();
    for (auto it = item.begin(); it != item.end();) {
        if (it.key().starts_with("view_")) {
            it = item.erase(it);
        } else {
            ++it;
        }
    }
    return item;
}

}  // namespace torvan::common
