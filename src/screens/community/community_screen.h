#pragma once
// The page "Сообщество": the tabs "Люди" (the member directory), "Компании"
// (the companies directory) and "Сообщения" (the user's conversations). Every
// opening reloads the members and the conversations without waiting; both
// lists live in the controller.

#include "core/json.h"
#include "widgets/nav/titled_page.h"

class QStackedWidget;

namespace torvan {

class AppController;
class CompaniesDirectory;
namespace common {
class EmptyState;
}

namespace kit {
class PullToRefresh;
class RowColumn;
class TabBar;
template <class Row, class Item>
class KeyedList;
}

namespace community {

class ConversationList;
class MemberTile;

class CommunityScreen : public nav::TitledPage {
    Q_OBJECT
public:
    static constexpr int kMembersTab = 0;
    static constexpr int kCompaniesTab = 1;
    static constexpr int kConversationsTab = 2;

    // `initialTab` is clamped to the three tabs.
    CommunityScreen(AppController& controller, int initialTab, QWidget* parent = nullptr);

    // The tab it was opened on (after clamping).
    int initialTab() const { return _initialTab; }
    int currentTab() const;

    kit::TabBar* tabBar() const { return _tabs; }
    QList<MemberTile*> memberTiles() const;
    common::EmptyState* membersEmptyState() const { return _membersEmpty; }
    kit::PullToRefresh* membersRefreshArea() const { return _membersRefresh; }
    CompaniesDirectory* companies() const { return _companies; }
    ConversationList* conversations() const { return _conversations; }

private:
    void syncMembers();

    AppController& _controller;
    int _initialTab;
    kit::TabBar* _tabs;
    QStackedWidget* _pages;
    common::EmptyState* _membersEmpty;
    kit::PullToRefresh* _membersRefresh;
    kit::RowColumn* _memberColumn;
    kit::KeyedList<MemberTile, Json>* _members;
    CompaniesDirectory* _companies;
    ConversationList* _conversations;
};

}  // namespace community
}  // namespace torvan
