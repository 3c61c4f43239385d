/*
 * Frames one asynchronous action of a widget with a busy state and passes on its failure. begin()
 * raises the flag, calls the busy handler and disables the registered controls; finish() undoes
 * this and then delivers the failure's text. Handlers and signals may run foreign code, even code
 * that destroys the runner, so both methods watch the runner through a QPointer.
 */
#include "widgets/common/action_runner.h"

#include "core/api_exception.h"
#include "core/async.h"
#include "widgets/common/app_message.h"

#include <QAction>
#include <QLoggingCategory>
#include <QWidget>

#include <algorithm>

Q_LOGGING_CATEGORY(lcAction, "torvan.action")

namespace torvan::common {
namespace {

// Anything but a service error is a fault of ours or of the answer: it is logged.
void logUnexpected(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException&) {
    } catch (const std::exception& e) {
        qCWarning(lcAction) << "action failed:" << e.what();
    } catch (...) {
        qCWarning(lcAction) << "action failed with an error of an unknown type";
    }
}

// The control's own enabled state: a widget may also be disabled by its parent.
bool enabledItself(QObject* control) {
    // Qt sets this attribute on an explicit setEnabled(false), while isEnabled() is also false
    // under a disabled parent. Going by isEnabled() would leave such a control unheld, and it
    // would come alive if the parent were enabled during the run.
    if (auto* widget = qobject_cast<QWidget*>(control)) return !widget->testAttribute(Qt::WA_ForceDisabled);
    if (auto* action = qobject_cast<QAction*>(control)) return action->isEnabled();
    return false;
}

void enable(QObject* control, bool enabled) {
    if (auto* widget = qobject_cast<QWidget*>(control)) widget->setEnabled(enabled);
    if (auto* action = qobject_cast<QAction*>(control)) action->setEnabled(enabled);
}

}  // namespace

ActionRunner::ActionRunner(QWidget* owner, BusyHandler onBusy)
    : QObject(owner), _owner(owner), _onBusy(std::move(onBusy)) {}

void ActionRunner::start(QCoro::Task<> task) { async::spawn(this, std::move(task)); }

void ActionRunner::addControl(QWidget* control) { addControlObject(control); }
void ActionRunner::addControl(QAction* control) { addControlObject(control); }

void ActionRunner::addControlObject(QObject* control) {
    if (!control) return;
    std::erase_if(_controls, [](const Control& known) { return !known.object; });
    _controls.push_back({control, false});
    if (_busy) hold(_controls.back());
}

// A control that is already disabled gets no mark, so the end of the run does not enable it. The
// reference points into _controls, where an addition may move the elements: the mark has to be
// written before enable().
void ActionRunner::hold(Control& control) {
    if (!control.object || !enabledItself(control.object)) return;
    control.disabledByRun = true;
    enable(control.object, false);  // last: a reaction to it may add controls
}

void ActionRunner::releaseControls() {
    std::erase_if(_controls, [](const Control& known) { return !known.object; });
    // By index: a control's reaction to its change may add controls.
    for (std::size_t i = 0; i < _controls.size(); ++i) {
        // The mark is cleared before the control is enabled, so code reacting to the change finds
        // it already released.
        const bool wasHeld = std::exchange(_controls[i].disabledByRun, false);
        if (wasHeld && _controls[i].object) enable(_controls[i].object, true);
    }
}

void ActionRunner::begin() {
    _busy = true;
    QPointer<ActionRunner> self(this);
    // The handler goes before the controls: one that it disables itself is then skipped by hold()
    // and stays the handler's to enable again.
    if (_onBusy) _onBusy(true);
    if (!self) return;
    for (std::size_t i = 0; i < _controls.size(); ++i) hold(_controls[i]);
    emit busyChanged(true);
}

void ActionRunner::finish(std::exception_ptr failure) {
    _busy = false;
    QPointer<ActionRunner> self(this);
    releaseControls();
    if (_onBusy) _onBusy(false);
    if (self) emit busyChanged(false);
    if (!failure || !self) return;
    logUnexpected(failure);
    const QString message = failureMessage(failure);
    if (_onFailure) {
        _onFailure(message);
    } else {
        showAppMessage(_owner, message, true);
    }
}

void ActionRunner::reportToFallback(const QPointer<QWidget>& host, std::exception_ptr failure) {
    logUnexpected(failure);
    if (host) showAppMessage(host, failureMessage(failure), true);
}

}  // namespace torvan::common
