#pragma once
// Texts of the market overview: numbers with a decimal point and no grouping.

#include "core/brand_colors.h"

#include <QColor>
#include <QString>

namespace torvan::feed {

inline constexpr QRgb kMarketAccent = brand::kRust;
inline constexpr QRgb kRiseColor = brand::kGreen;
inline constexpr QRgb kFallColor = brand::kBrickRed;
inline constexpr QRgb kGasLineColor = brand::kTeal;

// 2 decimals from 20 up, 4 below, then " ₽": "92.45 ₽", "19.9900 ₽".
QString rateText(double value);
// "$" and 2 decimals: "$82.10".
QString commodityPriceText(double value);
// "+2.50%", "0.00%", "-1.23%".
QString changeText(double change);
// Green for 0 and up, red below.
QColor changeColor(double change);
// "Нефть Brent" for the key "brent", else "Природный газ".
QString commodityName(const QString& key);

}  // namespace torvan::feed
