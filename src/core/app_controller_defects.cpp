// The public defect catalogue.

#include "core/app_controller.h"

namespace torvan {

QCoro::Task<> AppController::loadWeldingDefects(QString process, QString search) {
    _defectsLoading = true;
    notifyListeners();

    QStringList query;
    if (!process.isEmpty()) query << QStringLiteral("process=") + json::encodeQueryComponent(process);
    const QString trimmedSearch = search.trimmed();
    if (!trimmedSearch.isEmpty()) {
        query << QStringLiteral("search=") + json::encodeQueryComponent(trimmedSearch);
    }
    QString path = QStringLiteral("/welding-reference/defects");
    if (!query.isEmpty()) path += u'?' + query.join(u'&');

    try {
        const Json answer = co_await _api.getJson(path);
        _weldingDefects = _mapList(json::at(answer, "items"));
    } catch (...) {
        _defectsLoading = false;
        notifyListeners();
        throw;
    }
    _defectsLoading = false;
    notifyListeners();
}

}  // namespace torvan
