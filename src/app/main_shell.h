#pragma once
// What the user sees after the splash: the app bar with the section title and
// its actions, the main tabs (each made on its first showing and kept alive in
// a stack), and in a narrow
// window the bottom navigation bar and the modal drawer.

#include "core/main_tab.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QStackedWidget;

namespace torvan {

class AppController;
class AppScope;
namespace common {
class EmptyState;
}

namespace kit {
class AppBar;
class Badge;
class IconButton;
class IconView;
}  // namespace kit

namespace app {
class BottomNavigation;
class ModalDrawer;
}  // namespace app

class MainShell : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWideWidth = 1100;
    static constexpr int kMaxContentWidth = 1600;

    explicit MainShell(AppController& controller, QWidget* parent = nullptr);

    // The tabs shown to the current user, in order, and the one in front.
    QList<MainTab> visibleTabs() const;
    MainTab currentTab() const;
    static QString tabLabel(MainTab tab);

    kit::AppBar* appBar() const { return _appBar; }
    // The tab's view; an empty page while the tab has not been shown yet.
    QWidget* tabView(MainTab tab) const;
    QWidget* content() const;
    app::BottomNavigation* bottomNavigation() const { return _bottom; }
    app::ModalDrawer* modalDrawer() const { return _modal; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void sync();
    QWidget* _makeTab(MainTab tab);
    void _placeTab(MainTab tab, QWidget* view);
    void _ensureTab(MainTab tab);
    void updateLayoutForWidth();
    void openNotifications();
    void openSupport();
    void openCompose();

    AppController& _controller;
    AppScope* _scope;
    kit::AppBar* _appBar;
    kit::IconButton* _menu;
    kit::IconView* _offline;
    kit::IconButton* _notifications;
    kit::Badge* _badge;
    QWidget* _column;
    QStackedWidget* _tabs;
    QPointer<QWidget> _market;
    bool _made[kMainTabCount] = {};
    app::BottomNavigation* _bottom;
    app::ModalDrawer* _modal;
};

}  // namespace torvan
