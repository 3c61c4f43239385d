#pragma once
// The shift card's dialogs: a personal task, the shift's parameters, its
// completion and the reason a task is blocked. Each sends its request from
// the open dialog: a refusal is shown while the dialog stays open with what
// was typed; on success the dialog closes and `report` shows the outcome.
// Each completes when its dialog has closed.

#include "core/json.h"

#include <qcorotask.h>

class QWidget;

namespace torvan {

class AppController;

namespace workspace {

QCoro::Task<> showShiftTaskDialog(AppController& controller, QWidget* report, qint64 shiftId);
QCoro::Task<> showShiftParametersDialog(AppController& controller, QWidget* report, Json shift);
QCoro::Task<> showCompleteShiftDialog(AppController& controller, QWidget* report, Json shift);
// Blocks `task` with the reason typed (filled with its current one).
QCoro::Task<> showBlockTaskDialog(AppController& controller, QWidget* report, qint64 shiftId, Json task);

}  // namespace workspace
}  // namespace torvan
