#pragma once
// A master key given by the caller, for tests; `setFailing(true)` makes it
// behave like a missing or locked keychain.

#include "core/key_provider.h"

namespace torvan {

class FixedKeyProvider : public KeyProvider {
public:
    explicit FixedKeyProvider(QByteArray key) : _key(std::move(key)) {}

    QCoro::Task<QByteArray> masterKey() override;
    void setFailing(bool failing) { _failing = failing; }

private:
    QByteArray _key;
    bool _failing = false;
};

}  // namespace torvan
