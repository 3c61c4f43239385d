#pragma once
// Where the secure store's master key comes from: the OS keychain for the
// program, a fixed key in tests. A provider that cannot give the key throws
// StoreError; it never falls back to a key kept in the clear.

#include <QByteArray>
#include <qcorotask.h>

namespace torvan {

class KeyProvider {
public:
    static constexpr int kKeySize = 32;

    virtual ~KeyProvider() = default;
    // The 32-byte master key; throws StoreError when it is not available.
    virtual QCoro::Task<QByteArray> masterKey() = 0;
};

}  // namespace torvan
