// Loaders of the production groups.

#include "core/app_controller.h"

#include <algorithm>

namespace torvan {

namespace {

std::optional<qint64> numericId(const Json& record) {
    if (!json::isNumber(record, "id")) return std::nullopt;
    return json::integer(record, "id");
}

}  // namespace

QCoro::Task<> AppController::loadWorkgroups(std::optional<qint64> selectedId) {
    if (!isSignedIn()) {
        _workgroups.clear();
        _workgroupInvitations.clear();
        _workgroup = Json::object();
        notifyListeners();
        co_return;
    }
    _workgroupsLoading = true;
    notifyListeners();

    const quint64 generation = _sessionGeneration;
    try {
        const Json answer = co_await _api.getJson(QStringLiteral("/workgroups"));
        if (_isCurrentSession(generation)) {
            _workgroups = _mapList(json::at(answer, "items"));
            _workgroupInvitations = _mapList(json::at(answer, "pending_invitations"));
            _workgroupRoleCatalog = json::object(answer, "role_catalog");
            _workgroupTypes = json::object(answer, "group_types");

            std::optional<qint64> chosen = selectedId;
            if (!chosen) chosen = numericId(_workgroup);
            if (!chosen && !_workgroups.empty()) chosen = numericId(_workgroups.front());
            const bool listed =
                chosen && std::any_of(_workgroups.begin(), _workgroups.end(),
                                      [&](const Json& group) { return numericId(group) == chosen; });
            if (listed) {
                const Json group = co_await _api.getJson(QStringLiteral("/workgroups/")
                                                         + QString::number(*chosen));
                if (_isCurrentSession(generation)) _workgroup = json::object(group, "group");
            } else {
                _workgroup = Json::object();
            }
        }
    } catch (...) {
        _workgroupsLoading = false;
        notifyListeners();
        throw;
    }
    _workgroupsLoading = false;
    notifyListeners();
}

QCoro::Task<> AppController::selectWorkgroup(qint64 id) {
    _workgroupsLoading = true;
    notifyListeners();

    const quint64 generation = _sessionGeneration;
    try {
        const Json answer =
            co_await _api.getJson(QStringLiteral("/workgroups/") + QString::number(id));
        if (_isCurrentSession(generation)) _workgroup = json::object(answer, "group");
    } catch (...) {
        _workgroupsLoading = false;
        notifyListeners();
        throw;
    }
    _workgroupsLoading = false;
    notifyListeners();
}

}  // namespace torvan
