// Loaders of the production groups.

#include "core/app_controller.h"

#include <algorithm>

namespace torvan {

QCoro::Task<> AppController::loadWorkgroups(std::optional<qint64> selectedId) {
    if (!isSignedIn()) {
        _workgroups.items.clear();
        _workgroupInvitations.clear();
        _workgroup = Json::object();
        _notify(Area::Groups);
        co_return;
    }
    const quint64 generation = _sessionGeneration;
    auto loading = _trackLoad(&_workgroups, Area::Groups, true,
                              [this, selectedId, generation] { return _fetchWorkgroups(selectedId, generation); });
    co_await std::move(loading);
}

QCoro::Task<> AppController::_fetchWorkgroups(std::optional<qint64> selectedId, quint64 generation) {
    const Json answer = co_await _api.getJson(QStringLiteral("/workgroups"));
    if (!_isCurrentSession(generation)) co_return;
    JsonList& groups = _workgroups.items;
    groups = _mapList(json::at(answer, "items"));
    _workgroupInvitations = _mapList(json::at(answer, "pending_invitations"));
    _workgroupRoleCatalog = json::object(answer, "role_catalog");
    _workgroupTypes = json::object(answer, "group_types");

    // The group to open is the one asked for, else the held one, else the first listed. With 3 and
    // 8 listed, 5 held and no id given, 5 is chosen and is not in the list, so the held group is
    // emptied; the choice does not go on to 3.
    std::optional<qint64> chosen = selectedId;
    if (!chosen) chosen = json::optionalInteger(_workgroup, "id");
    if (!chosen && !groups.empty()) chosen = json::optionalInteger(groups.front(), "id");
    const bool listed = chosen && std::any_of(groups.begin(), groups.end(), [&](const Json& group) {
        return json::optionalInteger(group, "id") == chosen;
    });
    if (listed) {
        const Json group =
            co_await _api.getJson(QStringLiteral("/workgroups/") + QString::number(*chosen));
        // The session may have changed during this second wait as well, so the check made before
        // storing the list is not enough.
        if (_isCurrentSession(generation)) _workgroup = json::object(group, "group");
    } else {
        _workgroup = Json::object();
    }
}

// Fetches the one group and leaves the list as it is. The load is tracked on _workgroups, the same
// state that loading the list uses. The id is not compared with the listed ones.
QCoro::Task<> AppController::selectWorkgroup(qint64 id) {
    const quint64 generation = _sessionGeneration;
    auto loading = _trackLoad(&_workgroups, Area::Groups, true,
                              [this, id, generation] { return _fetchWorkgroup(id, generation); });
    co_await std::move(loading);
}

QCoro::Task<> AppController::_fetchWorkgroup(qint64 id, quint64 generation) {
    const Json answer = co_await _api.getJson(QStringLiteral("/workgroups/") + QString::number(id));
    if (_isCurrentSession(generation)) _workgroup = json::object(answer, "group");
}

}  // namespace torvan
