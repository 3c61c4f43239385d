#pragma once
// A dialog whose request runs from the dialog itself: the submit button is
// busy while the request is on its way (a second click sends nothing), a
// refusal is shown while the dialog stays open with what was typed, and the
// dialog closes on success.
//
//   common::ActionRunner* runner = common::submitRunner(dialog, submit);
//   connect(submit, &QAbstractButton::clicked, dialog, [=] {
//       async::spawn(dialog, common::runThenClose(dialog, runner, [=] { return controller.save(body); }));
//   });

#include "widgets/common/action_runner.h"
#include "widgets/kit/alert_dialog.h"

#include <QPointer>
#include <qcorotask.h>

namespace torvan::common {

// The runner of a dialog's submit button: the button is busy while it runs.
ActionRunner* submitRunner(kit::AlertDialog* dialog, kit::Button* submit);

// Runs `action` through `runner` and closes the dialog when it succeeded.
template <typename F>
QCoro::Task<> runThenClose(QPointer<kit::AlertDialog> dialog, ActionRunner* runner, F action) {
    auto running = runner->run(std::move(action));
    const bool succeeded = co_await std::move(running);
    if (succeeded && dialog) dialog->accept();
}

}  // namespace torvan::common
