#include "core/fixed_key_provider.h"

#include "core/secure_store.h"

namespace torvan {

QCoro::Task<QByteArray> FixedKeyProvider::masterKey() {
    if (_failing) throw StoreError("keychain unavailable");
    if (_key.size() != kKeySize) throw StoreError("master key has the wrong size");
    const QByteArray key = _key;  // a copy: the member must not be moved out
    co_return key;
}

}  // namespace torvan
