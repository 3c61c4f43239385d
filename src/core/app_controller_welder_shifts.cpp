// The welder's personal shift plan. The service keeps the shift; every change
// ends by reloading the dashboard, whose "current_shift" the today tab shows.
// A change the service took whose reload fails raises ReloadError.

#include "core/app_controller.h"

#include "core/formatting.h"
#include "core/reload_after_change.h"

#include <QDate>
#include <QDateTime>

namespace torvan {

namespace {

QString shiftPath(qint64 shiftId) {
    return QStringLiteral("/welder-shifts/") + QString::number(shiftId);
}

QString taskPath(qint64 shiftId, qint64 taskId) {
    return shiftPath(shiftId) + QStringLiteral("/tasks/") + QString::number(taskId);
}

Json importAssigned() {
    Json body = Json::object();
    body["import_assigned"] = true;
    return body;
}

}  // namespace

QCoro::Task<> AppController::createWelderShift() {
    if (!isSignedIn()) {
        throw ApiException(QStringLiteral("Войдите, чтобы начать рабочую смену."));
    }
    // The calendar date on the local clock.
    const QDate today = QDateTime::fromMSecsSinceEpoch(_now(), Qt::LocalTime).date();
    Json body = Json::object();
    body["shift_date"] = json::toStd(common::isoDate(today));
    body["status"] = "active";
    const Json answer = co_await _api.postJson(QStringLiteral("/welder-shifts"), body);
    const Json& shiftId = json::at(json::at(answer, "shift"), "id");
    // Without the new shift's id there is no shift to import the tasks into.
    if (!shiftId.is_number()) throw ApiException::malformed();

    // The shift exists even when its import fails: the dashboard is reloaded
    // either way, so the card shows it and never offers a second start.
    std::exception_ptr importFailure;
    try {
        co_await _api.postJson(shiftPath(json::integer(shiftId)) + QStringLiteral("/tasks"),
                               importAssigned());
    } catch (const ApiException&) {
        importFailure = std::current_exception();
    }
    if (importFailure) {
        try {
            co_await loadWelderDashboard();
        } catch (const ApiException&) {
            // The import's failure is the one to report.
        }
        std::rethrow_exception(importFailure);
    }
    co_await _reloadShiftDashboard();
}

QCoro::Task<> AppController::_reloadShiftDashboard(Json result) {
    auto reloading = reloadAfterChange(loadWelderDashboard(), std::move(result));
    co_await std::move(reloading);
}

QCoro::Task<> AppController::updateWelderShift(qint64 shiftId, Json body) {
    co_await _api.patchJson(shiftPath(shiftId), std::move(body));
    co_await _reloadShiftDashboard();
}

QCoro::Task<> AppController::createWelderShiftTask(qint64 shiftId, Json body) {
    co_await _api.postJson(shiftPath(shiftId) + QStringLiteral("/tasks"), std::move(body));
    co_await _reloadShiftDashboard();
}

QCoro::Task<qint64> AppController::importWelderShiftTasks(qint64 shiftId) {
    const Json answer =
        co_await _api.postJson(shiftPath(shiftId) + QStringLiteral("/tasks"), importAssigned());
    const qint64 imported = _intValue(json::at(answer, "imported"), 0);
    co_await _reloadShiftDashboard(Json(imported));
    co_return imported;
}

QCoro::Task<> AppController::updateWelderShiftTask(qint64 shiftId, qint64 taskId, Json body) {
    co_await _api.patchJson(taskPath(shiftId, taskId), std::move(body));
    co_await _reloadShiftDashboard();
}

QCoro::Task<> AppController::cancelWelderShiftTask(qint64 shiftId, qint64 taskId) {
    co_await _api.deleteJson(taskPath(shiftId, taskId));
    co_await _reloadShiftDashboard();
}

}  // namespace torvan
