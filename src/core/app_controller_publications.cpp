// Single publications, the jobs-board pages and facets, and creating, editing
// and archiving a publication with its photos.

#include "core/app_controller.h"
#include "core/publication_page_query.h"

#include "core/async.h"

#include <algorithm>

namespace torvan {

namespace {

QString publicationPath(qint64 id) {
    return QStringLiteral("/publications/") + QString::number(id);
}

// The object under "item"; a saved record without one cannot be shown or edited.
Json itemOf(const Json& answer) {
    const Json& item = json::at(answer, "item");
    if (!item.is_object()) throw ApiException::malformed();
    return item;
}

// The directories refreshed after a change (spelled out: a braced default
// argument inside a coroutine trips the compiler).
QStringList directoryTypes() {
    return {QStringLiteral("question"), QStringLiteral("order"), QStringLiteral("listing")};
}


}  // namespace

// Reads only what is already in memory and sends no request. A type that has no entry yields an
// empty list.
JsonList AppController::publicationsForType(const QString& type) const {
    return _publicationDirectories.value(type);
}

// Throws when the answer has no "item" object, so a caller that gets a value can read it as a
// record.
QCoro::Task<Json> AppController::loadPublication(qint64 id) {
    const Json answer = co_await _api.getJson(publicationPath(id));
    co_return itemOf(answer);
}

// Only the page and the search text are adjusted: the page is held between 1 and kLastPage, so 0
// becomes 1 and 250000 becomes 100000. The other filters are passed as the caller set them, with
// salaryOnly turned into "yes" or an empty value.
QCoro::Task<Json> AppController::loadPublicationPage(PublicationPageQuery query) {
    constexpr qint64 kLastPage = 100000;
    const QString filters = json::queryString({
        {"type", query.type, true},
        {"page", QString::number(std::clamp<qint64>(query.page, 1, kLastPage))},
        {"per_page", QStringLiteral("30")},
        {"city", query.city},
        {"category", query.category},
        {"specialist_type", query.specialistType},
        {"welding_method", query.weldingMethod},
        {"naks", query.naks},
        {"salary_from", query.salaryFrom},
        {"salary_to", query.salaryTo},
        {"salary_only", query.salaryOnly ? QStringLiteral("yes") : QString()},
        {"employment", query.employment},
        {"schedule", query.schedule},
        {"experience", query.experience},
        {"period", query.period},
        {"sort", query.sort, true},
        {"search", query.search.trimmed()},
    });
    co_return co_await _api.getJson(QStringLiteral("/publications") + filters);
}

QCoro::Task<Json> AppController::loadPublicationFacets(QString type) {
    co_return co_await _api.getJson(QStringLiteral("/publication-facets?type=")
                                    + json::encodeQueryComponent(type));
}

// Uploads the files one after another and stops at the first failure. The return value counts the
// files that got through: if the second of three fails, it is 1, the third is never tried and
// *failure holds the cause. *failure must be empty on entry, or the loop would stop after the
// first file.
QCoro::Task<int> AppController::_uploadFiles(QString path, QStringList files,
                                              std::optional<ApiException>* failure) {
    int uploaded = 0;
    for (const QString& file : files) {
        try {
            co_await _api.upload(path, file);
        } catch (const ApiException& e) {
            *failure = e;
        } catch (const std::exception& e) {
            // An unreadable file: the record is saved all the same.
            qCWarning(lcController) << "upload to" << path << "failed:" << e.what();
            *failure = ApiException(QString::fromStdString(e.what()));
        }
        // Tested after the handlers so that both kinds of failure leave the loop by the same way,
        // before the file is counted.
        if (*failure) co_return uploaded;
        ++uploaded;
    }
    co_return uploaded;
}

// Reloads the lists a publication can appear in: the feed, the three directories and the user's
// own publications.
QCoro::Task<> AppController::_refreshAfterPublicationChange() {
    co_await async::whenAllSettled(loadFeed(true), loadPublicationDirectories(directoryTypes()),
                                   loadMyPublications());
}

// The order matters: the record is created first, then its photos are uploaded to its own path,
// the lists are refreshed and the draft is removed. Until the id has been checked a failure throws
// at once; after that, photo failures are held back and the other ones only logged.
QCoro::Task<Json> AppController::createPublication(Json body, QStringList media) {
    const Json answer = co_await _api.postJson(QStringLiteral("/publications"), std::move(body));
    const Json record = itemOf(answer);
    const Json& id = json::at(record, "id");
    // The photo path is built from this id, so without a number there is nowhere to upload to.
    if (!id.is_number()) throw ApiException::malformed();

    // From here on the publication exists: nothing below may invite a second one.
    std::optional<ApiException> uploadFailure;
    const int uploaded =
        co_await _uploadFiles(publicationPath(json::integer(id)) + QStringLiteral("/media"), media,
                              &uploadFailure);
    // An exception from here would look like a failed creation, and the user might send the
    // publication again.
    try {
        co_await _refreshAfterPublicationChange();
    } catch (const std::exception& e) {
        qCWarning(lcController) << "lists not refreshed after a new publication:" << e.what();
    }
    // Has its own try so that a failed refresh doesn't keep the draft of a publication that
    // already exists.
    try {
        co_await clearDraft();
    } catch (const std::exception& e) {
        qCWarning(lcController) << "draft not removed after a new publication:" << e.what();
    }
    // Reported last, when the lists and the draft have been dealt with. The error carries the
    // cause, the saved record and the number of photos that arrived, so the caller can go on with
    // the existing publication.
    if (uploadFailure) {
        throw MediaUploadError(QStringLiteral("Публикация создана, но не все фото загружены."),
                               *uploadFailure, record, uploaded);
    }
    co_return record;
}

// The fields are saved before the photos, so a photo failure never undoes the edit. The draft is
// left alone, unlike after a creation.
QCoro::Task<Json> AppController::updatePublication(qint64 id, Json body, QStringList media) {
    const Json answer = co_await _api.patchJson(publicationPath(id), std::move(body));
    const Json record = itemOf(answer);
    std::optional<ApiException> uploadFailure;
    const int uploaded = co_await _uploadFiles(publicationPath(id) + QStringLiteral("/media"),
                                               media, &uploadFailure);
    if (uploadFailure) {
        // The photo failure is the one to report, so a refresh that fails as well is only logged
        // and can't replace it.
        try {
            co_await _refreshAfterPublicationChange();
        } catch (const std::exception& e) {
            qCWarning(lcController) << "lists not refreshed after an edit:" << e.what();
        }
        throw MediaUploadError(QStringLiteral("Изменения сохранены, но не все фото загружены."),
                               *uploadFailure, record, uploaded);
    }
    // Not caught here: with all photos uploaded, a failure of the refresh reaches the caller,
    // although the edit is already saved.
    co_await _refreshAfterPublicationChange();
    co_return record;
}

// If the deletion fails, the exception skips the reloads and the lists stay as they are.
QCoro::Task<> AppController::archivePublication(qint64 id) {
    co_await _api.deleteJson(publicationPath(id));
    co_await async::whenAllSettled(loadMyPublications(), loadFeed(true),
                                   loadPublicationDirectories(directoryTypes()));
}

}  // namespace torvan
