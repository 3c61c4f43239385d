#pragma once
// Fixed colours with one meaning on several screens.

#include <QColor>

namespace torvan::brand {

inline constexpr QRgb kOrange = 0xFFF36B21;    // avatars, counters, administrator badge
inline constexpr QRgb kTeal = 0xFF168B88;      // verified marks
inline constexpr QRgb kDarkGrey = 0xFF20242B;  // splash, drawer header, neutral message bars
inline constexpr QRgb kRust = 0xFFBF4519;      // the light theme's primary: prices, accents, sign-in heading
inline constexpr QRgb kSlate = 0xFF66707D;     // muted text on the dark drawer, unselected navigation
inline constexpr QRgb kPaleFill = 0xFFF4F6F8;  // contact rows on light pages
inline constexpr QRgb kPaleBorder = 0xFFD7DEE2;
inline constexpr QRgb kAlertRed = 0xFFA13434;  // warnings of the welder's workspace: blocked work, archiving
// Weld records: readiness states, voided and draft records, a locked record.
inline constexpr QRgb kAmber = 0xFF9A5A0A;
inline constexpr QRgb kStatusGrey = 0xFF667681;
inline constexpr QRgb kVoidFill = 0xFFFFE8E8;
inline constexpr QRgb kVoidInk = 0xFFA13434;
inline constexpr QRgb kDraftFill = 0xFFFFF1D6;
inline constexpr QRgb kLockGrey = 0xFF64717D;

inline const QString kProductName = QStringLiteral("Torvan");

}  // namespace torvan::brand
