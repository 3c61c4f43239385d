// Changes of production groups. Each change reloads the group list and the
// selected group from the service; changes that can move tasks also reload the
// welder dashboard.

#include "core/app_controller.h"

#include "core/async.h"
#include "core/reload_after_change.h"

namespace torvan {

namespace {

QString groupPath(qint64 groupId) {
    return QStringLiteral("/workgroups/") + QString::number(groupId);
}

// Group 5, "join-codes" and entry 9 give "/workgroups/5/join-codes/9". The collection name is
// taken as Latin-1 text.
QString groupPath(qint64 groupId, const char* collection, qint64 entryId) {
    return groupPath(groupId) + u'/' + QLatin1String(collection) + u'/' + QString::number(entryId);
}

// The "id" of the group under "group", when there is one.
std::optional<qint64> answerGroupId(const Json& answer) {
    // An empty result is passed on to loadWorkgroups, which then falls back to the held group and
    // after it to the first listed one.
    return json::optionalInteger(json::at(answer, "group"), "id");
}

}  // namespace

// Both loads start as the arguments are built and run side by side; whenAllSettled waits for the
// two even if one fails. An empty selectedId leaves the choice of group to loadWorkgroups.
QCoro::Task<> AppController::_reloadWorkgroupsAndDashboard(std::optional<qint64> selectedId) {
    co_await async::whenAllSettled(loadWorkgroups(selectedId), loadWelderDashboard());
}

// The link or code just issued is shown only once, so a failed reload after
// it is logged (the list keeps its error) and the answer still goes back.
QCoro::Task<> AppController::_reloadAfterIssuing(qint64 groupId) {
    try {
        auto reloading = loadWorkgroups(groupId);
        co_await std::move(reloading);
    } catch (const std::exception& e) {
        qCWarning(lcController) << "production groups not reloaded after issuing access:" << e.what();
    }
}

// The id in the answer is passed on as the selection, so the reload opens the new group in place
// of the one held before.
QCoro::Task<> AppController::createWorkgroup(Json body) {
    const Json answer = co_await _api.postJson(QStringLiteral("/workgroups"), std::move(body));
    // The group exists; a failed reload comes out as ReloadError.
    auto reloading = reloadAfterChange(loadWorkgroups(answerGroupId(answer)));
    co_await std::move(reloading);
}

// The reload runs only after a successful PATCH and opens the changed group, even when another one
// was held.
QCoro::Task<> AppController::updateWorkgroup(qint64 groupId, Json body) {
    co_await _api.patchJson(groupPath(groupId), std::move(body));
    co_await loadWorkgroups(groupId);
}

QCoro::Task<> AppController::joinWorkgroup(QString code) {
    Json body = Json::object();
    body["code"] = json::toStd(code.trimmed());
    const Json answer = co_await _api.postJson(QStringLiteral("/workgroups/join"), std::move(body));
    auto reloading = reloadAfterChange(loadWorkgroups(answerGroupId(answer)));
    co_await std::move(reloading);
}

QCoro::Task<> AppController::leaveWorkgroup(qint64 groupId) {
    co_await _api.postJson(groupPath(groupId) + QStringLiteral("/leave"));
    // Cleared before the reload because _fetchWorkgroups prefers the held group when it gets no
    // id. Leaving 5 with only 8 still listed then opens 8; with 5 still held, it would look for 5,
    // not find it and hold no group at all.
    _workgroup = Json::object();
    co_await _reloadWorkgroupsAndDashboard(std::nullopt);
}

QCoro::Task<> AppController::archiveWorkgroup(qint64 groupId) {
    co_await _api.deleteJson(groupPath(groupId));
    // As in leaveWorkgroup: the archived group must not be the one the reload falls back to.
    _workgroup = Json::object();
    co_await _reloadWorkgroupsAndDashboard(std::nullopt);
}

// The answer is held across the reload and returned whole; a std::exception from that reload is
// only logged.
QCoro::Task<Json> AppController::inviteWorkgroupMember(qint64 groupId, Json body) {
    Json answer =
        co_await _api.postJson(groupPath(groupId) + QStringLiteral("/invitations"), std::move(body));
    co_await _reloadAfterIssuing(groupId);
    co_return answer;
}

QCoro::Task<> AppController::revokeWorkgroupInvitation(qint64 groupId, qint64 invitationId) {
    co_await _api.deleteJson(groupPath(groupId, "invitations", invitationId));
    co_await loadWorkgroups(groupId);
}

// Accepting and declining share one request that differs in its last path part, and both reload
// the groups; an answer without a group id keeps the current selection if it is still listed.
QCoro::Task<> AppController::decideWorkgroupInvitation(qint64 invitationId, bool accept) {
    const QString path = QStringLiteral("/workgroup-invitations/") + QString::number(invitationId)
                         + (accept ? QStringLiteral("/accept") : QStringLiteral("/decline"));
    const Json answer = co_await _api.postJson(path);
    // An accepted invitation selects its group.
    co_await loadWorkgroups(answerGroupId(answer));
}

QCoro::Task<Json> AppController::createWorkgroupJoinCode(qint64 groupId, Json body) {
    Json answer =
        co_await _api.postJson(groupPath(groupId) + QStringLiteral("/join-codes"), std::move(body));
    // Reloaded before the answer is checked, so the group is refreshed even when the check below
    // throws.
    co_await _reloadAfterIssuing(groupId);
    // The code is shown only in this answer: without it there is nothing to hand on.
    if (json::displayText(json::at(answer, "join_code"), "code").trimmed().isEmpty()) {
        throw ApiException::malformed();
    }
    co_return answer;
}

QCoro::Task<> AppController::revokeWorkgroupJoinCode(qint64 groupId, qint64 codeId) {
    co_await _api.deleteJson(groupPath(groupId, "join-codes", codeId));
    co_await loadWorkgroups(groupId);
}

QCoro::Task<> AppController::updateWorkgroupMemberRole(qint64 groupId, qint64 memberId,
                                                       QString role) {
    Json body = Json::object();
    body["role"] = json::toStd(role);
    co_await _api.patchJson(groupPath(groupId, "members", memberId), std::move(body));
    co_await loadWorkgroups(groupId);
}

QCoro::Task<> AppController::removeWorkgroupMember(qint64 groupId, qint64 memberId) {
    co_await _api.deleteJson(groupPath(groupId, "members", memberId));
    co_await loadWorkgroups(groupId);
}

QCoro::Task<> AppController::createWorkgroupTask(qint64 groupId, Json body) {
    co_await _api.postJson(groupPath(groupId) + QStringLiteral("/tasks"), std::move(body));
    auto reloading = reloadAfterChange(_reloadWorkgroupsAndDashboard(groupId));
    co_await std::move(reloading);
}

QCoro::Task<> AppController::updateWorkgroupTaskStatus(qint64 groupId, qint64 taskId,
                                                       QString status, QString blockedReason) {
    Json body = Json::object();
    body["status"] = json::toStd(status);
    const QString reason = blockedReason.trimmed();
    // A blank reason is left out of the body, not sent as empty text: a reason of two spaces sends
    // only "status".
    if (!reason.isEmpty()) body["blocked_reason"] = json::toStd(reason);
    co_await _api.patchJson(groupPath(groupId, "tasks", taskId), std::move(body));
    co_await _reloadWorkgroupsAndDashboard(groupId);
}

QCoro::Task<> AppController::cancelWorkgroupTask(qint64 groupId, qint64 taskId) {
    co_await _api.deleteJson(groupPath(groupId, "tasks", taskId));
    co_await _reloadWorkgroupsAndDashboard(groupId);
}

}  // namespace torvan
