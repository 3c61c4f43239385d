/*
 * Carries out what a document's "original_access" record allows: a file download or the opening of
 * its source page. Both download entry points build a callable around downloadFile and pass it to
 * reportDownload, which awaits it and turns the outcome into a message. The small functions at the
 * end read the same record to decide whether a card has a button and how it looks.
 */
#include "screens/normative/official_action.h"

#include "core/document_downloads.h"
#include "core/external_links.h"
#include "screens/normative/normative_values.h"
#include "widgets/common/app_message.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <stdexcept>

namespace torvan::normative {
namespace {

Json accessOf(const Json& document) { return normativeMap(json::at(document, "original_access")); }

bool isDownload(const Json& access) { return normativeText(access, "state") == QLatin1String("download"); }

// Runs a download to its end and tells how it went while `view` is shown;
// any failure is the one message, without the download's own detail.
QCoro::Task<> reportDownload(QWidget* view, std::function<QCoro::Task<qint64>()> download) {
    // The view can be destroyed while the download is awaited, so it is tracked by a QPointer and
    // tested again before a message is shown. The callable is taken by value, which keeps its
    // captures alive in the coroutine frame during the wait.
    QPointer<QWidget> shown(view);
    bool done = false;
    try {
        auto downloading = download();
        co_await std::move(downloading);
        done = true;
    } catch (...) {
    }
    if (!shown) co_return;
    if (done) {
        common::showAppMessage(shown, QStringLiteral("Загрузка началась. Файл появится в папке «Загрузки»."));
    } else {
        common::showAppMessage(shown, QStringLiteral("Не удалось начать загрузку файла."), true);
    }
}

// An empty link is refused: it would fetch the service's base address itself.
QCoro::Task<qint64> downloadFile(Json document, Json link, QUrl apiBase, qint64 nowMs) {
    if (normativeText(link).isEmpty()) throw std::invalid_argument("no download address");
    const QUrl address = normativeActionUri(link, apiBase);
    const QString name = DocumentDownloads::fileName(normativeText(document, "designation"),
                                                     normativeText(accessOf(document), "format"), nowMs);
    co_return co_await DocumentDownloads::_downloadOnWindows(name, address);
}

}  // namespace

QCoro::Task<qint64> enqueueNormativeDownload(Json document, QUrl apiBase, qint64 nowMs) {
    // The link is copied out before the call, because the call moves the document away.
    const Json link = json::at(accessOf(document), "download_url");
    co_return co_await downloadFile(std::move(document), link, std::move(apiBase), nowMs);
}

QCoro::Task<> openNormativeOfficialAction(QWidget* view, Json document, QUrl apiBase, qint64 nowMs) {
    QPointer<QWidget> shown(view);
    const Json access = accessOf(document);
    if (isDownload(access)) {
        auto downloading = reportDownload(view, [document, apiBase, nowMs] {
            return enqueueNormativeDownload(document, apiBase, nowMs);
        });
        co_await std::move(downloading);
        co_return;
    }
    if (normativeText(access, "source_url").isEmpty()) {
        // Nothing has been awaited on this path yet, so the plain pointer is still usable here.
        common::showAppMessage(view, QStringLiteral("Проверенная официальная ссылка недоступна."), true);
        co_return;
    }
    // A malformed link throws and leaves this false, so it ends in the same message as a link that
    // could not be opened.
    bool opened = false;
    try {
        opened = openExternalUrl(normativeActionUri(json::at(access, "source_url"), apiBase));
    } catch (const std::invalid_argument&) {
    }
    if (!opened && shown) common::showAppMessage(shown, QStringLiteral("Не удалось открыть официальный документ."), true);
}

QCoro::Task<> downloadPublicationFile(QWidget* view, Json document, Json link, QUrl apiBase, qint64 nowMs) {
    auto downloading = reportDownload(view, [document, link, apiBase, nowMs] {
        return downloadFile(document, link, apiBase, nowMs);
    });
    co_await std::move(downloading);
}

// A download state is enough for the button, whatever its "download_url" holds; an empty address
// is noticed only when the action runs and is then reported as a failed download. A source needs a
// non-empty link to be offered.
bool offersOfficialAction(const Json& document) {
    const Json access = accessOf(document);
    if (isDownload(access)) return true;
    return normativeText(access, "state") == QLatin1String("source_only") &&
           !normativeText(access, "source_url").isEmpty();
}

QString officialActionText(const Json& document) {
    const Json access = accessOf(document);
    if (!isDownload(access)) return QStringLiteral("Источник");
    const QString format = normativeText(access, "format");
    // "ФАЙЛ" names no particular format, so it is left out like an empty one, while "PDF" gives
    // "Скачать PDF".
    if (format.isEmpty() || format == QLatin1String("ФАЙЛ")) return QStringLiteral("Скачать");
    return QStringLiteral("Скачать ") + format;
}

QString officialActionIcon(const Json& document) {
    return isDownload(accessOf(document)) ? QStringLiteral("download") : QStringLiteral("open_in_new");
}

}  // namespace torvan::normative
