#pragma once
// Colour roles and fonts of the kit's fields and overlays, taken from the
// theme variant that the widget's palette shows (light or dark).

#include <QColor>
#include <QFont>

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

// `color` with its alpha scaled by `opacity` (0..1).
QColor withOpacity(QColor color, double opacity);

// Sets a label's text colour. The application style sheet overrides palettes,
// so the colour goes into the widget's own style sheet as well.
void setTextColor(QWidget* widget, const QColor& color);

// The theme's font (Roboto, DejaVu Sans as the fallback) at a pixel size.
QFont font(int pixelSize, int weight = 400);

}  // namespace torvan::kit::roles
