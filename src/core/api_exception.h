#pragma once

#include <QString>

#include <exception>
#include <optional>

namespace torvan {

// The one error type of every service call. `message` is shown to the user as is.
struct ApiException : std::exception {
    QString message;
    qint64 statusCode = 0;
    std::optional<QString> errorCode;
    std::optional<QString> correlationId;

    ApiException() = default;
    explicit ApiException(QString message, qint64 statusCode = 0,
                          std::optional<QString> errorCode = std::nullopt,
                          std::optional<QString> correlationId = std::nullopt);

    const char* what() const noexcept override;

    // Texts of the client's own failures.
    static const QString kNoConnection;      // "Нет соединения с сервером."
    static const QString kMalformedAnswer;   // "Сервер вернул некорректный ответ."
    static const QString kRequestFailed;     // "Не удалось выполнить запрос."
    static const QString kUploadNoConnection;// "Не удалось загрузить файл. Проверьте соединение."
    static const QString kUploadFailed;      // "Не удалось загрузить файл."
    static const QString kSignInRequired;    // "Войдите в аккаунт."

    // The answer could not be read: status 0, no code, no correlation id.
    static ApiException malformed();

private:
    mutable std::string _what;
};

}  // namespace torvan
