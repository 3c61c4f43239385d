#pragma once
// A change whose controller operation reloads lists afterwards. When only
// that reload fails (ReloadError) the change still went through: the caller
// reports its success first and the reload's failure after it. A refused
// change passes on to the caller's runner.
//
//   auto running = runner->run([change] { return common::settleReload(change); });
//   if (const std::optional<common::ChangeOutcome> outcome = co_await std::move(running))
//       common::reportChange(this, QStringLiteral("Сохранено"), *outcome);

#include "core/json.h"
#include "core/reload_error.h"
#include "widgets/common/action_runner.h"

#include <QString>
#include <qcorotask.h>

#include <optional>
#include <type_traits>

class QWidget;

namespace torvan::common {

struct ChangeOutcome {
    Json result;                           // what the change gave back (an answer, an import's count); null for none
    std::optional<QString> reloadFailure;  // the reload's message when only it failed
};

// Awaits `change` (a function giving a task of Json or of nothing); a
// ReloadError becomes the outcome's reloadFailure, every other failure passes on.
template <typename F>
QCoro::Task<ChangeOutcome> settleReload(F change) {
    ChangeOutcome outcome;
    try {
        auto running = change();
        if constexpr (std::is_void_v<typename detail::TaskValue<std::invoke_result_t<F&>>::type>) {
            co_await std::move(running);
        } else {
            outcome.result = co_await std::move(running);
        }
    } catch (const ReloadError& e) {
        outcome.result = e.result;
        outcome.reloadFailure = e.message;
    }
    co_return outcome;
}

// `success` (when not empty) on the message bar of `context`, then the
// reload's failure queued behind it in the error colour.
void reportChange(QWidget* context, const QString& success, const ChangeOutcome& outcome);

}  // namespace torvan::common
