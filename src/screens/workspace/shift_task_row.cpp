/*
 * Shows one task as a button-like row and turns clicks into signals, leaving the change itself to
 * whoever listens. The constructor builds the widgets, the menu and the connections once; setTask
 * then only updates them, so a row can be given another task without being rebuilt. The click
 * handler reads the stored task at the moment of the click, so it follows the latest setTask.
 */
#include "screens/workspace/shift_task_row.h"

#include "screens/workspace/today_values.h"
#include "widgets/common/clamped_text.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/label.h"
#include "widgets/kit/material_roles.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

namespace torvan::workspace {

ShiftTaskRow::ShiftTaskRow(QWidget* parent) : QAbstractButton(parent) {
    setObjectName(QStringLiteral("shift-task"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 10, 0, 10);
    row->setSpacing(14);
    _icon = new kit::IconView(QStringLiteral("schedule"), 24, this);
    row->addWidget(_icon, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    _title = new kit::Label(QString(), this);
    _title->setObjectName(QStringLiteral("shift-task-title"));
    kit::setTextRole(_title, kit::TextRole::BodyLarge, 800);
    kit::setTextColor(_title, kit::ColorRole::OnSurface);
    _title->setWordWrap(true);
    // A button's children draw in ButtonText; the label's colour is WindowText.
    _title->setForegroundRole(QPalette::WindowText);
    texts->addWidget(_title);
    // The subtitle is limited to three lines, while the title above wraps without a limit set
    // here.
    _subtitle = new common::ClampedText(3, this);
    _subtitle->setObjectName(QStringLiteral("shift-task-subtitle"));
    _subtitle->setTextFont(kit::font(kit::TextRole::BodyMedium));
    _subtitle->setTone(common::ClampedText::Tone::Secondary);
    texts->addWidget(_subtitle);
    // The texts take the spare width through stretch 1; the icon and the menu button have stretch
    // 0 and stay at the sides.
    row->addLayout(texts, 1);
    _menuButton = new kit::IconButton(QStringLiteral("more_vert"), QStringLiteral("Действия задания"),
                                      kit::IconButton::Variant::Standard, this);
    _menuButton->setObjectName(QStringLiteral("shift-task-menu"));
    row->addWidget(_menuButton, 0, Qt::AlignVCenter);

    _menu = new QMenu(this);
    _menu->setObjectName(QStringLiteral("shift-task-actions"));
    const QColor teal = QColor::fromRgba(shiftTaskColor(QString()));
    for (const common::Choice& status : shiftTaskStatuses()) {
        QAction* action = _menu->addAction(kit::icon(shiftTaskIcon(status.code), QColor::fromRgba(shiftTaskColor(status.code))),
                                           status.label);
        // The code is stored on the action as well, so an action can be told by its data and not
        // by its label. The signal below uses the captured code.
        action->setData(status.code);
        // The code is captured by value because `status` is a loop reference and the action lives
        // on long after the loop.
        connect(action, &QAction::triggered, this, [this, code = status.code] { emit statusChosen(code); });
    }
    _menu->addSeparator();
    QAction* remove = _menu->addAction(kit::icon(QStringLiteral("remove_circle_outline"), teal),
                                       QStringLiteral("Убрать из смены"));
    remove->setData(QStringLiteral("remove"));
    connect(remove, &QAction::triggered, this, &ShiftTaskRow::removeChosen);
    connect(_menuButton, &QAbstractButton::clicked, this,
            [this] { _menu->popup(_menuButton->mapToGlobal(QPoint(0, _menuButton->height()))); });
    connect(this, &QAbstractButton::clicked, this, [this] {
        // A button emits clicked for any task, so the check is made here; a task without a joint
        // object ignores the click.
        if (json::at(_task, "joint").is_object()) emit jointChosen();
    });
}

// Expects the whole task, not a partial update: each visible part is derived from it again.
// `locked` only hides the menu button, and a joint can still be chosen from a locked row.
void ShiftTaskRow::setTask(const Json& task, bool locked) {
    _task = task;
    const QString status = shiftTaskStatus(task);
    _icon->setName(shiftTaskIcon(status));
    _icon->setColor(QColor::fromRgba(shiftTaskColor(status)));
    const QString title =
        json::at(task, "title").is_null() ? QStringLiteral("Задание") : json::displayText(task, "title");
    if (_title->text() != title) _title->setText(title);
    QFont font = _title->font();
    // The font is set only when the strike-out really changes, which spares a font change on
    // repeated calls. Going from "completed" back to another status clears the line again.
    if (font.strikeOut() != (status == u"completed")) {
        font.setStrikeOut(status == u"completed");
        _title->setFont(font);
    }
    _subtitle->setText(shiftTaskSubtitle(task));
    _menuButton->setVisible(!locked);
    const bool withJoint = json::at(task, "joint").is_object();
    setCursor(withJoint ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // A row without a joint does nothing when activated, so it is also left out of keyboard focus.
    setFocusPolicy(withJoint ? Qt::StrongFocus : Qt::NoFocus);
    setAccessibleName(title);
}

QString ShiftTaskRow::title() const { return _title->text(); }
QString ShiftTaskRow::subtitle() const { return _subtitle->text(); }
bool ShiftTaskRow::struckThrough() const { return _title->font().strikeOut(); }
QString ShiftTaskRow::iconName() const { return _icon->name(); }

// Both texts wrap, so a narrower row is a taller one. The layout set in the constructor works this
// out, with the 10 px margins above and below included.
int ShiftTaskRow::heightForWidth(int width) const { return layout()->totalHeightForWidth(width); }
QSize ShiftTaskRow::sizeHint() const { return layout()->sizeHint(); }

// QAbstractButton leaves paintEvent pure virtual, so the row must supply one. The child widgets
// draw themselves; what remains is the divider on the last pixel row, y = 59 for a height of 60.
void ShiftTaskRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(kit::roles::divider(this), 1));
    painter.drawLine(0, height() - 1, width(), height() - 1);
}

}  // namespace torvan::workspace
