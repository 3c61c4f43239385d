#pragma once
// Runs a user's action for a widget: busy while it runs, the failure's message
// when it fails, and nothing touched once the widget is gone.
//
//   _saveAction = new common::ActionRunner(this, [this](bool busy) { setSaving(busy); });
//   ...
//   auto saving = _saveAction->run([&controller, body] { return controller.updateProfile(body); });
//   if (co_await std::move(saving)) {
//       // succeeded and the widget is still there
//   }
//
// Start the run in a statement of its own and await the task after: g++ 12
// destroys a temporary of a co_await expression (here the action) twice.
//
// run() does nothing while the runner is busy, so a second click sends no
// second request. The action is a function that starts the task: it is called
// only when the run goes ahead, and it lives as long as the run (its captures
// stay valid while the task waits).
//
// The controls that start the runner's actions are disabled while it runs, so
// nothing the user does is dropped: a button, a menu's action, the button that
// opens a prompt or a menu. An action that asks first (a confirmation) asks
// inside the run: a second trigger meanwhile opens no second dialog.
//
//   _actions->addControl(removeButton);
//   connect(removeButton, &QAbstractButton::clicked, this, [this] { _actions->trigger([this] { return remove(); }); });

#include <QObject>
#include <QPointer>
#include <QString>
#include <qcorotask.h>

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

class QAction;
class QWidget;

namespace torvan::common {

namespace detail {
template <typename T>
struct TaskValue;
template <typename T>
struct TaskValue<QCoro::Task<T>> {
    using type = T;
};
}  // namespace detail

class ActionRunner : public QObject {
    Q_OBJECT
public:
    using BusyHandler = std::function<void(bool busy)>;
    using FailureHandler = std::function<void(const QString& message)>;

    // A child of `owner`: it goes when the owner goes. `onBusy` shows the busy
    // state (disables controls, shows progress); it is called with true before
    // the action starts and with false when it ends while the owner lives.
    explicit ActionRunner(QWidget* owner, BusyHandler onBusy = {});

    bool busy() const { return _busy; }

    // A control of this runner's actions: disabled while a run goes on and
    // enabled again when it ends; one added during a run is disabled at once.
    // The runner forgets a control when it is destroyed. A control that has
    // other reasons to be disabled follows busyChanged() instead.
    void addControl(QWidget* control);
    void addControl(QAction* control);

    // Where a failure's text goes; by default the owner's message bar in the
    // error colour. Called only while the owner lives, after the busy state ended.
    void setFailureHandler(FailureHandler onFailure) { _onFailure = std::move(onFailure); }
    // A failure that arrives after the owner has gone is shown on `host`'s
    // message bar, if that is still there (for an action whose success
    // replaces its own widget).
    void setFallbackHost(QWidget* host) { _fallbackHost = host; }

    // Runs `action` (a function returning QCoro::Task<T>) unless a run is
    // under way. The result: for T = void, true when the action succeeded;
    // else its value. False / empty when it failed, did not run, or the owner
    // has gone meanwhile: the caller touches its widget only on success.
    template <typename F>
    auto run(F action) -> QCoro::Task<
        std::conditional_t<std::is_void_v<typename detail::TaskValue<std::invoke_result_t<F&>>::type>, bool,
                           std::optional<typename detail::TaskValue<std::invoke_result_t<F&>>::type>>> {
        using T = typename detail::TaskValue<std::invoke_result_t<F&>>::type;
        using Result = std::conditional_t<std::is_void_v<T>, bool, std::optional<T>>;
        if (_busy) co_return Result{};
        QPointer<ActionRunner> self(this);
        QPointer<QWidget> fallback = _fallbackHost;
        begin();
        std::exception_ptr failure;
        Result result{};
        try {
            if constexpr (std::is_void_v<T>) {
                co_await action();
                result = true;
            } else {
                result.emplace(co_await action());
            }
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self) {
            // The owner has gone: only a fallback host may still hear of a failure.
            if (failure) reportToFallback(fallback, failure);
            co_return Result{};
        }
        self->finish(failure);
        if (failure) co_return Result{};
        co_return result;
    }

    // run() started from a signal: its result is dropped.
    template <typename F>
    void trigger(F action) {
        start(discard(run(std::move(action))));
    }

signals:
    void busyChanged(bool busy);

private:
    struct Control {
        QPointer<QObject> object;
        bool disabledByRun = false;  // enabled again when the run ends
    };

    template <typename R>
    static QCoro::Task<> discard(QCoro::Task<R> task) {
        co_await std::move(task);
    }
    void start(QCoro::Task<> task);
    void begin();
    void finish(std::exception_ptr failure);
    static void reportToFallback(const QPointer<QWidget>& host, std::exception_ptr failure);
    void addControlObject(QObject* control);
    void hold(Control& control);
    void releaseControls();

    QWidget* _owner;
    BusyHandler _onBusy;
    FailureHandler _onFailure;
    QPointer<QWidget> _fallbackHost;
    bool _busy = false;
    std::vector<Control> _controls;
};

}  // namespace torvan::common
