// The community members, the conversations and the notifications.

#include "core/app_controller.h"

#include "core/async.h"

namespace torvan {

namespace {

// Loads members, conversations and notifications into the controller and notifies the views. Load
// failures are logged here and not passed on, so callers can refresh these lists as a side step.
// Conversations and notifications need a signed-in user and carry the session number with the
// request. The helper below writes through a pointer, so its target must outlive the request.
QCoro::Task<> fetchInto(ApiClient* api, QString path, Json* out) {
    *out = co_await api->getJson(path);
}

}  // namespace

QCoro::Task<> AppController::loadCommunity() {
    Json users;
    Json companies;  // read and dropped: the companies tab loads its own list
    try {
        // Both requests write into locals of this coroutine, so it must not go on before both have
        // ended.
        co_await async::whenAllSettled(
            fetchInto(&_api, QStringLiteral("/users?per_page=48"), &users),
            fetchInto(&_api, QStringLiteral("/companies?per_page=48"), &companies));
        _communityUsers = _mapList(json::at(users, "items"));
        _notify(Area::Community);
    } catch (const std::exception& e) {
        qCInfo(lcController) << "community not loaded:" << e.what();
    }
}

QCoro::Task<> AppController::loadConversations() {
    if (!isSignedIn()) co_return;
    const quint64 generation = _sessionGeneration;
    auto loading = _trackLoad(&_conversations, Area::Messages, true, [this, generation] {
        return _fetchItems(QStringLiteral("/conversations"), &_conversations.items, generation);
    });
    try {
        co_await std::move(loading);
    } catch (const std::exception& e) {
        qCInfo(lcController) << "conversations not loaded:" << e.what();
    }
}

QCoro::Task<> AppController::loadNotifications() {
    if (!isSignedIn()) co_return;
    const quint64 generation = _sessionGeneration;
    auto loading = _trackLoad(&_notifications, Area::Notifications, true, [this, generation] {
        return _fetchItems(QStringLiteral("/notifications"), &_notifications.items, generation);
    });
    try {
        co_await std::move(loading);
    } catch (const std::exception& e) {
        qCInfo(lcController) << "notifications not loaded:" << e.what();
    }
}

QCoro::Task<> AppController::readAllNotifications() {
    // A failure leaves the marks as they are and goes to the caller.
    co_await _api.postJson(QStringLiteral("/notifications/read-all"));
    // Runs only after the service has accepted the marking; a failed reload is just logged, so the
    // caller still sees success.
    co_await loadNotifications();
}

}  // namespace torvan
