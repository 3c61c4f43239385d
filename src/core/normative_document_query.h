#pragma once
// Filters of one page of the normative registry; blank texts are left out of the query.

#include <QString>

namespace torvan {

struct NormativeDocumentQuery {
    QString asOf{};  // year-month-day, always sent as given
    qint64 page = 1;
    QString search{};
    QString source{};
    QString subject{};
    QString type{};
    QString typeGroup{};  // sent only when the type is blank
};

}  // namespace torvan
