#pragma once
// The master key kept in the OS keychain (Secret Service, Windows Credential
// Manager) as base64, created with random bytes on first use. QtKeychain's
// plain-text fallback is never used; a missing, locked or silent keychain
// gives StoreError.

#include "core/key_provider.h"
#include "core/serial_queue.h"

#include <QString>

#include <chrono>
#include <optional>

namespace torvan {

class KeychainKeyProvider : public KeyProvider {
public:
    static const QString kDefaultService;  // "Torvan"
    static const QString kDefaultKey;      // "secure-store-key"

    explicit KeychainKeyProvider(QString service = kDefaultService, QString key = kDefaultKey,
                                 std::chrono::milliseconds timeout = std::chrono::seconds(30));

    QCoro::Task<QByteArray> masterKey() override;

private:
    QCoro::Task<std::optional<QByteArray>> _readStored();
    QCoro::Task<> _store(QByteArray key);

    QString _service;
    QString _key;
    std::chrono::milliseconds _timeout;
    std::optional<QByteArray> _cached;
    bool _unavailable = false;  // a job failed or timed out: not asked again in this run
    SerialQueue _queue;  // one look-up at a time, so the key is created once
};

}  // namespace torvan
