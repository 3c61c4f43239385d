/*
 * Builds the tab's widgets once, in the constructor, and afterwards fills them again from the
 * controller whenever the session or the groups area reports a change. Data runs one way: sync()
 * picks the signed-out or the signed-in page, turns the invitations into view items for the keyed
 * list, then sets the selector and the selected group. Clicks run the other way: they start
 * coroutines on the controller or open a dialog, and do not write to the list, the selector or the
 * group view themselves. The widgets and the keyed list must exist before the first sync(), so
 * that call ends the constructor.
 */
#include "screens/groups/team_tab.h"

#include "core/app_controller.h"
#include "core/async.h"
#include "screens/groups/group_dialogs.h"
#include "screens/groups/group_view.h"
#include "screens/groups/invitation_card.h"
#include "screens/groups/team_values.h"
#include "widgets/common/app_message.h"
#include "widgets/common/area_subscription.h"
#include "widgets/common/choice_field.h"
#include "widgets/common/empty_state.h"
#include "widgets/common/page_scaffold.h"
#include "widgets/common/view_item.h"
#include "widgets/kit/button.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/keyed_list.h"
#include "widgets/kit/label.h"
#include "widgets/kit/pull_to_refresh.h"
#include "widgets/kit/row_column.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace torvan::groups {
namespace {

// A name "A" with the type label "B" reads "A · B".
QString selectorText(const Json& group) {
    return json::displayText(group, "name") + QStringLiteral(" · ") + json::displayText(group, "type_label");
}

}  // namespace

TeamTab::TeamTab(AppController& controller, QWidget* parent) : QWidget(parent), _controller(controller) {
    setObjectName(QStringLiteral("team-tab"));
    _pages = new common::SignedInStack(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_pages);

    _signedOut = _pages->makeSignedOutView<common::EmptyState>(
        QStringLiteral("team-signed-out-scroll"), QStringLiteral("groups"), QStringLiteral("Производственные группы"),
        QStringLiteral("Войдите, чтобы открыть бригады, участки и назначенные задания."));
    _signedOut->setObjectName(QStringLiteral("team-signed-out"));

    const common::PageColumn page = _pages->addColumn(QStringLiteral("team-scroll"));
    _refresh = page.refresh;
    _refresh->setObjectName(QStringLiteral("team-refresh-area"));
    // The callback holds a reference to the controller, not the tab, so the controller must
    // outlive the refresh area.
    _refresh->setOnRefresh([&controller] { return controller.loadWorkgroups(); });
    QWidget* content = page.content;
    content->setObjectName(QStringLiteral("team-content"));
    QVBoxLayout* column = page.layout;

    const common::PageHeader header = common::addPageHeader(page, QStringLiteral("Команда и участок"),
                                                            QStringLiteral("Роли, доступ и производственные задания."));
    header.title->setObjectName(QStringLiteral("team-title"));
    _refreshButton = new kit::IconButton(QStringLiteral("refresh"), QStringLiteral("Обновить"),
                                         kit::IconButton::Variant::Standard, content);
    _refreshButton->setObjectName(QStringLiteral("team-refresh"));
    header.addAction(_refreshButton);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    _create = new kit::Button(QStringLiteral("add"), QStringLiteral("Создать группу"), kit::Button::Variant::Filled,
                              content);
    _create->setObjectName(QStringLiteral("team-create"));
    _join = new kit::Button(QStringLiteral("key"), QStringLiteral("Ввести код"), kit::Button::Variant::Outlined, content);
    _join->setObjectName(QStringLiteral("team-join"));
    buttons->addWidget(_create, 1);
    buttons->addWidget(_join, 1);
    column->addLayout(buttons);

    _invitationsColumn = new kit::RowColumn(content);
    _invitationsColumn->setObjectName(QStringLiteral("team-pending-invitations"));
    _invitationsColumn->setSpacing(8);
    column->addWidget(_invitationsColumn);

    // Starts with no choices and an empty code; _syncSelector() fills both.
    _selector = new common::ChoiceField(QStringLiteral("Производственная группа"), {}, QString(), content);
    _selector->setObjectName(QStringLiteral("team-group-select"));
    column->addWidget(_selector);

    _empty = new common::EmptyState(QStringLiteral("groups"), QStringLiteral("Производственных групп пока нет"), std::nullopt,
                            content);
    _empty->setObjectName(QStringLiteral("team-empty"));
    column->addWidget(_empty);

    _group = new GroupView(controller, content);
    column->addWidget(_group);
    column->addStretch(1);

    // The list gets its items through a reference to _invitationItems, so that member must be
    // filled before _invitations->sync() is called and must live as long as the list uses it.
    _invitations = new kit::KeyedList<InvitationCard, Json>(
        _invitationsColumn, [this]() -> const JsonList& { return _invitationItems; }, kit::recordId,
        [this](const Json& item) {
            auto* card = new InvitationCard(item, _invitationsColumn);
            connect(card, &InvitationCard::decided, this, [this](qint64 id, bool accept) {
                // A decision can fail after the tab is gone; the QPointer is null by then and the
                // message is skipped.
                QPointer<TeamTab> self(this);
                async::spawn(this, _decideTeamInvitation(id, accept), [self](const ApiException& e) {
                    if (self) common::showAppMessage(self, e.message, true);
                });
            });
            return card;
        },
        [](InvitationCard* card, const Json& item) {
            // A card that exists already takes the new item in place instead of being built again.
            card->setItem(item);
            return true;
        });

    connect(_refreshButton, &QAbstractButton::clicked, this,
            [this] { async::spawn(this, _controller.loadWorkgroups()); });
    // Makes the error handler for both dialogs. Passing `this` turns it into a QPointer, so an
    // error that arrives after the tab is destroyed is dropped.
    const auto dialogError = [](QPointer<TeamTab> self) {
        return [self](const ApiException& e) {
            if (self) common::showAppMessage(self, e.message, true);
        };
    };
    connect(_create, &QAbstractButton::clicked, this, [this, dialogError] {
        async::spawn(this, showCreateWorkgroupDialog(_controller, this), dialogError(this));
    });
    connect(_join, &QAbstractButton::clicked, this, [this, dialogError] {
        async::spawn(this, showJoinWorkgroupDialog(_controller, this), dialogError(this));
    });
    // The codes are decimal group ids written by _syncSelector(), so "42" turns back into 42 here.
    // Any other code format would break this conversion.
    connect(_selector, &common::ChoiceField::chosen, this, [this](const QString& code) {
        async::spawn(this, _controller.selectWorkgroup(code.toLongLong()));
    });

    // Both areas matter: the session decides which page shows, the groups decide what is on it.
    common::AreaSubscription::subscribe(this, controller, Areas(Area::Session) | Area::Groups, [this] { sync(); });
    sync();
}

