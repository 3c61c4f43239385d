/*
 * Builds three tab pages in one stacked widget and keeps the member directory in step with the
 * controller. The tab bar drives the stack by index, so labels and pages are created in the same
 * order as the tab constants. The screen holds no records of its own: a load changes the
 * controller's list, the area subscription calls syncMembers(), and the keyed list makes or
 * updates tiles from it. Opening the page starts the loads without blocking, so it first shows
 * whatever the controller already has.
 */
#include "screens/community/community_screen.h"

#include "core/app_controller.h"
#include "core/async.h"
#include "screens/community/companies_directory.h"
#include "screens/community/conversation_list.h"
#include "screens/community/member_tile.h"
#include "widgets/common/area_subscription.h"
#include "widgets/common/empty_state.h"
#include "widgets/kit/keyed_list.h"
#include "widgets/kit/pull_to_refresh.h"
#include "widgets/kit/row_column.h"
#include "widgets/kit/scroll_page.h"
#include "widgets/kit/tab_bar.h"

#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace torvan::community {

// A tab number out of range is pulled to the nearest tab: -1 becomes 0 and 7 becomes 2. A stale or
// mistyped number therefore still opens a real page.
CommunityScreen::CommunityScreen(AppController& controller, int initialTab, QWidget* parent)
    : nav::TitledPage(QStringLiteral("Сообщество"), new QWidget, parent),
      _controller(controller),
      _initialTab(std::clamp(initialTab, kMembersTab, kConversationsTab)) {
    setObjectName(QStringLiteral("community-screen"));
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The position of a label here is its tab index; reordering means changing the constants and
    // the addWidget() calls on the stack as well.
    _tabs = new kit::TabBar({QStringLiteral("Люди"), QStringLiteral("Компании"), QStringLiteral("Сообщения")},
                            body());
    _tabs->setObjectName(QStringLiteral("community-tabs"));
    _tabs->setKeyboardScope(this);
    layout->addWidget(_tabs);
    _pages = new QStackedWidget(body());
    _pages->setObjectName(QStringLiteral("community-pages"));
    layout->addWidget(_pages, 1);

    // Members: the empty state is a row of the list, so it can be pulled too.
    auto* content = new QWidget;
    content->setMaximumWidth(kit::kContentWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 24);
    _memberColumn = new kit::RowColumn(content);
    _memberColumn->setSpacing(8);
    column->addWidget(_memberColumn);
    column->addStretch(1);
    _membersEmpty = new common::EmptyState(QStringLiteral("people"), QStringLiteral("Участники не найдены"), std::nullopt,
                                   _memberColumn);
    _membersEmpty->setObjectName(QStringLiteral("members-empty"));
    auto* scroll = kit::centredScrollArea(content, QStringLiteral("members-scroll"));
    _membersRefresh = new kit::PullToRefresh(scroll);
    _membersRefresh->setObjectName(QStringLiteral("members-refresh"));
    _membersRefresh->setOnRefresh([&controller] { return controller.loadCommunity(); });
    _pages->addWidget(_membersRefresh);
    // The getter spells out its reference return type, because a lambda would otherwise deduce a
    // value and copy the whole list on each call. It reads the controller anew each time and keeps
    // no list that could go stale.
    _members = new kit::KeyedList<MemberTile, Json>(
        _memberColumn, [&controller]() -> const JsonList& { return controller.communityUsers(); }, kit::recordId,
        [&controller](const Json& item) { return new MemberTile(controller, item); },
        [](MemberTile* tile, const Json& item) {
            tile->setMember(item);
            return true;
        });
    _members->setLeading({_membersEmpty});

    // Added second and third, which gives these pages the indexes 1 and 2 that the tab bar sends.
    _companies = new CompaniesDirectory(controller);
    _pages->addWidget(_companies);
    _conversations = new ConversationList(controller);
    _pages->addWidget(_conversations);

    connect(_tabs, &kit::TabBar::currentChanged, _pages, &QStackedWidget::setCurrentIndex);
    _tabs->setCurrentIndex(_initialTab);
    // The page is set directly as well, so bar and stack agree even if the bar sends no signal for
    // an unchanged index.
    _pages->setCurrentIndex(_initialTab);

    // Subscribed only after the placeholder and the keyed list exist, since syncMembers() uses
    // both.
    common::AreaSubscription::subscribe(this, controller, Area::Community, [this] { syncMembers(); });
    syncMembers();

    // Each opening reloads both lists; neither is awaited here.
    async::spawn(this, controller.loadCommunity());
    // ConversationList itself asks for a load only on a pull or a retry, so the reload on opening
    // has to start here.
    async::spawn(this, controller.loadConversations());
}

int CommunityScreen::currentTab() const { return _tabs->currentIndex(); }

QList<MemberTile*> CommunityScreen::memberTiles() const { return _members->rows(); }

void CommunityScreen::syncMembers() {
    _membersEmpty->setVisible(_controller.communityUsers().empty());
    _members->sync();
}

}  // namespace torvan::community
