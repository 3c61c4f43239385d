#pragma once
// A change of the shift plan as the card runs it. The controller reloads the
// dashboard after each change; when only that reload fails the change still
// went through, so the card says so first and shows the reload's failure
// after it. A refused change is left to the runner (its message, the dialog
// kept open with what was typed).

#include "core/json.h"
#include "core/reload_error.h"

#include <QString>
#include <qcorotask.h>

#include <optional>

class QWidget;

namespace torvan::workspace {

struct ChangeOutcome {
    Json result;                          // what the change gave back (an import's count)
    std::optional<QString> reloadFailure;  // the reload's message when only it failed
};

// Awaits `change` (a function giving a task of Json); a ReloadError becomes
// the outcome's reloadFailure, every other failure passes on.
template <typename F>
QCoro::Task<ChangeOutcome> settleReload(F change) {
    ChangeOutcome outcome;
    try {
        auto running = change();
        outcome.result = co_await std::move(running);
    } catch (const ReloadError& e) {
        outcome.result = e.result;
        outcome.reloadFailure = e.message;
    }
    co_return outcome;
}

// `success` (when not empty) on the message bar, then the reload's failure
// queued behind it in the error colour.
void reportChange(QWidget* context, const QString& success, const ChangeOutcome& outcome);

}  // namespace torvan::workspace
