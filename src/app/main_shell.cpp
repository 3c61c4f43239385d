/*
 * Builds the frame around the main tabs: app bar, width-limited tab stack, bottom bar and a modal
 * drawer. The state lives in the controller: choosing a tab writes the navigation index there, and
 * sync() reads the index, the administrator right, the unread count and the offline flag back into
 * the widgets. What depends on the window's width is handled apart from that, in
 * updateLayoutForWidth(). The stack holds one slot per MainTab value, so a slot's index must stay
 * equal to int(tab).
 */
#include "app/main_shell.h"

#include "app/app_scope.h"
#include "app/bottom_navigation.h"
#include "app/brand_tile.h"
#include "app/edge_swipe.h"
#include "app/modal_drawer.h"
#include "widgets/nav/navigator.h"
#include "app/route_table.h"
#include "core/app_controller.h"
#include "widgets/kit/app_bar.h"
#include "widgets/kit/badge.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/icon_button.h"

#include <QBoxLayout>
#include <QLabel>
#include <QStackedWidget>

namespace torvan {
namespace {

struct TabInfo {
    const char16_t* label;
    const char* icon;
    const char* selectedIcon;
    const char* name;
};

// Indexed by int(MainTab), so the rows must follow the order of that enum. The names become the
// object names by which the bottom bar tells whether its destinations changed.
const TabInfo kTabs[] = {
    {u"Лента", "dynamic_feed", "dynamic_feed", "nav-feed"},
    {u"Вопросы", "forum", "forum", "nav-questions"},
    {u"Маркет", "storefront", "storefront", "nav-market"},
    {u"Вакансии", "work_outline", "work", "nav-jobs"},
    {u"Профиль", "account_circle", "account_circle", "nav-profile"},
};

const TabInfo& tabInfo(MainTab tab) { return kTabs[int(tab)]; }

// Lays its one child out at most `maxWidth` wide, centred horizontally.
class CentredColumn : public QWidget {
public:
    CentredColumn(int maxWidth, QWidget* parent) : QWidget(parent), _maxWidth(maxWidth) {}
    void setChild(QWidget* child) {
        _child = child;
        // Reparenting is skipped for a child already created inside the column, as the tab stack
        // is.
        if (child->parentWidget() != this) child->setParent(this);
        place();
    }

protected:
    void resizeEvent(QResizeEvent*) override { place(); }

private:
    void place() {
        if (!_child) return;
        // With a maximum of 800, a column 1000 wide puts the child at x = 100 with width 800,
        // while one 600 wide gives it the full 600 from x = 0.
        const int w = std::min(width(), _maxWidth);
        _child->setGeometry((width() - w) / 2, 0, w, height());
    }
    int _maxWidth;
    QWidget* _child = nullptr;
};

}  // namespace

MainShell::MainShell(AppController& controller, QWidget* parent)
    : QWidget(parent),
      _controller(controller),
      _scope(new AppScope(controller, this)),
      _appBar(new kit::AppBar(QString(), this)),
      _column(new CentredColumn(kMaxContentWidth, this)),
      _tabs(new QStackedWidget(_column)),
      _bottom(new app::BottomNavigation(this)),
      _modal(nullptr) {
    setObjectName(QStringLiteral("main-shell"));

    // Title: the brand tile, a 10-px gap and the tab's label.
    _menu = _appBar->setLeadingAction(QStringLiteral("menu"), QStringLiteral("Меню"), QStringLiteral("shell-menu"));
    if (auto* bar = qobject_cast<QBoxLayout*>(_appBar->layout())) {
        auto* tile = new app::BrandTile(34, 7, 19, _appBar);
        tile->setObjectName(QStringLiteral("shell-brand-tile"));
        // The title's index is taken before inserting, so the tile lands in front of the title and
        // the gap at + 1 falls between the two.
        const int at = bar->indexOf(_appBar->titleLabel());
        bar->insertWidget(at, tile);
        bar->insertSpacing(at + 1, 10 - bar->spacing() * 2);
    }

    _offline = new kit::IconView(QStringLiteral("cloud_off"), 22, kit::IconView::Role::OnSurfaceVariant, _appBar);
    _offline->setObjectName(QStringLiteral("shell-offline"));
    _offline->setToolTip(QStringLiteral("Офлайн-режим"));
    _offline->setFixedSize(22, 22);
    // The box centres the 22-px icon in 40 px (9 + 22 + 9). sync() shows and hides this box rather
    // than the icon, so no empty 40-px gap stays in the bar when online.
    auto* offlineBox = new QWidget(_appBar);
    offlineBox->setFixedSize(40, 40);
    auto* offlineLayout = new QHBoxLayout(offlineBox);
    offlineLayout->setContentsMargins(9, 9, 9, 9);
    offlineLayout->addWidget(_offline);
    _appBar->addTrailingWidget(offlineBox);

    _notifications = _appBar->addAction(QStringLiteral("notifications"), QStringLiteral("Уведомления"),
                                        QStringLiteral("shell-notifications"));
    _badge = new kit::Badge(_appBar);
    _badge->setObjectName(QStringLiteral("shell-notifications-badge"));
    _badge->attachTo(_notifications);
    auto* support = _appBar->addAction(QStringLiteral("support_agent"), QStringLiteral("Обратная связь"),
                                       QStringLiteral("shell-support"));
    auto* compose = new kit::IconButton(QStringLiteral("add"), QStringLiteral("Создать публикацию"),
                                        kit::IconButton::Variant::Filled, _appBar);
    compose->setObjectName(QStringLiteral("shell-compose"));
    _appBar->addTrailingWidget(compose);

    connect(_notifications, &QAbstractButton::clicked, this, &MainShell::openNotifications);
    connect(support, &QAbstractButton::clicked, this, &MainShell::openSupport);
    connect(compose, &QAbstractButton::clicked, this, &MainShell::openCompose);

    // A tab view is made the first time its tab comes to the front and kept from
    // then on (the market only for an administrator); until then its place holds
    // an empty page, so start-up builds only the tab it shows.
    _tabs->setObjectName(QStringLiteral("shell-tabs"));
    // Each tab gets a slot from the start, so int(tab) is a valid stack index before any real view
    // exists.
    for (int tab = 0; tab < kMainTabCount; ++tab) _tabs->addWidget(new QWidget(_tabs));
    static_cast<CentredColumn*>(_column)->setChild(_tabs);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_appBar);
    layout->addWidget(_column, 1);
    layout->addWidget(_bottom);

