#pragma once
// Awaits one emission of a signal, or the destruction of its sender, whichever
// comes first, so a coroutine never hangs on a widget deleted with its parent.

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <coroutine>
#include <memory>

namespace torvan::kit {

template <typename Sender, typename... Args>
class SignalOrDestroyed {
public:
    SignalOrDestroyed(Sender* sender, void (Sender::*signal)(Args...)) : _sender(sender), _signal(signal) {}

    bool await_ready() const noexcept { return _sender.isNull(); }

    void await_suspend(std::coroutine_handle<> handle) {
        auto state = std::make_shared<State>();
        state->handle = handle;
        state->fired = &_fired;
        Sender* sender = _sender.data();
        state->onSignal = QObject::connect(sender, _signal, sender, [state](Args...) {
            *state->fired = true;
            state->finish();
        });
        state->onDestroyed = QObject::connect(sender, &QObject::destroyed, [state] { state->finish(); });
    }

    // True when the signal came, false when the sender was destroyed first.
    bool await_resume() const noexcept { return _fired; }

private:
    struct State {
        std::coroutine_handle<> handle;
        bool* fired = nullptr;
        bool done = false;
        QMetaObject::Connection onSignal, onDestroyed;
        void finish() {
            if (done) return;
            done = true;
            QObject::disconnect(onSignal);
            QObject::disconnect(onDestroyed);
            handle.resume();
        }
    };

    QPointer<Sender> _sender;
    void (Sender::*_signal)(Args...);
    bool _fired = false;
};

template <typename Object, typename Sender, typename... Args>
SignalOrDestroyed<Sender, Args...> signalOrDestroyed(Object* object, void (Sender::*signal)(Args...)) {
    return SignalOrDestroyed<Sender, Args...>(static_cast<Sender*>(object), signal);
}

}  // namespace torvan::kit
