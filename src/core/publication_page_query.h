#pragma once
// The arguments of one page of a publication type (the jobs board and the
// other per-type lists); build it with designated initialisers.

#include <QString>

namespace torvan {

struct PublicationPageQuery {
    QString category;
    QString city;
    QString employment;
    QString experience;
    QString naks;
    qint64 page = 1;
    QString period;
    QString salaryFrom;
    bool salaryOnly = false;
    QString salaryTo;
    QString schedule;
    QString search;
    QString sort;
    QString specialistType;
    QString type;
    QString weldingMethod;
};

}  // namespace torvan
