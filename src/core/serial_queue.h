#pragma once
// A first-come-first-served turn for coroutines on the event loop: each caller
// awaits `turn()`, works, and the next caller starts when the returned Turn is
// destroyed. Waiting callers are resumed from the event loop, never inline.

#include <coroutine>
#include <deque>
#include <memory>

namespace torvan {

class SerialQueue {
    struct State {
        bool busy = false;
        std::deque<std::coroutine_handle<>> waiting;
    };

public:
    // Held while it is the caller's turn; ends it when destroyed.
    class Turn {
    public:
        explicit Turn(std::weak_ptr<State> state) : _state(std::move(state)) {}
        Turn(Turn&& other) noexcept : _state(std::move(other._state)) { other._state.reset(); }
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;
        Turn& operator=(Turn&&) = delete;
        ~Turn();

    private:
        std::weak_ptr<State> _state;
    };

    class Awaiter {
    public:
        explicit Awaiter(std::shared_ptr<State> state) : _state(std::move(state)) {}
        bool await_ready() noexcept;
        void await_suspend(std::coroutine_handle<> waiter) { _state->waiting.push_back(waiter); }
        Turn await_resume() noexcept { return Turn(_state); }

    private:
        std::shared_ptr<State> _state;
    };

    SerialQueue() = default;
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    // co_await queue.turn() gives a Turn.
    Awaiter turn() { return Awaiter(_state); }

private:
    std::shared_ptr<State> _state = std::make_shared<State>();
};

}  // namespace torvan
