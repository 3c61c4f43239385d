/*
 * Keeps each secret text in its own encrypted file, found by a name computed from the key and the
 * master key. read, write and remove share one course: wait for a turn in the queue, try the move
 * from the previous folder, fetch and check the master key, then touch files. seal and unseal
 * convert between clear text and the file's bytes. Entries under the older name are renamed when
 * read and deleted when written or removed, and the keyed file wins where both exist.
 */
#include "core/encrypted_file_store.h"

#include "core/sodium_setup.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStandardPaths>
#include <sodium.h>

#include <cstdint>

Q_LOGGING_CATEGORY(lcSecureStore, "torvan.securestore")

namespace torvan {
namespace {

// File layout: version (1 byte) | nonce (24 bytes) | ciphertext with its tag.
constexpr char kFormatVersion = 1;
constexpr std::size_t kNonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kTagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;
// 25 bytes. A three-byte value therefore makes a file of 25 + 3 + 16 = 44 bytes, and an empty one
// a file of 41.
constexpr qint64 kHeaderSize = 1 + qint64(kNonceSize);

constexpr auto kFileMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// On Unix a folder needs the execute bit before files in it can be opened, so it has one more bit
// than the files.
constexpr auto kFolderMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// The key name and the format version are bound to the ciphertext, so a file
// copied to another entry's name does not decrypt.
QByteArray associatedData(const QString& key) {
    // Not stored in the file: unseal rebuilds it from the key asked for, and a different key or
    // version byte makes the tag check fail.
    return QByteArray(1, kFormatVersion) + key.toUtf8();
}

// Wipes a buffer that held clear text.
struct Wipe {
    // Holds a reference, so declare it after its buffer; it is then destroyed first, on a throw as
    // well. data() detaches a shared QByteArray, and the wipe would then clear the copy, so the
    // buffer must not be shared.
    QByteArray& bytes;
    ~Wipe() {
        if (!bytes.isEmpty()) sodium_memzero(bytes.data(), std::size_t(bytes.size()));
    }
};

// libsodium takes the key as a bare pointer with no length, so a shorter one would be read past
// its end. Call this before the key is used.
void checkKey(const QByteArray& masterKey) {
    if (masterKey.size() != crypto_aead_xchacha20poly1305_ietf_KEYBYTES) {
        throw StoreError("master key has the wrong size");
    }
}

QByteArray seal(const QByteArray& plain, const QString& key, const QByteArray& masterKey) {
    QByteArray out(kHeaderSize + plain.size() + qint64(kTagSize), Qt::Uninitialized);
    auto* bytes = reinterpret_cast<unsigned char*>(out.data());
    bytes[0] = kFormatVersion;
    unsigned char* nonce = bytes + 1;
    // A fresh random nonce for each call, since reusing one under the same key breaks the
    // encryption. At 24 bytes, random choice needs no stored counter, and sealing the same value
    // twice gives different files.
    randombytes_buf(nonce, kNonceSize);
    const QByteArray ad = associatedData(key);
    unsigned long long written = 0;
    // The null argument is the secret nonce, which this construction does not use.
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        bytes + kHeaderSize, &written, reinterpret_cast<const unsigned char*>(plain.constData()),
        std::size_t(plain.size()), reinterpret_cast<const unsigned char*>(ad.constData()),
        std::size_t(ad.size()), nullptr, nonce,
        reinterpret_cast<const unsigned char*>(masterKey.constData()));
    out.resize(kHeaderSize + qint64(written));
    return out;
}

QByteArray unseal(const QByteArray& sealed, const QString& key, const QByteArray& masterKey) {
    // Must be the first test: it keeps the version byte, the nonce and the tag within the buffer
    // and the size of plain at zero or more. The smallest accepted entry is 41 bytes, an empty
    // value.
    if (sealed.size() < kHeaderSize + qint64(kTagSize)) throw StoreError("secure store entry is truncated");
    if (sealed.at(0) != kFormatVersion) throw StoreError("secure store entry has an unknown format");
    const auto* bytes = reinterpret_cast<const unsigned char*>(sealed.constData());
    const QByteArray ad = associatedData(key);
    QByteArray plain(sealed.size() - kHeaderSize - qint64(kTagSize), Qt::Uninitialized);
    unsigned long long length = 0;
    const int result = crypto_aead_xchacha20poly1305_ietf_decrypt(
        reinterpret_cast<unsigned char*>(plain.data()), &length, nullptr, bytes + kHeaderSize,
        std::size_t(sealed.size() - kHeaderSize), reinterpret_cast<const unsigned char*>(ad.constData()),
        std::size_t(ad.size()), bytes + 1, reinterpret_cast<const unsigned char*>(masterKey.constData()));
    // The tag covers ciphertext, key name and version together, so the causes cannot be told apart
    // here. Nothing decrypted is returned in this case.
    if (result != 0) throw StoreError("secure store entry is damaged or was written with another key");
    plain.resize(qint64(length));
    return plain;
}

// mkpath(".") creates the folder itself with any missing parents. The mode is set on each call, so
// an existing folder with wider access is narrowed too.
void ensureFolder(const QString& folder) {
    QDir dir(folder);
    if (!dir.exists() && !dir.mkpath(QStringLiteral("."))) {
        throw StoreError("secure store folder cannot be created");
    }
    if (!QFile::setPermissions(folder, kFolderMode)) {
        throw StoreError("secure store folder cannot be made private");
    }
}

// The key for file names, derived from the master key; wiped by its owner.
constexpr char kNameKeyContext[crypto_kdf_CONTEXTBYTES + 1] = "TvStName";
// Like the context text above, part of the name derivation: changing either gives every entry
// another file name, and stored entries would no longer be found.
constexpr std::uint64_t kNameKeyId = 1;

// Gives the same name for the same key and master key, which is how an entry is found again. The
// 32-byte digest makes 64 hex digits, so a name has 70 characters with its suffix, whatever the
// key contains.
QString keyedFileName(const QString& key, const QByteArray& masterKey) {
    // The derivation reads a fixed number of bytes from the master key; this ties that number to
    // the provider's key size at compile time.
    static_assert(crypto_kdf_KEYBYTES == KeyProvider::kKeySize);
    QByteArray nameKey(crypto_generichash_KEYBYTES, Qt::Uninitialized);
    const Wipe wipeNameKey{nameKey};
    crypto_kdf_derive_from_key(reinterpret_cast<unsigned char*>(nameKey.data()), std::size_t(nameKey.size()),
                               kNameKeyId, kNameKeyContext,
                               reinterpret_cast<const unsigned char*>(masterKey.constData()));
    const QByteArray name = key.toUtf8();
    QByteArray digest(crypto_generichash_BYTES, Qt::Uninitialized);
    crypto_generichash(reinterpret_cast<unsigned char*>(digest.data()), std::size_t(digest.size()),
                       reinterpret_cast<const unsigned char*>(name.constData()), std::size_t(name.size()),
                       reinterpret_cast<const unsigned char*>(nameKey.constData()), std::size_t(nameKey.size()));
    return QString::fromLatin1(digest.toHex()) + QStringLiteral(".entry");
}

// How earlier versions named an entry's file: SHA-256 of the key, unkeyed.
QString previousFileName(const QString& key) {
    const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toHex()) + QStringLiteral(".entry");
}

