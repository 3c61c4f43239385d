// The normative navigator: the registry on a date, one document's card, the
// evaluation of an object context, and the saved profiles with their dossiers.
// Every answer goes back to the calling screen; the controller keeps none of it.

#include "core/app_controller.h"
#include "core/normative_document_query.h"

namespace torvan {

namespace {

// The key is encoded as a single path segment, so a slash inside it can't split the address. The
// sub-paths for decisions and documents are appended after it.
QString profilePath(const QString& profileKey) {
    return QStringLiteral("/normative/project-profiles/") + json::encodePathSegment(profileKey);
}

}  // namespace

QCoro::Task<Json> AppController::loadNormativeOverview() {
    co_return co_await _api.getJson(QStringLiteral("/normative/overview"));
}

QCoro::Task<Json> AppController::loadNormativeClassifiers() {
    co_return co_await _api.getJson(QStringLiteral("/normative/classifiers"));
}

// The text filters are trimmed first, so a field holding only spaces counts as empty. The date and
// the page number are passed on as given, with no lower bound applied to the page here.
QCoro::Task<Json> AppController::loadNormativeDocuments(NormativeDocumentQuery query) {
    const QString search = query.search.trimmed();
    const QString type = query.type.trimmed();
    const QString typeGroup = query.typeGroup.trimmed();
    const QString subject = query.subject.trimmed();
    const QString source = query.source.trimmed();
    // An exact type takes precedence over its group. With both type and typeGroup filled in,
    // "type_group" gets an empty value; the group is used only when the type is empty after
    // trimming.
    const QString filters = json::queryString({
        {"as_of", query.asOf, true},
        {"page", QString::number(query.page)},
        {"per_page", QStringLiteral("30")},
        {"q", search},
        {"type", type},
        {"type_group", type.isEmpty() ? typeGroup : QString()},
        {"subject", subject},
        {"source", source},
    });
    co_return co_await _api.getJson(QStringLiteral("/normative/documents") + filters);
}

// The two arguments need different encoders because they land in different parts of the address:
// the id is a path segment, the date a query value.
QCoro::Task<Json> AppController::loadNormativeDocument(QString publicId, QString asOf) {
    co_return co_await _api.getJson(QStringLiteral("/normative/documents/")
                                    + json::encodePathSegment(publicId) + QStringLiteral("?as_of=")
                                    + json::encodeQueryComponent(asOf));
}

// A signed-out user gets an empty list without a request. The other profile calls that test for a
// sign-in throw instead, so a screen can call this one without handling that case.
QCoro::Task<JsonList> AppController::loadNormativeProfiles() {
    if (!isSignedIn()) co_return JsonList{};
    const Json answer = co_await _api.getJson(QStringLiteral("/normative/project-profiles"));
    co_return _mapList(json::at(answer, "profiles"));
}

// Only the name is trimmed. The context is moved into the body unchanged, so its shape is up to
// the caller and the service.
QCoro::Task<Json> AppController::createNormativeProfile(QString asOf, Json context, QString name,
                                                        std::optional<qint64> weldingProjectId) {
    if (!isSignedIn()) throw ApiException(ApiException::kSignInRequired);
    Json body = Json::object();
    body["name"] = json::toStd(name.trimmed());
    body["as_of"] = json::toStd(asOf);
    body["context"] = std::move(context);
    // Fixed for every new profile; the caller has no argument to change it.
    body["check_interval_days"] = 30;
    // Without a project the key is left out of the body altogether, not sent as null.
    if (weldingProjectId) body["welding_project_id"] = *weldingProjectId;
    co_return co_await _api.postJson(QStringLiteral("/normative/project-profiles"), std::move(body));
}

// Works without a sign-in, unlike creating a profile. With a profile id the request also names
// that profile; without one the key is absent and only the date and context are sent.
QCoro::Task<Json> AppController::evaluateNormative(QString asOf, Json context,
                                                   std::optional<qint64> profileId) {
    Json body = Json::object();
    body["as_of"] = json::toStd(asOf);
    body["context"] = std::move(context);
    if (profileId) body["profile_id"] = *profileId;
    co_return co_await _api.postJson(QStringLiteral("/normative/evaluate"), std::move(body));
}

// The sign-in is tested before the request, so a signed-out caller gets kSignInRequired and no
// network traffic.
QCoro::Task<Json> AppController::loadNormativeProfileDossier(QString profileKey) {
    if (!isSignedIn()) throw ApiException(ApiException::kSignInRequired);
    co_return co_await _api.getJson(profilePath(profileKey));
}

// The action and the comment go out exactly as given, untrimmed, and the service's answer is
// returned whole.
QCoro::Task<Json> AppController::decideNormativeProfile(QString action, QString comment,
                                                        QString profileKey) {
    Json body = Json::object();
    body["action"] = json::toStd(action);
    body["comment"] = json::toStd(comment);
    co_return co_await _api.postJson(profilePath(profileKey) + QStringLiteral("/decision"),
                                     std::move(body));
}

// All five arguments are strings, so swapped ones still compile. Note that the decision comes
// before the document id here, while the profile key goes into the path and not into the body.
QCoro::Task<Json> AppController::saveNormativeProfileDocument(QString decision, QString documentId,
                                                              QString profileKey, QString note,
                                                              QString purpose) {
    Json body = Json::object();
    body["document_id"] = json::toStd(documentId);
    body["decision"] = json::toStd(decision);
    body["purpose"] = json::toStd(purpose);
    body["note"] = json::toStd(note);
    co_return co_await _api.postJson(profilePath(profileKey) + QStringLiteral("/documents"),
                                     std::move(body));
}

}  // namespace torvan
