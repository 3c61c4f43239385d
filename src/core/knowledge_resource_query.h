#pragma once
// Filters of one knowledge page; empty texts (and the type "all") are left out.

#include <QString>

namespace torvan {

struct KnowledgeResourceQuery {
    QString audience{};
    QString category{};
    QString difficulty{};
    qint64 page = 1;
    QString process{};
    QString search{};
    QString type{};
};

}  // namespace torvan
