/*
 * Shows one member record as a card and opens a chat from its button. The constructor builds the
 * widgets without data and ends with setMember(), which also serves later updates of the same
 * tile. A press sends the stored record's id through _startConversation(), which waits for the
 * controller and then opens the conversation whose id it returned. An ApiException on the way
 * becomes a message on the tile instead.
 */
#include "screens/community/member_tile.h"

#include "core/app_controller.h"
#include "core/async.h"
#include "core/brand_colors.h"
#include "screens/community/community_values.h"
#include "widgets/common/app_message.h"
#include "widgets/common/letter_avatar.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/label.h"
#include "widgets/nav/route.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace torvan::community {

MemberTile::MemberTile(AppController& controller, const Json& member, QWidget* parent)
    : kit::Card(kit::Card::Variant::Outlined, parent), _controller(controller) {
    setObjectName(QStringLiteral("community-member"));
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    contentLayout()->addLayout(row);

    _avatar = new common::LetterAvatar(40, 18, 700, this);
    row->addWidget(_avatar, 0, Qt::AlignVCenter);

    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(4);
    _name = new kit::Label(QString(), kit::TextRole::TitleMedium, kit::ColorRole::OnSurface, this);
    _name->setObjectName(QStringLiteral("member-name"));
    _name->setWordWrap(true);
    titleRow->addWidget(_name, 0);
    _verified = new kit::IconView(QStringLiteral("verified"), 18, this);
    _verified->setObjectName(QStringLiteral("member-verified"));
    _verified->setColor(QColor::fromRgba(brand::kTeal));
    _verified->setToolTip(QStringLiteral("Профиль подтверждён"));
    titleRow->addWidget(_verified, 0, Qt::AlignVCenter);
    // Takes the spare width, so the mark stays beside the name rather than drifting to the right
    // edge.
    titleRow->addStretch(1);
    text->addLayout(titleRow);
    _subtitle = new kit::Label(QString(), kit::TextRole::BodyMedium, kit::ColorRole::OnSurfaceVariant, this);
    _subtitle->setObjectName(QStringLiteral("member-subtitle"));
    _subtitle->setWordWrap(true);
    text->addWidget(_subtitle);
    row->addLayout(text, 1);

    _write = new kit::IconButton(QStringLiteral("chat_bubble_outline"), QStringLiteral("Написать"),
                                 kit::IconButton::Variant::Standard, this);
    _write->setObjectName(QStringLiteral("member-write"));
    row->addWidget(_write, 0, Qt::AlignVCenter);
    connect(_write, &QAbstractButton::clicked, this, [this] {
        // The list may delete this tile while the request is still running; the guard turns null
        // then, and the error handler skips the message.
        QPointer<MemberTile> self(this);
        async::spawn(this, _startConversation(json::integer(_member, "id")), [self](const ApiException& e) {
            if (self) common::showAppMessage(self, e.message, true);
        });
    });

    setMember(member);
}

void MemberTile::setMember(const Json& member) {
    _member = member;
    _avatar->setLetter(avatarLetter(member));
    _name->setText(json::text(member, "display_name"));
    setAccessibleName(_name->text());
    _verified->setVisible(json::isTrue(member, "profile_verified"));
    _subtitle->setText(memberSubtitle(member));
    // A member cannot write to themselves, so the button is off on the user's own tile; it is set
    // both ways because a tile can receive a new record.
    _write->setEnabled(!json::isTrue(member, "is_self"));
}

// The id is taken by value, so it stays valid across the suspension even if the record is replaced
// meanwhile.
QCoro::Task<> MemberTile::_startConversation(qint64 memberId) {
    QPointer<MemberTile> self(this);
    const qint64 conversationId = co_await _controller.startConversation(memberId);
    // After the wait the tile may be deleted, or hidden because the user went to another tab. In
    // either case the chat is not opened over what they are doing now, though the controller has
    // already finished the request.
    if (!self || !self->isVisible()) co_return;
    nav::open(self, nav::Route::conversation(conversationId));
}

}  // namespace torvan::community
