#pragma once
// Pull-to-refresh around a scroll area. A refresh starts when the list is
// dragged down past its top with the mouse, when the wheel keeps turning up
// at the top, on F5, or from the context menu entry "Обновить". An indicator
// spins until the refresh ends: when the refresh function's task completes,
// or, without a function, when the owner calls finish().

#include <qcorotask.h>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractScrollArea;
class QMenu;
class QTimer;

namespace torvan::kit {

namespace detail {
class RefreshIndicator;
}

class PullToRefresh : public QWidget {
    Q_OBJECT
public:
    using RefreshFunction = std::function<QCoro::Task<>()>;

    // Takes `area` into its own layout.
    explicit PullToRefresh(QAbstractScrollArea* area, QWidget* parent = nullptr);

    QAbstractScrollArea* scrollArea() const { return _area; }
    void setOnRefresh(RefreshFunction function) { _onRefresh = std::move(function); }
    // A list that "cannot be pulled" turns this off.
    void setRefreshEnabled(bool enabled);
    bool isRefreshEnabled() const { return _enabled; }

    bool isRefreshing() const { return _refreshing; }
    bool isIndicatorVisible() const;
    // Starts a refresh unless one is running.
    void refresh();
    // Ends the refresh: hides the indicator.
    void finish();

    // The context menu with "Обновить"; none until it was first asked for.
    QMenu* contextMenu() const { return _menu; }

    // Distance in pixels a drag must pull (after damping), and wheel units at
    // the top that start a refresh.
    static constexpr int kPullThreshold = 64;
    static constexpr int kWheelThreshold = 360;

signals:
    void refreshRequested();
    void refreshFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool atTop() const;
    void setPull(double distance);
    void placeIndicator();
    QCoro::Task<> runRefresh(RefreshFunction function);
    QMenu* _ensureMenu();

    QAbstractScrollArea* _area;
    detail::RefreshIndicator* _indicator;
    QMenu* _menu = nullptr;
    QTimer* _wheelIdle;
    RefreshFunction _onRefresh;
    bool _enabled = true;
    bool _refreshing = false;
    bool _tracking = false;
    bool _pulling = false;
    double _pressY = 0;
    double _pull = 0;  // damped distance of the current pull
    int _wheel = 0;
};

}  // namespace torvan::kit
