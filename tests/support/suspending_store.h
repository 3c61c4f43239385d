#pragma once
// A secure store that suspends like the program's own (which waits on the
// desktop keychain): every operation answers after a timer, and `hold()`
// keeps them waiting until `release()`. Entries live in memory.

#include "core/secure_store.h"

#include <QStringList>

#include <chrono>
#include <memory>

namespace torvan::test {

class SuspendingSecureStore : public SecureStore {
public:
    explicit SuspendingSecureStore(std::chrono::milliseconds delay = std::chrono::milliseconds(30));
    ~SuspendingSecureStore() override;

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    void hold();
    void release();
    // Operations started and not yet answered.
    int waiting() const;
    // "read key", "write key", "remove key", in the order they were answered.
    QStringList answered() const;
    MemorySecureStore& entries();

private:
    struct State;
    static QCoro::Task<> suspend(std::shared_ptr<State> state);
    std::shared_ptr<State> _state;
};

}  // namespace torvan::test
