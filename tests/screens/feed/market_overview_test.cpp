/*
 * Checks how the market card turns a service record into rate texts, commodity cells and small
 * line charts. Most tests give a MarketOverview a hand-made record through setData and then read
 * the labels and cells it built; the chart's geometry, pixels and repaint rule are tested on
 * LineChartPainter directly, without a widget. The same card may receive several records in a row,
 * and the tests use this to see what a later record hides, adds or leaves untouched.
 */
#include "screens/feed/market_overview_card.h"

#include "screens/feed/commodity_cell.h"
#include "screens/feed/line_chart_painter.h"
#include "screens/feed/market_numbers.h"
#include "screens/feed/sparkline.h"

#include "feed_test_support.h"

#include <QLabel>
#include <QLayout>
#include <QPainter>

using torvan::Json;
using torvan::feed::MarketOverview;
using torvan::feed::LineChartPainter;
using namespace torvan::test;


namespace {

QStringList texts(const QList<QLabel*>& labels) {
    QStringList result;
    for (const QLabel* label : labels) result << label->text();
    return result;
}

// Two points are the fewest that draw a line, so the default gives each cell a chart. The price is
// fixed at 82.1, which commodityChange expects as "$82.10" in every row.
Json commodity(const char* key, double change, Json points = Json::array({Json{{"value", 1}}, Json{{"value", 2}}})) {
    return Json{{"key", key}, {"current", 82.1}, {"change_percent", change}, {"points", std::move(points)}};
}

}  // namespace

class MarketOverviewTest : public QObject {
    Q_OBJECT
private slots:
    // The theme is set once, before any label is made, because commodityChange compares exact text
    // colours.
    void initTestCase() { torvan::theme::apply(*qApp, torvan::theme::Brightness::Light); }
    void emptyRecordShowsNothing_data();
    void emptyRecordShowsNothing();
    void ratesOnlyHaveNoCommodityRow();
    void rateValues_data();
    void rateValues();
    void commodityChange_data();
    void commodityChange();
    void commodityCellsAreNamedAndSpaced();
    void sparklinePoints_data();
    void sparklinePoints();
    void sparklinePaintsOneStroke();
    void sparklineRepaintsOnlyForOtherValues();
};

void MarketOverviewTest::emptyRecordShowsNothing_data() {
    QTest::addColumn<Json>("record");
    QTest::addColumn<bool>("shown");
    QTest::newRow("empty object") << Json::object() << false;
    QTest::newRow("null") << Json() << false;
    // An object with any key counts as data, even when it holds neither rates nor commodities;
    // only null and the empty object hide the card.
    QTest::newRow("other key") << Json{{"updated_at", "2026-12-17"}} << true;
    QTest::newRow("full") << marketRecord() << true;
}

void MarketOverviewTest::emptyRecordShowsNothing() {
    QFETCH(Json, record);
    QFETCH(bool, shown);
    QWidget host;
    auto* overview = new MarketOverview(&host);
    // The full record goes in first, so the empty ones must hide a card that already had content,
    // not merely leave a fresh one unseen.
    overview->setData(marketRecord());
    overview->setData(record);
    host.show();
    QCOMPARE(overview->isVisible(), shown);
}

void MarketOverviewTest::ratesOnlyHaveNoCommodityRow() {
    MarketOverview overview;
    // The text entry between the two rates is no object and has to be skipped: three entries give
    // two codes and two values, still in the order served.
    overview.setData(Json{{"rates", Json::array({Json{{"code", "USD"}, {"value", 92.4512}}, Json("junk"),
                                                 Json{{"code", "EUR"}, {"value", 100.1}}})}});
    overview.show();
    QCOMPARE(texts(overview.rateCodes()), (QStringList{"USD", "EUR"}));
    QCOMPARE(texts(overview.rateValues()), (QStringList{"92.45 ₽", "100.10 ₽"}));
    QVERIFY(!overview.showsCommodities());
    QVERIFY(!findNamed(&overview, QStringLiteral("market-divider"))->isVisible());
    QCOMPARE(findNamed<QLabel>(&overview, QStringLiteral("market-title"))->text(), QStringLiteral("Рынок"));

    // The full record adds the divider and the commodity row; the rates are updated in place.
    overview.setData(marketRecord());
    QVERIFY(overview.showsCommodities());
    QVERIFY(findNamed(&overview, QStringLiteral("market-divider"))->isVisible());
    QCOMPARE(texts(overview.rateCodes()), (QStringList{"USD", "EUR", "CNY"}));
}

