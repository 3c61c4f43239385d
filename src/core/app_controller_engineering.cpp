// The engineering area: an order's workflow with its bids, deliverables,
// disputes and reviews; the verified specialists; the user's competencies,
// professional documents and trust profile. Every answer goes back to the
// calling view; the controller keeps none of it.

#include "core/app_controller.h"

namespace torvan {

namespace {

// Turns the engineering views' actions into service requests and returns the answers without
// storing them. Actions on an order share one path builder and end in the same unwrapping step, so
// the caller gets the order's new workflow from the answer itself and needs no second load.
// Competency calls likewise return the list found in their answer. Request failures are not caught
// here and reach the calling view.
QString orderPath(qint64 orderId) {
    return QStringLiteral("/orders/") + QString::number(orderId);
}

QString workflowPath(qint64 orderId) {
    return orderPath(orderId) + QStringLiteral("/workflow");
}

// A copy of the workflow under "project"; an answer without one cannot be shown.
Json workflowOf(const Json& answer) {
    // This is a reference into the answer; the return by value makes the copy that outlives it.
    const Json& project = json::at(answer, "project");
    if (!project.is_object()) throw ApiException::malformed();
    return project;
}

// No texts give an empty array, not null, so the key in the request still holds a list.
Json textArray(const QStringList& texts) {
    Json list = Json::array();
    for (const QString& text : texts) list.push_back(json::toStd(text));
    return list;
}

// Keeps a key in the body with an explicit null when the user gave no value, so "not given" stays
// distinct from 0.
template <typename T>
Json valueOrNull(const std::optional<T>& value) {
    return value ? Json(*value) : Json(nullptr);
}

}  // namespace

QCoro::Task<Json> AppController::loadEngineeringWorkflow(qint64 orderId) {
    const Json answer = co_await _api.getJson(workflowPath(orderId));
    co_return workflowOf(answer);
}

// The body goes out as the caller built it; the fields to change are chosen in the view.
QCoro::Task<Json> AppController::updateEngineeringWorkflow(qint64 orderId, Json body) {
    const Json answer = co_await _api.patchJson(workflowPath(orderId), std::move(body));
    co_return workflowOf(answer);
}

QCoro::Task<Json> AppController::submitEngineeringBid(qint64 orderId, std::optional<double> amount,
                                                      std::optional<qint64> durationDays,
                                                      QString message) {
    Json body = Json::object();
    body["message"] = json::toStd(message.trimmed());
    // A bid may lack a price or a term: with amount 1500 and no duration the body holds 1500.0 and
    // null, and both keys are present.
    body["amount"] = valueOrNull(amount);
    body["duration_days"] = valueOrNull(durationDays);
    const Json answer =
        co_await _api.postJson(orderPath(orderId) + QStringLiteral("/bids"), std::move(body));
    co_return workflowOf(answer);
}

// The status is passed on unchecked, so the set of valid words is a matter between the view and
// the service.
QCoro::Task<Json> AppController::reviewEngineeringBid(qint64 orderId, qint64 bidId, QString status) {
    Json body = Json::object();
    body["status"] = json::toStd(status);
    const Json answer = co_await _api.patchJson(
        orderPath(orderId) + QStringLiteral("/bids/") + QString::number(bidId), std::move(body));
    co_return workflowOf(answer);
}

QCoro::Task<Json> AppController::uploadEngineeringDeliverable(qint64 orderId, QString filePath,
                                                              QString description, QString title) {
    // The text fields travel with the file in one upload, so title and description cannot arrive
    // without it.
    QList<std::pair<QString, QString>> fields;
    fields.append({QStringLiteral("title"), title.trimmed()});
    fields.append({QStringLiteral("description"), description.trimmed()});
    const Json answer = co_await _api.uploadWithFields(
        orderPath(orderId) + QStringLiteral("/deliverables"), filePath, std::move(fields));
    co_return workflowOf(answer);
}

// Both ids go into the path, as in /orders/12/deliverables/5/decision, and the body holds only the
// decision and the trimmed comment. Mind the order of the parameters: comment comes before
// decision, and both are strings, so a swap compiles.
QCoro::Task<Json> AppController::decideEngineeringDeliverable(qint64 orderId, qint64 deliverableId,
                                                              QString comment, QString decision) {
    Json body = Json::object();
    body["decision"] = json::toStd(decision);
    body["comment"] = json::toStd(comment.trimmed());
    const Json answer = co_await _api.postJson(orderPath(orderId) + QStringLiteral("/deliverables/")
                                                   + QString::number(deliverableId)
                                                   + QStringLiteral("/decision"),
                                               std::move(body));
    co_return workflowOf(answer);
}

// Details come before reason in the parameters. Only the details are trimmed; the reason is sent
// exactly as given.
QCoro::Task<Json> AppController::openEngineeringDispute(qint64 orderId, QString details,
                                                        QString reason) {
    Json body = Json::object();
    body["reason"] = json::toStd(reason);
    body["details"] = json::toStd(details.trimmed());
    const Json answer =
        co_await _api.postJson(orderPath(orderId) + QStringLiteral("/disputes"), std::move(body));
    co_return workflowOf(answer);
}

QCoro::Task<Json> AppController::submitEngineeringReview(qint64 orderId, QString body,
                                                         qint64 rating) {
    Json review = Json::object();
    // The rating is sent as given, with no range check at this point.
    review["rating"] = rating;
    review["body"] = json::toStd(body.trimmed());
    const Json answer =
        co_await _api.postJson(orderPath(orderId) + QStringLiteral("/reviews"), std::move(review));
    co_return workflowOf(answer);
}

QCoro::Task<Json> AppController::loadEngineeringCenter() {
    // Returns the whole answer, not just its items, and asks for one page of at most 48
    // specialists.
    co_return co_await _api.getJson(QStringLiteral("/engineering/specialists?per_page=48"));
}

QCoro::Task<JsonList> AppController::loadEngineeringCompetencies() {
    const Json answer = co_await _api.getJson(QStringLiteral("/engineering/competencies"));
    co_return _mapList(json::at(answer, "items"));
}

// The maximum thickness comes before the minimum in the parameters, and both are Json, so swapped
// arguments would compile and reverse the range.
QCoro::Task<JsonList> AppController::createEngineeringCompetency(
    QString materialGroup, QStringList naksGroups, QString processCode, qint64 supportingDocumentId,
    Json thicknessMax, Json thicknessMin, QStringList weldingPositions) {
    Json body = Json::object();
    body["process_code"] = json::toStd(processCode);
    body["material_group"] = json::toStd(materialGroup.trimmed());
    // A limit that is not a number, such as text or an absent value, is sent as null; 0 is a
    // number and stays 0. The two limits are not compared with each other.
    body["thickness_min_mm"] = thicknessMin.is_number() ? thicknessMin : Json(nullptr);
    body["thickness_max_mm"] = thicknessMax.is_number() ? thicknessMax : Json(nullptr);
    body["welding_positions"] = textArray(weldingPositions);
    body["naks_groups"] = textArray(naksGroups);
    body["supporting_document_id"] = supportingDocumentId;
    const Json answer =
        co_await _api.postJson(QStringLiteral("/engineering/competencies"), std::move(body));
    co_return _mapList(json::at(answer, "items"));
}

// The list returned is the one in the answer to the deletion, so the view can replace its own list
// without loading again.
QCoro::Task<JsonList> AppController::deleteEngineeringCompetency(qint64 competencyId) {
    const Json answer = co_await _api.deleteJson(QStringLiteral("/engineering/competencies/")
                                                 + QString::number(competencyId));
    co_return _mapList(json::at(answer, "items"));
}

QCoro::Task<> AppController::uploadProfessionalDocument(QString filePath, QString title,
                                                        QString documentType) {
    // Thrown before any request, so no file leaves the device for a signed-out user.
    if (!isSignedIn()) throw ApiException(ApiException::kSignInRequired);
    QString sentTitle = title.trimmed();
    // A title that is empty after trimming gets this default, so the document is not sent
    // nameless.
    if (sentTitle.isEmpty()) sentTitle = QStringLiteral("Документ квалификации");
    QList<std::pair<QString, QString>> fields;
    fields.append({QStringLiteral("document_type"), documentType});
    fields.append({QStringLiteral("title"), sentTitle});
    co_await _api.uploadWithFields(QStringLiteral("/professional-documents"), filePath,
                                   std::move(fields));
}

QCoro::Task<Json> AppController::loadProfileTrust() {
    co_return co_await _api.getJson(QStringLiteral("/profile/trust"));
}

}  // namespace torvan