TeamTab::~TeamTab() = default;

bool TeamTab::showsSignedOut() const { return _pages->showsSignedOut(); }

QList<InvitationCard*> TeamTab::invitationCards() const { return _invitations->rows(); }

// Runs the same way for the first fill and for each later change, so it must not rely on what the
// widgets showed before.
void TeamTab::sync() {
    if (!_controller.isSignedIn()) {
        // Signed out, nothing below runs: invitations and groups are not read from the controller.
        _pages->showSignedOut();
        return;
    }
    _pages->setCurrentWidget(_refresh);
    const bool loading = _controller.workgroupsLoading();
    _refreshButton->setBusy(loading);

    const Json& catalog = _controller.workgroupRoleCatalog();
    // The items are built anew each time; without the clear, each sync would add the same
    // invitations again.
    _invitationItems.clear();
    for (const Json& record : _controller.workgroupInvitations()) {
        Json invitation = common::viewItem(record);
        // The label goes into the view item, while the controller's record stays as it is. The
        // catalogue is read on each sync, so a changed role name reaches the cards.
        invitation["view_role_label"] = json::toStd(teamRoleLabel(catalog, json::text(invitation, "role")));
        _invitationItems.push_back(std::move(invitation));
    }
    _invitations->sync();
    // A hidden widget takes no room in a Qt layout, so no gap is left when there are no
    // invitations.
    _invitationsColumn->setVisible(!_invitationItems.empty());

    _syncSelector();
    const JsonList& groups = _controller.workgroups();
    // While a load runs, an empty list may just mean that the answer is not here yet, so the "no
    // groups" text waits.
    _empty->setVisible(groups.empty() && !loading);
    const Json& selected = _controller.workgroup();
    // A group counts as selected when it has an integer id. Without one the view is hidden and
    // setGroup() is not called with an unusable record.
    const bool shown = json::optionalInteger(selected, "id").has_value();
    if (shown) _group->setGroup(selected);
    _group->setVisible(shown);
}

void TeamTab::_syncSelector() {
    const JsonList& groups = _controller.workgroups();
    _selector->setVisible(!groups.empty());
    QList<common::Choice> choices;
    for (const Json& group : groups) choices.append({QString::number(json::integer(group, "id")), selectorText(group)});
    _selector->setChoices(choices);
    // Guards choices.first() below, which needs a non-empty list. The return comes after
    // setChoices(), so old choices are still cleared.
    if (groups.empty()) return;
    // No group selected, or one no longer listed: the first one shows.
    const std::optional<qint64> selected = json::optionalInteger(_controller.workgroup(), "id");
    // With no selection the code is empty and matches no choice, since each choice code is a
    // number as text.
    const QString code = selected ? QString::number(*selected) : QString();
    const bool listed = std::any_of(choices.begin(), choices.end(), [&code](const common::Choice& c) { return c.code == code; });
    // With groups 3 and 7 listed and 9 selected, the field shows 3. This sets the field alone;
    // selectWorkgroup() is not called here.
    _selector->setCode(listed ? code : choices.first().code);
}

QCoro::Task<> TeamTab::_decideTeamInvitation(qint64 invitationId, bool accept) {
    // Taken before the wait, because the tab may be destroyed while the coroutine is suspended.
    // After co_await, go through `self` and touch no member directly.
    QPointer<TeamTab> self(this);
    auto deciding = _controller.decideWorkgroupInvitation(invitationId, accept);
    // If this throws, the success message below is skipped and an ApiException reaches the handler
    // given to async::spawn in the constructor, which shows its text.
    co_await std::move(deciding);
    if (self) {
        common::showAppMessage(self, accept ? QStringLiteral("Приглашение принято")
                                            : QStringLiteral("Приглашение отклонено"));
    }
}

}  // namespace torvan::groups
