/*
 * Paints a fixed-size rounded square in the brand colour with one centred letter; side, corner
 * radius and letter size are set once at construction.
 */
#include "app/brand_tile.h"

#include "core/brand_colors.h"
#include "widgets/theme_widgets.h"

#include <QPainter>
#include <QPainterPath>

namespace torvan::app {

BrandTile::BrandTile(int side, int radius, int letterPixelSize, QWidget* parent)
    : QWidget(parent), _side(side), _radius(radius), _letterPixelSize(letterPixelSize) {
    // Fixing both dimensions keeps a surrounding layout from stretching the tile out of its
    // square.
    setFixedSize(side, side);
}

QSize BrandTile::sizeHint() const { return {_side, _side}; }

void BrandTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), _radius, _radius);
    painter.fillPath(path, QColor::fromRgba(brand::kOrange));
    painter.setFont(theme::font(_letterPixelSize, 900));
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, brand::kProductName.left(1));
}

}  // namespace torvan::app
