// The public defect catalogue.

#include "core/app_controller.h"

namespace torvan {

QCoro::Task<> AppController::loadWeldingDefects(QString process, QString search) {
    const QString path = QStringLiteral("/welding-reference/defects")
                         + json::queryString({{"process", process}, {"search", search.trimmed()}});
    // The catalogue is public: it outlives a change of user.
    auto loading = _trackLoad(&_defects, Area::Workspace, false, [this, path] { return _fetchWeldingDefects(path); });
    co_await std::move(loading);
}

QCoro::Task<> AppController::_fetchWeldingDefects(QString path) {
    const Json answer = co_await _api.getJson(path);
    _defects.items = _mapList(json::at(answer, "items"));
}

}  // namespace torvan
