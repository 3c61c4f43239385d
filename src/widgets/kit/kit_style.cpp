#include "widgets/kit/kit_style.h"

#include "widgets/theme_widgets.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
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

bool showsFocus(const QWidget* widget) {
    return widget->hasFocus() && widget->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

int textWidth(const QFont& font, const QString& text) {
    return static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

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

void paintShadow(QPainter& painter, const QRectF& rect, qreal radius, int elevation) {
    if (elevation <= 0) return;
    painter.save();
    painter.setPen(Qt::NoPen);
    // Stacked translucent rounded rectangles, each a little wider, give a soft edge.
    const int layers = 2 + elevation * 2;
    const qreal offsetY = elevation * 0.75;
    for (int i = layers; i >= 1; --i) {
        const qreal grow = i * 0.75;
        QColor shade(0, 0, 0, std::max(1, static_cast<int>(28.0 / layers)));
        painter.setBrush(shade);
        painter.drawRoundedRect(rect.adjusted(-grow, -grow + offsetY, grow, grow + offsetY), radius + grow,
                                radius + grow);
    }
    painter.restore();
}

}  // namespace torvan::kit