    // The drawer must exist before updateLayoutForWidth() runs below, because that reads it in a
    // wide window.
    _modal = new app::ModalDrawer(controller, this);
    connect(_menu, &QAbstractButton::clicked, _modal, &app::ModalDrawer::open);
    // Narrow windows also open the drawer by a swipe from the left edge.
    new app::EdgeSwipe(
        this, [this] { return _menu->isVisible() && !_modal->isOpen(); }, [this] { _modal->open(); });
    connect(_bottom, &app::BottomNavigation::tabChosen, this,
            [this](MainTab tab) { _controller.setNavigationIndex(tab); });

    AppScope::depend(controller, this, Area::Session | Area::Navigation | Area::Notifications | Area::Feed,
                     [this] { sync(); });
    // The subscription reports later changes; the first state has to be fetched by hand.
    sync();
    updateLayoutForWidth();
}

QString MainShell::tabLabel(MainTab tab) { return QString::fromUtf16(tabInfo(tab).label); }

// For an administrator the order is feed, questions, market, jobs, profile. This is the order in
// the bottom bar; the stack keeps its own slots whatever is visible.
QList<MainTab> MainShell::visibleTabs() const {
    QList<MainTab> tabs{MainTab::Feed, MainTab::Questions, MainTab::Jobs, MainTab::Profile};
    if (_controller.isAdmin()) tabs.insert(2, MainTab::Market);
    return tabs;
}

// A stored tab that the user may not see, such as the market after losing administrator rights, is
// shown as the feed. The controller's index is left as it was.
MainTab MainShell::currentTab() const {
    const MainTab tab = _controller.navigationIndex();
    return visibleTabs().contains(tab) ? tab : MainTab::Feed;
}

// Returns the empty placeholder for a tab that has not been opened yet.
QWidget* MainShell::tabView(MainTab tab) const { return _tabs->widget(int(tab)); }

