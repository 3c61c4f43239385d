#pragma once
// One member of the selected group: the letter avatar, the name, the position
// and role, and at the end either the management menu button or a chip with
// the role. The row shows a view item: the member with "view_role_label" and
// "view_manage" (the viewer may manage this member). The texts are painted;
// the avatar, the button and the chip are widgets placed by hand.

#include "core/json.h"
#include "widgets/common/text_stack.h"
#include "widgets/kit/card.h"

namespace torvan {
namespace common {
class LetterAvatar;
}
namespace kit {
class Chip;
class IconButton;
}  // namespace kit

namespace groups {

class MemberRow : public kit::Card {
    Q_OBJECT
public:
    explicit MemberRow(const Json& item, QWidget* parent = nullptr);
    void setItem(const Json& item);
    const Json& item() const { return _item; }

    QString letter() const;
    QString name() const;
    QString subtitle() const;
    // Null when the viewer may not manage the member.
    kit::IconButton* menuButton() const;
    // The management button, shown or not (a runner disables it while it runs).
    QWidget* actionControl() const;
    kit::Chip* roleChip() const { return _chip; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The management button was pressed; `anchor` is the button.
    void menuRequested(const torvan::Json& member, QWidget* anchor);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* _trailing() const;
    int _textWidth(int width) const;
    void _place();

    Json _item;
    common::LetterAvatar* _avatar;
    common::TextStack _texts;
    kit::IconButton* _menu;
    kit::Chip* _chip;
    QSize _trailingSize;
};

// The avatar letter of a member: the trimmed name's first character in upper case, or "?".
QString memberLetter(const Json& member);

}  // namespace groups
}  // namespace torvan