// readAll returns what it got even when reading breaks off, so the error is checked afterwards;
// otherwise a disk error would be reported as a damaged entry.
QByteArray readSealed(QFile& file) {
    if (!file.open(QIODevice::ReadOnly)) throw StoreError("secure store entry cannot be read");
    const QByteArray sealed = file.readAll();
    if (file.error() != QFileDevice::NoError) throw StoreError("secure store entry cannot be read");
    file.close();
    return sealed;
}

// The move compares paths as text, so "a/../b" and "b" must first come out alike.
QString cleanAbsolute(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

// Hidden and system files are listed as well, because the source folder is deleted after a copy
// and they would be lost with it.
QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// Moves the store's files from `from` to `to` (which does not exist). The whole
// folder is renamed when it can be; otherwise (another volume) the files are
// copied into a staging folder that takes the final name only once complete,
// so an interrupted move is redone at the next start. False when nothing moved.
bool moveFolder(const QString& from, const QString& to) {
    // A rename does not create missing parents, so the target's parent has to exist first.
    if (!QDir().mkpath(QFileInfo(to).absolutePath())) return false;
    if (!QDir().rename(from, to)) {
        const QString staging = to + QStringLiteral(".moving");
        // Clears what an interrupted run left behind. QFile::copy does not overwrite, so a
        // leftover file would make the copy fail.
        QDir(staging).removeRecursively();
        try {
            ensureFolder(staging);
        } catch (const StoreError&) {
            return false;
        }
        for (const QString& name : filesIn(from)) {
            const QString copy = staging + u'/' + name;
            // One failed file gives up the whole move. The source is still untouched at this
            // point, so nothing is lost by discarding the staging folder.
            if (!QFile::copy(from + u'/' + name, copy) || !QFile::setPermissions(copy, kFileMode)) {
                QDir(staging).removeRecursively();
                return false;
            }
        }
        if (!QDir().rename(staging, to)) {
            QDir(staging).removeRecursively();
            return false;
        }
    }
    // A renamed folder keeps its old modes, so they are set again here. Failures are not reported,
    // as the files have already moved.
    QFile::setPermissions(to, kFolderMode);
    for (const QString& name : filesIn(to)) QFile::setPermissions(to + u'/' + name, kFileMode);
    // After a plain rename the source is gone, so this applies to the copied case. A source that
    // cannot be deleted is not moved again later, because the target now exists.
    if (QFileInfo::exists(from) && !QDir(from).removeRecursively()) {
        qCWarning(lcSecureStore) << "the previous secure store folder could not be removed";
    }
    return true;
}

}  // namespace

