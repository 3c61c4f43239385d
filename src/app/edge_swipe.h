#pragma once
// Opens something (the navigation drawer) when the pointer is pressed near the
// left edge of a widget and dragged to the right: a swipe from the edge.
// Touch input reaches widgets as mouse events, so one path serves both.

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>

class QWidget;

namespace torvan::app {

class EdgeSwipe : public QObject {
    Q_OBJECT
public:
    static constexpr int kEdgeWidth = 20;  // px from the left edge where a swipe may start
    static constexpr int kDistance = 40;   // px to the right that make it a swipe

    // Watches presses on `area` and its children; `enabled` says whether a swipe
    // may open now, `open` opens.
    EdgeSwipe(QWidget* area, std::function<bool()> enabled, std::function<void()> open);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool _inArea(QObject* watched) const;

    QPointer<QWidget> _area;
    std::function<bool()> _enabled;
    std::function<void()> _open;
    bool _tracking = false;
    QPoint _start;
};

}  // namespace torvan::app
