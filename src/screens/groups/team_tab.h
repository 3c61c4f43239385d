#pragma once
// The "Команда" tab of the welder's workspace: the signed-in user's
// production groups. A header with a refresh button, "Создать группу" and
// "Ввести код", the invitations waiting for the user, the group selector and
// the selected group (GroupView). Signed out it shows a hint and asks nothing.
// It keeps no state of its own: every sync reads the controller.

#include "core/json.h"

#include <qcorotask.h>
#include <QWidget>


namespace torvan {
class AppController;
namespace common {
class EmptyState;
}

namespace common {
class ChoiceField;
class SignedInStack;
}

namespace kit {
class Button;
class IconButton;
class PullToRefresh;
class RowColumn;
template <class Row, class Item>
class KeyedList;
}  // namespace kit

namespace groups {

class GroupView;
class InvitationCard;

class TeamTab : public QWidget {
    Q_OBJECT
public:
    explicit TeamTab(AppController& controller, QWidget* parent = nullptr);
    ~TeamTab() override;

    bool showsSignedOut() const;
    common::EmptyState* signedOutView() const { return _signedOut; }
    kit::IconButton* refreshButton() const { return _refreshButton; }
    kit::Button* createButton() const { return _create; }
    kit::Button* joinButton() const { return _join; }
    QList<InvitationCard*> invitationCards() const;
    // Hidden while the user has no groups.
    common::ChoiceField* groupSelector() const { return _selector; }
    common::EmptyState* emptyView() const { return _empty; }
    // Hidden while no group is selected.
    GroupView* groupView() const { return _group; }
    kit::PullToRefresh* refreshArea() const { return _refresh; }

private:
    void sync();
    void _syncSelector();
    QCoro::Task<> _decideTeamInvitation(qint64 invitationId, bool accept);

    AppController& _controller;
    common::SignedInStack* _pages;
    common::EmptyState* _signedOut;
    kit::PullToRefresh* _refresh;
    kit::IconButton* _refreshButton;
    kit::Button* _create;
    kit::Button* _join;
    kit::RowColumn* _invitationsColumn;
    kit::KeyedList<InvitationCard, Json>* _invitations;
    JsonList _invitationItems;
    common::ChoiceField* _selector;
    common::EmptyState* _empty;
    GroupView* _group;
};

}  // namespace groups
}  // namespace torvan
