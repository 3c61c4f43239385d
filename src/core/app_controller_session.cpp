// Sign-in, registration, sign-out and the account operations.

#include "core/app_controller.h"

#include "core/async.h"

#include <exception>

namespace torvan {

// Returns a challenge token when a second step is needed, and nothing when the user is signed in.
// In the first case no token or user has been stored yet; the caller passes the challenge to
// verifyMfaLogin with the code.
QCoro::Task<std::optional<QString>> AppController::login(QString email, QString password) {
    Json body = Json::object();
    body["email"] = json::toStd(email.trimmed());
    // Not trimmed, unlike the email: spaces may be part of the password.
    body["password"] = json::toStd(password);
    Json answer = co_await _api.postJson(QStringLiteral("/auth/login"), std::move(body));
    if (json::isTrue(answer, "mfa_required")) {
        // Without a challenge the code could never be confirmed.
        const Json& challenge = json::at(answer, "challenge_token");
        if (!challenge.is_string()) throw ApiException::malformed();
        co_return json::text(challenge);
    }
    co_await _completeLogin(std::move(answer));
    co_return std::nullopt;
}

// The second step of a login. Its answer goes through the same _completeLogin as a login without a
// code, so both end in the same state.
QCoro::Task<> AppController::verifyMfaLogin(QString challengeToken, QString code) {
    Json body = Json::object();
    body["challenge_token"] = json::toStd(challengeToken);
    body["code"] = json::toStd(code.trimmed());
    Json answer = co_await _api.postJson(QStringLiteral("/auth/mfa/verify-login"), std::move(body));
    co_await _completeLogin(std::move(answer));
}

// A new account is signed in straight away. The result tells only whether a verification message
// was sent, not whether the registration succeeded; failures throw.
QCoro::Task<bool> AppController::registerAccount(QString displayName, QString city, QString email,
                                                 QString password) {
    Json body = Json::object();
    body["display_name"] = json::toStd(displayName.trimmed());
    body["city"] = json::toStd(city.trimmed());
    body["email"] = json::toStd(email.trimmed());
    body["password"] = json::toStd(password);
    body["consent"] = true;
    Json answer = co_await _api.postJson(QStringLiteral("/auth/register"), std::move(body));
    // Read before the next line moves the answer away.
    const bool verificationSent = json::isTrue(answer, "verification_sent");
    co_await _completeLogin(std::move(answer));
    co_return verificationSent;
}

// Shared end of login, code check and registration. It checks the answer, stores the token, sets
// the user and then loads the lists. The token and user references point into the answer, which
// this coroutine owns as its parameter, so they stay valid across the waits.
QCoro::Task<> AppController::_completeLogin(Json answer) {
    // A malformed answer stores nothing, not even the token.
    const Json& token = json::at(answer, "access_token");
    const Json& user = json::at(answer, "user");
    if (!token.is_string() || !user.is_object()) throw ApiException::malformed();

    bool remembered = true;
    // Only a StoreError is tolerated. Any other exception leaves before _setUser, so the user in
    // memory doesn't change.
    try {
        co_await _api.saveToken(json::text(token));
    } catch (const StoreError& e) {
        // Signed in for this run only; nothing is written in the clear.
        qCWarning(lcController) << "the token could not be stored, the sign-in is not remembered:" << e.what();
        remembered = false;
    }
    _setUser(user);
    // Must come after _setUser, which resets the flag to true when the user changes and would
    // overwrite a false set earlier.
    _sessionRemembered = remembered;
    // Once the notice has been handed out, later logins in the same run don't raise it again.
    if (!remembered && !_sessionNoticeGiven) _sessionNoticeDue = true;
    _enforceNavigationAccess();
    co_await _restoreWeldingWorkspaceCache();
    // Collected only after the user is set and the workspace cache restored, so the loads start
    // under the new session's generation.
    std::vector<QCoro::Task<>> lists;
    lists.push_back(loadMyPublications());
    lists.push_back(loadMyApplications(true));
    lists.push_back(loadNotifications());
    lists.push_back(loadConversations());
    lists.push_back(loadWeldingRecords());
    lists.push_back(loadWeldingProjects());
    lists.push_back(loadWelderDashboard());
    lists.push_back(loadWorkgroups());
    co_await _loadUserLists(std::move(lists));
}

// Hands the notice out once: the first call clears the due flag and marks it as given, and the
// next call returns nothing.
std::optional<QString> AppController::takeSessionNotice() {
    if (!_sessionNoticeDue) return std::nullopt;
    _sessionNoticeDue = false;
    _sessionNoticeGiven = true;
    return QStringLiteral("Вход не будет запомнен на этом компьютере: системное хранилище паролей недоступно.");
}

// Signs out locally even when the service can't be reached. A store failure is held until the
// draft is handled and the screens are notified, then thrown only if this session had been
// remembered.
QCoro::Task<> AppController::logout() {
    try {
        co_await _api.postJson(QStringLiteral("/auth/logout"));
    } catch (const std::exception& e) {
        qCInfo(lcController) << "sign-out request failed, signing out locally:" << e.what();
    }
    // Taken before _endSession, because clearing the user sets _sessionRemembered back to true.
    const bool wasRemembered = _sessionRemembered;
    std::exception_ptr storeFailure;
    try {
        co_await _endSession(true);
    } catch (...) {
        storeFailure = std::current_exception();
    }
    // The draft belongs to the account that wrote it.
    try {
        co_await clearDraft();
    } catch (const std::exception& e) {
        qCWarning(lcController) << "the draft was not removed at sign-out:" << e.what();
    }
    _notify(Area::Session | Area::Navigation);

    // Signed out in memory either way; the stored token may still be there. A
    // token that never reached the store leaves nothing to report.
    if (storeFailure && wasRemembered) std::rethrow_exception(storeFailure);
    if (storeFailure) qCInfo(lcController) << "the store is still unavailable at sign-out";
}

// The user is cleared in memory first, so a store that fails in clearToken still leaves the
// controller signed out. Without forgetStored only forgetToken is called, with nothing to wait
// for.
QCoro::Task<> AppController::_endSession(bool forgetStored) {
    _setUser(std::nullopt);
    _enforceNavigationAccess();
    if (forgetStored) {
        co_await _api.clearToken();
    } else {
        _api.forgetToken();
    }
}

// Users are compared by "id". Going from id 5 to id 5 keeps the lists and replaces only the user
// object; 5 to 7, signing in and signing out all count as a change. The caller must send a
// notification afterwards, as this only adds to the pending areas.
void AppController::_setUser(std::optional<Json> user) {
    const bool sameUser = _user.has_value() && user.has_value()
                          && json::at(*_user, "id") == json::at(*user, "id");
    if (!sameUser) {
        // One place for every change of user: nothing of the previous one survives.
        ++_sessionGeneration;
        // Cleared together with the new generation: loads still running compare their saved number
        // and drop their results instead of refilling the emptied lists.
        _clearUserData();
        _sessionRemembered = true;
    }
    _user = std::move(user);
    // Carried by the notification that every caller sends after it.
    _pendingAreas |= sameUser ? Areas(Area::Session) : Area::Session | areas::kPerUser;
}

// Any new member that holds data of one user must be reset here too, or the next user would see
// it. The publication directories are not among them and stay.
void AppController::_clearUserData() {
    _myPublications.clear();
    _myApplications.clear();
    _vacancyApplications.clear();
    _notifications = {};
    _conversations = {};
    _records = {};
    _recordsKind.clear();
    _recordsSearch.clear();
    _projects = {};
    _dashboard = {{}, Json::object()};
    _workgroups = {};
    _workgroupInvitations.clear();
    // Empty objects, not default values: a default Json is null, which readers expecting an object
    // would have to treat separately.
    _workgroup = Json::object();
    _workgroupRoleCatalog = Json::object();
    _workgroupTypes = Json::object();
    _messages.clear();
}

// Asks the service who the user is. Returns whether the email is verified; false also stands for a
// session that changed meanwhile or has ended.
QCoro::Task<bool> AppController::refreshAccountVerification() {
    const quint64 generation = _sessionGeneration;
    const Json answer = co_await _api.getJson(QStringLiteral("/auth/me"));
    // Comes before the answer is read: a late reply about the previous user could otherwise sign
    // the new one out.
    if (!_isCurrentSession(generation)) co_return false;
    const Json& user = json::at(answer, "user");
    // Null means signed out and is handled below. Any other non-object, such as a string, is a
    // broken answer and must not end the session.
    if (!user.is_null() && !user.is_object()) throw ApiException::malformed();
    if (!user.is_object()) {
        // The service no longer knows the token: signed out, lists emptied.
        std::exception_ptr storeFailure;
        // The failure is kept so that the screens learn of the sign-out before it is thrown.
        try {
            co_await _endSession(true);
        } catch (...) {
            storeFailure = std::current_exception();
        }
        _notify(Area::Session | Area::Navigation);
        if (storeFailure) std::rethrow_exception(storeFailure);
        co_return false;
    }
    _setUser(user);
    _enforceNavigationAccess();
    _notify(Area::Session | Area::Navigation);
    co_return json::isTrue(*_user, "email_verified");
}

QCoro::Task<QString> AppController::resendEmailVerification() {
    const Json answer = co_await _api.postJson(QStringLiteral("/auth/resend-verification"));
    const Json& message = json::at(answer, "message");
    // No message gives the default text, a string is shown as it is, and any other value is shown
    // as its JSON text, so 5 becomes "5".
    if (message.is_null()) co_return QStringLiteral("Письмо подтверждения отправлено.");
    co_return message.is_string() ? json::text(message) : json::fromStd(message.dump());
}

// Takes the user from the service's answer, not from the fields sent, so the shown profile matches
// what was saved. An answer arriving after a change of user is dropped.
QCoro::Task<> AppController::updateProfile(Json fields) {
    const quint64 generation = _sessionGeneration;
    const Json answer = co_await _api.patchJson(QStringLiteral("/profile"), std::move(fields));
    const Json& user = json::at(answer, "user");
    if (!user.is_object()) throw ApiException::malformed();
    if (!_isCurrentSession(generation)) co_return;
    _setUser(user);
    _notify(Area::Session);
}

}  // namespace torvan
