// The unified search over every section.

#include "core/app_controller.h"

namespace torvan {

QCoro::Task<Json> AppController::searchAll(QString q) {
    const QString query = q.trimmed();
    // Counted after trimming and in whole code points, not UTF-16 units: a single emoji stored as
    // two units is still one character and is refused.
    if (query.toUcs4().size() < 2) {
        throw ApiException(QStringLiteral("Введите минимум два символа для поиска."));
    }
    co_return co_await _api.getJson(QStringLiteral("/search?q=") + json::encodeQueryComponent(query)
                                    + QStringLiteral("&limit=12"));
}

}  // namespace torvan
