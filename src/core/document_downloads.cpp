/*
 * Fetches a document over HTTP into the Downloads folder and builds and checks the file names used
 * there. _downloadOnWindows runs its checks before it sends anything, then awaits a reply whose
 * signals feed the body through pull into a Transfer. Two timers and a byte count can abort that
 * reply through stop, which records why. Once the reply ends, the outcome is judged in a fixed
 * order, our own reasons first, and only a transfer that passes every test is committed to the
 * target. The folder and limits overrides are process-wide state, read at the start of each
 * download.
 */
#include "core/document_downloads.h"

#include "core/network_access.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>
#include <QCoroNetworkReply>

#include <memory>

Q_LOGGING_CATEGORY(lcDownloads, "torvan.downloads")

namespace torvan {

const QByteArray DocumentDownloads::kUserAgent = QByteArrayLiteral("Torvan Windows/1.28.18");
const QString DocumentDownloads::kFolderUnavailable = QStringLiteral("Папка загрузок Windows недоступна.");

// The text is kept twice: what() returns it as UTF-8, while the message member holds the QString
// for display.
DownloadError::DownloadError(Kind kind, const QString& message, QUrl address, int statusCode)
    : std::runtime_error(message.toStdString()),
      kind(kind),
      message(message),
      address(std::move(address)),
      statusCode(statusCode) {}

namespace {

// A function-local static is built on first use, so it does not depend on the order in which other
// statics start. An override holding an empty text still counts as set, and a download then ends
// with kFolderUnavailable.
std::optional<QString>& folderOverride() {
    static std::optional<QString> folder;
    return folder;
}

std::optional<DocumentDownloads::Limits>& limitsOverride() {
    static std::optional<DocumentDownloads::Limits> limits;
    return limits;
}

// Characters Windows refuses in names, and ones that hide or reorder what the
// user reads (U+202E RIGHT-TO-LEFT OVERRIDE and the like).
bool isRefusedCharacter(QChar c) {
    // Decided by Unicode category, so a tab (control), U+200B (format) and U+2028 (line separator)
    // are all caught without a list of code points.
    switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return QStringView(u"\\/:*?\"<>|").contains(c);
    }
}

// Windows opens a device for these whatever follows the first dot, and ignores
// blanks before it.
bool isDeviceName(const QString& name) {
    QStringView stem(name);
    // Cut at the first dot, not the last: "nul.tar.gz" gives "nul", and "con .txt" gives "con "
    // and then "con" once the blank is chopped.
    if (const qsizetype dot = stem.indexOf(u'.'); dot >= 0) stem = stem.left(dot);
    while (stem.endsWith(u' ')) stem.chop(1);
    const QString upper = stem.toString().toUpper();
    static const QStringList kDevices = {QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                         QStringLiteral("NUL"), QStringLiteral("CONIN$"),
                                         QStringLiteral("CONOUT$")};
    if (kDevices.contains(upper)) return true;
    // The port names have exactly four characters, so "COM1" goes on to the digit test while
    // "COM10" and "COMX1" are ordinary names.
    if (upper.size() != 4 || !(upper.startsWith(u"COM") || upper.startsWith(u"LPT"))) return false;
    const QChar digit = upper.at(3);
    // Windows also reads the superscripts one, two and three as port digits. Zero is refused along
    // with 1 to 9.
    return (digit >= u'0' && digit <= u'9') || digit == u'\u00B9' || digit == u'\u00B2' || digit == u'\u00B3';
}

// The reply's handlers point into the coroutine's frame: cut them before it goes.
struct ReplyDeleter {
    // The reply may still be emitting a signal when its owner lets go, so it is deleted from the
    // event loop and not on the spot. Disconnecting comes first because handlers could otherwise
    // run between now and then.
    void operator()(QNetworkReply* reply) const {
        if (!reply) return;
        reply->disconnect();
        reply->deleteLater();
    }
};
using ReplyPtr = std::unique_ptr<QNetworkReply, ReplyDeleter>;

// No value means that no HTTP answer arrived, for example when the host was not found. Callers
// must keep that apart from a status that was received.
std::optional<int> answerStatus(const QNetworkReply& reply) {
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) return std::nullopt;
    return status.toInt();
}

bool isSuccess(int status) { return status >= 200 && status <= 299; }

// Qt numbers connection and proxy errors below 200 and errors about the content from 201. A 404
// arrives as ContentNotFoundError (203), so this returns false and the caller reports the status
// code instead.
bool isTransportFailure(QNetworkReply::NetworkError error) {
    return error != QNetworkReply::NoError &&
           (int(error) < 200 || error == QNetworkReply::ProtocolUnknownError ||
            error == QNetworkReply::ProtocolFailure || error == QNetworkReply::TooManyRedirectsError ||
            error == QNetworkReply::InsecureRedirectError);
}