void MarketOverviewTest::rateValues_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // From 20 upwards a rate has two decimals, below it four. So 20.0 gives "20.00 ₽" while 19.99
    // gives "19.9900 ₽", and 12.34567 is rounded to 12.3457. Thousands get no separator.
    QTest::newRow("20") << 20.0 << QStringLiteral("20.00 ₽");
    QTest::newRow("19.99") << 19.99 << QStringLiteral("19.9900 ₽");
    QTest::newRow("92.4512") << 92.4512 << QStringLiteral("92.45 ₽");
    QTest::newRow("12.34567") << 12.34567 << QStringLiteral("12.3457 ₽");
    QTest::newRow("thousands") << 1234.5 << QStringLiteral("1234.50 ₽");
}

void MarketOverviewTest::rateValues() {
    QFETCH(double, value);
    QFETCH(QString, text);
    MarketOverview overview;
    overview.setData(Json{{"rates", Json::array({Json{{"code", "USD"}, {"value", value}}})}});
    QCOMPARE(texts(overview.rateValues()), QStringList{text});
}

void MarketOverviewTest::commodityChange_data() {
    QTest::addColumn<double>("change");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRgb>("color");
    // Zero shares the colour of a rise but has no plus sign; the sign appears only for a change
    // above zero.
    QTest::newRow("zero") << 0.0 << QStringLiteral("0.00%") << QRgb(0xFF2E8540);
    QTest::newRow("fall") << -1.234 << QStringLiteral("-1.23%") << QRgb(0xFFB5362D);
    QTest::newRow("rise") << 2.5 << QStringLiteral("+2.50%") << QRgb(0xFF2E8540);
}

void MarketOverviewTest::commodityChange() {
    QFETCH(double, change);
    QFETCH(QString, text);
    QFETCH(QRgb, color);
    MarketOverview overview;
    overview.setData(Json{{"commodities", Json::array({commodity("brent", change)})}});
    QCOMPARE(overview.commodityCells().size(), 1);
    const QLabel* label = overview.commodityCells()[0]->changeLabel();
    QCOMPARE(label->text(), text);
    QCOMPARE(label->palette().color(QPalette::WindowText).rgba(), color);
    QCOMPARE(overview.commodityCells()[0]->priceLabel()->text(), QStringLiteral("$82.10"));
}

void MarketOverviewTest::commodityCellsAreNamedAndSpaced() {
    MarketOverview overview;
    // The bare number is skipped, so four entries make three cells. The key "coal" is there to
    // show the fallback: a key other than "brent" gets the gas name.
    overview.setData(Json{{"commodities", Json::array({commodity("brent", 1), Json(3), commodity("gas", 1),
                                                       commodity("coal", 1)})}});
    const auto cells = overview.commodityCells();
    QCOMPARE(cells.size(), 3);
    QCOMPARE(cells[0]->nameLabel()->text(), QStringLiteral("Нефть Brent"));
    QCOMPARE(cells[1]->nameLabel()->text(), QStringLiteral("Природный газ"));
    QCOMPARE(cells[2]->nameLabel()->text(), QStringLiteral("Природный газ"));
    // The margins depend on the place in the row: the first cell keeps 8 px on its right and the
    // second 8 px on its left, which makes a gap of 16 px between them. The third has none.
    QCOMPARE(cells[0]->layout()->contentsMargins(), QMargins(0, 0, 8, 0));
    QCOMPARE(cells[1]->layout()->contentsMargins(), QMargins(8, 0, 0, 0));
    QCOMPARE(cells[2]->layout()->contentsMargins(), QMargins(0, 0, 0, 0));
    QCOMPARE(cells[0]->sparkline()->painter().color(), QColor::fromRgba(0xFFBF4519));
    QCOMPARE(cells[1]->sparkline()->painter().color(), QColor::fromRgba(0xFF168B88));
    QCOMPARE(cells[0]->sparkline()->height(), 42);
}

