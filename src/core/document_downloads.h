#pragma once
// Downloads of documents (the official files of normative documents) into the
// user's Downloads folder: the file-name rule and the transfer itself.
//
// Safe forms: only http/https addresses are fetched; the file name must stay
// a plain name inside the folder whatever the caller passes; the body goes to
// a temporary file next to the target and replaces it only when the whole
// body has arrived, so a failed or broken transfer leaves nothing behind; no
// token, no cookies, at most 5 redirects, never from https down to http; an
// overall deadline, a limit on time without data and a cap on the body's size.

#include <QString>
#include <QUrl>
#include <qcorotask.h>

#include <chrono>
#include <optional>
#include <stdexcept>

class QNetworkAccessManager;

namespace torvan {

class DownloadError : public std::runtime_error {
public:
    enum class Kind {
        FileSystem,      // no Downloads folder, folder or file cannot be written
        HttpStatus,      // the source answered outside 200..299
        Transport,       // unreachable, broken transfer, too many or refused redirects
        RefusedAddress,  // not an absolute http/https address; nothing was sent
        RefusedFileName, // not a plain file name; nothing was sent
    };

    DownloadError(Kind kind, const QString& message, QUrl address = {}, int statusCode = 0);

    Kind kind;
    QString message;
    QUrl address;
    int statusCode;  // the source's status for HttpStatus, else 0
};

class DocumentDownloads {
public:
    // Bounds of one transfer: the whole of it, the longest time without data,
    // and the body's size.
    struct Limits {
        std::chrono::milliseconds total{std::chrono::minutes(10)};
        std::chrono::milliseconds idle{std::chrono::seconds(60)};
        qint64 maxBytes = 512LL * 1024 * 1024;
    };

    static const QByteArray kUserAgent;            // "Torvan Windows/1.28.18"
    static const QString kFolderUnavailable;       // "Папка загрузок Windows недоступна."
    static constexpr int kMaxRedirects = 5;
    static constexpr int kMaxDesignationLength = 90;

    // Saves the body of a GET of `address` as `fileName` in the Downloads
    // folder (created when missing), replacing a file of that name. Completes
    // with the time the file was completely written, in milliseconds since the
    // Unix epoch; throws DownloadError on any failure, with no file left.
    static QCoro::Task<qint64> _downloadOnWindows(QString fileName, QUrl address);

    // The folder downloads go to: the system's Downloads folder unless a test
    // set another one. Empty when none is known.
    static QString downloadsFolder();
    // Tests: a folder to use instead of the system's (an empty text: "none
    // known"); nullopt restores the system's.
    static void setDownloadsFolder(std::optional<QString> folder);

    // "Torvan " + cleanDesignation + " " + epochMs + "." + extensionForFormat.
    static QString fileName(const QString& designation, const QString& format, qint64 epochMs);
    // The designation with \ / : * ? " < > | as "_", whitespace runs as one
    // blank, trimmed, "Нормативный документ" when empty, cut to 90 UTF-16 units.
    // Other control and format characters also become "_", and a cut never splits a
    // surrogate pair, so the name is always a valid file name.
    static QString cleanDesignation(const QString& designation);
    // pdf, doc, docx, rtf, odt, xls, xlsx, zip (case and blanks ignored), else "bin".
    static QString extensionForFormat(const QString& format);

    // The bounds downloads use; tests set shorter ones, nullopt restores these.
    static Limits limits();
    static void setLimits(std::optional<Limits> limits);

    // A plain name that stays inside its folder and that Windows keeps as
    // given: not empty, at most 255 UTF-8 bytes, none of \ / : * ? " < > |,
    // no control, format or line-separator character, no unpaired surrogate,
    // no trailing dot or blank, and not a device name (CON, PRN, AUX, NUL,
    // COM1-9, LPT1-9, in any case, also with an extension).
    static bool isSafeFileName(const QString& name);
    // Absolute http or https address with a host.
    static bool isFetchable(const QUrl& address);

private:
    static QNetworkAccessManager* _httpClient();
};

}  // namespace torvan
