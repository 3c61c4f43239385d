#pragma once
// One task of the selected group: a task or warning icon, the title, the
// assignee with role and due date, the description, the blocked reason, and
// the state: a chip that opens the state menu for a viewer who may change it,
// else the state's label as small text. The row shows a view item: the task
// with "view_role_label", "view_due" (present with a due date),
// "view_can_update" and "view_can_cancel".

#include "core/json.h"
#include "widgets/kit/card.h"

class QLabel;

namespace torvan {
namespace kit {
class Chip;
class IconView;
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
    // The state's label as text; null when the menu is offered.
    QLabel* stateLabel() const;

signals:
    void menuRequested(const torvan::Json& task, QWidget* anchor);

private:
    Json _item;
    kit::IconView* _icon;
    QLabel* _title;
    QLabel* _subtitle;
    QLabel* _description;
    QLabel* _blocked;
    kit::Chip* _state;
    QLabel* _stateText;
};

// The line under a task's title: assignee, role and due date.
QString taskSubtitle(const Json& item);

}  // namespace groups
}  // namespace torvan