bool isHttpScheme(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == u"http" || scheme == u"https";
}

// Why a transfer was abandoned by us.
enum class Cut { None, Deadline, Idle, TooLarge };

// mkpath also succeeds when the folder is already there, so this can be called again at any time.
void makeFolder(const QString& folder) {
    if (!QDir().mkpath(folder)) {
        throw DownloadError(DownloadError::Kind::FileSystem,
                            QStringLiteral("Не удалось создать папку загрузок: %1").arg(folder));
    }
}

// Writes the body of a successful answer into a temporary file next to the
// target; nothing is opened for an answer with another status.
class Transfer {
public:
    Transfer(QString folder, QString target) : _folder(std::move(folder)), _target(std::move(target)) {}

    // Called for every piece of the body. A file failure is stored, not thrown, because this runs
    // inside a signal handler; the abort ends the awaited reply and the coroutine then reads
    // failure().
    void take(QNetworkReply& reply) {
        if (!reply.isOpen()) return;  // abandoned
        // Drained before the status is looked at, so the body of an error page is discarded and
        // does not pile up in the reply's buffer.
        const QByteArray chunk = reply.readAll();
        const auto status = answerStatus(reply);
        if (_fileError || !status || !isSuccess(*status)) return;
        if (!openFile()) {
            reply.abort();
            return;
        }
        // A short write, as on a full disk, counts as a failure just like an error result.
        if (!chunk.isEmpty() && _file->write(chunk) != chunk.size()) {
            _fileError = _file->errorString();
            reply.abort();
            return;
        }
        // Counts only bytes handed to the file, which makes it the figure to compare with the
        // announced length.
        _written += chunk.size();
    }

    // Replaces the target with the complete body.
    void complete() {
        // Opening again here is a no-op for a file already open and creates one if no piece did.
        // When openFile fails it has set _fileError, so errorString below is reached only after a
        // failed commit, with _file present.
        if (!openFile() || !_file->commit()) {
            if (!_fileError) _fileError = _file->errorString();
            _file.reset();
            throw fileError();
        }
    }

    const std::optional<QString>& failure() const { return _fileError; }
    qint64 written() const { return _written; }

    DownloadError fileError() const {
        return DownloadError(DownloadError::Kind::FileSystem,
                             QStringLiteral("Не удалось записать файл %1: %2")
                                 .arg(QFileInfo(_target).fileName(), _fileError.value_or(QString())));
    }

private:
    // The first error sticks: once _fileError is set no later piece tries to open the file again,
    // so the cause reported is the original one.
    bool openFile() {
        if (_fileError) return false;
        if (_file) return true;
        try {
            makeFolder(_folder);  // deleted while the answer was on its way
        } catch (const DownloadError& e) {
            _fileError = e.message;
            return false;
        }
        _file = std::make_unique<QSaveFile>(_target);
        // With the fallback on, a folder that refuses a temporary file would have its target
        // written in place, and a broken transfer would leave half a document there.
        _file->setDirectWriteFallback(false);
        if (!_file->open(QIODevice::WriteOnly)) {
            _fileError = _file->errorString();
            _file.reset();
            return false;
        }
        return true;
    }

    QString _folder;
    QString _target;
    std::unique_ptr<QSaveFile> _file;  // discarded unless committed
    std::optional<QString> _fileError;
    qint64 _written = 0;
};

}  // namespace

