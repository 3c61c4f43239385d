/*
 * Shows one market data record as a card: a row of rate cells and, below a divider, a row of
 * commodity cells. setData() is the way in: it drops a record equal to the last one, hides the
 * card for an empty one, and otherwise hands the two lists to _setRates() and _setCommodities().
 * Both first match the number of cells to the number of entries and then refill the cells by
 * position, so widgets are reused between updates. A rate cell is a plain widget that carries its
 * two labels in dynamic properties.
 */
#include "screens/feed/market_overview_card.h"

#include "screens/feed/commodity_cell.h"
#include "screens/feed/market_numbers.h"
#include "widgets/common/clamped_text.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace torvan::feed {

namespace {

// makeRateCell() stores the labels under these names and labelOf() looks them up, so both must use
// the same constants.
const char* const kCodeProperty = "rateCode";
const char* const kValueProperty = "rateValue";

class Divider : public QWidget {
public:
    explicit Divider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), kit::themeOf(this).divider); }
};

// Equal texts are skipped, so an update that leaves a rate as it was does not touch its label.
void setText(kit::Label* label, const QString& text) {
    if (label->text() != text) label->setText(text);
}

QWidget* makeRateCell(QWidget* parent) {
    auto* cell = new QWidget(parent);
    cell->setObjectName(QStringLiteral("market-rate"));
    // Ignored drops the width hint; with the equal stretch given in _setRates() the cells share
    // the row evenly, however long their texts are.
    cell->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* code = new kit::Label(cell);
    code->setObjectName(QStringLiteral("market-rate-code"));
    code->setFont(kit::font(13, 700));
    auto* value = new kit::Label(cell);
    value->setObjectName(QStringLiteral("market-rate-value"));
    kit::setTextRole(value, kit::TextRole::BodyLarge, 900);
    column->addWidget(code);
    column->addWidget(value);
    // Stored as QObject* because labelOf() reads the property back as exactly that type.
    cell->setProperty(kCodeProperty, QVariant::fromValue(static_cast<QObject*>(code)));
    cell->setProperty(kValueProperty, QVariant::fromValue(static_cast<QObject*>(value)));
    return cell;
}

// The cell must come from makeRateCell(): the cast is unchecked and relies on a kit::Label stored
// under the property.
kit::Label* labelOf(const QWidget* cell, const char* property) {
    return static_cast<kit::Label*>(cell->property(property).value<QObject*>());
}

}  // namespace

MarketOverview::MarketOverview(QWidget* parent) : kit::Card(kit::Card::Variant::Outlined, parent) {
    setObjectName(QStringLiteral("market-overview"));
    contentLayout()->setContentsMargins(14, 12, 14, 12);
    contentLayout()->setSpacing(10);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    auto* icon = new kit::IconView(QStringLiteral("show_chart"), 22, this);
    icon->setColor(QColor::fromRgba(kMarketAccent));
    auto* title = new kit::Label(QStringLiteral("Рынок"), this);
    title->setObjectName(QStringLiteral("market-title"));
    kit::setTextRole(title, kit::TextRole::TitleMedium);
    auto* source = new common::ClampedText(1, this);
    source->setObjectName(QStringLiteral("market-source"));
    source->setTextFont(kit::font(kit::TextRole::BodySmall));
    source->setTone(common::ClampedText::Tone::Secondary);
    source->setText(QStringLiteral("ЦБ РФ · сырье"));
    header->addWidget(icon, 0, Qt::AlignVCenter);
    header->addWidget(title, 0, Qt::AlignVCenter);
    header->addStretch(1);
    header->addWidget(source, 0, Qt::AlignVCenter);
    contentLayout()->addLayout(header);

    _ratesRow = new QWidget(this);
    _ratesRow->setObjectName(QStringLiteral("market-rates"));
    _ratesLayout = new QHBoxLayout(_ratesRow);
    _ratesLayout->setContentsMargins(0, 0, 0, 0);
    _ratesLayout->setSpacing(8);
    contentLayout()->addWidget(_ratesRow);

    _divider = new Divider(this);
    _divider->setObjectName(QStringLiteral("market-divider"));
    contentLayout()->addWidget(_divider);

    _commoditiesRow = new QWidget(this);
    _commoditiesRow->setObjectName(QStringLiteral("market-commodities"));
    _commoditiesLayout = new QHBoxLayout(_commoditiesRow);
    _commoditiesLayout->setContentsMargins(0, 0, 0, 0);
    _commoditiesLayout->setSpacing(0);
    contentLayout()->addWidget(_commoditiesRow);

    // _applied is still false, so this call passes the equality test in setData() and hides the
    // card until a filled record arrives.
    setData(Json::object());
}

