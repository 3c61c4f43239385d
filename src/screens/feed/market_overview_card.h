#pragma once
// The first row of the feed: the central bank's exchange rates and one cell per
// raw-material commodity with its price, change and sparkline. It shows the
// controller's market data record and nothing at all while that record is empty.

#include "core/json.h"
#include "widgets/kit/card.h"

#include <QList>

class QHBoxLayout;
class QLabel;

namespace torvan {
namespace feed {

class CommodityCell;

class MarketOverview : public kit::Card {
    Q_OBJECT
public:
    explicit MarketOverview(QWidget* parent = nullptr);

    // Shows `data` (a market data record); the same record again changes nothing.
    void setData(const Json& data);
    const Json& data() const { return _data; }

    // The rate cells' code and value labels, in order.
    QList<QLabel*> rateCodes() const;
    QList<QLabel*> rateValues() const;
    QList<CommodityCell*> commodityCells() const { return _commodities; }
    bool showsCommodities() const;

private:
    void _setRates(const JsonList& rates);
    void _setCommodities(const JsonList& commodities);

    Json _data;
    bool _applied = false;
    QWidget* _ratesRow;
    QHBoxLayout* _ratesLayout;
    QWidget* _divider;
    QWidget* _commoditiesRow;
    QHBoxLayout* _commoditiesLayout;
    QList<QWidget*> _rates;
    QList<CommodityCell*> _commodities;
};

}  // namespace feed
}  // namespace torvan
