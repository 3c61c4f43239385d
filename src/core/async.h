#pragma once
// Helpers for QCoro tasks: waiting for a group, and fire-and-forget from signals.

#include "core/api_exception.h"

#include <QObject>
#include <QPointer>
#include <qcorotask.h>

#include <functional>
#include <vector>

namespace torvan::async {

// Drops a task's result so tasks of different types can be awaited together.
template <typename T>
QCoro::Task<> discard(QCoro::Task<T> task) {
    co_await std::move(task);
}

// Waits until every task has ended, successfully or not, then rethrows the
// failure that occurred first in time. Tasks start when they are created, so
// create them all before calling this.
QCoro::Task<> whenAllSettled(std::vector<QCoro::Task<>> tasks);

template <typename... T>
QCoro::Task<> whenAllSettled(QCoro::Task<T>&&... tasks) {
    std::vector<QCoro::Task<>> all;
    all.reserve(sizeof...(T));
    (all.push_back(discard(std::move(tasks))), ...);
    return whenAllSettled(std::move(all));
}

using ErrorHandler = std::function<void(const ApiException&)>;

// Runs `task` to its end without letting an exception reach the event loop.
// An ApiException goes to `onError`; any other error is logged and reaches
// `onError` as the malformed-answer ApiException. `onError` is called only
// while `context` is alive; without a handler errors are only logged.
void spawn(QObject* context, QCoro::Task<> task, ErrorHandler onError = {});

}  // namespace torvan::async
