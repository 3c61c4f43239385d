/*
 * Wraps a scroll area so that its content can be reloaded by a drag or wheel turn at the top, by
 * F5 or from a context menu. An event filter on the viewport turns mouse and wheel input into a
 * pull distance, setPull moves the indicator to match, and reaching the threshold leads to
 * refresh(), where the shortcut and the menu entry also arrive. _refreshing holds from refresh()
 * to finish() and blocks further pulls and refreshes. With a refresh function set, its coroutine
 * calls finish(); otherwise the refresh stays open until something else does.
 */
#include "widgets/kit/pull_to_refresh.h"

#include "core/async.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/material_roles.h"
#include "widgets/kit/progress_ring.h"

#include <QAbstractScrollArea>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace torvan::kit {

namespace {

constexpr int kDisc = 40;
constexpr int kRestY = 16;
constexpr int kMaxPull = 120;

}  // namespace

namespace detail {

// A raised disc with an arc growing with the pull, then a spinning ring.
class RefreshIndicator : public QWidget {
public:
    explicit RefreshIndicator(QWidget* parent) : QWidget(parent), _ring(new ProgressRing(22, this)) {
        setObjectName(QStringLiteral("pull-to-refresh-indicator"));
        // The 4 extra pixels leave room for the shadow, which is drawn 1.5 px below the disc.
        setFixedSize(kDisc + 4, kDisc + 4);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Gives (11, 10), which puts the ring's centre at (22, 21), the centre of the disc painted
        // below.
        _ring->move((width() - 22) / 2, (width() - 22) / 2 - 1);
        _ring->setStrokeWidth(2.5);
        _ring->hide();
    }

    void setProgress(double progress) {
        _progress = std::clamp(progress, 0.0, 1.0);
        update();
    }

    void setSpinning(bool spinning) {
        // Read again at each change, so the ring follows a theme switched since the last refresh.
        _ring->setColor(roles::primary(this));
        _ring->setVisible(spinning);
        update();
    }

    bool spinning() const { return _ring->isVisible(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF disc(2, 1, kDisc, kDisc);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 40));
        p.drawEllipse(disc.translated(0, 1.5));
        p.setBrush(roles::surface(this));
        p.drawEllipse(disc);
        // The spinning ring takes the place of the pull arc.
        if (_ring->isVisible()) return;
        QPen pen(kit::withOpacity(roles::primary(this), 0.4 + 0.6 * _progress), 2.5);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        const QRectF arc = disc.adjusted(10, 10, -10, -10);
        // Starts at twelve o'clock; the negative span runs clockwise, up to 300 degrees. Half the
        // progress gives 150 degrees.
        p.drawArc(arc, 90 * 16, -int(300 * 16 * _progress));
    }

private:
    ProgressRing* _ring;
    double _progress = 0;
};

}  // namespace detail

PullToRefresh::PullToRefresh(QAbstractScrollArea* area, QWidget* parent)
    : QWidget(parent), _area(area), _wheelIdle(new QTimer(this)) {
    setObjectName(QStringLiteral("pull-to-refresh"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(area);

    _indicator = new detail::RefreshIndicator(this);
    _indicator->hide();

    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F5), this);
    // F5 reacts only while the focus is inside this widget, so several lists in one window can
    // each have the shortcut.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, &PullToRefresh::refresh);

    _wheelIdle->setSingleShot(true);
    // A wheel has no release event, so a pause of 450 ms counts as letting go. A mouse pull in
    // progress is left as it is.
    _wheelIdle->setInterval(450);
    connect(_wheelIdle, &QTimer::timeout, this, [this] {
        _wheel = 0;
        if (!_pulling) setPull(0);
    });

    // The viewport, not the area, is where a scroll area receives its mouse and wheel events.
    area->viewport()->installEventFilter(this);
}

void PullToRefresh::setRefreshEnabled(bool enabled) {
    _enabled = enabled;
    // A refresh already running keeps its indicator until finish().
    if (!enabled && !_refreshing) setPull(0);
}

bool PullToRefresh::isIndicatorVisible() const {
    return _indicator->isVisible();
}

bool PullToRefresh::atTop() const {
    const QScrollBar* bar = _area->verticalScrollBar();
    return !bar || bar->value() <= bar->minimum();
}

void PullToRefresh::refresh() {
    if (_refreshing || !_enabled) return;
    // Set before anything else: placeIndicator picks the resting position by it, and a slot of
    // refreshRequested that calls refresh() again returns at once. The pull is zeroed by hand
    // because setPull does nothing from here on.
    _refreshing = true;
    _pull = 0;
    _wheel = 0;
    _indicator->setSpinning(true);
    _indicator->show();
    _indicator->raise();
    placeIndicator();
    emit refreshRequested();
    if (_onRefresh) async::spawn(this, runRefresh(_onRefresh));
}

