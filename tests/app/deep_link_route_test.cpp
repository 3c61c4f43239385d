/*
 * Checks how the path of a link becomes a navigation target and how a number is read from the
 * front of a path segment. Each test has a companion slot ending in _data that fills a table, and
 * QTest runs the test once per row, with QFETCH reading the columns by name. The tables double as
 * the list of supported addresses, including what happens when an id is missing or unusable. Only
 * the URL and the returned values are involved, so no page is opened.
 */
#include "app/deep_link_route.h"

#include <QTest>

using namespace torvan;
using Kind = nav::Route::Kind;

// Needed for the `kind` column below: QTest can only store types known to Qt's meta-type system.
Q_DECLARE_METATYPE(Kind)

class DeepLinkRouteTest : public QObject {
    Q_OBJECT
private slots:
    void resolves_data();
    void resolves();
    void leadingId_data();
    void leadingId();
};

// Values must follow the order and types of the columns, hence qint64(15) and not a plain 15. An
// id of 0, a tab of 0 and an empty category are what a target carries when the address gives none.
void DeepLinkRouteTest::resolves_data() {
    QTest::addColumn<QString>("route");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("category");

    QTest::newRow("/p/15") << "/p/15" << Kind::Publication << qint64(15) << 0 << "";
    // Only the digits at the front of the segment count, so "15-kak-svarit" gives 15 and the words
    // after it may change freely.
    QTest::newRow("question with slug") << "/questions/15-kak-svarit" << Kind::Publication << qint64(15) << 0 << "";
    QTest::newRow("/news/15") << "/news/15" << Kind::Publication << qint64(15) << 0 << "";
    QTest::newRow("/events/15") << "/events/15" << Kind::Publication << qint64(15) << 0 << "";
    QTest::newRow("/information/15") << "/information/15" << Kind::Publication << qint64(15) << 0 << "";
    QTest::newRow("/jobs/vacancy/15") << "/jobs/vacancy/15" << Kind::Publication << qint64(15) << 0 << "";
    QTest::newRow("/engineering/orders/15") << "/engineering/orders/15" << Kind::Publication << qint64(15) << 0 << "";
    QTest::newRow("/market/listings/15") << "/market/listings/15" << Kind::Publication << qint64(15) << 0 << "";
    // Below /engineering only "orders" leads to a publication. Another word there falls back to
    // the section page and the id is dropped; /market/items in the next row does the same.
    QTest::newRow("/engineering/bids/15") << "/engineering/bids/15" << Kind::Engineering << qint64(0) << 0 << "";
    QTest::newRow("/market/items/15") << "/market/items/15" << Kind::Market << qint64(0) << 0 << "";
    // Under /jobs the id is the third segment, as in /jobs/vacancy/15. Here 15 stands second and
    // is not read as an id.
    QTest::newRow("/jobs/15 has too few segments") << "/jobs/15" << Kind::Jobs << qint64(0) << 0 << "";
    QTest::newRow("/questions/abc") << "/questions/abc" << Kind::Questions << qint64(0) << 0 << "";
    // Without a usable id /questions opens its own section, but /p has none, so it ends in the
    // search.
    QTest::newRow("/p/abc") << "/p/abc" << Kind::Search << qint64(0) << 0 << "";
    QTest::newRow("/p") << "/p" << Kind::Search << qint64(0) << 0 << "";
    QTest::newRow("/companies/7") << "/companies/7" << Kind::Company << qint64(7) << 0 << "";
    // People, companies and specialists are tabs 0, 1 and 2 of one community page. A company id
    // that cannot be read lands on the companies tab.
    QTest::newRow("/companies") << "/companies" << Kind::Community << qint64(0) << 1 << "";
    QTest::newRow("/companies/abc") << "/companies/abc" << Kind::Community << qint64(0) << 1 << "";
    QTest::newRow("/people") << "/people" << Kind::Community << qint64(0) << 0 << "";
    QTest::newRow("/specialists") << "/specialists" << Kind::Community << qint64(0) << 2 << "";
    // Segments are compared with their case: "News" is not "news" and is treated like an unknown
    // word.
    QTest::newRow("/News") << "/News" << Kind::Search << qint64(0) << 0 << "";
    // The number does not fit into 64 bits, so it counts as no id and the address acts like plain
    // /news.
    QTest::newRow("20-digit id") << "/news/99999999999999999999" << Kind::News << qint64(0) << 0 << "Новости";
    QTest::newRow("/news") << "/news" << Kind::News << qint64(0) << 0 << "Новости";
    // /news, /information and /events open the same kind of page and differ only in the category
    // passed along.
    QTest::newRow("/information") << "/information" << Kind::News << qint64(0) << 0 << "Информация";
    QTest::newRow("/events") << "/events" << Kind::News << qint64(0) << 0 << "События";
    QTest::newRow("empty segments dropped") << "//news/" << Kind::News << qint64(0) << 0 << "Новости";
    // %6E is "n" and %31%35 is "15", so decoding has to come before both the section and the id
    // are matched.
    QTest::newRow("percent-decoded") << "/%6Eews/%31%35" << Kind::Publication << qint64(15) << 0 << "";
    QTest::newRow("/manufacturers") << "/manufacturers" << Kind::Manufacturers << qint64(0) << 0 << "";
    QTest::newRow("/services") << "/services" << Kind::ServiceCenters << qint64(0) << 0 << "";
    QTest::newRow("/knowledge") << "/knowledge" << Kind::Knowledge << qint64(0) << 0 << "";
    QTest::newRow("/normatives") << "/normatives" << Kind::Normatives << qint64(0) << 0 << "";
    QTest::newRow("/tests") << "/tests" << Kind::ProfessionalTests << qint64(0) << 0 << "";
    QTest::newRow("/calendar") << "/calendar" << Kind::Entertainment << qint64(0) << 0 << "";
    QTest::newRow("/horoscope") << "/horoscope" << Kind::Entertainment << qint64(0) << 0 << "";
    QTest::newRow("/map") << "/map" << Kind::MapDirectory << qint64(0) << 0 << "";
    QTest::newRow("/support") << "/support" << Kind::Support << qint64(0) << 0 << "";
    // An unknown first segment goes to the search, while an address with no segments at all goes
    // to the root page.
    QTest::newRow("anything else") << "/welding" << Kind::Search << qint64(0) << 0 << "";
    QTest::newRow("no segments") << "/" << Kind::Root << qint64(0) << 0 << "";
}

