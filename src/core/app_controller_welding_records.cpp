// The welder's weld records and dashboard: loads, one full record, saving with
// photos, voiding and deleting.

#include "core/app_controller.h"

#include "core/async.h"
#include "core/reload_after_change.h"

namespace torvan {

namespace {

// Photos past the sixth are left out by saveWeldingRecord without an error: of eight given, the
// first six are sent.
constexpr qsizetype kMaxRecordPhotos = 6;

QString recordPath(qint64 id) {
    return QStringLiteral("/welding-records/") + QString::number(id);
}

// The record under "item"; one without its id cannot be shown for editing.
Json storedRecord(const Json& answer) {
    const Json& item = json::at(answer, "item");
    if (!json::isNumber(item, "id")) throw ApiException::malformed();
    return item;
}

}  // namespace

QCoro::Task<> AppController::loadWeldingRecords(QString kind, QString search) {
    if (!isSignedIn()) {
        _records.items.clear();
        _notify(Area::Workspace);
        co_return;
    }
    // Kept for _reloadWeldingRecords, which repeats the last filter after a change. Both are
    // stored before the request, so they stay even when the load fails.
    _recordsKind = kind;
    _recordsSearch = search.trimmed();
    const QString path = QStringLiteral("/welding-records")
                         + json::queryString({{"kind", kind}, {"search", _recordsSearch}});
    const quint64 generation = _sessionGeneration;
    auto loading = _trackLoad(&_records, Area::Workspace, true,
                              [this, path, generation] { return _fetchWeldingRecords(path, generation); });
    co_await std::move(loading);
}

QCoro::Task<> AppController::_reloadWeldingRecords() {
    // Copies: the load stores the filter again while it runs.
    const QString kind = _recordsKind;
    const QString search = _recordsSearch;
    co_await loadWeldingRecords(kind, search);
}

QCoro::Task<> AppController::_fetchWeldingRecords(QString path, quint64 generation) {
    const Json answer = co_await _api.getJson(path);
    if (!_isCurrentSession(generation)) co_return;
    _records.items = _mapList(json::at(answer, "items"));
    co_await _saveWeldingWorkspaceCache();
}

// Here items holds one object, the whole answer, and not a list; a call without a signed-in user
// resets it to an empty object.
QCoro::Task<> AppController::loadWelderDashboard() {
    if (!isSignedIn()) {
        _dashboard.items = Json::object();
        _notify(Area::Workspace);
        co_return;
    }
    const quint64 generation = _sessionGeneration;
    auto loading = _trackLoad(&_dashboard, Area::Workspace, true,
                              [this, generation] { return _fetchWelderDashboard(generation); });
    co_await std::move(loading);
}

QCoro::Task<> AppController::_fetchWelderDashboard(quint64 generation) {
    Json answer = co_await _api.getJson(QStringLiteral("/welder-dashboard"));
    if (!_isCurrentSession(generation)) co_return;
    _dashboard.items = std::move(answer);
    co_await _saveWeldingWorkspaceCache();
}

// Hands the record to the caller only; the held list and the cache stay as they are.
QCoro::Task<Json> AppController::loadWeldingRecord(qint64 id) {
    const Json answer = co_await _api.getJson(recordPath(id));
    co_return storedRecord(answer);
}

// Saves the record first, by PATCH with an id and by POST without one, then sends the photos one
// by one to the saved record's path, then reloads the list and the dashboard. A failed save throws
// as it came; an ApiException from an upload or a reload becomes MediaUploadError with the saved
// item and the number of photos sent.
QCoro::Task<Json> AppController::saveWeldingRecord(Json body, QStringList media,
                                                   std::optional<qint64> id) {
    if (!isSignedIn()) {
        throw ApiException(QStringLiteral("Войдите, чтобы сохранить запись в журнал."));
    }
    Json answer;
    if (id) {
        answer = co_await _api.patchJson(recordPath(*id), std::move(body));
    } else {
        answer = co_await _api.postJson(QStringLiteral("/welding-records"), std::move(body));
    }
    const Json item = json::object(answer, "item");

    // From here on the record exists: a failure carries it to the caller.
    const QStringList photos = media.mid(0, kMaxRecordPhotos);
    int uploaded = 0;
    if (!photos.isEmpty()) {
        // Photos go to the saved record only; without its id there is nowhere to put them.
        if (!json::isNumber(item, "id")) throw ApiException::malformed();
        const QString mediaPath = recordPath(json::integer(item, "id")) + QStringLiteral("/media");
        for (const QString& photo : photos) {
            try {
                co_await _api.upload(mediaPath, photo);
            } catch (const ApiException& e) {
                // With three photos and the second failing, uploaded is 1, the third is not tried
                // and the reloads below do not run.
                throw MediaUploadError(e, item, uploaded);
            }
            ++uploaded;
        }
    }

    // One after the other: a failed list reload skips the dashboard. By now uploaded equals the
    // number of photos, so after three photos the error carries 3, and 0 when there were none.
    try {
        co_await _reloadWeldingRecords();
        co_await loadWelderDashboard();
    } catch (const ApiException& e) {
        throw MediaUploadError(e, item, uploaded);
    }
    co_return item;
}

QCoro::Task<> AppController::voidWeldingRecord(qint64 id, QString reason) {
    Json body = Json::object();
    body["reason"] = json::toStd(reason.trimmed());
    co_await _api.postJson(recordPath(id) + QStringLiteral("/void"), std::move(body));
    // The void is done; a failed reload comes out as ReloadError.
    auto reloading = reloadAfterChange(async::whenAllSettled(_reloadWeldingRecords(), loadWelderDashboard()));
    co_await std::move(reloading);
}

// Runs the reloads only when the delete succeeded. Both are started together and both are waited
// for, even if one fails; the earlier failure is then thrown.
QCoro::Task<> AppController::deleteWeldingRecord(qint64 id) {
    co_await _api.deleteJson(recordPath(id));
    co_await async::whenAllSettled(_reloadWeldingRecords(), loadWelderDashboard());
}

}  // namespace torvan
