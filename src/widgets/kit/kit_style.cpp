/*
 * Picks a widget's theme, mixes colours and paints the kit's boxes and shadows. Colours are looked
 * up through themeOf(), which goes by the brightness of the widget's own palette.
 * paintRoundedBox() cuts a small tile kept in QPixmapCache into corners, edges and a middle; where
 * the pieces would not fit or meet, it paints the whole shape instead. The tile itself comes from
 * that same direct painting, so both paths share one look.
 */
#include "widgets/kit/kit_style.h"

#include "widgets/theme_widgets.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QWidget>

#include <cmath>

namespace torvan::kit {

const theme::TorvanTheme& themeOf(const QWidget* widget) {
    if (!widget) return theme::current();
    return theme::themeFor(theme::brightnessOf(widget->palette()));
}

const theme::ColorScheme& colors(const QWidget* widget) { return themeOf(widget).colors; }

QFont font(const theme::TextStyle& style) { return theme::font(style); }

QFont font(int pixelSize, int weight) { return theme::font(pixelSize, weight); }

// Qt keeps the keyboard flag on the window, not on the focused widget.
bool showsFocus(const QWidget* widget) {
    return widget->hasFocus() && widget->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

int textWidth(const QFont& font, const QString& text) {
    return static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

// Scales the alpha the colour already has: alpha 0.5 at opacity 0.08 ends near 0.04.
QColor withOpacity(QColor color, qreal opacity) {
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

QColor blend(const QColor& base, const QColor& overlay, qreal opacity) {
    const qreal a = opacity * overlay.alphaF();
    const auto mix = [a](qreal b, qreal o) { return b + (o - b) * a; };
    QColor result = QColor::fromRgbF(static_cast<float>(mix(base.redF(), overlay.redF())),
                                     static_cast<float>(mix(base.greenF(), overlay.greenF())),
                                     static_cast<float>(mix(base.blueF(), overlay.blueF())));
    result.setAlpha(base.alpha());
    return result;
}

namespace {

void paintRoundedBoxDirectly(QPainter& painter, const QRect& outer, qreal radius, const QColor& fill,
                             const QColor& border, qreal borderWidth) {
    QPainterPath path;
    // Half a pixel in, a 1 px outline centred on this path covers the outermost pixels exactly; on
    // the edge itself half of it would fall outside.
    path.addRoundedRect(QRectF(outer).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, fill);
    if (border.isValid() && borderWidth > 0) {
        painter.setPen(QPen(border, borderWidth));
        painter.drawPath(path);
    }
    painter.restore();
}

}  // namespace

void paintRoundedBox(QPainter& painter, const QRect& outer, qreal radius, const QColor& fill, const QColor& border,
                     qreal borderWidth) {
    const bool outlined = border.isValid() && borderWidth > 0;
    // A corner holds the curve, the outline and a spare pixel, so what lies between two corners is
    // uniform and can be stretched. Radius 12 with a 1 px outline gives corner 14 and side 29: two
    // corners and one middle pixel.
    const int corner = int(std::ceil(radius + (outlined ? borderWidth : 0))) + 1;
    const int side = 2 * corner + 1;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Pieces of a tile only meet exactly on whole device pixels.
    if (outer.width() < side || outer.height() < side || ratio != std::floor(ratio) ||
        painter.transform().type() > QTransform::TxTranslate) {
        paintRoundedBoxDirectly(painter, outer, radius, fill, border, borderWidth);
        return;
    }
    // The key holds what changes the tile's look but not the box's size, so boxes of many sizes
    // share one tile. A new drawing parameter must join the key, or a tile with another look would
    // be found.
    const QString key = QStringLiteral("torvan-box:%1:%2:%3:%4:%5")
                            .arg(radius)
                            .arg(fill.rgba(), 0, 16)
                            .arg(outlined ? border.rgba() : 0, 0, 16)
                            .arg(outlined ? borderWidth : 0)
                            .arg(ratio);
    QPixmap tile;
    if (!QPixmapCache::find(key, &tile)) {
        tile = QPixmap(int(side * ratio), int(side * ratio));
        tile.setDevicePixelRatio(ratio);
        tile.fill(Qt::transparent);
        QPainter tilePainter(&tile);
        paintRoundedBoxDirectly(tilePainter, QRect(0, 0, side, side), radius, fill, border, borderWidth);
        tilePainter.end();
        QPixmapCache::insert(key, tile);
    }
    const int c = corner;
    const qreal s = ratio;
    const int left = outer.left();
    const int top = outer.top();
    // QRect::right() is left + width - 1, so the edge is computed: left 10, width 100 and corner
    // 14 start the right pieces at 96.
    const int right = outer.left() + outer.width() - c;
    const int bottom = outer.top() + outer.height() - c;
    const int middleWidth = outer.width() - 2 * c;
    const int middleHeight = outer.height() - 2 * c;
    // Source rectangles count device pixels, targets logical ones. At ratio 2 with corner 14, far
    // is 30 and the 28 px corner ends at 58, the tile's width.
    const qreal far = (c + 1) * s;  // where the tile's far corner starts, in its pixels
    // Corners.
    painter.drawPixmap(QRectF(left, top, c, c), tile, QRectF(0, 0, c * s, c * s));
    painter.drawPixmap(QRectF(right, top, c, c), tile, QRectF(far, 0, c * s, c * s));
    painter.drawPixmap(QRectF(left, bottom, c, c), tile, QRectF(0, far, c * s, c * s));
    painter.drawPixmap(QRectF(right, bottom, c, c), tile, QRectF(far, far, c * s, c * s));
    // Edges: the tile's middle column and row, stretched.
    painter.drawPixmap(QRectF(left + c, top, middleWidth, c), tile, QRectF(c * s, 0, s, c * s));
    painter.drawPixmap(QRectF(left + c, bottom, middleWidth, c), tile, QRectF(c * s, far, s, c * s));
    painter.drawPixmap(QRectF(left, top + c, c, middleHeight), tile, QRectF(0, c * s, c * s, s));
    painter.drawPixmap(QRectF(right, top + c, c, middleHeight), tile, QRectF(far, c * s, c * s, s));
    // The middle.
    painter.fillRect(QRect(left + c, top + c, middleWidth, middleHeight), fill);
}

void paintShadow(QPainter& painter, const QRectF& rect, qreal radius, int elevation) {
    if (elevation <= 0) return;
    painter.save();
    painter.setPen(Qt::NoPen);
    // Stacked translucent rounded rectangles, each a little wider, give a soft edge.
    const int layers = 2 + elevation * 2;
    const qreal offsetY = elevation * 0.75;
    for (int i = layers; i >= 1; --i) {
        const qreal grow = i * 0.75;
        // More layers are each fainter, so the spread grows but not the darkness: elevation 1
        // stacks 4 layers of alpha 7, elevation 5 stacks 12 of alpha 2.
        QColor shade(0, 0, 0, std::max(1, static_cast<int>(28.0 / layers)));
        painter.setBrush(shade);
        painter.drawRoundedRect(rect.adjusted(-grow, -grow + offsetY, grow, grow + offsetY), radius + grow,
                                radius + grow);
    }
    painter.restore();
}

}  // namespace torvan::kit
