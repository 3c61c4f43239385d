// Staff administration: the overview and the decisions on competencies and disputes.

#include "core/app_controller.h"

#include "core/async.h"

namespace torvan {

namespace {

// Writes the answer through a pointer, so what out points to must stay alive until the task ends;
// path is taken by value because the coroutine may suspend while using it.
QCoro::Task<> fetchAnswer(ApiClient* api, QString path, Json* out) {
    *out = co_await api->getJson(path);
}

}  // namespace

// The staff check comes before any request, and its exception reaches the caller when the task is
// awaited.
QCoro::Task<Json> AppController::loadAdminOverview() {
    if (!isStaff()) throw ApiException(QStringLiteral("Раздел доступен только администрации."));
    Json stats;
    Json users;
    Json verifications;
    // The three tasks write into locals of this coroutine, so none may still be running when it
    // leaves.
    co_await async::whenAllSettled(
        fetchAnswer(&_api, QStringLiteral("/admin/stats"), &stats),
        fetchAnswer(&_api, QStringLiteral("/admin/users?per_page=50"), &users),
        fetchAnswer(&_api, QStringLiteral("/admin/verifications"), &verifications));
    Json overview = Json::object();
    overview["stats"] = json::object(stats, "stats");
    // Created as an array first, so an empty user list stays [] instead of a missing key.
    overview["users"] = Json::array();
    for (Json& row : _mapList(json::at(users, "items"))) overview["users"].push_back(std::move(row));
    // Passed on whole, unlike the two answers above, which are unpacked here.
    overview["verifications"] = std::move(verifications);
    co_return overview;
}

QCoro::Task<> AppController::reviewEngineeringCompetency(qint64 competencyId, QString status,
                                                         QString reason) {
    Json body = Json::object();
    body["status"] = json::toStd(status);
    // A reason of blanks only becomes an empty string and is still sent.
    body["reason"] = json::toStd(reason.trimmed());
    co_await _api.postJson(QStringLiteral("/admin/engineering-competencies/")
                               + QString::number(competencyId) + QStringLiteral("/review"),
                           std::move(body));
}

// Competency 7 is decided by a POST to its /review path, while dispute 7 is patched directly at
// /admin/engineering-disputes/7. Neither method catches a failed request, so the caller has to
// handle it.
QCoro::Task<> AppController::resolveEngineeringDispute(qint64 disputeId, QString status,
                                                       QString resolution) {
    Json body = Json::object();
    body["status"] = json::toStd(status);
    body["resolution"] = json::toStd(resolution.trimmed());
    co_await _api.patchJson(QStringLiteral("/admin/engineering-disputes/") + QString::number(disputeId),
                            std::move(body));
}

}  // namespace torvan
