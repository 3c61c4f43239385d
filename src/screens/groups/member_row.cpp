#include "screens/groups/member_row.h"

#include "widgets/common/letter_avatar.h"
#include "widgets/kit/chip.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace torvan::groups {

QString memberLetter(const Json& member) {
    const QString name = json::displayText(member, "display_name").trimmed();
    return name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper();
}

MemberRow::MemberRow(const Json& item, QWidget* parent) : kit::Card(kit::Card::Variant::Outlined, parent) {
    setObjectName(QStringLiteral("team-member"));
    contentLayout()->setContentsMargins(12, 8, 8, 8);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    contentLayout()->addLayout(row);

    _avatar = new LetterAvatar(36, 16, 700, this);
    _avatar->setObjectName(QStringLiteral("team-member-avatar"));
    _avatar->setThemeColors(true);
    row->addWidget(_avatar, 0, Qt::AlignVCenter);

    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    _name = new kit::Label(QString(), this);
    _name->setObjectName(QStringLiteral("team-member-name"));
    kit::setTextRole(_name, kit::TextRole::BodyLarge, 700);
    kit::setTextColor(_name, kit::ColorRole::OnSurface);
    _name->setWordWrap(true);
    text->addWidget(_name);
    _subtitle = new kit::Label(QString(), kit::TextRole::BodyMedium, kit::ColorRole::OnSurfaceVariant, this);
    _subtitle->setObjectName(QStringLiteral("team-member-subtitle"));
    _subtitle->setWordWrap(true);
    text->addWidget(_subtitle);
    row->addLayout(text, 1);

    _menu = new kit::IconButton(QStringLiteral("more_vert"), QStringLiteral("Управление участником"),
                                kit::IconButton::Variant::Standard, this);
    _menu->setObjectName(QStringLiteral("team-member-menu-button"));
    row->addWidget(_menu, 0, Qt::AlignVCenter);
    connect(_menu, &QAbstractButton::clicked, this, [this] { emit menuRequested(_item, _menu); });
    _chip = new kit::Chip(QString(), kit::Chip::Kind::Assist, this);
    _chip->setObjectName(QStringLiteral("team-member-role"));
    _chip->setFocusPolicy(Qt::NoFocus);
    row->addWidget(_chip, 0, Qt::AlignVCenter);

    setItem(item);
}

void MemberRow::setItem(const Json& item) {
    _item = item;
    _avatar->setLetter(memberLetter(item));
    _name->setText(json::displayText(item, "display_name"));
    setAccessibleName(_name->text());
    const QString role = json::text(item, "view_role_label");
    const QString position = json::displayText(item, "position_name");
    _subtitle->setText(position.isEmpty() ? role : position + QStringLiteral(" · ") + role);
    const bool manage = json::isTrue(item, "view_manage");
    _menu->setVisible(manage);
    _chip->setVisible(!manage);
    _chip->setText(role);
}

QString MemberRow::letter() const { return _avatar->letter(); }
QString MemberRow::name() const { return _name->text(); }
QString MemberRow::subtitle() const { return _subtitle->text(); }
kit::IconButton* MemberRow::menuButton() const { return _menu->isVisibleTo(this) ? _menu : nullptr; }

}  // namespace torvan::groups
