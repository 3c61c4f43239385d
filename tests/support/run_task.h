#pragma once
// Runs a QCoro task to its end inside a test. The task's exception is caught in
// a wrapper coroutine and rethrown after the event loop returns, so a failing
// task never hangs the test; a task that does not end within the limit fails it.

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QTest>
#include <qcorotask.h>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace torvan::test {

struct TaskTimeout : std::runtime_error {
    TaskTimeout() : std::runtime_error("task did not finish in time") {}
};

namespace detail {
template <typename T>
struct Outcome {
    bool done = false;
    std::exception_ptr error;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
};

// The outcome is shared, so a task that outlives a timed-out test writes
// into memory it still owns.
template <typename T>
QCoro::Task<> capture(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> out, QPointer<QEventLoop> loop) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
        } else {
            out->value.emplace(co_await std::move(task));
        }
    } catch (...) {
        out->error = std::current_exception();
    }
    out->done = true;
    if (loop) loop->quit();
}
}  // namespace detail

// Returns the task's result or rethrows its exception; throws TaskTimeout on time-out.
template <typename T>
T runTask(QCoro::Task<T> task, int timeoutMs = 10000) {
    QEventLoop loop;
    auto outcome = std::make_shared<detail::Outcome<T>>();
    auto wrapper = detail::capture(std::move(task), outcome, QPointer<QEventLoop>(&loop));
    if (!outcome->done) {
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(timeoutMs);
        loop.exec();
    }
    if (!outcome->done) throw TaskTimeout();
    if (outcome->error) std::rethrow_exception(outcome->error);
    if constexpr (!std::is_void_v<T>) return std::move(*outcome->value);
}

}  // namespace torvan::test
