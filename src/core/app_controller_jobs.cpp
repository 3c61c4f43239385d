// Loaders of the user's job applications.

#include "core/app_controller.h"

namespace torvan {

QCoro::Task<> AppController::loadMyApplications(bool silent) {
    if (!isSignedIn()) co_return;
    const quint64 generation = _sessionGeneration;
    try {
        const Json answer = co_await _api.getJson(QStringLiteral("/me/applications"));
        if (!_isCurrentSession(generation)) co_return;
        _myApplications = _mapList(json::at(answer, "items"));
        notifyListeners();
    } catch (const ApiException& e) {
        if (!silent) throw;
        qCInfo(lcController) << "applications not loaded, status" << e.statusCode;
    }
}

}  // namespace torvan
