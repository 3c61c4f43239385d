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

Q_LOGGING_CATEGORY(lcSecureStore, "torvan.securestore")

namespace torvan {
namespace {

// File layout: version (1 byte) | nonce (24 bytes) | ciphertext with its tag.
constexpr char kFormatVersion = 1;
constexpr std::size_t kNonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kTagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;
constexpr qint64 kHeaderSize = 1 + qint64(kNonceSize);

constexpr auto kFileMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr auto kFolderMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// The key name and the format version are bound to the ciphertext, so a file
// copied to another entry's name does not decrypt.
QByteArray associatedData(const QString& key) {
    return QByteArray(1, kFormatVersion) + key.toUtf8();
}

// Wipes a buffer that held clear text.
struct Wipe {
    QByteArray& bytes;
    ~Wipe() {
        if (!bytes.isEmpty()) sodium_memzero(bytes.data(), std::size_t(bytes.size()));
    }
};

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
    randombytes_buf(nonce, kNonceSize);
    const QByteArray ad = associatedData(key);
    unsigned long long written = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        bytes + kHeaderSize, &written, reinterpret_cast<const unsigned char*>(plain.constData()),
        std::size_t(plain.size()), reinterpret_cast<const unsigned char*>(ad.constData()),
        std::size_t(ad.size()), nullptr, nonce,
        reinterpret_cast<const unsigned char*>(masterKey.constData()));
    out.resize(kHeaderSize + qint64(written));
    return out;
}

QByteArray unseal(const QByteArray& sealed, const QString& key, const QByteArray& masterKey) {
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
    if (result != 0) throw StoreError("secure store entry is damaged or was written with another key");
    plain.resize(qint64(length));
    return plain;
}

void ensureFolder(const QString& folder) {
    QDir dir(folder);
    if (!dir.exists() && !dir.mkpath(QStringLiteral("."))) {
        throw StoreError("secure store folder cannot be created");
    }
    if (!QFile::setPermissions(folder, kFolderMode)) {
        throw StoreError("secure store folder cannot be made private");
    }
}

}  // namespace

EncryptedFileStore::EncryptedFileStore(QString folder, std::unique_ptr<KeyProvider> keys)
    : _folder(std::move(folder)), _keys(std::move(keys)) {
    ensureSodium();
}

EncryptedFileStore::~EncryptedFileStore() = default;

QString EncryptedFileStore::defaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/secure");
}

QString EncryptedFileStore::entryPath(const QString& key) const {
    const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256);
    return _folder + u'/' + QString::fromLatin1(digest.toHex()) + QStringLiteral(".entry");
}

QCoro::Task<std::optional<QString>> EncryptedFileStore::read(QString key) {
    const auto turn = co_await _queue.turn();
    const QByteArray masterKey = co_await _keys->masterKey();
    checkKey(masterKey);

    QFile file(entryPath(key));
    if (!file.exists()) co_return std::nullopt;
    if (!file.open(QIODevice::ReadOnly)) throw StoreError("secure store entry cannot be read");
    const QByteArray sealed = file.readAll();
    if (file.error() != QFileDevice::NoError) throw StoreError("secure store entry cannot be read");

    QByteArray plain = unseal(sealed, key, masterKey);
    const Wipe wipePlain{plain};
    co_return QString::fromUtf8(plain);
}

QCoro::Task<> EncryptedFileStore::write(QString key, QString value) {
    const auto turn = co_await _queue.turn();
    const QByteArray masterKey = co_await _keys->masterKey();
    checkKey(masterKey);

    QByteArray plain = value.toUtf8();
    const Wipe wipePlain{plain};
    const QByteArray sealed = seal(plain, key, masterKey);

    ensureFolder(_folder);
    QSaveFile file(entryPath(key));
    // The temporary file gets the private mode before anything is written.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(kFileMode) ||
        file.write(sealed) != sealed.size() || !file.commit()) {
        qCWarning(lcSecureStore) << "writing an entry failed:" << file.errorString();
        throw StoreError("secure store entry cannot be written");
    }
}

QCoro::Task<> EncryptedFileStore::remove(QString key) {
    const auto turn = co_await _queue.turn();
    // Asked for like every other operation: without the keychain the store fails as a whole.
    co_await _keys->masterKey();

    QFile file(entryPath(key));
    if (file.exists() && !file.remove()) throw StoreError("secure store entry cannot be removed");
}

}  // namespace torvan
