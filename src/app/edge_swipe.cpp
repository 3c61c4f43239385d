/*
 * Recognises a rightward drag from a widget's left edge by watching the mouse events of the whole
 * application. A press arms the tracking, a long enough move fires it, and a release disarms it.
 */
#include "app/edge_swipe.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <cstdlib>

namespace torvan::app {

EdgeSwipe::EdgeSwipe(QWidget* area, std::function<bool()> enabled, std::function<void()> open)
    : QObject(area), _area(area), _enabled(std::move(enabled)), _open(std::move(open)) {
    // The filter sits on the application because a press is delivered to the child under the
    // pointer, not to the area itself.
    qApp->installEventFilter(this);
}

bool EdgeSwipe::_inArea(QObject* watched) const {
    auto* widget = qobject_cast<QWidget*>(watched);
    return widget && _area && (widget == _area || _area->isAncestorOf(widget));
}

bool EdgeSwipe::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || !_inArea(watched) || !_enabled()) break;
        const QPoint local = _area->mapFromGlobal(mouse->globalPosition().toPoint());
        _tracking = local.x() >= 0 && local.x() < kEdgeWidth;
        _start = mouse->globalPosition().toPoint();
        break;
    }
    case QEvent::MouseMove: {
        if (!_tracking) break;
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint moved = mouse->globalPosition().toPoint() - _start;
        // The drag must be more horizontal than vertical: 40 right and 39 down opens, 40 right and
        // 40 down does not yet.
        if (moved.x() >= kDistance && std::abs(moved.y()) < moved.x()) {
            _tracking = false;
            // Asked again, since the state may have changed since the press.
            if (_enabled()) _open();
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        _tracking = false;
        break;
    default:
        break;
    }
    return false;
}

}  // namespace torvan::app
