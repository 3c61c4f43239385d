/*
 * Shows a group task as a card with a painted icon and texts and, at the right, its status. A
 * viewer who may update the task gets the status as a chip that asks for a menu; others get it as
 * painted text. setItem() makes that choice and records it in _stateText, which is empty while the
 * chip is in use. Measuring, placing and painting all read that field and the stored trailing
 * width, so setItem() must set them before the row is measured again.
 */
#include "screens/groups/task_row.h"

#include "core/brand_colors.h"
#include "core/formatting.h"
#include "screens/groups/team_values.h"
#include "widgets/kit/chip.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/kit_style.h"

#include <QPainter>

namespace torvan::groups {
namespace {

// In a row 360 wide with a status 80 wide, the text gets 360 - 12 - 22 - 12 - 12 - 80 - 10 = 212.
constexpr int kPadLeft = 12;
constexpr int kPadRight = 10;
constexpr int kPadVertical = 10;
constexpr int kIconSize = 22;
constexpr int kGap = 12;

// Shared by measuring and painting, so the width reserved for the status text is the width it is
// drawn with.
QFont stateFont() { return kit::font(kit::TextRole::LabelMedium); }

}  // namespace

QString taskSubtitle(const Json& item) {
    QString line = json::displayText(item, "assignee_name") + QStringLiteral(" · ") +
                   json::text(item, "view_role_label");
    const Json& due = json::at(item, "view_due");
    // The due part is added only when "view_due" is a string; a missing or null value ends the
    // line after the role, as in "Anna · Editor".
    if (due.is_string()) line += QStringLiteral(" · до ") + json::text(due);
    return line;
}

TaskRow::TaskRow(const Json& item, QWidget* parent) : kit::Card(kit::Card::Variant::Outlined, Painted{}, parent) {
    setObjectName(QStringLiteral("team-task"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Lets layouts ask heightForWidth(), as the height depends on how the texts wrap.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    _texts.setSpacing(2);
    _state = new kit::Chip(QString(), kit::Chip::Kind::Assist, this);
    _state->setObjectName(QStringLiteral("team-task-state"));
    _state->setToolTip(QStringLiteral("Статус задания"));
    _state->setIconName(QStringLiteral("arrow_drop_down"));
    // Sends the item held at the click, with the chip as the place to open the menu.
    connect(_state, &QAbstractButton::clicked, this, [this] { emit menuRequested(_item, _state); });
    setItem(item);
}

void TaskRow::setItem(const Json& item) {
    _item = item;
    const QString status = json::text(item, "status");
    // Kept for paintEvent(), which colours the icon red for a blocked task. Every other status
    // gets the ordinary icon and the primary colour.
    _blocked = status == QLatin1String("blocked");
    _iconName = _blocked ? QStringLiteral("warning") : QStringLiteral("task_alt");
    const QString title = common::clipForDisplay(json::displayText(item, "title"));
    const QString description = json::displayText(item, "description").trimmed();
    const QString reason = json::displayText(item, "blocked_reason").trimmed();
    // Four blocks are passed each time, in this order, even if the description or reason is empty,
    // because the getters below read them by index.
    _texts.setBlocks({
        {title, kit::font(kit::TextRole::BodyLarge, 700)},
        {taskSubtitle(item), kit::font(kit::TextRole::BodySmall), kit::ColorRole::OnSurfaceVariant},
        {common::clipForDisplay(description), kit::font(kit::TextRole::BodyMedium)},
        {common::clipForDisplay(reason), kit::font(kit::TextRole::BodyMedium, 700), kit::ColorRole::OnSurface,
         QColor::fromRgba(brand::kAlertRed)},
    });
    setAccessibleName(title);
    setAccessibleDescription(taskSubtitle(item));
    const QString label = common::teamTaskStatusLabel(status);
    const bool canUpdate = json::isTrue(item, "view_can_update");
    if (canUpdate) {
        _state->setText(label);
        // Needed when a row changes from painted text to the chip: a label left here would still
        // be painted, and _placeChip() would not place the chip.
        _stateText.clear();
        // Measured after setText(), since the chip's width depends on its label.
        _chipSize = _state->sizeHint();
        _trailingWidth = _chipSize.width();
    } else {
        _stateText = label;
        // No chip is shown in this case, so the painted label sets the width kept free at the
        // right.
        _trailingWidth = QFontMetrics(stateFont()).horizontalAdvance(label);
    }
    _state->setVisible(canUpdate);
    updateGeometry();
    update();
    // The row may keep its size with a new item, so the chip cannot wait for a resize event to fit
    // its new label.
    _placeChip();
}

int TaskRow::_textWidth(int width) const {
    // The two gaps stand on either side of the text; the floor of 1 keeps the width positive.
    return std::max(1, width - kPadLeft - kIconSize - kGap - kGap - _trailingWidth - kPadRight);
}

int TaskRow::heightForWidth(int width) const {
    // A column not laid out yet asks at widths no row is shown at.
    if (width < minimumSizeHint().width()) return sizeHint().height();
    // The status counts towards the height too: the chip's height, or one line of the painted
    // label.
    const int trailing = _stateText.isEmpty() ? _chipSize.height() : QFontMetrics(stateFont()).height();
    return 2 * kPadVertical + std::max({kIconSize, _texts.heightForWidth(_textWidth(width)), trailing});
}

QSize TaskRow::sizeHint() const {
    // Layouts take the height from heightForWidth(); the hint's is the
    // height of one line per text, so asking for it wraps nothing.
    constexpr int kHintWidth = 360;
    return {kHintWidth, 2 * kPadVertical + std::max(kIconSize, _texts.oneLineHeight())};
}

QSize TaskRow::minimumSizeHint() const {
    // The final 40 is the text width left at this minimum, whatever the width of the status.
    return {kPadLeft + kIconSize + 2 * kGap + _trailingWidth + kPadRight + 40, 2 * kPadVertical + kIconSize};
}

void TaskRow::resizeEvent(QResizeEvent* event) {
    kit::Card::resizeEvent(event);
    _placeChip();
}

void TaskRow::_placeChip() {
    if (_stateText.isEmpty()) {
        // Kept at the top padding beside the title, not centred, so it stays there when a long
        // description makes the row taller.
        _state->setGeometry(width() - kPadRight - _chipSize.width(), kPadVertical, _chipSize.width(), _chipSize.height());
    }
}

void TaskRow::paintEvent(QPaintEvent* event) {
    kit::Card::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto& c = kit::colors(this);
    kit::paintIcon(painter, QRectF(kPadLeft, kPadVertical, kIconSize, kIconSize), _iconName,
                   _blocked ? QColor::fromRgba(brand::kAlertRed) : c.primary);
    const int left = kPadLeft + kIconSize + kGap;
    // The same width that heightForWidth() used, so the lines wrap as they were measured.
    _texts.paint(painter, this, QPoint(left, kPadVertical), _textWidth(width()));
    if (!_stateText.isEmpty()) {
        const QFont font = stateFont();
        painter.setFont(font);
        painter.setPen(c.onSurfaceVariant);
        // drawText() takes the baseline, so the ascent is added to bring the top of the text to
        // the padding: an ascent of 12 puts the baseline at 10 + 12 = 22.
        painter.drawText(QPoint(width() - kPadRight - _trailingWidth, kPadVertical + QFontMetrics(font).ascent()),
                         _stateText);
    }
}

QString TaskRow::iconName() const { return _iconName; }
QString TaskRow::title() const { return _texts.blocks()[0].text; }
QString TaskRow::subtitle() const { return _texts.blocks()[1].text; }
QString TaskRow::description() const { return _texts.blocks()[2].text; }
QString TaskRow::blockedReason() const { return _texts.blocks()[3].text; }
// Returned whether shown or not, unlike stateButton(), which gives null while the status is
// painted as text.
QWidget* TaskRow::actionControl() const { return _state; }
kit::Chip* TaskRow::stateButton() const { return _state->isVisibleTo(this) ? _state : nullptr; }
QString TaskRow::stateText() const { return _stateText; }

}  // namespace torvan::groups
