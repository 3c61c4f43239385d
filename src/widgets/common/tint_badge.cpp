/*
 * Paints a text over a faint rounded tint of the same colour and sizes itself to that text.
 * setText() and setColor() both go through set(), which does nothing when neither value changed,
 * asks for a new layout only for a new text and repaints for either.
 */
#include "widgets/common/tint_badge.h"

#include "widgets/kit/style_roles.h"

#include <QPainter>
#include <QPainterPath>

namespace torvan::common {
namespace {

constexpr qreal kRadius = 6;
constexpr float kFillOpacity = 0.12F;

}  // namespace

TintBadge::TintBadge(const QString& text, const QColor& color, QWidget* parent)
    : QWidget(parent), _text(text), _color(color) {
    kit::setTextRole(this, kit::TextRole::LabelMedium, 800);
    setAttribute(Qt::WA_TranslucentBackground);
    // Layouts may neither stretch nor shrink the badge, so it stays at sizeHint().
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TintBadge::setText(const QString& text) { set(text, _color); }
void TintBadge::setColor(const QColor& color) { set(_text, color); }

void TintBadge::set(const QString& text, const QColor& color) {
    if (text == _text && color == _color) return;
    // Must be worked out before _text is overwritten below.
    const bool resized = text != _text;
    _text = text;
    _color = color;
    if (resized) updateGeometry();
    update();
}

void TintBadge::setPadding(int horizontal, int vertical) {
    _paddingX = horizontal;
    _paddingY = vertical;
    updateGeometry();
}

QSize TintBadge::sizeHint() const {
    const QFontMetrics metrics(font());
    // With the default padding, a text 40 wide and 15 high gives 56 by 21.
    return {metrics.horizontalAdvance(_text) + 2 * _paddingX, metrics.height() + 2 * _paddingY};
}

void TintBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    QPainterPath path;
    path.addRoundedRect(box, kRadius, kRadius);
    QColor fill = _color;
    // This replaces the colour's own alpha rather than scaling it, and on a copy, so the text
    // keeps the colour as given.
    fill.setAlphaF(kFillOpacity);
    painter.fillPath(path, fill);
    painter.setFont(font());
    painter.setPen(_color);
    painter.drawText(box, Qt::AlignCenter, _text);
}

}  // namespace torvan::common