EncryptedFileStore::EncryptedFileStore(QString folder, std::unique_ptr<KeyProvider> keys, QString previousFolder)
    : _folder(std::move(folder)), _keys(std::move(keys)), _previousFolder(std::move(previousFolder)) {
    // Done once here, before any operation can call libsodium.
    ensureSodium();
}

EncryptedFileStore::~EncryptedFileStore() = default;

QString EncryptedFileStore::defaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/secure");
}

QString EncryptedFileStore::previousDefaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/secure");
}

// Called by each operation after it has its turn, so two of them cannot move the folder at once.
void EncryptedFileStore::_moveFromPreviousFolder() {
    if (_previousFolder.isEmpty()) return;
    const QString from = cleanAbsolute(_previousFolder);
    const QString to = cleanAbsolute(_folder);
    // Cleared before the attempt, so this object tries once whatever the outcome. Both paths were
    // copied out above.
    _previousFolder.clear();
    // A folder cannot be moved into itself or its parent. The added slash makes the test work on
    // whole names: "/a/store2" is not inside "/a/store".
    if (from == to || to.startsWith(from + u'/') || from.startsWith(to + u'/')) return;
    // An existing target wins and the two folders are not merged, so older entries cannot replace
    // newer ones.
    if (!QFileInfo(from).isDir() || QFileInfo::exists(to)) return;
    if (!moveFolder(from, to)) {
        qCWarning(lcSecureStore) << "moving the secure store to its new folder failed; it starts empty";
    }
}

// Takes no turn in the queue and does not trigger the move, since it only computes a path.
QCoro::Task<QString> EncryptedFileStore::entryPath(QString key) {
    const QByteArray masterKey = co_await _keys->masterKey();
    checkKey(masterKey);
    co_return _folder + u'/' + keyedFileName(key, masterKey);
}

