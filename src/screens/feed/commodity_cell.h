#pragma once
// One commodity of the market overview: its name, the price in dollars with
// the change in per cent, and the sparkline of its recent values.

#include "core/json.h"
#include "widgets/kit/label.h"

#include <QWidget>

class QLabel;

namespace torvan::feed {

class Sparkline;

class CommodityCell : public QWidget {
    Q_OBJECT
public:
    explicit CommodityCell(QWidget* parent = nullptr);

    // Shows `commodity` (one element of "commodities"); unchanged values are left alone.
    void setCommodity(const Json& commodity);

    QLabel* nameLabel() const { return _name; }
    QLabel* priceLabel() const { return _price; }
    QLabel* changeLabel() const { return _change; }
    Sparkline* sparkline() const { return _sparkline; }

private:
    kit::Label* _name;
    kit::Label* _price;
    kit::Label* _change;
    Sparkline* _sparkline;
    QRgb _changeColor = 0;  // colour last given to the change, 0 before the first
};

}  // namespace torvan::feed