QString DocumentDownloads::downloadsFolder() {
    if (folderOverride()) return *folderOverride();
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

void DocumentDownloads::setDownloadsFolder(std::optional<QString> folder) {
    folderOverride() = std::move(folder);
}

// Text from the caller is matched against the list and does not reach the name otherwise: " DOCX "
// gives "docx", "exe" gives "bin".
QString DocumentDownloads::extensionForFormat(const QString& format) {
    static const QStringList kKnown = {
        QStringLiteral("pdf"), QStringLiteral("doc"), QStringLiteral("docx"), QStringLiteral("rtf"),
        QStringLiteral("odt"), QStringLiteral("xls"), QStringLiteral("xlsx"), QStringLiteral("zip")};
    const QString code = format.trimmed().toLower();
    return kKnown.contains(code) ? code : QStringLiteral("bin");
}

QString DocumentDownloads::cleanDesignation(const QString& designation) {
    static const QRegularExpression kForbidden(QStringLiteral(R"([\\/:*?"<>|])"));
    // The Unicode option lets \s match blanks such as the no-break space U+00A0, which typeset
    // designations often contain.
    static const QRegularExpression kWhitespace(QStringLiteral("\\s+"),
                                                QRegularExpression::UseUnicodePropertiesOption);
    QString name = designation;
    name.replace(kForbidden, QStringLiteral("_"));
    // Must precede the loop below: tabs and line breaks are control characters and would turn into
    // "_". As ordered, "A\t\n12" becomes "A 12".
    name.replace(kWhitespace, QStringLiteral(" "));
    name = name.trimmed();
    for (QChar& c : name) {
        if (isRefusedCharacter(c)) c = u'_';
    }
    if (name.isEmpty()) return QStringLiteral("Нормативный документ");
    if (name.size() > kMaxDesignationLength) {
        qsizetype cut = kMaxDesignationLength;
        // With a surrogate pair at indexes 89 and 90, a cut at 90 would keep its first half alone,
        // so the name ends at 89 units.
        if (name.at(cut - 1).isHighSurrogate()) --cut;  // keep the pair whole
        name.truncate(cut);
    }
    return name;
}

// "A/1  b" with format "PDF" and time 1000 gives "Torvan A_1 b 1000.pdf". The fixed prefix also
// keeps a designation such as "CON" from forming a device name.
QString DocumentDownloads::fileName(const QString& designation, const QString& format, qint64 epochMs) {
    return QStringLiteral("Torvan ") + cleanDesignation(designation) + u' ' + QString::number(epochMs) +
           u'.' + extensionForFormat(format);
}

DocumentDownloads::Limits DocumentDownloads::limits() { return limitsOverride().value_or(Limits{}); }

void DocumentDownloads::setLimits(std::optional<Limits> limits) { limitsOverride() = limits; }

bool DocumentDownloads::isSafeFileName(const QString& name) {
    if (name.isEmpty() || name == u"." || name == u"..") return false;
    // Measured in UTF-8 bytes, not characters: 128 Cyrillic letters take 256 bytes and are
    // refused.
    if (name.toUtf8().size() > 255) return false;
    // Windows drops trailing dots and blanks, so the file would get another name.
    if (name.endsWith(u'.') || name.endsWith(u' ')) return false;
    if (isDeviceName(name)) return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (isRefusedCharacter(c)) return false;
        // Each half of a surrogate pair must have its partner directly beside it. The bounds tests
        // come first, so a half at either end is refused without reading past the name.
        if (c.isHighSurrogate() && (i + 1 == name.size() || !name.at(i + 1).isLowSurrogate())) return false;
        if (c.isLowSurrogate() && (i == 0 || !name.at(i - 1).isHighSurrogate())) return false;
    }
    return true;
}

bool DocumentDownloads::isFetchable(const QUrl& address) {
    return address.isValid() && isHttpScheme(address) && !address.host().isEmpty();
}

QNetworkAccessManager* DocumentDownloads::_httpClient() {
    // One manager for every download, for the program's life: no cookies, no cache.
    static QPointer<QNetworkAccessManager> manager;
    // The application owns the manager. QPointer turns null when it is destroyed, so a later call
    // creates a new one instead of using a dangling pointer.
    if (!manager) manager = network::createServiceManager(QCoreApplication::instance());
    return manager;
}

