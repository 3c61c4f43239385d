/*
 * Turns area notifications into sync calls, held back while something hides the widget inside its
 * window. Each notification adds the relevant areas to a stale set; either they are synced at
 * once, or an event filter on the topmost hidden widget waits for it to be shown and then checks
 * again.
 */
#include "widgets/common/area_subscription.h"

#include "core/app_controller.h"

#include <QEvent>
#include <QWidget>

#include <utility>

namespace torvan::common {

AreaSubscription::AreaSubscription(QWidget* widget, Areas areas, Sync sync)
    : QObject(widget), _widget(widget), _areas(areas), _sync(std::move(sync)) {}

AreaSubscription* AreaSubscription::subscribe(QWidget* widget, AppController& controller, Areas areas, Sync sync) {
    auto* subscription = new AreaSubscription(widget, areas, std::move(sync));
    connect(&controller, &AppController::areasChanged, subscription, &AreaSubscription::_onAreasChanged);
    return subscription;
}

AreaSubscription* AreaSubscription::subscribe(QWidget* widget, AppController& controller, Areas areas,
                                              std::function<void()> sync) {
    return subscribe(widget, controller, areas, Sync([sync = std::move(sync)](Areas) { sync(); }));
}

void AreaSubscription::_onAreasChanged(Areas changed) {
    const Areas mine = changed & _areas;
    if (!mine) return;
    // Missed areas add up, so several notifications while hidden end in one call with their union.
    _stale |= mine;
    if (QWidget* blocker = _hiddenBy()) {
        _watch(blocker);
        return;
    }
    _syncStale();
}

QWidget* AreaSubscription::_hiddenBy() const {
    // A window that is not shown yet (a widget built before its window opens,
    // a test's screen) does not count: only what hides the widget inside it.
    QWidget* blocker = nullptr;
    QWidget* w = _hidesItself ? _widget->parentWidget() : _widget;
    for (; w && !w->isWindow(); w = w->parentWidget()) {
        // No early exit: a hidden widget higher up replaces a lower one, since showing the lower
        // one alone would not bring the subscriber on screen.
        if (w->isHidden()) blocker = w;
    }
    return blocker;
}

void AreaSubscription::_watch(QWidget* blocker) {
    if (_blocker == blocker) return;
    if (_blocker) _blocker->removeEventFilter(this);
    _blocker = blocker;
    blocker->installEventFilter(this);
}

bool AreaSubscription::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _blocker && (event->type() == QEvent::Show || event->type() == QEvent::ShowToParent)) {
        // Another widget in the chain may still be hidden; the filter then moves to it and the
        // areas stay stale.
        if (QWidget* blocker = _hiddenBy()) {
            _watch(blocker);
        } else {
            _blocker->removeEventFilter(this);
            _blocker = nullptr;
            _syncStale();
        }
    }
    return QObject::eventFilter(watched, event);
}

void AreaSubscription::_syncStale() {
    // The set is emptied before the callback runs, so areas that change during the sync are not
    // wiped after it.
    const Areas changed = std::exchange(_stale, Areas());
    if (changed) _sync(changed);
}

}  // namespace torvan::common
