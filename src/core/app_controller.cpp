/*
 * Starts the client, restores a stored session and merges state changes into few signals.
 * initialize() reads the token and the feed cache, then starts the public loads together with
 * restoreSession(), which fetches the user and starts the personal lists. Code that resumes after
 * a wait compares the session generation it remembered with the current one before storing
 * anything. Changed areas gather in one pending set that flushNotifications() empties.
 */
#include "core/app_controller.h"

#include "core/async.h"
#include "core/preferences.h"

#include <QDateTime>

#include <utility>

#include <exception>

Q_LOGGING_CATEGORY(lcController, "torvan.controller")

namespace torvan {

namespace {
constexpr int kMarketTab = 2;
}  // namespace

AppController::AppController(AppEnvironment env, QObject* parent)
    : QObject(parent),
      _api(env.secureStore, env.apiBaseUrl),
      _secureStorage(env.secureStore),
      _preferences(env.preferences),
      _now([] { return QDateTime::currentMSecsSinceEpoch(); }) {}

AppController::~AppController() = default;

void AppController::setClock(Clock clock) {
    _now = std::move(clock);
}

// Three calls in one turn, say for Feed, News and Feed again, queue a single flush that reports
// Feed | News.
void AppController::_notify(Areas areas) {
    _pendingAreas |= areas;
    if (_flushQueued) return;
    _flushQueued = true;
    QMetaObject::invokeMethod(this, &AppController::flushNotifications, Qt::QueuedConnection);
}

// May also be called directly: the flush already queued then finds the set empty and emits
// nothing. Flag and set are both reset before emitting, so changes made by a listener are kept for
// another flush.
void AppController::flushNotifications() {
    _flushQueued = false;
    const Areas areas = std::exchange(_pendingAreas, Areas());
    if (!areas) return;
    // A listener that changes something meanwhile queues the next emission.
    emit areasChanged(areas);
    emit changed();
}

QCoro::Task<> AppController::_trackLoad(LoadStatus* status, Areas areas, bool sessionBound,
                                        std::function<QCoro::Task<>()> load, bool more,
                                        std::function<bool()> current) {
    LoadRun run{.more = more, .notify = [this, areas] { _notify(areas); }, .current = std::move(current)};
    if (sessionBound) {
        // The generation is captured when the load is requested, not when it ends. The caller's
        // own check is moved inside and still has to pass as well.
        run.current = [this, generation = _sessionGeneration, newest = std::move(run.current)] {
            return _isCurrentSession(generation) && (!newest || newest());
        };
    }
    return runLoad(status, std::move(run), std::move(load));
}

QCoro::Task<> AppController::_fetchItems(QString path, JsonList* items, quint64 generation) {
    const Json answer = co_await _api.getJson(path);
    // The user may have changed during the wait, so this check must stay between the await and the
    // write to `items`.
    if (!_isCurrentSession(generation)) co_return;
    *items = _mapList(json::at(answer, "items"));
}

const ListState<>& AppController::messagesState(qint64 conversationId) const {
    // One shared empty state lets a reference be returned for an unknown id without inserting an
    // entry in the map.
    static const ListState<> none;
    const auto found = _messages.find(conversationId);
    return found == _messages.end() ? none : found->second;
}

JsonList AppController::_mapList(const Json& value) {
    return json::mapList(value);
}

qint64 AppController::_intValue(const Json& value, qint64 fallback) {
    return json::intValue(value, fallback);
}

bool AppController::isSignedIn() const {
    return _user.has_value() && _api.accessToken().has_value();
}

bool AppController::isAdmin() const {
    return isSignedIn() && json::text(*_user, "role") == u"admin";
}

bool AppController::isStaff() const {
    if (!isSignedIn()) return false;
    const QString role = json::text(*_user, "role");
    return role == u"admin" || role == u"moderator";
}

int AppController::unreadNotifications() const {
    int unread = 0;
    // Counted from the loaded items only, on every call.
    for (const Json& entry : _notifications.items) {
        if (!json::isTrue(entry, "read")) ++unread;
    }
    return unread;
}

void AppController::setNavigationIndex(int index) {
    _navigationIndex = (index == kMarketTab && !isAdmin()) ? 0 : index;
    _notify(Area::Navigation);
}

// Adds to the pending set without queueing a flush, so the caller must follow with _notify(), as
// restoreSession() does.
void AppController::_enforceNavigationAccess() {
    if (_navigationIndex == kMarketTab && !isAdmin()) {
        _navigationIndex = 0;
        _pendingAreas |= Area::Navigation;
    }
}

QCoro::Task<> AppController::initialize() {
    // Kept until the end so that start-up is marked done and announced even when a load fails; the
    // error is raised afterwards.
    std::exception_ptr failure;
    try {
        try {
            co_await _api.restoreToken();
        } catch (const StoreError& e) {
            // An unreadable store starts signed out; the public data still load.
            qCWarning(lcController) << "secure store unreadable at start-up, no stored token:"
                                    << e.what();
        }
        try {
            co_await _restoreFeedCache();
        } catch (const StoreError& e) {
            qCWarning(lcController) << "feed cache unreadable at start-up:" << e.what();
        }

        // Started in this order; each runs until its first wait before the next starts.
        std::vector<QCoro::Task<>> loads;
        loads.push_back(loadConfig());
        loads.push_back(loadMarketData());
        loads.push_back(loadAds());
        loads.push_back(loadFeed(true));
        loads.push_back(loadPublicationDirectories());
        loads.push_back(loadNews());
        loads.push_back(loadCommunity());
        // Depends on restoreToken() having finished above; without a token the run stays signed
        // out and /auth/me is not asked.
        if (_api.accessToken()) loads.push_back(restoreSession());
        co_await async::whenAllSettled(std::move(loads));
    } catch (...) {
        failure = std::current_exception();
    }
    _initialized = true;
    _notify(Area::Session);
    if (failure) std::rethrow_exception(failure);
}

QCoro::Task<> AppController::restoreSession() {
    const quint64 generation = _sessionGeneration;
    Json answer;
    // co_await is not allowed inside a catch block, so the error is copied out and handled below,
    // where _endSession() can be awaited.
    std::optional<ApiException> serviceError;
    try {
        answer = co_await _api.getJson(QStringLiteral("/auth/me"));
    } catch (const ApiException& e) {
        serviceError = e;
    }
    if (serviceError) {
        if (!_isCurrentSession(generation)) {
            // The failure belongs to a session that has already been replaced.
            qCInfo(lcController) << "failure of a replaced session ignored:" << serviceError->statusCode;
            co_return;
        }
        qCWarning(lcController) << "session restore failed with status" << serviceError->statusCode;
        // Only a refused token ends the stored session; otherwise the user is
        // unknown for this run and the token stays stored for the next start,
        // but no request of this run carries it.
        const bool refused = serviceError->statusCode == 401;
        // A failure while ending the session is held back until the views have been notified.
        std::exception_ptr storeFailure;
        try {
            co_await _endSession(refused);
        } catch (...) {
            storeFailure = std::current_exception();
        }
        _notify(Area::Session | Area::Navigation);
        if (storeFailure) std::rethrow_exception(storeFailure);
        co_return;
    }
    if (!_isCurrentSession(generation)) {
        qCInfo(lcController) << "session changed while it was being restored; answer dropped";
        co_return;
    }
    const Json& user = json::at(answer, "user");
    // Three outcomes: a null user ends the session and forgets the stored token, a value such as a
    // string or number ends it in memory only and raises, and an object signs the user in.
    if (!user.is_null() && !user.is_object()) {
        co_await _endSession(false);
        _notify(Area::Session | Area::Navigation);
        throw std::runtime_error("the user of /auth/me is not an object");
    }
    if (!user.is_object()) {
        co_await _endSession(true);
        _notify(Area::Session | Area::Navigation);
        co_return;
    }
    // The user must be set first: the navigation check reads its role, and the loads below must
    // start under the session it belongs to.
    _setUser(user);
    _enforceNavigationAccess();
    _notify(Area::Session | Area::Navigation);
    // Awaited before the network loads start, so cached workspace data cannot overwrite their
    // newer answers.
    co_await _restoreWeldingWorkspaceCache();
    std::vector<QCoro::Task<>> lists;
    lists.push_back(loadMyPublications());
    lists.push_back(loadMyApplications(true));
    lists.push_back(loadNotifications());
    lists.push_back(loadConversations());
    lists.push_back(loadWeldingRecords());
    lists.push_back(loadWelderDashboard());
    lists.push_back(loadWeldingProjects());
    lists.push_back(loadWorkgroups());
    co_await _loadUserLists(std::move(lists));
}

QCoro::Task<> AppController::_loadUserLists(std::vector<QCoro::Task<>> loads) {
    try {
        co_await async::whenAllSettled(std::move(loads));
    } catch (const std::exception& e) {
        // The user is known; a list that failed keeps what it had and signs no one out.
        qCWarning(lcController) << "a list of the signed-in user did not load:" << e.what();
    }
    // Reached after a failed list too, so views re-read whatever did load.
    _notify(areas::kPerUser);
}

// A failure ends here at debug level, so an unreachable /config does not make initialize() fail.
QCoro::Task<> AppController::loadConfig() {
    try {
        co_await _api.getJson(QStringLiteral("/config"));
    } catch (const std::exception& e) {
        qCDebug(lcController) << "config load failed:" << e.what();
    }
}

}  // namespace torvan
