/*
 * Shows a group member as a card with painted texts between two hand-placed widgets, an avatar on
 * the left and a trailing control on the right. setItem() takes in the data, chooses the menu
 * button or the role chip as the trailing control and stores its size. That size feeds the text
 * width, from which both the row's height and the painting are worked out, so what the layout
 * reserves matches what is drawn. Placement runs again on each resize and each new item.
 */
#include "screens/groups/member_row.h"

#include "core/formatting.h"
#include "widgets/common/letter_avatar.h"
#include "widgets/kit/chip.h"
#include "widgets/kit/icon_button.h"

#include <QPainter>

namespace torvan::groups {
namespace {

// Across a row 360 wide with a trailing control 40 wide, the text gets 360 - 12 - 36 - 12 - 12 -
// 40 - 8 = 240.
constexpr int kPadLeft = 12;
constexpr int kPadRight = 8;
constexpr int kPadVertical = 8;
constexpr int kAvatar = 36;
constexpr int kGap = 12;

}  // namespace

QString memberLetter(const Json& member) {
    // Trimmed first so that a leading space is not taken for the letter.
    const QString name = json::displayText(member, "display_name").trimmed();
    return common::avatarLetter(name, QStringLiteral("?"));
}

MemberRow::MemberRow(const Json& item, QWidget* parent) : kit::Card(kit::Card::Variant::Outlined, Painted{}, parent) {
    setObjectName(QStringLiteral("team-member"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Needed for layouts to ask heightForWidth(), since a narrower row wraps its texts and grows
    // taller.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    _texts.setSpacing(2);

    _avatar = new common::LetterAvatar(kAvatar, 16, 700, this);
    _avatar->setObjectName(QStringLiteral("team-member-avatar"));
    _avatar->setThemeColors(true);
    _menu = new kit::IconButton(QStringLiteral("more_vert"), QStringLiteral("Управление участником"),
                                kit::IconButton::Variant::Standard, this);
    _menu->setObjectName(QStringLiteral("team-member-menu-button"));
    connect(_menu, &QAbstractButton::clicked, this, [this] { emit menuRequested(_item, _menu); });
    _chip = new kit::Chip(QString(), kit::Chip::Kind::Assist, this);
    _chip->setObjectName(QStringLiteral("team-member-role"));
    // The chip only displays the role and has no click handler here, so the keyboard focus skips
    // it.
    _chip->setFocusPolicy(Qt::NoFocus);

    setItem(item);
}

void MemberRow::setItem(const Json& item) {
    _item = item;
    _avatar->setLetter(memberLetter(item));
    const QString name = common::clipForDisplay(json::displayText(item, "display_name"));
    const QString role = json::text(item, "view_role_label");
    const QString position = json::displayText(item, "position_name");
    // Without a position the role stands alone, with no separator before it.
    const QString subtitle = position.isEmpty() ? role : position + QStringLiteral(" · ") + role;
    _texts.setBlocks({
        {name, kit::font(kit::TextRole::BodyLarge, 700)},
        {common::clipForDisplay(subtitle), kit::font(kit::TextRole::BodyMedium), kit::ColorRole::OnSurfaceVariant},
    });
    setAccessibleName(name);
    // Screen readers get the full subtitle, while the painted one is clipped.
    setAccessibleDescription(subtitle);
    const bool manage = json::isTrue(item, "view_manage");
    // Exactly one of the two controls is shown, which _trailing() relies on.
    _menu->setVisible(manage);
    _chip->setVisible(!manage);
    _chip->setText(role);
    // Must follow the visibility and text changes above: the first decides which control is
    // measured, the second how wide the chip is.
    _trailingSize = _trailing()->sizeHint();
    updateGeometry();
    update();
    // A new item may leave the row's size unchanged, and then no resize event would move the
    // trailing control.
    _place();
}

QWidget* MemberRow::_trailing() const {
    // isVisibleTo() answers for the button's own state even while the row is not on screen yet, as
    // during construction; isVisible() would be false then.
    if (_menu->isVisibleTo(this)) return _menu;
    return _chip;
}

int MemberRow::_textWidth(int width) const {
    // The two gaps are the ones before and after the text. The floor of 1 keeps the wrapping width
    // positive in a very narrow row.
    return std::max(1, width - kPadLeft - kAvatar - kGap - kGap - _trailingSize.width() - kPadRight);
}

int MemberRow::heightForWidth(int width) const {
    // A column not laid out yet asks at widths no row is shown at.
    if (width < minimumSizeHint().width()) return sizeHint().height();
    return 2 * kPadVertical +
           std::max({kAvatar, _texts.heightForWidth(_textWidth(width)), _trailingSize.height()});
}

QSize MemberRow::sizeHint() const {
    // Layouts take the height from heightForWidth(); the hint's is the
    // height of one line per text, so asking for it wraps nothing.
    constexpr int kHintWidth = 360;
    return {kHintWidth, 2 * kPadVertical + std::max(kAvatar, _texts.oneLineHeight())};
}

QSize MemberRow::minimumSizeHint() const {
    // The last 40 is the least text width: at this minimum _textWidth() returns exactly 40.
    return {kPadLeft + kAvatar + 2 * kGap + _trailingSize.width() + kPadRight + 40, 2 * kPadVertical + kAvatar};
}

void MemberRow::resizeEvent(QResizeEvent* event) {
    kit::Card::resizeEvent(event);
    _place();
}

void MemberRow::_place() {
    // Centred vertically: in a row 52 high the avatar starts at (52 - 36) / 2 = 8.
    _avatar->setGeometry(kPadLeft, (height() - kAvatar) / 2, kAvatar, kAvatar);
    _trailing()->setGeometry(width() - kPadRight - _trailingSize.width(), (height() - _trailingSize.height()) / 2,
                             _trailingSize.width(), _trailingSize.height());
}

void MemberRow::paintEvent(QPaintEvent* event) {
    kit::Card::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int textWidth = _textWidth(width());
    const int textHeight = _texts.heightForWidth(textWidth);
    // Short texts are centred; texts taller than the row start at the top padding instead of above
    // it.
    _texts.paint(painter, this, QPoint(kPadLeft + kAvatar + kGap, std::max(kPadVertical, (height() - textHeight) / 2)),
                 textWidth);
}

QString MemberRow::letter() const { return _avatar->letter(); }
// The block indexes here and below follow the order set in setItem().
QString MemberRow::name() const { return _texts.blocks()[0].text; }
QString MemberRow::subtitle() const { return _texts.blocks()[1].text; }
QWidget* MemberRow::actionControl() const { return _menu; }
kit::IconButton* MemberRow::menuButton() const { return _menu->isVisibleTo(this) ? _menu : nullptr; }

}  // namespace torvan::groups
