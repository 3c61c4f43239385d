/*
 * Draws the controller's conversations as clickable cards and chooses between the sign-in hint,
 * the load states and the list. ConversationList::sync() makes that choice, once at the end of
 * construction and again on each change the subscription reports. Loads started by a pull or a
 * retry go to the controller, and their results are read back from it in sync(). Each
 * ConversationRow keeps a copy of its record, and setConversation() fills it both when the row is
 * new and when it is updated.
 */
#include "screens/community/conversation_list.h"

#include "core/app_controller.h"
#include "core/async.h"
#include "screens/community/community_values.h"
#include "widgets/common/area_subscription.h"
#include "widgets/common/empty_state.h"
#include "widgets/common/letter_avatar.h"
#include "widgets/kit/badge.h"
#include "widgets/kit/keyed_list.h"
#include "widgets/kit/label.h"
#include "widgets/kit/load_state_view.h"
#include "widgets/kit/pull_to_refresh.h"
#include "widgets/kit/row_column.h"
#include "widgets/kit/scroll_page.h"
#include "widgets/nav/elided_label.h"
#include "widgets/nav/route.h"

#include <QHBoxLayout>

#include <algorithm>
#include <QScrollArea>
#include <QVBoxLayout>

namespace torvan::community {

ConversationRow::ConversationRow(const Json& conversation, QWidget* parent)
    : kit::Card(kit::Card::Variant::Outlined, parent) {
    setObjectName(QStringLiteral("community-conversation"));
    setClickable(true);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    contentLayout()->addLayout(row);

    _avatar = new common::LetterAvatar(40, 18, 700, this);
    _avatar->setThemeColors(true);
    row->addWidget(_avatar, 0, Qt::AlignVCenter);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    _title = new kit::Label(QString(), kit::TextRole::TitleMedium, kit::ColorRole::OnSurface, this);
    _title->setObjectName(QStringLiteral("conversation-title"));
    text->addWidget(_title);
    // An eliding label, so a long message is cut to the row's width instead of making the card
    // taller.
    _subtitle = new nav::ElidedLabel(QString(), this);
    _subtitle->setObjectName(QStringLiteral("conversation-last-message"));
    kit::setTextStyle(_subtitle, kit::TextRole::BodyMedium, kit::ColorRole::OnSurfaceVariant);
    text->addWidget(_subtitle);
    row->addLayout(text, 1);
    _badge = new kit::Badge(this);
    _badge->setObjectName(QStringLiteral("conversation-unread"));
    row->addWidget(_badge, 0, Qt::AlignVCenter);

    // The id is read from the stored record at the moment of the click, not captured, so the
    // connection stays right after setConversation() replaces the record.
    connect(this, &kit::Card::clicked, this, [this] {
        nav::open(this, nav::Route::conversation(json::integer(_conversation, "id")));
    });
    // Comes last because it writes to the avatar, both labels and the badge created above.
    setConversation(conversation);
}

// Rewrites each part of the row that depends on the record, so nothing of the earlier one remains
// on a reused row.
void ConversationRow::setConversation(const Json& conversation) {
    _conversation = conversation;
    const Json& other = json::at(conversation, "other_user");
    _avatar->setLetter(avatarLetter(other));
    _title->setText(json::text(other, "display_name"));
    // The card is clickable as a whole, so it carries the other member's name for screen readers.
    setAccessibleName(_title->text());
    // Plain text: a message body is the other member's words.
    _subtitle->setText(QString(lastMessageText(conversation)).replace(u'\n', u' '));
    // Clamped while still 64-bit, so the cast to int cannot overflow: -3 becomes 0 and
    // 5'000'000'000 becomes 1'000'000.
    _badge->setCount(int(std::clamp<qint64>(json::integer(conversation, "unread_count"), 0, 1'000'000)));
}

QString ConversationRow::title() const { return _title->text(); }
QString ConversationRow::subtitle() const { return _subtitle->text(); }

ConversationList::ConversationList(AppController& controller, QWidget* parent)
    : QWidget(parent), _controller(controller) {
    setObjectName(QStringLiteral("community-conversations"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    _signedOut = new common::EmptyState(QStringLiteral("lock"), QStringLiteral("Войдите, чтобы открыть сообщения"),
                                std::nullopt, this);
    _signedOut->setObjectName(QStringLiteral("conversations-signed-out"));
    layout->addWidget(_signedOut);
    _states = new kit::LoadStateView(this);
    _states->setObjectName(QStringLiteral("conversations-states"));
    _states->setFillsSpace(true);
    connect(_states, &kit::LoadStateView::retryRequested, this,
            [&controller] { async::spawn(&controller, controller.loadConversations()); });
    layout->addWidget(_states);
    // A child of the states view, so it disappears together with it when the user is signed out.
    _empty = new common::EmptyState(QStringLiteral("forum"), QStringLiteral("Диалогов пока нет"), std::nullopt, _states);
    _empty->setObjectName(QStringLiteral("conversations-empty"));
    _states->setEmptyView(_empty);

    auto* content = new QWidget;
    content->setMaximumWidth(720);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 24);
    _column = new kit::RowColumn(content);
    _column->setSpacing(8);
    column->addWidget(_column);
    column->addStretch(1);
    auto* scroll = kit::centredScrollArea(content, QStringLiteral("conversations-scroll"));
    _refresh = new kit::PullToRefresh(scroll, _states);
    _refresh->setObjectName(QStringLiteral("conversations-refresh"));
    _refresh->setOnRefresh([&controller] { return controller.loadConversations(); });
    _states->setContent(_refresh);

    // Rows are matched by record id, so a reload can update an existing card in place through
    // setConversation().
    _rows = new kit::KeyedList<ConversationRow, Json>(
        _column, [&controller]() -> const JsonList& { return controller.conversations(); }, kit::recordId,
        [](const Json& item) { return new ConversationRow(item); },
        [](ConversationRow* row, const Json& item) {
            row->setConversation(item);
            return true;
        });

    // Session is watched too, because signing in or out must swap the hint and the list even if no
    // message changes.
    common::AreaSubscription::subscribe(this, controller, Areas(Area::Messages) | Area::Session, [this] { sync(); });
    sync();
}

QList<ConversationRow*> ConversationList::rows() const { return _rows->rows(); }

// The hint and the states view are opposites: exactly one of them is set visible.
void ConversationList::sync() {
    const bool signedIn = _controller.isSignedIn();
    _signedOut->setVisible(!signedIn);
    _states->setVisible(signedIn);
    // Runs even when signed out, so the hidden cards keep following the controller's list instead
    // of waiting for the next sign-in.
    _rows->sync();
    // Both the load state and emptiness are needed: a failed load with no records shows the error,
    // while one with, say, three records held leaves their cards on screen.
    _states->showList(_controller.conversationsState(), _controller.conversations().empty());
}

}  // namespace torvan::community
