/*
 * Puts a timer and an optional hold in front of an in-memory store. An operation waits in suspend,
 * then logs itself in the answered list and only then reaches the memory store, so a write has no
 * effect while it waits.
 */
#include "support/suspending_store.h"

#include <qcorotimer.h>

namespace torvan::test {

struct SuspendingSecureStore::State {
    std::chrono::milliseconds delay;
    bool held = false;
    int waiting = 0;
    QStringList answered;
    MemorySecureStore memory;
};

SuspendingSecureStore::SuspendingSecureStore(std::chrono::milliseconds delay)
    : _state(std::make_shared<State>()) {
    _state->delay = delay;
}

SuspendingSecureStore::~SuspendingSecureStore() = default;

// The state is shared with the waiting coroutines, so a store that goes first
// leaves them nothing freed to touch.
QCoro::Task<> SuspendingSecureStore::suspend(std::shared_ptr<State> state) {
    ++state->waiting;
    // The hold is looked at after the delay, so hold() also catches an operation that is already
    // sleeping. After release() a held one goes on at its next 5 ms check.
    co_await QCoro::sleepFor(state->delay);
    while (state->held) co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    --state->waiting;
}

QCoro::Task<std::optional<QString>> SuspendingSecureStore::read(QString key) {
    // The copy lives in the coroutine frame; reading _state after the await would go through a
    // store that may be gone.
    const auto state = _state;
    co_await suspend(state);
    state->answered << QStringLiteral("read ") + key;
    std::optional<QString> value = co_await state->memory.read(key);
    co_return value;
}

QCoro::Task<> SuspendingSecureStore::write(QString key, QString value) {
    const auto state = _state;
    co_await suspend(state);
    state->answered << QStringLiteral("write ") + key;
    co_await state->memory.write(key, value);
}

QCoro::Task<> SuspendingSecureStore::remove(QString key) {
    const auto state = _state;
    co_await suspend(state);
    state->answered << QStringLiteral("remove ") + key;
    co_await state->memory.remove(key);
}

void SuspendingSecureStore::hold() { _state->held = true; }
void SuspendingSecureStore::release() { _state->held = false; }
int SuspendingSecureStore::waiting() const { return _state->waiting; }
QStringList SuspendingSecureStore::answered() const { return _state->answered; }
// Direct access to the entries, with no delay and no line in the log.
MemorySecureStore& SuspendingSecureStore::entries() { return _state->memory; }

}  // namespace torvan::test
