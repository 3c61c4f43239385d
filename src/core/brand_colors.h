#pragma once
// Fixed colours with one meaning on several screens.

#include <QColor>

namespace torvan::brand {

inline constexpr QRgb kOrange = 0xFFF36B21;    // avatars, counters, administrator badge
inline constexpr QRgb kTeal = 0xFF168B88;      // verified marks
inline constexpr QRgb kDarkGrey = 0xFF20242B;  // splash, drawer header, neutral message bars

inline const QString kProductName = QStringLiteral("Torvan");

}  // namespace torvan::brand
