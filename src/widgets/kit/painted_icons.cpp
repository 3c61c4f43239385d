/*
 * Draws small line icons in code and returns them as a QIcon. The shapes are given as coordinates
 * on a 24 x 24 grid; painted() sets up the pen and scale and renders the chosen shape once for
 * normal and once for double pixel density.
 */
#include "widgets/kit/painted_icons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace torvan::kit::icons {

namespace {

void drawEye(QPainter& p) {
    QPainterPath lids;
    lids.moveTo(2.5, 12);
    lids.quadTo(12, 1.5, 21.5, 12);
    lids.quadTo(12, 22.5, 2.5, 12);
    p.drawPath(lids);
    p.drawEllipse(QPointF(12, 12), 3.2, 3.2);
}

// A new Glyph needs a case here; without one its icon stays transparent.
void drawGlyph(QPainter& p, Glyph glyph) {
    switch (glyph) {
        case Glyph::Visibility:
            drawEye(p);
            break;
        case Glyph::VisibilityOff:
            drawEye(p);
            p.drawLine(QPointF(4, 3.5), QPointF(20, 20.5));
            break;
        case Glyph::ChevronLeft:
            p.drawPolyline(QPolygonF({QPointF(14.5, 6), QPointF(8.5, 12), QPointF(14.5, 18)}));
            break;
        case Glyph::ChevronRight:
            p.drawPolyline(QPolygonF({QPointF(9.5, 6), QPointF(15.5, 12), QPointF(9.5, 18)}));
            break;
        case Glyph::Close:
            p.drawLine(QPointF(6, 6), QPointF(18, 18));
            p.drawLine(QPointF(18, 6), QPointF(6, 18));
            break;
    }
}

}  // namespace

QIcon painted(Glyph glyph, const QColor& color, int size) {
    QIcon icon;
    for (const qreal ratio : {1.0, 2.0}) {
        // Size 18 gives pixmaps of 18 and 36 device pixels. The ratio set on them lets both be
        // drawn in the same 18-unit space, where the grid and the stroke shrink by 18 / 24 = 0.75.
        QPixmap pixmap(QSize(size, size) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 24.0, size / 24.0);
        QPen pen(color, 2.0);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        drawGlyph(p, glyph);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace torvan::kit::icons
