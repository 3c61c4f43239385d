#include "widgets/kit/material_roles.h"

#include "widgets/kit/kit_style.h"

#include <QPalette>
#include <QWidget>

namespace torvan::kit::roles {

// The theme variant follows the widget's palette (kit::colors).

bool isDark(const QWidget* widget) {
    return themeOf(widget).brightness == theme::Brightness::Dark;
}

QColor primary(const QWidget* widget) {
    return colors(widget).primary;
}

QColor onPrimary(const QWidget* widget) {
    return colors(widget).onPrimary;
}

QColor surface(const QWidget* widget) {
    return colors(widget).surface;
}

QColor inputFill(const QWidget* widget) {
    return themeOf(widget).input.fill;
}

QColor onSurface(const QWidget* widget) {
    return colors(widget).onSurface;
}

QColor onSurfaceVariant(const QWidget* widget) {
    return colors(widget).onSurfaceVariant;
}

QColor outline(const QWidget* widget) {
    return themeOf(widget).input.enabledBorder;
}

QColor divider(const QWidget* widget) {
    return colors(widget).divider;
}

QColor error(const QWidget* widget) {
    return colors(widget).error;
}

QColor inverseSurface(const QWidget* widget) {
    return colors(widget).inverseSurface;
}

QColor onInverseSurface(const QWidget* widget) {
    return colors(widget).onInverseSurface;
}

QColor inversePrimary(const QWidget* widget) {
    return colors(widget).inversePrimary;
}

QColor scrim() {
    return QColor(0, 0, 0, 82);
}

QColor withOpacity(QColor color, double opacity) {
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

void setTextColor(QWidget* widget, const QColor& color) {
    QPalette pal = widget->palette();
    pal.setColor(QPalette::WindowText, color);
    widget->setPalette(pal);
    widget->setStyleSheet(QStringLiteral("color: rgba(%1, %2, %3, %4);")
                              .arg(color.red())
                              .arg(color.green())
                              .arg(color.blue())
                              .arg(color.alpha()));
}

QFont font(int pixelSize, int weight) {
    return kit::font(pixelSize, weight);
}

}  // namespace torvan::kit::roles
