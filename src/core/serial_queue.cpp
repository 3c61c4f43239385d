#include "core/serial_queue.h"

#include <QTimer>

namespace torvan {

bool SerialQueue::Awaiter::await_ready() noexcept {
    if (_state->busy) return false;
    _state->busy = true;
    return true;
}

SerialQueue::Turn::~Turn() {
    const auto state = _state.lock();
    if (!state) return;
    if (state->waiting.empty()) {
        state->busy = false;
        return;
    }
    // The turn passes straight to the next caller; it resumes from the event
    // loop so a long queue never nests on the stack. A queue destroyed in the
    // meantime resumes nobody.
    const auto next = state->waiting.front();
    state->waiting.pop_front();
    QTimer::singleShot(0, [weak = std::weak_ptr<State>(state), next] {
        if (weak.lock()) next.resume();
    });
}

}  // namespace torvan
