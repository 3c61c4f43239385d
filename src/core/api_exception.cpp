/*
 * Defines the fixed user-facing texts and the construction of the error type shared by service
 * calls, and exposes its Qt message through the standard what() interface.
 */
#include "core/api_exception.h"

namespace torvan {

const QString ApiException::kNoConnection = QStringLiteral("Нет соединения с сервером.");
const QString ApiException::kMalformedAnswer = QStringLiteral("Сервер вернул некорректный ответ.");
const QString ApiException::kRequestFailed = QStringLiteral("Не удалось выполнить запрос.");
const QString ApiException::kUploadNoConnection =
    QStringLiteral("Не удалось загрузить файл. Проверьте соединение.");
const QString ApiException::kUploadFailed = QStringLiteral("Не удалось загрузить файл.");
const QString ApiException::kSignInRequired = QStringLiteral("Войдите в аккаунт.");

ApiException::ApiException(QString message, qint64 statusCode, std::optional<QString> errorCode,
                           std::optional<QString> correlationId)
    : message(std::move(message)),
      statusCode(statusCode),
      errorCode(std::move(errorCode)),
      correlationId(std::move(correlationId)) {}

// The UTF-8 text is built on the first call and kept in the object, so the returned pointer
// outlives this call. A message changed after that no longer shows here.
const char* ApiException::what() const noexcept {
    if (_what.empty()) _what = message.toStdString();
    return _what.c_str();
}

ApiException ApiException::malformed() { return ApiException(kMalformedAnswer); }

}  // namespace torvan
