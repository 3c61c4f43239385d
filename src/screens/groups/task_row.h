#pragma once
// One task of the selected group: a task or warning icon, the title, the
// assignee with role and due date, the description, the blocked reason, and
// the state: a chip that opens the state menu for a viewer who may change it,
// else the state's label as small text. The row shows a view item: the task
// with "view_role_label", "view_due" (present with a due date),
// "view_can_update" and "view_can_cancel". It paints its icon and texts
// itself; only the chip is a widget.

#include "core/json.h"
#include "widgets/common/text_stack.h"
#include "widgets/kit/card.h"

namespace torvan {
namespace kit {
class Chip;
}  // namespace kit

namespace groups {

class TaskRow : public kit::Card {
    Q_OBJECT
public:
    explicit TaskRow(const Json& item, QWidget* parent = nullptr);
    void setItem(const Json& item);
    const Json& item() const { return _item; }

    QString iconName() const;
    QString title() const;
    QString subtitle() const;
    // Empty when hidden.
    QString description() const;
    QString blockedReason() const;
    // Null when the viewer may not change the state.
    kit::Chip* stateButton() const;
    // The chip that opens the state menu, shown or not (a runner disables it while it runs).
    QWidget* actionControl() const;
    // The state's label as text; empty when the menu is offered.
    QString stateText() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void menuRequested(const torvan::Json& task, QWidget* anchor);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int _textWidth(int width) const;
    void _placeChip();

    Json _item;
    QString _iconName;
    bool _blocked = false;
    common::TextStack _texts;
    kit::Chip* _state;
    QString _stateText;
    QSize _chipSize;
    int _trailingWidth = 0;
};

// The line under a task's title: assignee, role and due date.
QString taskSubtitle(const Json& item);

}  // namespace groups
}  // namespace torvan
