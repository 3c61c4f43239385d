/*
 * Shows one commodity as a name over a price and change, with a sparkline below. The constructor
 * makes empty labels and fixes their layout; setCommodity fills them from a record and may be
 * called again for each new answer. Texts and the change's colour are touched only when they
 * differ from what is on show.
 */
#include "screens/feed/commodity_cell.h"

#include "screens/feed/market_numbers.h"
#include "screens/feed/sparkline.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/label.h"
#include "widgets/kit/material_roles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace torvan::feed {

namespace {

// Skips the layout and repaint work that setting the same text could cause on a repeated update.
void setText(kit::Label* label, const QString& text) {
    if (label->text() != text) label->setText(text);
}

}  // namespace

CommodityCell::CommodityCell(QWidget* parent)
    : QWidget(parent),
      _name(new kit::Label(this)),
      _price(new kit::Label(this)),
      _change(new kit::Label(this)),
      _sparkline(new Sparkline(this)) {
    setObjectName(QStringLiteral("market-commodity"));
    _name->setObjectName(QStringLiteral("market-commodity-name"));
    _price->setObjectName(QStringLiteral("market-commodity-price"));
    _change->setObjectName(QStringLiteral("market-commodity-change"));
    kit::setTextRole(_name, kit::TextRole::LabelLarge);
    kit::setTextRole(_price, kit::TextRole::BodyMedium, 900);
    kit::setTextRole(_change, kit::TextRole::LabelMedium, 700);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(_name);
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(_price, 1);
    row->addWidget(_change, 0, Qt::AlignVCenter);
    column->addLayout(row);
    column->addWidget(_sparkline);
}

void CommodityCell::setCommodity(const Json& commodity) {
    const QString key = json::text(commodity, "key");
    const double change = json::number(commodity, "change_percent");
    setText(_name, commodityName(key));
    setText(_price, commodityPriceText(json::number(commodity, "current")));
    setText(_change, changeText(change));
    const QColor color = changeColor(change);
    // The stored value starts at 0, which is fully transparent, so the first opaque colour counts
    // as different and is applied.
    if (color.rgba() != _changeColor) {
        _changeColor = color.rgba();
        kit::setTextColor(_change, color);
    }

    QList<double> values;
    const Json& points = json::at(commodity, "points");
    if (points.is_array()) {
        for (const Json& point : points) {
            // Elements that are not objects are left out, so the line joins the remaining values.
            // Without an array the list stays empty.
            if (point.is_object()) values.append(json::number(point, "value"));
        }
    }
    // Only "brent" takes the accent colour; other keys, unknown ones included, take the second.
    const QColor line = QColor::fromRgba(key == QLatin1String("brent") ? kMarketAccent : kGasLineColor);
    // Unlike the texts, the chart is handed over on each call without a comparison.
    _sparkline->setPainter(LineChartPainter(std::move(values), line));
}

}  // namespace torvan::feed
