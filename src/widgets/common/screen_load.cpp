/*
 * Runs a request as a coroutine and turns its result into one of three outcomes, keeping the
 * status flags and the attached view in step. A run goes from _begin through the awaited request
 * to _end, and both ends call showStatus and then emit changed(). The generation counter decides
 * whether an answer still counts once the wait is over. showStatus works from the stored state
 * alone, so it can be called again at any time.
 */
#include "widgets/common/screen_load.h"

#include "widgets/kit/load_state_view.h"

#include <QLoggingCategory>
#include <QWidget>

Q_LOGGING_CATEGORY(lcScreenLoad, "torvan.load")

namespace torvan::common {
namespace {

// A service error as it is; anything else is a fault of ours or of the answer:
// logged, and shown as the malformed answer.
ApiException failureOf(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException& e) {
        return e;
    } catch (const std::exception& e) {
        qCWarning(lcScreenLoad) << "load failed:" << e.what();
    } catch (...) {
        qCWarning(lcScreenLoad) << "load failed with an error of an unknown type";
    }
    return ApiException::malformed();
}

}  // namespace

ScreenLoad::ScreenLoad(QWidget* owner, kit::LoadStateView* states) : QObject(owner), _states(states) {
    if (states) connect(states, &kit::LoadStateView::retryRequested, this, &ScreenLoad::retry);
}

QCoro::Task<ScreenLoad::Outcome> ScreenLoad::run(std::function<QCoro::Task<Json>()> request,
                                                 std::function<void(Json)> show) {
    QPointer<ScreenLoad> self(this);
    // If a second run starts while the first waits, they hold 1 and 2; the first then finds 2 in
    // the member and ends as Dropped.
    const quint64 generation = _begin();
    std::optional<Json> answer;
    std::exception_ptr failure;
    try {
        auto requesting = request();
        answer = co_await std::move(requesting);
    } catch (...) {
        // Only kept here: failureOf logs, and it must not run for a load that turns out to be
        // dropped.
        failure = std::current_exception();
    }
    // Gone, or overtaken by a later load: that one shows its own outcome.
    if (!self || generation != self->_generation) co_return Outcome::Dropped;
    if (failure) {
        _end(failureOf(failure));
        co_return Outcome::Failed;
    }
    // The status has ended when `show` runs, so what it shows is not a load on its way.
    _loading = false;
    _failure.reset();
    show(std::move(*answer));
    // `show` is the caller's code and may have destroyed the owner, and this object with it.
    if (!self) co_return Outcome::Dropped;
    _end(std::nullopt);
    co_return Outcome::Shown;
}

void ScreenLoad::fail(const ApiException& failure) {
    // Makes the answer of a load still running count as overtaken.
    ++_generation;
    _end(failure);
}

void ScreenLoad::retry() {
    if (_retry) _retry();
}

std::optional<QString> ScreenLoad::error() const {
    if (!_failure) return std::nullopt;
    return _failure->message;
}

quint64 ScreenLoad::_begin() {
    _loading = true;
    // error() is empty from here on, even if setKeepsError leaves the old error on view.
    _failure.reset();
    const quint64 generation = ++_generation;
    showStatus();
    emit changed();
    return generation;
}

void ScreenLoad::_end(std::optional<ApiException> failure) {
    _loading = false;
    _failure = std::move(failure);
    _errorViewDue = _failure.has_value();
    showStatus();
    emit changed();
}

void ScreenLoad::showStatus() {
    if (!_states) return;
    using State = kit::LoadStateView::State;
    const State shown = _states->state();
    const bool keepsShown = (_keepsContent && shown == State::Content) || (_keepsError && shown == State::Error);
    if (_loading) {
        if (!keepsShown) _states->showLoading();
    } else if (_failure) {
        // Returns with the error view still due, so a later call can build it once content is no
        // longer on show.
        if (_keepsContent && shown == State::Content) return;
        if (_errorViewDue && _makeErrorView) _states->setErrorView(_makeErrorView(*_failure));
        _errorViewDue = false;
        _states->showError(_failure->message);
    } else if (_empty && _empty()) {
        _states->showEmpty();
    } else {
        _states->showContent();
    }
}

}  // namespace torvan::common