QCoro::Task<std::optional<QString>> EncryptedFileStore::read(QString key) {
    // Held until the coroutine ends, also while it waits for the master key, so no other queued
    // operation comes between the steps below.
    const auto turn = co_await _queue.turn();
    _moveFromPreviousFolder();
    const QByteArray masterKey = co_await _keys->masterKey();
    checkKey(masterKey);

    const QString path = _folder + u'/' + keyedFileName(key, masterKey);
    QFile file(path);
    QFile previous(_folder + u'/' + previousFileName(key));
    // The older name is tried only when no keyed file exists, so a stale leftover cannot hide a
    // newer value.
    const bool renameAfterReading = !file.exists();
    QFile& source = renameAfterReading ? previous : file;
    // No file means no such entry. A file that cannot be read or decrypted throws instead, so
    // callers can tell the two apart.
    if (!source.exists()) co_return std::nullopt;

    // Decrypted before the rename below, so a damaged entry throws and keeps its old name.
    QByteArray plain = unseal(readSealed(source), key, masterKey);
    const Wipe wipePlain{plain};
    // The sealed bytes are bound to the entry's name, not to its file: the
    // file takes the keyed name as it is.
    if (renameAfterReading && !previous.rename(path)) {
        // Only logged, because the value is already in hand and the next read tries the rename
        // again.
        qCWarning(lcSecureStore) << "renaming an entry failed:" << previous.errorString();
    }
    co_return QString::fromUtf8(plain);
}

QCoro::Task<> EncryptedFileStore::write(QString key, QString value) {
    const auto turn = co_await _queue.turn();
    // Must come before ensureFolder: once the new folder exists the move is skipped, and the old
    // entries would stay behind.
    _moveFromPreviousFolder();
    const QByteArray masterKey = co_await _keys->masterKey();
    checkKey(masterKey);

    // An empty value is a real entry: it is stored as 41 bytes and reads back as an empty text,
    // not as nullopt.
    QByteArray plain = value.toUtf8();
    const Wipe wipePlain{plain};
    const QByteArray sealed = seal(plain, key, masterKey);

    ensureFolder(_folder);
    // The old content stays in place until commit replaces it, so a failed write leaves the
    // previous value readable.
    QSaveFile file(_folder + u'/' + keyedFileName(key, masterKey));
    // The temporary file gets the private mode before anything is written.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(kFileMode) ||
        file.write(sealed) != sealed.size() || !file.commit()) {
        qCWarning(lcSecureStore) << "writing an entry failed:" << file.errorString();
        throw StoreError("secure store entry cannot be written");
    }
    // The keyed file is read first, so a previous one left behind is only a name.
    QFile previous(_folder + u'/' + previousFileName(key));
    // Deleted only after the commit, so the entry does not go missing if the write fails.
    if (previous.exists() && !previous.remove()) {
        qCWarning(lcSecureStore) << "removing a previously named entry failed:" << previous.errorString();
    }
}

QCoro::Task<> EncryptedFileStore::remove(QString key) {
    const auto turn = co_await _queue.turn();
    _moveFromPreviousFolder();
    // Asked for like every other operation: without the keychain the store fails as a whole.
    const QByteArray masterKey = co_await _keys->masterKey();
    // Also required here because the keyed file name is derived from the master key.
    checkKey(masterKey);

    // A previously named file left behind would be read back, so both must go.
    for (const QString& name : {keyedFileName(key, masterKey), previousFileName(key)}) {
        // A missing file is not an error, so removing an unknown key succeeds and removing twice
        // is harmless.
        QFile file(_folder + u'/' + name);
        if (file.exists() && !file.remove()) throw StoreError("secure store entry cannot be removed");
    }
}

}  // namespace torvan
