#pragma once
// A load a screen runs for itself (a record, an overview, a search): its
// status and error, a generation so that the newest load wins and the answer
// of an older one is dropped, a retry, and the kit::LoadStateView it drives.
// Nothing is touched once its owner has gone.
//
//   _load = new common::ScreenLoad(this, _states);
//   _load->setRetry([this] { async::spawn(this, load()); });
//   ...
//   auto loading = _load->run([this] { return _controller.loadThing(_id); },
//                             [this](Json thing) { _showThing(std::move(thing)); });
//   const auto outcome = co_await std::move(loading);
//
// Start the run in a statement of its own and await the task after (a g++ 12
// quirk, see common::ActionRunner).

#include "core/api_exception.h"
#include "core/json.h"

#include <QObject>
#include <QPointer>
#include <qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

namespace torvan {

namespace kit {
class LoadStateView;
}

namespace common {

class ScreenLoad : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Shown,    // the answer was handed to `show`
        Failed,   // the load failed; its failure is on show (or kept, see setKeepsContent)
        Dropped,  // a later load overtook this one, or the owner has gone: touch nothing
    };
    // The view of a failure; by default the states' own error view with the message.
    using ErrorViewMaker = std::function<QWidget*(const ApiException& failure)>;

    // A child of `owner`. `states` may be null: then the owner shows the status itself.
    ScreenLoad(QWidget* owner, kit::LoadStateView* states);

    // After a good answer the view shows its empty view when this says so; else the content.
    void setEmptyWhen(std::function<bool()> empty) { _empty = std::move(empty); }
    void setErrorView(ErrorViewMaker make) { _makeErrorView = std::move(make); }
    // Content on show stays while a later load runs and when it fails.
    void setKeepsContent(bool keeps) { _keepsContent = keeps; }
    // A failure on show stays while the next load runs.
    void setKeepsError(bool keeps) { _keepsError = keeps; }
    // What "Повторить" of the states' error view (and retry()) runs.
    void setRetry(std::function<void()> retry) { _retry = std::move(retry); }

    // Starts `request` as the newest load. On its answer, when it is still the
    // newest and the owner lives, the status ends and `show` gets the answer;
    // a failure is stored and shown instead. A load already running is
    // overtaken: its answer will be dropped.
    QCoro::Task<Outcome> run(std::function<QCoro::Task<Json>()> request, std::function<void(Json)> show);
    // Ends the status with `failure` without a request (a load the owner refuses
    // to start); a load still running is overtaken.
    void fail(const ApiException& failure);
    void retry();
    // Shows the status again (after the owner changed what counts as empty).
    void showStatus();

    bool loading() const { return _loading; }
    const std::optional<ApiException>& failure() const { return _failure; }
    std::optional<QString> error() const;

signals:
    // A load started or ended.
    void changed();

private:
    quint64 _begin();
    void _end(std::optional<ApiException> failure);

    QPointer<kit::LoadStateView> _states;
    std::function<bool()> _empty;
    ErrorViewMaker _makeErrorView;
    std::function<void()> _retry;
    std::optional<ApiException> _failure;
    quint64 _generation = 0;
    bool _loading = false;
    bool _keepsContent = false;
    bool _keepsError = false;
    // The error view is made once per failure, not at every showStatus().
    bool _errorViewDue = false;
};

}  // namespace common
}  // namespace torvan
