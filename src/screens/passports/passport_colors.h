#pragma once
// Colours with one meaning across the passport page: stage badges, the
// release and evidence gates, verified marks.

#include "core/brand_colors.h"

#include <QColor>

namespace torvan::passports {

inline constexpr QRgb kTeal = brand::kTeal;         // verified, ready, completed
inline constexpr QRgb kViolet = 0xFF6A5EAF;         // draft and unknown stages
inline constexpr QRgb kOrangeRed = brand::kRust;    // active stage
inline constexpr QRgb kBlue = 0xFF2F6FBB;           // quality review, visibility
inline constexpr QRgb kGrey = brand::kSlate;        // archived
// A gate that is not passed yet: fill, border, ink and bar.
inline constexpr QRgb kGateFill = 0xFFFFF4DD;
inline constexpr QRgb kGateBorder = 0xFFE3BB7C;
inline constexpr QRgb kGateInk = 0xFF8A570D;
inline constexpr QRgb kGateBar = 0xFFB87718;

// `rgb` at `opacity` (0..1).
inline QColor tint(QRgb rgb, qreal opacity) {
    QColor color = QColor::fromRgba(rgb);
    color.setAlphaF(float(opacity));
    return color;
}

}  // namespace torvan::passports
