/*
 * Answers from a hash in memory without ever suspending, checking the failure switch before
 * touching an entry.
 */
#include "core/secure_store.h"

namespace torvan {

void MemorySecureStore::failIfAsked() const {
    if (_failing) throw StoreError("secure store unavailable");
}

QCoro::Task<std::optional<QString>> MemorySecureStore::read(QString key) {
    // Thrown inside the coroutine, so the caller meets the StoreError when it awaits the task.
    failIfAsked();
    const auto it = _entries.constFind(key);
    if (it == _entries.cend()) co_return std::nullopt;
    co_return *it;
}

QCoro::Task<> MemorySecureStore::write(QString key, QString value) {
    failIfAsked();
    _entries.insert(key, value);
    co_return;
}

QCoro::Task<> MemorySecureStore::remove(QString key) {
    failIfAsked();
    _entries.remove(key);
    co_return;
}

}  // namespace torvan
