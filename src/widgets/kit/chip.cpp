/*
 * Draws a compact button whose width follows its label and icons. sizeHint, removeArea and
 * paintEvent rely on the same constants, so the room reserved for an icon matches where it is
 * drawn and clicked; a change in one must be carried to the others. Checking and clicking stay
 * with QAbstractButton, except that a release on an Input chip's trailing mark becomes
 * removeRequested.
 */
#include "widgets/kit/chip.h"

#include "widgets/kit/icon.h"
#include "widgets/kit/kit_style.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace torvan::kit {
namespace {

constexpr int kHeight = 32;
constexpr int kIconSize = 18;
constexpr int kPadding = 12;
constexpr int kInnerGap = 8;

QFont chipFont() { return kit::font(14, 600); }

}  // namespace

Chip::Chip(const QString& text, Kind kind, QWidget* parent) : QAbstractButton(parent), _kind(kind) {
    setObjectName(QStringLiteral("chip"));
    setText(text);
    setCheckable(kind == Kind::Filter);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The check mark of a selected Filter chip can widen sizeHint, so the parent has to lay the
    // chip out again.
    connect(this, &QAbstractButton::toggled, this, [this] { updateGeometry(); });
}

void Chip::setIconName(const QString& name) {
    _iconName = name;
    updateGeometry();
    update();
}

// The check mark replaces a Filter chip's own icon, so a chip that has an icon keeps its width
// when toggled.
bool Chip::showsLeading() const { return (_kind == Kind::Filter && isChecked()) || !_iconName.isEmpty(); }

int Chip::labelWidth() const {
    // The negative width marks a label not yet measured; comparing texts alone would miss an empty
    // label, which equals the initial _measured.
    if (_measuredWidth < 0 || _measured != text()) {
        _measured = text();
        _measuredWidth = textWidth(chipFont(), _measured);
    }
    return _measuredWidth;
}

// An icon sits 4 px inside the padding and so costs 18 + 8 - 4 = 22 px. A 50-px label needs 74 px,
// or 96 px with a check mark; paintEvent then places the text from 34 to 84, exactly 50 px.
QSize Chip::sizeHint() const {
    int width = labelWidth() + 2 * kPadding;
    if (showsLeading()) width += kIconSize + kInnerGap - 4;
    if (_kind == Kind::Input) width += kIconSize + kInnerGap - 4;
    return {width, kHeight};
}

QRect Chip::removeArea() const {
    return {width() - kPadding - kIconSize + 4, (height() - kIconSize) / 2, kIconSize, kIconSize};
}

void Chip::mouseReleaseEvent(QMouseEvent* event) {
    // The hit area is the 18-px mark plus 4 px on each side. Returning before the base handler
    // keeps this release from also counting as a click, so setDown(false) has to clear the pressed
    // look here.
    if (_kind == Kind::Input && isDown() && removeArea().adjusted(-4, -4, 4, 4).contains(event->position().toPoint())) {
        setDown(false);
        update();
        emit removeRequested();
        return;
    }
    QAbstractButton::mouseReleaseEvent(event);
}

bool Chip::event(QEvent* event) {
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) update();
    return QAbstractButton::event(event);
}

void Chip::paintEvent(QPaintEvent*) {
    const auto& theme = themeOf(this);
    const auto& c = theme.colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, theme.cornerRadius, theme.cornerRadius);

    const bool selected = _kind == Kind::Filter && isChecked();
    QColor content = selected ? c.onSecondaryContainer : c.onSurfaceVariant;
    QColor iconColor = selected ? c.onSecondaryContainer : c.primary;
    if (selected) {
        painter.fillPath(path, isEnabled() ? c.secondaryContainer : withOpacity(c.onSurface, kDisabledContainerOpacity));
    } else {
        painter.setPen(QPen(isEnabled() ? c.outlineVariant : withOpacity(c.onSurface, kDisabledContainerOpacity), 1.0));
        painter.drawPath(path);
    }
    if (!isEnabled()) {
        content = withOpacity(c.onSurface, kDisabledContentOpacity);
        iconColor = content;
    } else {
        qreal layer = 0;
        if (isDown()) layer = kPressedOpacity;
        else if (underMouse()) layer = kHoverOpacity;
        else if (showsFocus(this)) layer = kFocusOpacity;
        if (layer > 0) painter.fillPath(path, withOpacity(content, layer));
    }

    int x = kPadding;
    if (showsLeading()) {
        x -= 4;
        const QString name = selected ? QStringLiteral("check") : _iconName;
        paintIcon(painter, QRectF(x, (height() - kIconSize) / 2.0, kIconSize, kIconSize), name, iconColor);
        x += kIconSize + kInnerGap;
    }
    const int right = _kind == Kind::Input ? removeArea().left() - kInnerGap : width() - kPadding;
    painter.setFont(chipFont());
    painter.setPen(content);
    const QRect textRect(x, 0, right - x, height());
    // The label is elided only when the chip has been given less room than its sizeHint asks for.
    const QString label = textRect.width() >= labelWidth()
                              ? text()
                              : QFontMetrics(chipFont()).elidedText(text(), Qt::ElideRight, textRect.width());
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, label);
    if (_kind == Kind::Input) paintIcon(painter, QRectF(removeArea()), QStringLiteral("close"), content);
}

}  // namespace torvan::kit
