/*
 * Turns market numbers and keys into display texts and colours, each from its argument alone.
 */
#include "screens/feed/market_numbers.h"

namespace torvan::feed {

QString rateText(double value) {
    // The threshold looks at the unrounded value: 19.99996 still takes 4 decimals and reads
    // "20.0000 ₽".
    return QString::number(value, 'f', value >= 20 ? 2 : 4) + QStringLiteral(" ₽");
}

QString commodityPriceText(double value) { return u'$' + QString::number(value, 'f', 2); }

QString changeText(double change) {
    return (change > 0 ? QStringLiteral("+") : QString()) + QString::number(change, 'f', 2) + u'%';
}

QColor changeColor(double change) { return QColor::fromRgba(change >= 0 ? kRiseColor : kFallColor); }

QString commodityName(const QString& key) {
    return key == QLatin1String("brent") ? QStringLiteral("Нефть Brent") : QStringLiteral("Природный газ");
}

}  // namespace torvan::feed
