// Job applications: the user's sent ones, those received for a vacancy, sending,
// offering work to a resume's author and moving an application through its statuses.

#include "core/app_controller.h"

#include "core/async.h"

#include <limits>

namespace torvan {

namespace {

// Sends job applications and offers, changes their status and keeps the user's sent and received
// lists up to date. An action first waits for the service to accept it, then reloads the lists it
// affects and hands back the answer or the conversation id in it. Lists are stored only if the
// session that asked is still current. Sign-in is checked before sending an application or offer
// and before loading lists.
QString publicationPath(qint64 publicationId) {
    return QStringLiteral("/publications/") + QString::number(publicationId);
}

// The answer's "conversation_id" as an integer; none when absent or unreadable.
std::optional<qint64> conversationIdOf(const Json& answer) {
    return json::optionalInteger(answer, "conversation_id", true);
}

}  // namespace

// With silent set, a service error is logged and the old list stays; otherwise it goes to the
// caller. Other kinds of exception pass through in both cases.
QCoro::Task<> AppController::loadMyApplications(bool silent) {
    if (!isSignedIn()) co_return;
    const quint64 generation = _sessionGeneration;
    try {
        const Json answer = co_await _api.getJson(QStringLiteral("/me/applications"));
        if (!_isCurrentSession(generation)) co_return;
        _myApplications = _mapList(json::at(answer, "items"));
        _notify(Area::Jobs);
    } catch (const ApiException& e) {
        if (!silent) throw;
        qCInfo(lcController) << "applications not loaded, status" << e.statusCode;
    }
}

QCoro::Task<JsonList> AppController::loadVacancyApplications(qint64 publicationId) {
    if (!isSignedIn()) throw ApiException(ApiException::kSignInRequired);
    const quint64 generation = _sessionGeneration;
    const Json answer = co_await _api.getJson(publicationPath(publicationId)
                                              + QStringLiteral("/applications"));
    JsonList items = _mapList(json::at(answer, "items"));
    // A list received for a user who has signed out meanwhile is not kept.
    if (_isCurrentSession(generation)) {
        // Stored as a copy under the vacancy's id, because the same items are returned below even
        // when the session has changed.
        _vacancyApplications.insert(publicationId, items);
        _notify(Area::Jobs);
    }
    co_return items;
}

QCoro::Task<Json> AppController::sendVacancyApplication(qint64 publicationId, QString coverLetter,
                                                        std::optional<qint64> resumeId,
                                                        std::optional<QString> recipientToken) {
    if (!isSignedIn()) throw ApiException(ApiException::kSignInRequired);
    Json body = Json::object();
    body["cover_letter"] = json::toStd(coverLetter.trimmed());
    // Unlike a null value, an absent résumé or token leaves its key out of the body altogether.
    if (resumeId) body["resume_id"] = *resumeId;
    if (recipientToken) body["recipient_token"] = json::toStd(*recipientToken);
    Json answer = co_await _api.postJson(publicationPath(publicationId)
                                             + QStringLiteral("/applications"),
                                         std::move(body));
    // The application has been accepted by now. The silent reload keeps a service error while
    // refreshing the list from looking like a failed application, which the user might then send
    // twice.
    co_await async::whenAllSettled(loadMyApplications(true), loadConversations());
    co_return answer;
}

QCoro::Task<std::optional<qint64>> AppController::applyToVacancy(qint64 publicationId,
                                                                 QString coverLetter) {
    // Sends without a résumé or recipient token and reduces the answer to its conversation id.
    const Json answer = co_await sendVacancyApplication(publicationId, coverLetter);
    co_return conversationIdOf(answer);
}

QCoro::Task<std::optional<qint64>> AppController::respondToResume(qint64 publicationId,
                                                                  QString message) {
    if (!isSignedIn()) throw ApiException(ApiException::kSignInRequired);
    Json body = Json::object();
    body["message"] = json::toStd(message.trimmed());
    const Json answer = co_await _api.postJson(publicationPath(publicationId)
                                                   + QStringLiteral("/resume-responses"),
                                               std::move(body));
    // Awaited before returning, so the conversation list has had its reload when the caller opens
    // the returned id. A failed reload is only logged.
    co_await loadConversations();
    co_return conversationIdOf(answer);
}

QCoro::Task<std::optional<qint64>> AppController::updateApplicationStatus(
    qint64 applicationId, QString status, std::optional<qint64> publicationId) {
    Json body = Json::object();
    body["status"] = json::toStd(status);
    const Json answer = co_await _api.patchJson(QStringLiteral("/applications/")
                                                    + QString::number(applicationId),
                                                std::move(body));
    // The applicant withdraws; the vacancy's author moves an application on.
    if (status == u"withdrawn") {
        // Withdrawing changes the user's own list, so that one is reloaded. For any other status
        // the vacancy's list is reloaded, provided the caller named the vacancy; without its id
        // neither list is.
        co_await loadMyApplications(true);
    } else if (publicationId) {
        co_await loadVacancyApplications(*publicationId);
    }
    co_await loadConversations();
    co_return conversationIdOf(answer);
}

}  // namespace torvan
