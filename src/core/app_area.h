#pragma once
// The areas of the controller's state. A notification names the areas that
// changed, so a view re-reads only when one of its own changed.

#include <QFlags>
#include <QMetaType>

namespace torvan {

enum class Area : quint32 {
    Session = 1u << 0,          // the user, sign-in, start-up done
    Navigation = 1u << 1,       // the selected tab
    Feed = 1u << 2,             // the feed, its pages and flags, offline
    Market = 1u << 3,           // market data
    Advertisements = 1u << 4,   // advertisements by placement
    Directories = 1u << 5,      // the per-type publication lists (questions, orders, listings)
    OwnPublications = 1u << 6,  // the signed-in user's publications
    News = 1u << 7,             // the news list, its category and pages
    Answers = 1u << 8,          // answers and discussion by question
    Notifications = 1u << 9,    // the user's notifications
    Community = 1u << 10,       // community users
    Messages = 1u << 11,        // conversations and messages
    Jobs = 1u << 12,            // own applications and applications by vacancy
    Workspace = 1u << 13,       // weld records, dashboard, defects, shifts
    Groups = 1u << 14,          // production groups
    Projects = 1u << 15,        // welding projects
};
Q_DECLARE_FLAGS(Areas, Area)
Q_DECLARE_OPERATORS_FOR_FLAGS(Areas)

namespace areas {
// What belongs to the signed-in user: emptied and renotified when the user changes.
inline constexpr Areas kPerUser = Areas(Area::OwnPublications) | Area::Notifications | Area::Messages |
                                  Area::Jobs | Area::Workspace | Area::Groups | Area::Projects;
}  // namespace areas

}  // namespace torvan

Q_DECLARE_METATYPE(torvan::Areas)
