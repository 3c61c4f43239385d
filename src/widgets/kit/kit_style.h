#pragma once
// Shared helpers of the widget kit: the theme a widget is shown in, its fonts,
// Material state-layer opacities and small painting helpers.

#include "core/theme.h"

#include <QColor>
#include <QFont>

class QPainter;
class QRectF;
class QWidget;

namespace torvan::kit {

// Material 3 state layers and disabled looks.
inline constexpr qreal kHoverOpacity = 0.08;
inline constexpr qreal kFocusOpacity = 0.10;
inline constexpr qreal kPressedOpacity = 0.12;
inline constexpr qreal kDisabledContentOpacity = 0.38;
inline constexpr qreal kDisabledContainerOpacity = 0.12;

// The theme variant the widget is shown in (from its palette: dark window, dark theme).
const theme::TorvanTheme& themeOf(const QWidget* widget);
const theme::ColorScheme& colors(const QWidget* widget);

// The theme's font for a text style or a size and weight.
QFont font(const theme::TextStyle& style);
QFont font(int pixelSize, int weight = 400);

// Keyboard focus only: a click does not leave a focus tint behind.
bool showsFocus(const QWidget* widget);

// Width of a text in whole pixels, rounded up (integer metrics may round down and make
// a text that was measured to fit get cut).
int textWidth(const QFont& font, const QString& text);

QColor withOpacity(QColor color, qreal opacity);
// `overlay` at `opacity` laid over `base`, as one opaque colour.
QColor blend(const QColor& base, const QColor& overlay, qreal opacity);

// The face of a card or box: `outer` (whole pixels) filled with `fill` inside a
// rounded rectangle half a pixel in, and its outline in `border` (none when
// invalid or the width is 0). Drawn from a cached nine-piece tile, so a large
// box costs about as much as a small one.
void paintRoundedBox(QPainter& painter, const QRect& outer, qreal radius, const QColor& fill, const QColor& border,
                     qreal borderWidth);

// A soft drop shadow under a rounded rectangle; elevation 1..5 as in Material.
void paintShadow(QPainter& painter, const QRectF& rect, qreal radius, int elevation);

}  // namespace torvan::kit