// Both parameters are taken by value because the coroutine goes on after the caller's expression
// has ended, when references could dangle.
QCoro::Task<qint64> DocumentDownloads::_downloadOnWindows(QString fileName, QUrl address) {
    using Kind = DownloadError::Kind;
    const QString folder = downloadsFolder();
    if (folder.isEmpty()) throw DownloadError(Kind::FileSystem, kFolderUnavailable);
    if (!isSafeFileName(fileName)) {
        qCWarning(lcDownloads) << "refused a file name that is not a plain name";
        throw DownloadError(Kind::RefusedFileName, QStringLiteral("Недопустимое имя файла."));
    }
    if (!isFetchable(address)) {
        qCWarning(lcDownloads) << "refused to fetch an address of scheme" << address.scheme();
        throw DownloadError(Kind::RefusedAddress, QStringLiteral("Недопустимый адрес файла."), address);
    }
    // Created before the request goes out, so an unwritable location fails without any traffic.
    // Transfer repeats this when the body arrives.
    makeFolder(folder);
    const QString absoluteFolder = QFileInfo(folder).absoluteFilePath();
    const QString target = QDir(absoluteFolder).filePath(fileName);
    // Tests the resolved path, independently of the character rule above: a name like "a/b" would
    // give a parent other than the folder.
    if (QFileInfo(target).absolutePath() != absoluteFolder) {
        throw DownloadError(Kind::RefusedFileName, QStringLiteral("Недопустимое имя файла."));
    }

    QNetworkRequest request(address);
    // Applied first, so that the redirect and user agent settings below have the last word.
    network::applyServicePolicy(request);
    // Qt's own policy: http and https only, never from https down to http.
    // (Qt 6.4 loses multi-hop chains under the user-verified policy.)
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setHeader(QNetworkRequest::UserAgentHeader, kUserAgent);

    // A copy taken once: changing the limits during a transfer affects only later ones.
    const Limits bounds = limits();
    ReplyPtr reply(_httpClient()->get(request));
    Transfer transfer(absoluteFolder, target);
    bool refusedRedirect = false;
    Cut cut = Cut::None;
    QNetworkReply* raw = reply.get();
    // The first reason wins. It is recorded before the abort because aborting can emit signals at
    // once, and whatever runs then must already see it.
    const auto stop = [raw, &cut](Cut why) {
        if (cut != Cut::None) return;
        cut = why;
        raw->abort();
    };
    // Declared after the reply, so they go first.
    QTimer deadline;
    QTimer idle;
    deadline.setSingleShot(true);
    idle.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, raw, [&stop] { stop(Cut::Deadline); });
    QObject::connect(&idle, &QTimer::timeout, raw, [&stop] { stop(Cut::Idle); });
    QObject::connect(raw, &QNetworkReply::redirected, raw, [raw, &refusedRedirect](const QUrl& next) {
        if (isHttpScheme(next)) return;
        qCWarning(lcDownloads) << "refused a redirect to scheme" << next.scheme();
        refusedRedirect = true;
        raw->abort();
    });
    // Headers count as progress, hence the idle restart. An announced 600 MiB is refused here
    // against the default 512 MiB before the body is read; a missing length is left to the count
    // in pull.
    QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, [raw, &idle, &stop, bounds] {
        idle.start(bounds.idle);
        const QVariant length = raw->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > bounds.maxBytes) stop(Cut::TooLarge);
    });
    // Counts every byte of the body, whatever its status (Qt reports no
    // download progress for a body of unknown length).
    qint64 received = 0;
    // take empties the buffer after each count, so no byte is counted twice. With a cap of 100,
    // pieces of 60 and 50 make 110, and the second is dropped before it reaches the file.
    const auto pull = [raw, &transfer, &stop, &received, bounds] {
        if (!raw->isOpen()) return;
        received += raw->bytesAvailable();
        if (received > bounds.maxBytes) return stop(Cut::TooLarge);
        transfer.take(*raw);
    };
    QObject::connect(raw, &QNetworkReply::readyRead, raw, [&idle, &pull, bounds] {
        idle.start(bounds.idle);
        pull();
    });
    // Started once and not restarted, unlike idle, so a source that trickles data still runs into
    // the overall limit.
    deadline.start(bounds.total);
    idle.start(bounds.idle);

    co_await raw;
    // Stopped before the outcome is judged, so a late timeout cannot turn a finished transfer into
    // a cut one.
    deadline.stop();
    idle.stop();
    pull();  // whatever is left

    const auto status = answerStatus(*raw);
    const auto error = raw->error();
    // Checked after the last pull, which can itself fail the file or exceed the cap. Our own
    // reasons come before Qt's error because an abort leaves a generic "cancelled" error that
    // would hide them.
    if (transfer.failure()) throw transfer.fileError();
    switch (cut) {
    case Cut::None:
        break;
    case Cut::Deadline:
        qCInfo(lcDownloads) << "download exceeded its time limit";
        throw DownloadError(Kind::Transport, QStringLiteral("Файл загружался слишком долго."), address);
    case Cut::Idle:
        qCInfo(lcDownloads) << "download stalled";
        throw DownloadError(Kind::Transport, QStringLiteral("Источник перестал передавать файл."), address);
    case Cut::TooLarge:
        qCInfo(lcDownloads) << "download exceeded the size limit";
        throw DownloadError(Kind::Transport, QStringLiteral("Файл слишком большой."), address);
    }
    // From here on the reply was not cut by a limit. Without a status there is nothing to judge by
    // number, so that counts as a transport failure too.
    if (refusedRedirect || isTransportFailure(error) || !status) {
        qCInfo(lcDownloads) << "download failed:" << raw->errorString();
        throw DownloadError(Kind::Transport, raw->errorString(), address);
    }
    if (!isSuccess(*status)) {
        throw DownloadError(Kind::HttpStatus,
                            QStringLiteral("Источник вернул код %1.").arg(*status), address, *status);
    }
    // A status in 200..299 does not rule out an error outside the transport group, so the
    // remaining ones are caught here.
    if (error != QNetworkReply::NoError) throw DownloadError(Kind::Transport, raw->errorString(), address);
    // Must come before complete: throwing here destroys the uncommitted temporary file and leaves
    // an existing target as it was.
    if (network::endedShort(*raw, transfer.written())) {
        qCInfo(lcDownloads) << "download ended before its announced length";
        throw DownloadError(Kind::Transport, QStringLiteral("Передача файла прервалась."), address);
    }

    transfer.complete();
    // Taken after the commit, so the time does not precede the finished file.
    co_return QDateTime::currentMSecsSinceEpoch();
}

}  // namespace torvan
