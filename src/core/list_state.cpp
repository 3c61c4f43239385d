/*
 * Wraps a load coroutine so that its LoadStatus reflects the start, end and failure, with
 * loadErrorMessage turning a caught exception into the stored text.
 */
#include "core/list_state.h"

#include "core/api_exception.h"

#include <exception>

namespace torvan {

QString loadErrorMessage(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException& e) {
        return e.message;
    } catch (...) {
        return ApiException::malformed().message;
    }
}

QCoro::Task<> runLoad(LoadStatus* status, LoadRun run, std::function<QCoro::Task<>()> load) {
    bool LoadStatus::*flag = run.more ? &LoadStatus::loadingMore : &LoadStatus::loading;
    status->*flag = true;
    status->error.reset();
    if (run.notify) run.notify();

    // Kept until the status is settled and observers are told; only then is it rethrown to the
    // caller.
    std::exception_ptr failure;
    try {
        // Called inside the try, so a throw from `load` itself also clears the flag.
        auto loading = load();
        co_await std::move(loading);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!run.current || run.current()) {
        status->*flag = false;
        if (failure) status->error = loadErrorMessage(failure);
    }
    if (run.notify) run.notify();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace torvan
