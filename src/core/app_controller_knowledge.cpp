// The knowledge base: the catalogue overview, learning paths, the paged
// resource list and one resource. Open to everyone; nothing is kept.

#include "core/app_controller.h"
#include "core/knowledge_resource_query.h"

namespace torvan {

namespace {

// A copy of the object under "item"; a record without one cannot be shown.
Json itemOf(const Json& answer) {
    const Json& item = json::at(answer, "item");
    if (!item.is_object()) throw ApiException::malformed();
    return item;
}


}  // namespace

QCoro::Task<Json> AppController::loadKnowledgeCatalog() {
    co_return co_await _api.getJson(QStringLiteral("/knowledge/catalog"));
}

QCoro::Task<JsonList> AppController::loadKnowledgePaths() {
    const Json answer = co_await _api.getJson(QStringLiteral("/knowledge/paths"));
    co_return _mapList(json::at(answer, "items"));
}

QCoro::Task<Json> AppController::loadKnowledgePath(QString slug) {
    const Json answer =
        co_await _api.getJson(QStringLiteral("/knowledge/paths/") + json::encodePathSegment(slug));
    co_return itemOf(answer);
}

QCoro::Task<Json> AppController::loadKnowledgeResources(KnowledgeResourceQuery query) {
    const QString filters = json::queryString({
        {"type", query.type != u"all" ? query.type : QString()},
        {"search", query.search.trimmed()},
        {"category", query.category},
        {"difficulty", query.difficulty},
        {"audience", query.audience},
        {"process", query.process},
        {"page", QString::number(query.page)},
        {"per_page", QStringLiteral("24")},
    });
    co_return co_await _api.getJson(QStringLiteral("/professional-resources") + filters);
}

QCoro::Task<Json> AppController::loadProfessionalResource(qint64 resourceId) {
    const Json answer = co_await _api.getJson(QStringLiteral("/professional-resources/")
                                              + QString::number(resourceId));
    co_return itemOf(answer);
}

}  // namespace torvan
