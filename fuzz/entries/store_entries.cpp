// Arbitrary file contents through the secure store's and the preferences' readers.

#include "canned_network.h"
#include "fuzz_entries.h"
#include "rig.h"

#include "core/encrypted_file_store.h"
#include "core/fixed_key_provider.h"
#include "core/preferences.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <memory>

namespace torvan::fuzz {
namespace {

constexpr int kModes = 5;

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
}

QByteArray fixedKey() { return QByteArray(32, '\x5a'); }

// The entry's file holds the input as it is (`sealed` false), or the input as
// the clear text, sealed by the store itself.
QCoro::Task<> storeEntry(QByteArray bytes, bool sealed) {
    const QString folder = QDir(scratchFolder()).filePath(QStringLiteral("secure"));
    QDir(folder).removeRecursively();
    EncryptedFileStore store(folder, std::make_unique<FixedKeyProvider>(fixedKey()));
    const QString key = QStringLiteral("torvan_access_token");
    if (sealed) {
        co_await store.write(key, QString::fromUtf8(bytes));
    } else {
        co_await store.write(key, QStringLiteral("x"));  // makes the folder
        writeFile(co_await store.entryPath(key), bytes);
    }
    try {
        (void)co_await store.read(key);
    } catch (const StoreError&) {
    }
    co_await store.write(key, QStringLiteral("после"));
    (void)co_await store.read(key);
    co_await store.remove(key);
}

QCoro::Task<> preferencesFile(QByteArray bytes) {
    const QString path = QDir(scratchFolder()).filePath(QStringLiteral("preferences-input.json"));
    writeFile(path, bytes);
    Preferences preferences(path);
    for (const char* key : {"torvan_native_feed_v1", "torvan_native_feed_at_v1", "a"}) {
        try {
            (void)co_await preferences.readText(QString::fromLatin1(key));
        } catch (const StoreError&) {
        }
        try {
            (void)co_await preferences.readInteger(QString::fromLatin1(key));
        } catch (const StoreError&) {
        }
    }
    try {
        co_await preferences.writeText(QStringLiteral("a"), QStringLiteral("b"));
        co_await preferences.remove(QStringLiteral("torvan_native_feed_v1"));
    } catch (const StoreError&) {
    }
}

QCoro::Task<> readDraft(AppController& controller) { (void)co_await controller.loadDraft(); }

// A preferences file whose entries `keys` hold the input as text.
void writePreference(Rig& rig, const QStringList& keys, const QByteArray& text) {
    Json entries = Json::object();
    for (const QString& key : keys) entries[key.toStdString()] = QString::fromUtf8(text).toStdString();
    entries[AppController::kFeedSavedAtKey.toStdString()] = QDateTime::currentMSecsSinceEpoch();
    entries[AppController::kDraftOwnerKey.toStdString()] = "";
    writeFile(rig.preferences->filePath(), QByteArray::fromStdString(entries.dump()));
}

}  // namespace

bool readStores(const uint8_t* data, size_t size) {
    if (size == 0) return true;
    const int mode = data[0] % kModes;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    switch (mode) {
    case 0:
    case 1: return runToEnd(storeEntry(bytes, mode == 1), kTaskLimitMs);
    case 2: return runToEnd(preferencesFile(bytes), kTaskLimitMs);
    case 3: {
        // The cached feed at start-up, with the service out of reach, and the draft.
        Rig rig;
        writePreference(rig, {AppController::kFeedKey, AppController::kDraftKey}, bytes);
        CannedNetwork::setDefault(CannedAnswer{.status = 0});
        const bool ended = runToEnd(rig.controller->initialize(), kTaskLimitMs);
        (void)runToEnd(readDraft(*rig.controller), kTaskLimitMs);
        return rig.finish() && ended;
    }
    case 4: {
        // The cached workspace at sign-in, with the lists out of reach.
        Rig rig;
        rig.store.setEntry(AppController::kWorkspaceKeyPrefix + u'1', QString::fromUtf8(bytes));
        const bool ended = rig.signIn(CannedAnswer{.status = 0});
        return rig.finish() && ended;
    }
    default: return true;
    }
}

}  // namespace torvan::fuzz
