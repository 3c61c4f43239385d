// Local caches: the welder's workspace per user in the secure store, the feed
// and the composer's draft in the preferences.

#include "core/app_controller.h"

#include "core/answer_decoding.h"
#include "core/async.h"
#include "core/preferences.h"

#include <QDateTime>

namespace torvan {

// Keeps local copies of controller state so that a view can be filled without the service. The
// workspace and the feed are dumped as JSON text, and restoring them parses that text, replaces
// the in-memory lists and notifies the area concerned. Workspace entries are keyed by user id, and
// their reads and writes take turns in one queue; a restore is dropped when the session changed
// while it waited. The draft has one slot for the whole device, so its owner is stored beside it
// and compared on loading.
const QString AppController::kWorkspaceKeyPrefix = QStringLiteral("torvan_workspace_v2_");
const QString AppController::kFeedKey = QStringLiteral("torvan_native_feed_v1");
const QString AppController::kFeedSavedAtKey = QStringLiteral("torvan_native_feed_at_v1");
const QString AppController::kDraftKey = QStringLiteral("torvan_native_draft_v1");
const QString AppController::kDraftOwnerKey = QStringLiteral("torvan_native_draft_owner_v1");

namespace {

Json arrayOf(const JsonList& list) {
    Json array = Json::array();
    for (const Json& entry : list) array.push_back(entry);
    return array;
}

std::optional<Json> parsed(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    // Values are copied recursively: a cache nested deeper than any answer is dropped.
    if (jsonNestsTooDeep(utf8)) return std::nullopt;
    // With exceptions switched off, broken text gives a discarded value instead of a throw, so a
    // damaged entry reads like a missing one.
    Json value = Json::parse(utf8.begin(), utf8.end(), nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

}  // namespace

// The id becomes part of the key, so id 42 gives "torvan_workspace_v2_42". Without a key the
// callers neither read nor write, and one user's workspace cannot land under another's entry.
std::optional<QString> AppController::_workspaceKey() const {
    if (!_user) return std::nullopt;
    // Only a numeric id names an entry; anything else counts as no id.
    const Json& id = json::at(*_user, "id");
    if (!id.is_number()) return std::nullopt;
    return kWorkspaceKeyPrefix + QString::number(json::integer(id));
}

QCoro::Task<> AppController::_saveWeldingWorkspaceCache() {
    const std::optional<QString> key = _workspaceKey();
    if (!key) co_return;
    // The lists as they are now; saves are written in the order they started.
    Json entry = Json::object();
    entry["saved_at"] = json::toStd(
        QDateTime::fromMSecsSinceEpoch(_now(), Qt::UTC).toString(Qt::ISODateWithMs));
    entry["records"] = arrayOf(_records.items);
    entry["projects"] = arrayOf(_projects.items);
    entry["dashboard"] = _dashboard.items.is_object() ? _dashboard.items : Json::object();
    const QString text = json::fromStd(entry.dump());

    // Key and text are fixed before this wait, so a change of user or lists while queueing does
    // not alter what is written. The turn stays in scope across the write.
    const auto turn = co_await _workspaceQueue.turn();
    try {
        co_await _secureStorage.write(*key, text);
    } catch (const std::exception& e) {
        qCWarning(lcController) << "workspace cache not saved:" << e.what();
    }
}

QCoro::Task<> AppController::_restoreWeldingWorkspaceCache() {
    const std::optional<QString> key = _workspaceKey();
    if (!key) co_return;
    // Taken before the first suspension, to tell after the read whether the session that asked is
    // still the current one.
    const quint64 generation = _sessionGeneration;
    std::optional<QString> stored;
    {
        // Behind any save still being written.
        const auto turn = co_await _workspaceQueue.turn();
        try {
            stored = co_await _secureStorage.read(*key);
        } catch (const std::exception& e) {
            qCWarning(lcController) << "workspace cache not read:" << e.what();
            co_return;
        }
    }
    // Without the session check, a slow read could put the previous user's records into the lists
    // of the next one.
    if (!stored || !_isCurrentSession(generation)) co_return;
    const std::optional<Json> entry = parsed(*stored);
    if (!entry || !entry->is_object()) co_return;
    _records.items = _mapList(json::at(*entry, "records"));
    _projects.items = _mapList(json::at(*entry, "projects"));
    _dashboard.items = json::object(*entry, "dashboard");
    _notify(Area::Workspace | Area::Projects);
}

void AppController::_storeWeldingProject(Json project) {
    const Json& id = json::at(project, "id");
    // Checked before the list is touched, so a project without a numeric id changes neither the
    // list nor the cache.
    if (!id.is_number()) throw ApiException::malformed();
    const qint64 projectId = json::integer(id);
    // Entries without a numeric id are passed over. With ids 7 and 5 in the list, a project 5
    // replaces the second entry in place, while a project 9 goes to the front: 9, 7, 5.
    auto found = std::find_if(_projects.items.begin(), _projects.items.end(), [&](const Json& p) {
        return json::isNumber(p, "id") && json::integer(p, "id") == projectId;
    });
    if (found != _projects.items.end()) {
        *found = std::move(project);
    } else {
        _projects.items.insert(_projects.items.begin(), std::move(project));
    }
    // The save is started but not awaited, so the caller does not wait for the store.
    async::spawn(this, _saveWeldingWorkspaceCache());
    _notify(Area::Projects);
}

QCoro::Task<> AppController::_saveFeedCache() {
    co_await _preferences.writeText(kFeedKey, json::fromStd(arrayOf(_feed.items).dump()));
    // Written after the text: if the text write throws, the old time stays, and old items are not
    // passed off as fresh.
    co_await _preferences.writeInteger(kFeedSavedAtKey, _now());
}

QCoro::Task<> AppController::_restoreFeedCache() {
    // A missing time reads as 0, which makes the age the whole clock value since 1970, so the
    // cache counts as expired.
    const qint64 savedAt = (co_await _preferences.readInteger(kFeedSavedAtKey)).value_or(0);
    // A save time in the future counts as fresh.
    if (_now() - savedAt > kFeedCacheLifetimeMs) co_return;
    const std::optional<QString> text = co_await _preferences.readText(kFeedKey);
    if (!text) co_return;
    const std::optional<Json> value = parsed(*text);
    if (!value) co_return;
    _feed.items = _mapList(*value);
    _notify(Area::Feed);
}

namespace {

// Whose draft it is: the user's id as text, "" when signed out.
QString draftOwner(const std::optional<Json>& user) {
    if (!user) return {};
    const Json& id = json::at(*user, "id");
    return id.is_null() ? QString() : json::fromStd(id.dump());
}

}  // namespace

QCoro::Task<> AppController::saveDraft(Json draft) {
    // Read before the first write suspends, so a sign-in during the write cannot relabel the
    // draft.
    const QString owner = draftOwner(_user);
    co_await _preferences.writeText(kDraftKey, json::fromStd(draft.dump()));
    co_await _preferences.writeText(kDraftOwnerKey, owner);
}

QCoro::Task<Json> AppController::loadDraft() {
    const QString owner = draftOwner(_user);
    const std::optional<QString> text = co_await _preferences.readText(kDraftKey);
    if (!text) co_return Json::object();
    // Another account's draft (or one of unknown owner) is never offered.
    const std::optional<QString> storedOwner = co_await _preferences.readText(kDraftOwnerKey);
    if (!storedOwner || *storedOwner != owner) co_return Json::object();
    std::optional<Json> value = parsed(*text);
    if (!value || !value->is_object()) co_return Json::object();
    co_return std::move(*value);
}

QCoro::Task<> AppController::clearDraft() {
    // The text goes first: an owner left behind alone does no harm, because loadDraft stops when
    // there is no text.
    co_await _preferences.remove(kDraftKey);
    co_await _preferences.remove(kDraftOwnerKey);
}

}  // namespace torvan
