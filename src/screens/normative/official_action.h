#pragma once
// The official action of a normative document: the download of its official
// file into the Downloads folder, or the official source opened in the
// browser, with what the user is told. Files are fetched only through
// DocumentDownloads (no token); links open only through openExternalUrl.

#include "core/json.h"

#include <QUrl>
#include <qcorotask.h>

class QWidget;

namespace torvan::normative {

// Starts the download of `document`'s official file: the address is its
// "original_access"."download_url" resolved against `apiBase`, the name
// DocumentDownloads::fileName of its designation and format at `nowMs`.
// Completes with the time the file was written; throws on any failure, also
// for an empty "download_url" (which would otherwise fetch the base itself).
QCoro::Task<qint64> enqueueNormativeDownload(Json document, QUrl apiBase, qint64 nowMs);

// Runs the action the document's "original_access" allows and reports the
// outcome on `view`'s message bar while `view` is still shown; never throws.
QCoro::Task<> openNormativeOfficialAction(QWidget* view, Json document, QUrl apiBase, qint64 nowMs);

// Downloads the file a publication of `document` links to (`link`, resolved
// against `apiBase`) under the document's file name, and reports like the
// official action; never throws.
QCoro::Task<> downloadPublicationFile(QWidget* view, Json document, Json link, QUrl apiBase, qint64 nowMs);

// Whether a card offers the action, and the text of its button.
bool offersOfficialAction(const Json& document);
QString officialActionText(const Json& document);
QString officialActionIcon(const Json& document);

}  // namespace torvan::normative
