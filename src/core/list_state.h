#pragma once
// The state of one list of the controller (or one loaded record): what it
// holds, whether a load runs, the last load's error and its pages; and the
// one way a load sets and clears those flags.

#include "core/json.h"

#include <QString>
#include <qcorotask.h>

#include <functional>
#include <optional>

namespace torvan {

// Everything of a list but its items.
struct LoadStatus {
    bool loading = false;      // a first page or a reload is on its way
    bool loadingMore = false;  // a next page is on its way
    std::optional<QString> error;  // the message of the last failed load; none after a good one
    qint64 page = 1;
    qint64 pages = 1;

    bool busy() const { return loading || loadingMore; }
    bool hasMore() const { return page < pages; }
};

template <typename Items = JsonList>
struct ListState : LoadStatus {
    Items items{};
};

struct LoadRun {
    bool more = false;                 // sets loadingMore instead of loading
    std::function<void()> notify;      // called after the flag is set and after it is cleared
    std::function<bool()> current;     // false once the load's session is gone; unset: always current
};

// Sets the busy flag, notifies, awaits `load()`, then clears the flag and
// notifies again, whatever happened. A failure is stored in `status->error`
// (the service's message, or the malformed-answer text for anything else) and
// rethrown. When `run.current` says the session changed meanwhile, the status
// belongs to the new session and is left alone; the notification still comes.
// `load` should call a coroutine that takes what it needs by value: a
// coroutine lambda's captures die with runLoad's frame while the task that
// awaited them is still being torn down.
QCoro::Task<> runLoad(LoadStatus* status, LoadRun run, std::function<QCoro::Task<>()> load);

// The message a failed load leaves in its status.
QString loadErrorMessage(std::exception_ptr failure);

}  // namespace torvan