QWidget* MainShell::_makeTab(MainTab tab) {
    // The market is placed by sync() while the user is an administrator.
    if (tab == MainTab::Market) return nullptr;
    return app::makeTabView(_controller, tab, _tabs);
}

void MainShell::_placeTab(MainTab tab, QWidget* view) {
    QWidget* previous = _tabs->widget(int(tab));
    // Inserting at the slot pushes the old page one further, and removing that page brings the
    // later tabs back to their indexes. Replacing slot 2 moves slot 3 to 4 and back to 3. The
    // current index may shift on the way, so sync() sets it afterwards.
    _tabs->insertWidget(int(tab), view);
    _tabs->removeWidget(previous);
    // Removing a page from the stack does not delete it.
    previous->deleteLater();
}

void MainShell::_ensureTab(MainTab tab) {
    if (_made[int(tab)]) return;
    // The market yields null here, so its flag stays false and its slot is left to sync(), which
    // may fill and empty it repeatedly.
    if (QWidget* view = _makeTab(tab)) {
        _placeTab(tab, view);
        _made[int(tab)] = true;
    }
}

QWidget* MainShell::content() const { return _tabs; }

void MainShell::sync() {
    // The market exists only while the user is an administrator.
    const bool admin = _controller.isAdmin();
    // The market slot is settled before the current tab is chosen, so an administrator never lands
    // on its placeholder. Losing the right replaces the view with an empty page and keeps the
    // slot, so the jobs and profile indexes do not move.
    if (admin && !_market) {
        _market = app::makeTabView(_controller, MainTab::Market, _tabs);
        _placeTab(MainTab::Market, _market);
    } else if (!admin && _market) {
        _placeTab(MainTab::Market, new QWidget(_tabs));
        _market = nullptr;
    }

    const QList<MainTab> tabs = visibleTabs();
    const MainTab current = currentTab();
    _appBar->setTitle(tabLabel(current));
    // The view has to be in its slot before the index is set, or the empty page would come to the
    // front.
    _ensureTab(current);
    _tabs->setCurrentIndex(int(current));

    QList<app::BottomNavigation::Destination> destinations;
    for (MainTab tab : tabs) {
        const TabInfo& info = tabInfo(tab);
        destinations.append({tab, tabLabel(tab), QString::fromLatin1(info.icon), QString::fromLatin1(info.selectedIcon),
                             QString::fromLatin1(info.name)});
    }
    _bottom->setDestinations(destinations);
    // Has to follow setDestinations(), as freshly built buttons start unselected.
    _bottom->setSelectedTab(current);

    _badge->setCount(_controller.unreadNotifications());
    _offline->parentWidget()->setVisible(_controller.offline());
}

void MainShell::updateLayoutForWidth() {
    // The window's width counts, not the shell's own: beside the permanent drawer and its divider,
    // a window 1100 wide leaves the shell 1100 - 292 - 1 = 807.
    const bool wide = window()->width() >= kWideWidth;
    _menu->setVisible(!wide);
    _bottom->setVisible(!wide);
    // A modal drawer left open from the narrow layout would otherwise stay over the page after the
    // menu button is gone.
    if (wide && _modal->isOpen()) _modal->close();
}

void MainShell::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateLayoutForWidth();
}

// The shell may have been built before it was placed in its final window, so the width is judged
// again once it is shown.
void MainShell::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateLayoutForWidth();
}

void MainShell::openNotifications() {
    // Signed-out users are sent to the profile tab instead. Composing does the same, while support
    // opens for everyone.
    if (!_controller.isSignedIn()) {
        _controller.setNavigationIndex(MainTab::Profile);
        return;
    }
    nav::open(this, nav::Route::to(nav::Route::Kind::Notifications));
}

void MainShell::openSupport() {
    nav::open(this, nav::Route::to(nav::Route::Kind::Support));
}

void MainShell::openCompose() {
    if (!_controller.isSignedIn()) {
        _controller.setNavigationIndex(MainTab::Profile);
        return;
    }
    nav::openDialog(this, nav::Route::compose());
}

}  // namespace torvan
