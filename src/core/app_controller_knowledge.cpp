// The knowledge base: the catalogue overview, learning paths, the paged
// resource list and one resource. Open to everyone; nothing is kept.

#include "core/app_controller.h"

namespace torvan {

namespace {

// A copy of the object under "item"; a record without one cannot be shown.
Json itemOf(const Json& answer) {
    const Json& item = json::at(answer, "item");
    if (!item.is_object()) throw ApiException::malformed();
    return item;
}

void addPart(QStringList& parts, const char* key, const QString& value) {
    if (!value.isEmpty()) parts << QLatin1String(key) + u'=' + json::encodeQueryComponent(value);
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
    QStringList parts;
    if (query.type != u"all") addPart(parts, "type", query.type);
    addPart(parts, "search", query.search.trimmed());
    addPart(parts, "category", query.category);
    addPart(parts, "difficulty", query.difficulty);
    addPart(parts, "audience", query.audience);
    addPart(parts, "process", query.process);
    parts << QStringLiteral("page=") + QString::number(query.page);
    parts << QStringLiteral("per_page=24");
    co_return co_await _api.getJson(QStringLiteral("/professional-resources?") + parts.join(u'&'));
}

QCoro::Task<Json> AppController::loadProfessionalResource(qint64 resourceId) {
    const Json answer = co_await _api.getJson(QStringLiteral("/professional-resources/")
                                              + QString::number(resourceId));
    co_return itemOf(answer);
}

}  // namespace torvan
