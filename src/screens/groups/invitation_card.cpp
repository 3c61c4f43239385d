/*
 * Shows one invitation as a card that is built once and filled from a JSON item by setItem(), so
 * the same widgets can later show another invitation. Both buttons report through the decided()
 * signal, which carries the invitation's id and true for acceptance or false for refusal. The card
 * sends no request and does not hide itself after a click; that is left to whoever is connected to
 * the signal.
 */
#include "screens/groups/invitation_card.h"

#include "widgets/kit/icon.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace torvan::groups {

InvitationCard::InvitationCard(const Json& item, QWidget* parent) : kit::Card(kit::Card::Variant::Filled, parent) {
    setObjectName(QStringLiteral("team-pending-invitation"));
    contentLayout()->setContentsMargins(16, 10, 10, 10);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(new kit::IconView(QStringLiteral("mail_outline"), 24, kit::ColorRole::Primary, this), 0,
                   Qt::AlignVCenter);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    _name = new kit::Label(QString(), this);
    _name->setObjectName(QStringLiteral("team-pending-invitation-group"));
    kit::setTextRole(_name, kit::TextRole::BodyLarge, 700);
    kit::setTextColor(_name, kit::ColorRole::OnSurface);
    _name->setWordWrap(true);
    text->addWidget(_name);
    _subtitle = new kit::Label(QString(), kit::TextRole::BodyMedium, kit::ColorRole::OnSurfaceVariant, this);
    _subtitle->setObjectName(QStringLiteral("team-pending-invitation-subtitle"));
    _subtitle->setWordWrap(true);
    text->addWidget(_subtitle);
    // Stretch 1 hands the spare width to the texts, which keeps both buttons at the right edge.
    row->addLayout(text, 1);
    _decline = new kit::IconButton(QStringLiteral("close"), QStringLiteral("Отклонить"),
                                   kit::IconButton::Variant::Standard, this);
    _decline->setObjectName(QStringLiteral("team-invitation-decline"));
    row->addWidget(_decline, 0, Qt::AlignVCenter);
    _accept = new kit::IconButton(QStringLiteral("check"), QStringLiteral("Принять"), kit::IconButton::Variant::Filled,
                                  this);
    _accept->setObjectName(QStringLiteral("team-invitation-accept"));
    row->addWidget(_accept, 0, Qt::AlignVCenter);
    contentLayout()->addLayout(row);
    // The id is read at the click, not captured here, so after a later setItem() the buttons
    // answer for the invitation now shown.
    connect(_decline, &QAbstractButton::clicked, this, [this] { emit decided(json::integer(_item, "id"), false); });
    connect(_accept, &QAbstractButton::clicked, this, [this] { emit decided(json::integer(_item, "id"), true); });
    // Comes last because it writes to the labels created above.
    setItem(item);
}

void InvitationCard::setItem(const Json& item) {
    _item = item;
    _name->setText(json::displayText(item, "group_name"));
    setAccessibleName(_name->text());
    // A role label "Editor" and an inviter "Anna" give "Editor · Anna".
    _subtitle->setText(json::text(item, "view_role_label") + QStringLiteral(" · ") +
                       json::displayText(item, "inviter_name"));
}

QString InvitationCard::groupName() const { return _name->text(); }
QString InvitationCard::subtitle() const { return _subtitle->text(); }

}  // namespace torvan::groups
