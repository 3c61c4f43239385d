/*
 * Contains the failures of QCoro tasks: whenAllSettled waits for a group of them, spawn runs one
 * that nobody awaits. For a group, settle wraps each task and writes its error and turn into a
 * slot, and once all are done the error with the lowest turn is rethrown. For a spawned task,
 * guarded turns a failure into an ApiException and hands it to the handler, if there is one,
 * unless the context it was given is gone.
 */
#include "core/async.h"

#include <QLoggingCategory>

#include <exception>

Q_LOGGING_CATEGORY(lcAsync, "torvan.async")

namespace torvan::async {
namespace {

struct Settled {
    std::exception_ptr error;
    quint64 order = 0;
};

QCoro::Task<> settle(QCoro::Task<> task, Settled* slot, quint64* clock) {
    try {
        co_await std::move(task);
    } catch (...) {
        slot->error = std::current_exception();
        // The count goes up once per failure: if the third task fails first and the first one
        // later, they get 1 and 2, and the third's error is rethrown.
        slot->order = ++*clock;
    }
}

QCoro::Task<> guarded(QPointer<QObject> context, bool hadContext, QCoro::Task<> task,
                      ErrorHandler onError) {
    std::optional<ApiException> failure;
    try {
        co_await std::move(task);
    } catch (const ApiException& e) {
        failure = e;
    } catch (const std::exception& e) {
        qCWarning(lcAsync) << "unexpected error:" << e.what();
        failure = ApiException::malformed();
    } catch (...) {
        qCWarning(lcAsync) << "unexpected error of an unknown type";
        failure = ApiException::malformed();
    }
    if (!failure || !onError) co_return;
    // An empty QPointer can mean that no context was given or that it has been destroyed;
    // hadContext tells them apart, and only the second drops the call.
    if (hadContext && !context) co_return;
    try {
        onError(*failure);
    } catch (...) {
        qCWarning(lcAsync) << "error handler threw";
    }
}

}  // namespace

QCoro::Task<> whenAllSettled(std::vector<QCoro::Task<>> tasks) {
    quint64 clock = 0;
    // Sized once and not grown afterwards, as each settle keeps a pointer to its slot.
    std::vector<Settled> outcomes(tasks.size());
    std::vector<QCoro::Task<>> watchers;
    watchers.reserve(tasks.size());
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        watchers.push_back(settle(std::move(tasks[i]), &outcomes[i], &clock));
    }
    for (auto& watcher : watchers) co_await std::move(watcher);

    const Settled* first = nullptr;
    for (const auto& slot : outcomes) {
        if (slot.error && (!first || slot.order < first->order)) first = &slot;
    }
    if (first) std::rethrow_exception(first->error);
}

void spawn(QObject* context, QCoro::Task<> task, ErrorHandler onError) {
    // The wrapper catches everything, so dropping its handle loses nothing.
    auto running = guarded(QPointer<QObject>(context), context != nullptr, std::move(task),
                           std::move(onError));
    Q_UNUSED(running);
}

}  // namespace torvan::async