void DeepLinkRouteTest::resolves() {
    QFETCH(QString, route);
    QFETCH(Kind, kind);
    QFETCH(qint64, id);
    QFETCH(int, tab);
    QFETCH(QString, category);
    QUrl uri;
    uri.setPath(route, QUrl::TolerantMode);  // a path of "//news/" must stay a path
    const auto target = app::resolveDeepLink(uri);
    // Compared as integers, so that a mismatch prints both numbers.
    QCOMPARE(int(target.kind), int(kind));
    QCOMPARE(target.id, id);
    QCOMPARE(target.tab, tab);
    QCOMPARE(target.category, category);
    QVERIFY(!target.record);  // an address carries an id only; the page loads the record
}

// The number ends at the first character that is not a digit, and a segment that does not start
// with a digit has none.
void DeepLinkRouteTest::leadingId_data() {
    QTest::addColumn<QString>("segment");
    QTest::addColumn<qint64>("id");  // -1 for none
    QTest::newRow("digits") << "15" << qint64(15);
    QTest::newRow("slug") << "123-shov" << qint64(123);
    QTest::newRow("letters first") << "abc12" << qint64(-1);
    QTest::newRow("empty") << "" << qint64(-1);
    QTest::newRow("sign") << "-5" << qint64(-1);
    // This is the largest signed 64-bit value. The next row is one higher and must give no id, not
    // wrap round to a negative one.
    QTest::newRow("largest") << "9223372036854775807" << qint64(9223372036854775807);
    QTest::newRow("too large") << "9223372036854775808" << qint64(-1);
    QTest::newRow("twenty digits") << "12345678901234567890" << qint64(-1);
    // Leading zeros are accepted and do not count: 007 is 7.
    QTest::newRow("leading zeros") << "007x" << qint64(7);
}

void DeepLinkRouteTest::leadingId() {
    QFETCH(QString, segment);
    QFETCH(qint64, id);
    // -1 can stand for "none" because a sign is never read as part of an id, as the "-5" row
    // shows.
    QCOMPARE(app::leadingId(segment).value_or(-1), id);
}

// Creates only a core application, so the test needs no display.
QTEST_GUILESS_MAIN(DeepLinkRouteTest)
#include "deep_link_route_test.moc"
