#pragma once
// Colour roles of the kit's fields and overlays, taken from the
// theme variant that the widget's palette shows (light or dark).

#include <QColor>

class QWidget;

namespace torvan::kit::roles {

bool isDark(const QWidget* widget);

QColor primary(const QWidget* widget);
QColor onPrimary(const QWidget* widget);
QColor surface(const QWidget* widget);
QColor inputFill(const QWidget* widget);  // fill of text fields
QColor onSurface(const QWidget* widget);
QColor onSurfaceVariant(const QWidget* widget);  // secondary text, icons
QColor outline(const QWidget* widget);           // enabled border of inputs
QColor divider(const QWidget* widget);
QColor error(const QWidget* widget);
QColor inverseSurface(const QWidget* widget);  // plain message bars
QColor onInverseSurface(const QWidget* widget);
QColor inversePrimary(const QWidget* widget);  // action of a message bar
QColor scrim();

}  // namespace torvan::kit::roles
