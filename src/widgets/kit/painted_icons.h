#pragma once
// Small line icons the kit draws itself (no icon font needed): the password
// visibility toggle, month arrows, the clock and calendar of the pickers.

#include <QColor>
#include <QIcon>

namespace torvan::kit::icons {

enum class Glyph { Visibility, VisibilityOff, ChevronLeft, ChevronRight, Close };

// A 24-px icon drawn with 2-px strokes in `color`.
QIcon painted(Glyph glyph, const QColor& color, int size = 24);

}  // namespace torvan::kit::icons
