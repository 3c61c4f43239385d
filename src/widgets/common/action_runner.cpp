#include "widgets/common/action_runner.h"

#include "core/api_exception.h"
#include "core/async.h"
#include "widgets/common/app_message.h"

#include <QLoggingCategory>
#include <QWidget>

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

}  // namespace

ActionRunner::ActionRunner(QWidget* owner, BusyHandler onBusy)
    : QObject(owner), _owner(owner), _onBusy(std::move(onBusy)) {}

void ActionRunner::start(QCoro::Task<> task) { async::spawn(this, std::move(task)); }

void ActionRunner::begin() {
    _busy = true;
    if (_onBusy) _onBusy(true);
}

void ActionRunner::finish(std::exception_ptr failure) {
    _busy = false;
    QPointer<ActionRunner> self(this);
    if (_onBusy) _onBusy(false);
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
