// The specialist passport: a public passport by its code, and the owner's
// settings and public link.

#include "core/app_controller.h"

namespace torvan {

QCoro::Task<Json> AppController::loadSpecialistPassport(QString code) {
    // Public passports are open to everyone: no sign-in test.
    co_return co_await _api.getJson(QStringLiteral("/specialist-passports/")
                                    + json::encodePathSegment(code.trimmed()));
}

QCoro::Task<Json> AppController::updateSpecialistPassport(Json body) {
    if (!isSignedIn()) throw ApiException(ApiException::kSignInRequired);
    co_return co_await _api.patchJson(QStringLiteral("/profile/passport"), std::move(body));
}

QCoro::Task<Json> AppController::rotateSpecialistPassport() {
    if (!isSignedIn()) throw ApiException(ApiException::kSignInRequired);
    Json body = Json::object();
    co_return co_await _api.postJson(QStringLiteral("/profile/passport/rotate"), std::move(body));
}

}  // namespace torvan
