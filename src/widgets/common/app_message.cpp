/*
 * Passes transient messages to the kit's message bar, either replacing the one on show or queueing
 * behind it, and turns a caught exception into the text such a message shows.
 */
#include "widgets/common/app_message.h"

#include "core/api_exception.h"
#include "core/secure_store.h"
#include "widgets/kit/message_bar.h"

namespace torvan::common {

void showAppMessage(QWidget* context, const QString& text, bool error) {
    kit::showReplacingMessage(context, text, error);
}

void queueAppMessage(QWidget* context, const QString& text, bool error) {
    kit::queueMessage(context, text, error);
}

QString failureMessage(const std::exception& error) {
    if (const auto* api = dynamic_cast<const ApiException*>(&error)) return api->message;
    if (dynamic_cast<const StoreError*>(&error)) {
        return QStringLiteral("Не удалось сохранить данные на этом компьютере: системное хранилище паролей недоступно.");
    }
    return ApiException::kMalformedAnswer;
}

QString failureMessage(std::exception_ptr error) {
    try {
        // A null pointer must not reach rethrow_exception, where it is undefined behaviour; it
        // gets the malformed-answer text, as an exception not derived from std::exception does.
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return failureMessage(e);
    } catch (...) {
    }
    return ApiException::kMalformedAnswer;
}

}  // namespace torvan::common
