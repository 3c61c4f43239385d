#include "widgets/common/type_badge.h"

#include "core/formatting.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/style_roles.h"

#include <QPainter>
#include <QPainterPath>

namespace torvan {
namespace {

constexpr int kPaddingX = 8;
constexpr int kPaddingY = 3;
constexpr qreal kRadius = 6;
constexpr qreal kFillOpacity = 0.12;

}  // namespace

TypeBadge::TypeBadge(const QString& type, QWidget* parent) : QWidget(parent) {
    kit::setTextRole(this, kit::TextRole::LabelMedium, 800);
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setType(type);
}

void TypeBadge::setType(const QString& type) {
    _type = type;
    _text = common::publicationTypeLabel(type);
    _color = common::publicationTypeColor(type);
    updateGeometry();
    update();
}

QSize TypeBadge::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(_text) + 2 * kPaddingX, metrics.height() + 2 * kPaddingY};
}

void TypeBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    QPainterPath path;
    path.addRoundedRect(box, kRadius, kRadius);
    QColor fill = _color;
    fill.setAlphaF(static_cast<float>(kFillOpacity));
    painter.fillPath(path, fill);
    painter.setFont(font());
    painter.setPen(_color);
    painter.drawText(box, Qt::AlignCenter, _text);
}

}  // namespace torvan
