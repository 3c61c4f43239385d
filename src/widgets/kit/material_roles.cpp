/*
 * Answers the colour roles used by the kit's fields and overlays by looking up the theme of the
 * widget passed in. Plain roles come from colors(widget), while the brightness, the input fill and
 * the outline are read from themeOf(widget). Nothing is stored here, so a caller that keeps a
 * returned colour has to ask again after the palette changes.
 */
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

// Takes no widget because it is the same in both variants: black at alpha 82 of 255, about 32 %
// opaque.
QColor scrim() {
    return QColor(0, 0, 0, 82);
}

}  // namespace torvan::kit::roles
