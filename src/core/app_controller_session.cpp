// Sign-in, registration, sign-out and the account operations.

#include "core/app_controller.h"

#include "core/async.h"

#include <exception>

namespace torvan {

QCoro::Task<std::optional<QString>> AppController::login(QString email, QString password) {
    Json body = Json::object();
    body["email"] = json::toStd(email.trimmed());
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

QCoro::Task<> AppController::verifyMfaLogin(QString challengeToken, QString code) {
    Json body = Json::object();
    body["challenge_token"] = json::toStd(challengeToken);
    body["code"] = json::toStd(code.trimmed());
    Json answer = co_await _api.postJson(QStringLiteral("/auth/mfa/verify-login"), std::move(body));
    co_await _completeLogin(std::move(answer));
}

QCoro::Task<bool> AppController::registerAccount(QString displayName, QString city, QString email,
                                                 QString password) {
    Json body = Json::object();
    body["display_name"] = json::toStd(displayName.trimmed());
    body["city"] = json::toStd(city.trimmed());
    body["email"] = json::toStd(email.trimmed());
    body["password"] = json::toStd(password);
    body["consent"] = true;
    Json answer = co_await _api.postJson(QStringLiteral("/auth/register"), std::move(body));
    const bool verificationSent = json::isTrue(answer, "verification_sent");
    co_await _completeLogin(std::move(answer));
    co_return verificationSent;
}

QCoro::Task<> AppController::_completeLogin(Json answer) {
    // A malformed answer stores nothing, not even the token.
    const Json& token = json::at(answer, "access_token");
    const Json& user = json::at(answer, "user");
    if (!token.is_string() || !user.is_object()) throw ApiException::malformed();

    co_await _api.saveToken(json::text(token));
    _setUser(user);
    _enforceNavigationAccess();
    co_await _restoreWeldingWorkspaceCache();
    try {
        co_await async::whenAllSettled(loadMyPublications(), loadMyApplications(true),
                                       loadNotifications(), loadConversations(),
                                       loadWeldingRecords(), loadWeldingProjects(),
                                       loadWelderDashboard(), loadWorkgroups());
    } catch (const std::exception& e) {
        // The sign-in itself succeeded; a list that failed keeps what it had.
        qCWarning(lcController) << "a list load after sign-in failed:" << e.what();
    }
    notifyListeners();
}

QCoro::Task<> AppController::logout() {
    try {
        co_await _api.postJson(QStringLiteral("/auth/logout"));
    } catch (const std::exception& e) {
        qCInfo(lcController) << "sign-out request failed, signing out locally:" << e.what();
    }
    std::exception_ptr storeFailure;
    try {
        co_await _api.clearToken();
    } catch (...) {
        storeFailure = std::current_exception();
    }

    _setUser(std::nullopt);
    _enforceNavigationAccess();
    _myPublications.clear();
    _myApplications.clear();
    _vacancyApplications.clear();
    _notifications.clear();
    _conversations.clear();
    _weldingRecords.clear();
    _weldingProjects.clear();
    _welderDashboard = Json::object();
    _workgroups.clear();
    _workgroupInvitations.clear();
    _workgroup = Json::object();
    _workgroupRoleCatalog = Json::object();
    _workgroupTypes = Json::object();
    _messagesByConversation.clear();
    notifyListeners();

    // Signed out in memory either way; the stored token may still be there.
    if (storeFailure) std::rethrow_exception(storeFailure);
}

QCoro::Task<bool> AppController::refreshAccountVerification() {
    const quint64 generation = _sessionGeneration;
    const Json answer = co_await _api.getJson(QStringLiteral("/auth/me"));
    if (!_isCurrentSession(generation)) co_return false;
    const Json& user = json::at(answer, "user");
    if (!user.is_null() && !user.is_object()) throw ApiException::malformed();
    _setUser(user.is_object() ? std::optional<Json>(user) : std::nullopt);
    _enforceNavigationAccess();
    if (!_user) {
        std::exception_ptr storeFailure;
        try {
            co_await _api.clearToken();
        } catch (...) {
            storeFailure = std::current_exception();
        }
        notifyListeners();
        if (storeFailure) std::rethrow_exception(storeFailure);
        co_return false;
    }
    notifyListeners();
    co_return json::isTrue(*_user, "email_verified");
}

QCoro::Task<QString> AppController::resendEmailVerification() {
    const Json answer = co_await _api.postJson(QStringLiteral("/auth/resend-verification"));
    const Json& message = json::at(answer, "message");
    if (message.is_null()) co_return QStringLiteral("Письмо подтверждения отправлено.");
    co_return message.is_string() ? json::text(message) : json::fromStd(message.dump());
}

QCoro::Task<> AppController::updateProfile(Json fields) {
    const quint64 generation = _sessionGeneration;
    const Json answer = co_await _api.patchJson(QStringLiteral("/profile"), std::move(fields));
    const Json& user = json::at(answer, "user");
    if (!user.is_object()) throw ApiException::malformed();
    if (!_isCurrentSession(generation)) co_return;
    _setUser(user);
    notifyListeners();
}

}  // namespace torvan