// The function is taken by value so that the coroutine keeps its own copy while suspended.
QCoro::Task<> PullToRefresh::runRefresh(RefreshFunction function) {
    // The widget may be deleted during the wait, so it is checked again before finish().
    QPointer<PullToRefresh> self(this);
    try {
        co_await function();
    } catch (...) {
        // A failed load must also end the refresh, or the indicator would spin on and block the
        // next one. The exception then goes on to the caller.
        if (self) self->finish();
        throw;
    }
    if (self) self->finish();
}

void PullToRefresh::finish() {
    // Makes a repeated call harmless: refreshFinished goes out once per refresh.
    if (!_refreshing) return;
    _refreshing = false;
    _indicator->setSpinning(false);
    _indicator->hide();
    emit refreshFinished();
}

void PullToRefresh::setPull(double distance) {
    if (_refreshing) return;
    _pull = std::clamp(distance, 0.0, double(kMaxPull));
    _indicator->setProgress(_pull / kPullThreshold);
    _indicator->setVisible(_pull > 0);
    if (_pull > 0) _indicator->raise();
    placeIndicator();
}

void PullToRefresh::placeIndicator() {
    // During a pull this is the distance minus 32: the disc starts mostly above the top edge and
    // at a pull of 48 reaches 16, its resting height during a refresh.
    const int y = _refreshing ? kRestY : int(_pull) - kDisc + kRestY / 2;
    _indicator->move((width() - _indicator->width()) / 2, std::min(y, kMaxPull));
}

void PullToRefresh::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeIndicator();
}

bool PullToRefresh::eventFilter(QObject* watched, QEvent* event) {
    if (watched != _area->viewport()) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton && _enabled && !_refreshing && atTop()) {
                _tracking = true;
                _pulling = false;
                _pressY = mouse->globalPosition().y();
            }
            // The press still reaches the list, since it may turn out to be a plain click.
            break;
        }
        case QEvent::MouseMove: {
            if (!_tracking) break;
            auto* mouse = static_cast<QMouseEvent*>(event);
            const double dy = mouse->globalPosition().y() - _pressY;
            // The first 8 px do not count as a pull, so a slightly shaky click stays a click.
            if (!_pulling && dy > 8 && atTop()) _pulling = true;
            if (_pulling) {
                // The indicator moves at half the pointer's speed: a drag of 60 px is a pull of
                // 30. An upward drag counts as 0.
                setPull(std::max(0.0, dy) * 0.5);
                return true;
            }
            break;
        }
        case QEvent::MouseButtonRelease: {
            if (!_tracking) break;
            _tracking = false;
            if (_pulling) {
                _pulling = false;
                // Has to be read before setPull(0) clears the distance.
                const bool start = _pull >= kPullThreshold;
                setPull(0);
                if (start) refresh();
                return true;
            }
            break;
        }
        case QEvent::Wheel: {
            auto* wheel = static_cast<QWheelEvent*>(event);
            const int delta = wheel->angleDelta().y();
            if (delta > 0 && _enabled && !_refreshing && atTop()) {
                _wheel += delta;
                _wheelIdle->start();
                if (_wheel >= kWheelThreshold) {
                    _wheel = 0;
                    setPull(0);
                    refresh();
                } else {
                    // Maps the wheel total onto the pull scale, so half the wheel threshold draws
                    // the same arc as half the pull threshold.
                    setPull(double(_wheel) / kWheelThreshold * kPullThreshold);
                }
            } else if (delta < 0) {
                _wheel = 0;
                setPull(0);
            }
            break;
        }
        case QEvent::ContextMenu: {
            if (!_enabled) break;
            auto* menuEvent = static_cast<QContextMenuEvent*>(event);
            // popup() returns at once, so the filter does not wait for the menu to close. While
            // refreshing is disabled, the event goes to the list instead.
            _ensureMenu()->popup(menuEvent->globalPos());
            return true;
        }
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

QMenu* PullToRefresh::_ensureMenu() {
    // Made on first use: most lists never show it.
    if (!_menu) {
        _menu = new QMenu(this);
        _menu->setObjectName(QStringLiteral("pull-to-refresh-menu"));
        QAction* refreshAction = _menu->addAction(QStringLiteral("Обновить"));
        refreshAction->setObjectName(QStringLiteral("pull-to-refresh-refresh"));
        connect(refreshAction, &QAction::triggered, this, &PullToRefresh::refresh);
    }
    return _menu;
}

}  // namespace torvan::kit