void MarketOverviewTest::sparklinePoints_data() {
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<QList<QPointF>>("points");
    QTest::newRow("none") << QList<double>{} << QList<QPointF>{};
    QTest::newRow("one") << QList<double>{5} << QList<QPointF>{};
    QTest::newRow("two equal") << QList<double>{7, 7} << QList<QPointF>{{0, 40}, {100, 40}};
    // The x values split the width evenly: 0, 50, 100. The y values run from 40 for the smallest
    // to 2 for the largest, which keeps 2 px free at both edges of the 42 px height. The value 2
    // lies halfway between 1 and 3, so y = 40 - 0.5 * 38 = 21. Equal values have no range to
    // divide by and all lie at 40.
    QTest::newRow("1 3 2") << QList<double>{1, 3, 2} << QList<QPointF>{{0, 40}, {50, 2}, {100, 21}};
}

void MarketOverviewTest::sparklinePoints() {
    QFETCH(QList<double>, values);
    QFETCH(QList<QPointF>, points);
    QCOMPARE(LineChartPainter::points(values, QSizeF(100, 42)), points);
}

void MarketOverviewTest::sparklinePaintsOneStroke() {
    const QColor brent = QColor::fromRgba(0xFFBF4519);
    auto render = [&](QList<double> values) {
        QImage image(100, 42, QImage::Format_ARGB32);
        // The image starts fully transparent, so an alpha of 0 later proves that nothing was
        // painted at that pixel.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        LineChartPainter(std::move(values), brent).paint(painter, QSizeF(100, 42));
        return image;
    };
    const QImage single = render({3});
    for (int y = 0; y < single.height(); ++y) {
        for (int x = 0; x < single.width(); ++x) QCOMPARE(qAlpha(single.pixel(x, y)), 0);
    }
    // Equal values: a horizontal line 2 px above the bottom, nothing filled above it.
    const QImage flat = render({4, 4});
    // A QColor made from a QRgb drops the alpha, so this compares the hue alone and a softened
    // edge of the stroke passes too.
    QCOMPARE(QColor(flat.pixel(50, 40)).rgb(), brent.rgb());
    QCOMPARE(qAlpha(flat.pixel(50, 30)), 0);
    // 1, 3, 2: the peak in the middle near the top, open below (stroked, not filled).
    const QImage peak = render({1, 3, 2});
    QCOMPARE(QColor(peak.pixel(50, 2)).rgb(), brent.rgb());
    QCOMPARE(qAlpha(peak.pixel(50, 30)), 0);
}

void MarketOverviewTest::sparklineRepaintsOnlyForOtherValues() {
    const LineChartPainter painter({1, 2, 3}, Qt::red);
    QVERIFY(!LineChartPainter({1, 2, 3}, Qt::red).shouldRepaint(painter));
    QVERIFY(LineChartPainter({1, 2, 4}, Qt::red).shouldRepaint(painter));
    QVERIFY(LineChartPainter({1, 2, 3}, Qt::blue).shouldRepaint(painter));

    MarketOverview overview;
    overview.setData(marketRecord());
    // The counter is read after the first record and compared as a difference, so the repaints of
    // the first build don't matter. A new rate leaves the points equal and the counter still;
    // moving one point of the first commodity from 72.1 to 70.0 adds exactly one.
    const int before = overview.commodityCells()[0]->sparkline()->repaintRequests();
    Json rates = marketRecord();
    rates["rates"][0]["value"] = 95.0;
    overview.setData(rates);
    QCOMPARE(overview.commodityCells()[0]->sparkline()->repaintRequests(), before);
    Json moved = rates;
    moved["commodities"][0]["points"][0]["value"] = 70.0;
    overview.setData(moved);
    QCOMPARE(overview.commodityCells()[0]->sparkline()->repaintRequests(), before + 1);
}

QTEST_MAIN(MarketOverviewTest)
#include "market_overview_test.moc"
