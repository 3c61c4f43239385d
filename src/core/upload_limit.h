#pragma once
// The largest file an upload sends. A larger one is refused before anything
// goes out, with the message below.

#include <QString>

namespace torvan {

inline constexpr qint64 kMaxUploadBytes = 20 * 1024 * 1024;

inline QString uploadTooLargeMessage(const QString& fileName) {
    return QStringLiteral("Файл «%1» больше %2 МБ, его не отправить.").arg(fileName).arg(kMaxUploadBytes / (1024 * 1024));
}

}  // namespace torvan
