#pragma once
// The reload that follows a change the service took: its failure comes out as
// ReloadError, so the caller can report the change before the failure.

#include "core/reload_error.h"

#include <qcorotask.h>

#include <optional>

namespace torvan {

// Awaits `reload`; its ApiException comes out as a ReloadError carrying
// `changeResult`.
inline QCoro::Task<> reloadAfterChange(QCoro::Task<> reload, Json changeResult = Json()) {
    std::optional<ApiException> failure;
    try {
        co_await std::move(reload);
    } catch (const ApiException& e) {
        failure = e;
    }
    if (failure) throw ReloadError(*failure, std::move(changeResult));
}

}  // namespace torvan