void MarketOverview::setData(const Json& data) {
    if (_applied && data == _data) return;
    _applied = true;
    _data = data;
    const bool empty = !_data.is_object() || _data.empty();
    setVisible(!empty);
    // The cells of the previous record stay in place, hidden with the card; the next filled record
    // adjusts and refills them.
    if (empty) return;
    _setRates(json::mapList(json::at(_data, "rates")));
    _setCommodities(json::mapList(json::at(_data, "commodities")));
}

// Deleting a cell deletes its labels too and takes it out of the layout. Going from 3 rates to 2
// removes the last cell and rewrites the first two.
void MarketOverview::_setRates(const JsonList& rates) {
    while (_rates.size() > qsizetype(rates.size())) delete _rates.takeLast();
    while (_rates.size() < qsizetype(rates.size())) {
        QWidget* cell = makeRateCell(_ratesRow);
        _ratesLayout->addWidget(cell, 1);
        _rates.append(cell);
    }
    for (std::size_t i = 0; i < rates.size(); ++i) {
        const QWidget* cell = _rates[qsizetype(i)];
        setText(labelOf(cell, kCodeProperty), json::displayText(rates[i], "code"));
        setText(labelOf(cell, kValueProperty), rateText(json::number(rates[i], "value")));
    }
    // A record can be non-empty and still have no rates; then just this row disappears and the
    // card stays.
    _ratesRow->setVisible(!rates.empty());
}

// Works like _setRates(), but a cell receives the whole commodity record. The margins are set
// again on each update because cells are matched by position: the one that held Brent may now hold
// gas.
void MarketOverview::_setCommodities(const JsonList& commodities) {
    while (_commodities.size() > qsizetype(commodities.size())) delete _commodities.takeLast();
    while (_commodities.size() < qsizetype(commodities.size())) {
        auto* cell = new CommodityCell(_commoditiesRow);
        cell->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        _commoditiesLayout->addWidget(cell, 1);
        _commodities.append(cell);
    }
    for (std::size_t i = 0; i < commodities.size(); ++i) {
        CommodityCell* cell = _commodities[qsizetype(i)];
        const QString key = json::text(commodities[i], "key");
        // Brent keeps 8 px on its right, gas 8 px on its left.
        cell->layout()->setContentsMargins(key == QLatin1String("gas") ? 8 : 0, 0,
                                           key == QLatin1String("brent") ? 8 : 0, 0);
        cell->setCommodity(commodities[i]);
    }
    // The divider separates the two rows, so it goes together with the commodities.
    _divider->setVisible(!commodities.empty());
    _commoditiesRow->setVisible(!commodities.empty());
}

// The labels belong to their cells, and a later setData() with fewer rates deletes some of them,
// so callers should not keep this list across updates.
QList<QLabel*> MarketOverview::rateCodes() const {
    QList<QLabel*> result;
    for (const QWidget* cell : _rates) result.append(labelOf(cell, kCodeProperty));
    return result;
}

QList<QLabel*> MarketOverview::rateValues() const {
    QList<QLabel*> result;
    for (const QWidget* cell : _rates) result.append(labelOf(cell, kValueProperty));
    return result;
}

bool MarketOverview::showsCommodities() const {
    // isHidden() reads the row's own flag, so the answer does not depend on whether the window is
    // on screen yet.
    return !_commoditiesRow->isHidden() && !_commodities.isEmpty();
}

}  // namespace torvan::feed
