#pragma once
// The program's secure store: one file per entry in a private folder, each
// encrypted and authenticated (XChaCha20-Poly1305) with a master key from a
// KeyProvider (the OS keychain in the program). File names are hashes of the
// keys, so a key never shapes a path and never shows on disk. Without the
// master key every operation throws StoreError; nothing is ever kept in the
// clear. Operations run one after another, in the order they were called.

#include "core/key_provider.h"
#include "core/secure_store.h"
#include "core/serial_queue.h"

#include <QString>

#include <memory>

namespace torvan {

class EncryptedFileStore : public SecureStore {
public:
    // `folder` is created (mode 0700) when first written to.
    EncryptedFileStore(QString folder, std::unique_ptr<KeyProvider> keys);
    ~EncryptedFileStore() override;

    // The per-user app data folder + "/secure".
    static QString defaultFolder();

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    // The file that holds `key` (whether or not it exists).
    QString entryPath(const QString& key) const;

private:
    QString _folder;
    std::unique_ptr<KeyProvider> _keys;
    SerialQueue _queue;
};

}  // namespace torvan
