#pragma once
// Fixed colours with one meaning on several screens. Screens take every colour
// that is not a theme role from here (scripts/check-sources refuses a raw one
// in src/screens/).

#include "core/brand_tone.h"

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
inline constexpr QRgb kOnBrand = 0xFFFFFFFF;   // text and marks on orange or dark grey

// Marks of a kind or a stage: passport stages, event types, market changes.
inline constexpr QRgb kBlue = 0xFF2F6FBB;      // quality review, visibility, inspection
inline constexpr QRgb kViolet = 0xFF6A5EAF;    // draft and unknown passport stages
inline constexpr QRgb kBrickRed = 0xFFB5362D;  // rejected joints, state holidays, a falling price
inline constexpr QRgb kGreen = 0xFF2E8540;     // a rising price
inline constexpr QRgb kOchre = 0xFFC06A1B;     // professional holidays
inline constexpr QRgb kCopper = 0xFFB5672D;    // evidence still missing
inline constexpr QRgb kDeepTeal = 0xFF0F766E;  // news
// The subject of a normative document: deep slate, lightened on the dark surface.
inline constexpr Tone kSubjectSlate{0xFF294C5D, 0xFF9DB8C6};

// Weld records: readiness states, voided and draft records, a locked record.
inline constexpr QRgb kAmber = 0xFF9A5A0A;
inline constexpr QRgb kStatusGrey = 0xFF667681;
// The specialist passport: availability marks and the identity panel's rule when not yet eligible.
inline constexpr QRgb kAvailableGreen = 0xFF388E3C;
inline constexpr QRgb kLimitedAmber = 0xFFFF8F00;
inline constexpr QRgb kPendingAmber = 0xFFFFA000;
inline constexpr Tone kVoidFill{0xFFFFE8E8, 0xFF4A2326};
inline constexpr Tone kVoidInk{0xFFA13434, 0xFFFF8A80};
inline constexpr Tone kDraftFill{0xFFFFF1D6, 0xFF43331A};
inline constexpr Tone kDraftInk{kRust, 0xFFFFA06C};
inline constexpr QRgb kLockGrey = 0xFF64717D;
inline constexpr Tone kTealBadgeFill{0xFFEAF4F1, 0xFF1D3B3A};  // the round badge of an overview row

// Weld defects: severity marks and the catalogue's two notices.
inline constexpr QRgb kSevereRed = 0xFFB42318;
inline constexpr QRgb kRiskOrange = 0xFFC75516;
inline constexpr QRgb kReviewOchre = 0xFF9A6B00;
inline constexpr Tone kStopFill{0xFFFFE6E3, 0xFF4A1F1C};
inline constexpr Tone kStopInk{0xFF8E2018, 0xFFFFB4AB};
inline constexpr Tone kAdviceFill{0xFFFFF5D8, 0xFF3B3214};
inline constexpr Tone kAdviceInk{0xFF5F4700, 0xFFF2D58A};
inline constexpr QRgb kAdviceBar = 0xFFD59B00;

// A passport gate that is not passed yet: fill, border, ink, bar and the
// strong text on the fill.
inline constexpr Tone kGateFill{0xFFFFF4DD, 0xFF3A2E17};
inline constexpr Tone kGateBorder{0xFFE3BB7C, 0xFF7A5C2A};
inline constexpr Tone kGateInk{0xFF8A570D, 0xFFF0C987};
inline constexpr QRgb kGateBar = 0xFFB87718;
inline constexpr Tone kGateText{kDarkGrey, 0xFFF5F7FA};

// The normative notice: a teal fill, border and ink.
inline constexpr Tone kTealNoticeFill{0xFFE9F5F4, 0xFF163332};
inline constexpr Tone kTealNoticeBorder{0xFF9CCFCB, 0xFF2E6B68};
inline constexpr Tone kTealNoticeInk{kTeal, 0xFF7FD3CE};
// The editorial card of a normative document still awaiting its expert: pale
// grey-blue with dark slate text; a journal that needs checking.
inline constexpr Tone kEditorialFill{0xFFF3F7F9, 0xFF1E2A31};
inline constexpr Tone kEditorialInk{0xFF315469, 0xFFA9C3D3};
inline constexpr QRgb kJournalRed = 0xFFD32F2F;

// The workflow card of an engineering order: a dispute and the bid access
// banner (fill, ink), a version waiting for a decision, an acceptance act.
inline constexpr Tone kDisputeFill{0xFFFFF7E1, 0xFF3A3118};
inline constexpr Tone kDisputeInk{0xFF8A6412, 0xFFF0C987};
inline constexpr Tone kPendingFill{0xFFF1F8F5, 0xFF1C2F29};
inline constexpr Tone kActFill{0xFFEAF7F1, 0xFF1A3830};

// The engineering center: the admission banner of an admitted specialist
// (teal) and of everyone else (amber, also a competency awaiting review).
inline constexpr Tone kAdmittedFill{0xFFE9F5F1, 0xFF163332};
inline constexpr Tone kAdmittedInk{kTeal, 0xFF7FD3CE};
inline constexpr Tone kAdmissionFill = kDisputeFill;
inline constexpr Tone kAdmissionInk{0xFF9A6A12, 0xFFF0C987};
// The counter over a photo, the same in both themes.
inline constexpr QRgb kPhotoScrim = 0x8C000000;
inline constexpr QRgb kPhotoCaption = 0xFFFFFFFF;

inline const QString kProductName = QStringLiteral("Torvan");

}  // namespace torvan::brand
