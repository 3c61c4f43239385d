#pragma once
// Filters of one page of the professional test catalogue; "all" or empty leaves a filter out.

#include <QString>

namespace torvan {

struct ProfessionalTestQuery {
    QString grade;
    QString group;
    qint64 page = 1;
    QString process;
    QString program;
    QString search;
    QString specialty;
};

}  // namespace torvan
