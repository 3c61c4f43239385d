#pragma once
// Subscribes a widget to some areas of the controller: a notification of one
// of them calls the widget's sync(). While the widget is not on show (a page
// under the top page, a background tab, a closed drawer) it does not sync; it
// remembers the areas it missed and syncs once when it is shown again.

#include "core/app_area.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace torvan {

class AppController;

namespace common {

class AreaSubscription : public QObject {
    Q_OBJECT
public:
    // Gets the areas that changed since the last sync (those of the widget only).
    using Sync = std::function<void(Areas)>;

    // The subscription lives as long as `widget`.
    static AreaSubscription* subscribe(QWidget* widget, AppController& controller, Areas areas, Sync sync);
    static AreaSubscription* subscribe(QWidget* widget, AppController& controller, Areas areas,
                                       std::function<void()> sync);

    Areas areas() const { return _areas; }
    // The areas missed while hidden; empty once synced.
    Areas staleAreas() const { return _stale; }
    // A widget that hides itself when it has nothing to show keeps syncing:
    // only a hidden ancestor keeps it stale.
    void setHidesItself(bool hides) { _hidesItself = hides; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AreaSubscription(QWidget* widget, Areas areas, Sync sync);
    void _onAreasChanged(Areas changed);
    // The highest widget from the subscriber up to (not including) its window
    // that is hidden; null when nothing keeps the subscriber off screen.
    QWidget* _hiddenBy() const;
    void _watch(QWidget* blocker);
    void _syncStale();

    QWidget* _widget;
    Areas _areas;
    Sync _sync;
    Areas _stale;
    bool _hidesItself = false;
    QPointer<QWidget> _blocker;
};

}  // namespace common
}  // namespace torvan
