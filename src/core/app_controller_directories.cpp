// The activity map's cities and the directory of service centres.

#include "core/app_controller.h"

namespace torvan {

// Builds escaped query paths for the map directory and the service centres and hands the answers
// to the caller without keeping them.
QCoro::Task<JsonList> AppController::loadDirectoryCities(QString type) {
    const Json answer = co_await _api.getJson(QStringLiteral("/map-directory?type=")
                                              + json::encodeQueryComponent(type));
    co_return _mapList(json::at(answer, "items"));
}

QCoro::Task<Json> AppController::loadServiceCenters(QString city, QString search) {
    QString path = QStringLiteral("/service-centers?per_page=100");
    // A search of spaces alone trims to nothing and is left out of the path; the city is sent
    // untrimmed.
    const QString trimmed = search.trimmed();
    if (!trimmed.isEmpty()) path += QStringLiteral("&search=") + json::encodeQueryComponent(trimmed);
    if (!city.isEmpty()) path += QStringLiteral("&city=") + json::encodeQueryComponent(city);
    co_return co_await _api.getJson(path);
}

}  // namespace torvan
