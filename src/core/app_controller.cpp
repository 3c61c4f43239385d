#include "core/app_controller.h"

#include "core/async.h"
#include "core/preferences.h"

#include <QDateTime>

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

void AppController::notifyListeners() {
    emit changed();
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
    for (const Json& entry : _notifications) {
        if (!json::isTrue(entry, "read")) ++unread;
    }
    return unread;
}

void AppController::setNavigationIndex(int index) {
    _navigationIndex = (index == kMarketTab && !isAdmin()) ? 0 : index;
    notifyListeners();
}

void AppController::_enforceNavigationAccess() {
    if (_navigationIndex == kMarketTab && !isAdmin()) _navigationIndex = 0;
}

void AppController::_setUser(std::optional<Json> user) {
    const bool sameUser = _user.has_value() && user.has_value()
                          && json::at(*_user, "id") == json::at(*user, "id");
    if (!sameUser) ++_sessionGeneration;
    _user = std::move(user);
}

QCoro::Task<> AppController::initialize() {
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
        if (_api.accessToken()) loads.push_back(restoreSession());
        co_await async::whenAllSettled(std::move(loads));
    } catch (...) {
        failure = std::current_exception();
    }
    _initialized = true;
    notifyListeners();
    if (failure) std::rethrow_exception(failure);
}

QCoro::Task<> AppController::restoreSession() {
    quint64 generation = _sessionGeneration;
    std::optional<ApiException> serviceError;
    try {
        const Json answer = co_await _api.getJson(QStringLiteral("/auth/me"));
        if (!_isCurrentSession(generation)) {
            qCInfo(lcController) << "session changed while it was being restored; answer dropped";
            co_return;
        }
        const Json& user = json::at(answer, "user");
        if (!user.is_null() && !user.is_object()) {
            throw std::runtime_error("the user of /auth/me is not an object");
        }
        _setUser(user.is_object() ? std::optional<Json>(user) : std::nullopt);
        generation = _sessionGeneration;
        if (!_user) co_await _api.clearToken();
        _enforceNavigationAccess();
        if (_user) {
            co_await _restoreWeldingWorkspaceCache();
            co_await async::whenAllSettled(loadMyPublications(), loadMyApplications(true),
                                           loadNotifications(), loadConversations(),
                                           loadWeldingRecords(), loadWelderDashboard(),
                                           loadWeldingProjects(), loadWorkgroups());
        }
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
        _setUser(std::nullopt);
        _enforceNavigationAccess();
        std::exception_ptr storeFailure;
        if (serviceError->statusCode == 401) {
            try {
                co_await _api.clearToken();
            } catch (...) {
                storeFailure = std::current_exception();
            }
        }
        notifyListeners();
        if (storeFailure) std::rethrow_exception(storeFailure);
        co_return;
    }
    notifyListeners();
}

QCoro::Task<> AppController::loadConfig() {
    try {
        co_await _api.getJson(QStringLiteral("/config"));
    } catch (const std::exception& e) {
        qCDebug(lcController) << "config load failed:" << e.what();
    }
}

}  // namespace torvan
