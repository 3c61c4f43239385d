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
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TintBadge::setText(const QString& text) { set(text, _color); }
void TintBadge::setColor(const QColor& color) { set(_text, color); }

void TintBadge::set(const QString& text, const QColor& color) {
    if (text == _text && color == _color) return;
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

QSize TintBadge::sizeHint() const { return sizeFor(_text, font(), _paddingX, _paddingY); }

QFont TintBadge::badgeFont() { return kit::font(kit::TextRole::LabelMedium, 800); }

QSize TintBadge::sizeFor(const QString& text, const QFont& font, int paddingX, int paddingY) {
    const QFontMetrics metrics(font);
    return {metrics.horizontalAdvance(text) + 2 * paddingX, metrics.height() + 2 * paddingY};
}

void TintBadge::paint(QPainter& painter, const QRectF& box, const QString& text, const QColor& color,
                      const QFont& font) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(box, kRadius, kRadius);
    QColor fill = color;
    fill.setAlphaF(kFillOpacity);
    painter.fillPath(path, fill);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(box, Qt::AlignCenter, text);
    painter.restore();
}

void TintBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QRectF(rect()), _text, _color, font());
}

}  // namespace torvan::common
