// The engineering center's one load: the order directory, the verified
// specialists and, for a signed-in user, the competencies and the trust
// profile, asked for together. Each part is kept when its own request
// succeeds, so one refusal does not take the others with it.

#include "core/app_controller.h"
#include "core/async.h"

#include <QDebug>

#include <memory>

namespace torvan {

namespace {

// What a part's failure tells the user: a service error as it came, anything
// else as the malformed answer.
QString refusalOf(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException& e) {
        return e.message;
    } catch (const std::exception& e) {
        qWarning() << "engineering center part failed:" << e.what();
    }
    return ApiException::malformed().message;
}

struct CenterParts {
    Json parts = Json::object();
    Json refusals = Json::array();
};

// Awaits `task`, then stores its value under `key`, or the refusal.
template <typename T>
QCoro::Task<> keep(std::shared_ptr<CenterParts> into, const char* key, QCoro::Task<T> task) {
    std::exception_ptr failure;
    try {
        T value = co_await std::move(task);
        into->parts[key] = Json(std::move(value));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) into->refusals.push_back(Json{{"part", key}, {"message", json::toStd(refusalOf(failure))}});
}

// The documents of the trust answer whose "status" is "verified", in answer order.
QCoro::Task<JsonList> verifiedDocuments(QCoro::Task<Json> trust) {
    const Json answer = co_await std::move(trust);
    JsonList verified;
    for (Json& document : json::mapList(json::at(answer, "documents"))) {
        if (json::text(document, "status") == u"verified") verified.push_back(std::move(document));
    }
    co_return verified;
}

}  // namespace

QCoro::Task<Json> AppController::loadEngineeringCenterParts() {
    const quint64 generation = _sessionGeneration;
    const bool signedIn = isSignedIn();
    auto into = std::make_shared<CenterParts>();
    std::vector<QCoro::Task<>> loads;
    loads.push_back(keep(into, "orders", loadPublicationDirectory({}, QStringLiteral("order"))));
    loads.push_back(keep(into, "specialists", loadEngineeringCenter()));
    if (signedIn) {
        loads.push_back(keep(into, "competencies", loadEngineeringCompetencies()));
        loads.push_back(keep(into, "documents", verifiedDocuments(loadProfileTrust())));
    }
    auto settling = async::whenAllSettled(std::move(loads));
    co_await std::move(settling);
    // A user's own lists belong to that user only: signed out (or another user
    // by now), both are empty.
    if (!signedIn || !_isCurrentSession(generation) || !isSignedIn()) {
        into->parts["competencies"] = Json::array();
        into->parts["documents"] = Json::array();
    }
    Json answer = std::move(into->parts);
    answer["refusals"] = std::move(into->refusals);
    co_return answer;
}

}  // namespace torvan
