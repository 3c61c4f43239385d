#pragma once
// Runs a task that must fail with ApiException and returns that exception.

#include "core/api_exception.h"
#include "support/run_task.h"

namespace torvan::test {

template <typename T>
ApiException expectApiError(QCoro::Task<T> task) {
    try {
        runTask(std::move(task));
    } catch (const ApiException& e) {
        return e;
    }
    qFatal("expected an ApiException");
}

}  // namespace torvan::test
