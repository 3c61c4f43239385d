#pragma once
// The program's secure store: one file per entry in a private folder, each
// encrypted and authenticated (XChaCha20-Poly1305) with a master key from a
// KeyProvider (the OS keychain in the program). File names are keyed hashes of
// the entry names (a name key derived from the master key), so a key never
// shapes a path, and nobody without the master key can tell which entries (and
// so which accounts) a folder holds by hashing guessed names. Entries named by
// the earlier unkeyed hash are still read and take the keyed name on first use.
// Without the master key every operation throws StoreError; nothing is ever
// kept in the clear. Operations run one after another, in the order they were
// called.

#include "core/key_provider.h"
#include "core/secure_store.h"
#include "core/serial_queue.h"

#include <QString>

#include <memory>

namespace torvan {

class EncryptedFileStore : public SecureStore {
public:
    // `folder` is created (mode 0700) when first written to. When
    // `previousFolder` is given, exists, is another folder and `folder` does
    // not exist yet, its entries are moved into `folder` before the first
    // operation and it is removed.
    EncryptedFileStore(QString folder, std::unique_ptr<KeyProvider> keys, QString previousFolder = {});
    ~EncryptedFileStore() override;

    // The per-user local (not roaming) app data folder + "/secure".
    static QString defaultFolder();
    // Where earlier versions kept the store: the per-user app data folder +
    // "/secure" (the roaming profile on Windows; the same as defaultFolder()
    // elsewhere).
    static QString previousDefaultFolder();

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    // The file that holds `key` (whether or not it exists). Its name depends on
    // the master key, so this asks the key provider and may throw StoreError.
    QCoro::Task<QString> entryPath(QString key);

    QString folder() const { return _folder; }

private:
    void _moveFromPreviousFolder();

    QString _folder;
    std::unique_ptr<KeyProvider> _keys;
    QString _previousFolder;  // emptied once the move was tried
    SerialQueue _queue;
};

}  // namespace torvan
