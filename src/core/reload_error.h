#pragma once
// Raised by an operation whose change the service took when reloading the
// lists after it failed: the change is done, only the screen is behind.
// Callers report the change's success first, then this failure.

#include "core/api_exception.h"
#include "core/json.h"

namespace torvan {

struct ReloadError : ApiException {
    // What the change gave back (an import's count); null when nothing.
    Json result;

    explicit ReloadError(const ApiException& cause, Json changeResult = Json())
        : ApiException(cause), result(std::move(changeResult)) {}
};

}  // namespace torvan
