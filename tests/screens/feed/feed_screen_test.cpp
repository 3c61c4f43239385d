/*
 * Runs the feed screen over a fake service and checks which rows it shows, how the filters narrow
 * them, when the next page is requested, which cards survive a change of the feed and when
 * advertisements are counted. A FeedRig scripts the answers, loads them through the controller and
 * then opens a screen whose clock stands at kNow. The rig's loads end with flushNotifications(),
 * so that the change is handed on before a test looks. Cards are built over several event loop
 * turns, which is why rowNames() and shownIds() wait for building to finish first.
 */
#include "screens/feed/feed_screen.h"

#include "widgets/nav/navigator.h"
#include "support/recording_routes.h"
#include "screens/feed/feed_filters.h"
#include "screens/feed/market_overview_card.h"
#include "widgets/common/ad_card.h"
#include "widgets/common/publication_card.h"
#include "widgets/kit/chip.h"
#include "widgets/kit/pull_to_refresh.h"

#include "feed_test_support.h"

#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>

using torvan::AdvertisingCard;
using torvan::feed::FeedScreen;
using torvan::Json;
using torvan::JsonList;
using torvan::PublicationCard;
using namespace torvan::test;
using namespace std::chrono_literals;

namespace {

constexpr auto kDelay = 60ms;

// A controller over the fake service with the feed, the market data and the
// advertisements loaded, and the feed screen on show.
struct FeedRig {
    // Starts with no advertisements and no market data, so a test scripts just what it needs. A
    // later answer for the same address replaces the one given here; the tests that script
    // marketRecord() rely on that. The fallback takes requests nobody scripted, such as the posted
    // ad events.
    FeedRig() {
        rig.service.setFallback(FakeAnswer::json("{}"));
        answerAds(listOf({}));
        rig.script.answer("GET", "/api/market-data", jsonAnswer(Json::object()));
    }

    void answerAds(const Json& answer) { rig.script.answer("GET", kAdsTarget, jsonAnswer(answer)); }
    // Scripts the answer without loading it. A delay keeps the request in flight, so a test can
    // look at the screen while it is loading.
    void answerPage(qint64 page, const JsonList& items, qint64 pages, int delayMs = 0) {
        rig.script.answer("GET", pageTarget(page), jsonAnswer(feedPage(items, page, pages), 200, delayMs));
    }
    // Page 1 of `pages` holds `items`; loaded through the controller.
    void loadFeed(const JsonList& items, qint64 pages = 1) {
        answerPage(1, items, pages);
        runTask(rig.controller->loadFeed(true));
        rig.controller->flushNotifications();
    }
    // Call it after the answers are scripted. Without it the screen still has its "top" row but no
    // "market" row, as filtersSendNoRequest() expects.
    void loadExtras() {
        runTask(rig.controller->loadAds());
        rig.controller->flushNotifications();
        runTask(rig.controller->loadMarketData());
        rig.controller->flushNotifications();
    }

    // The clock is pinned before the screen is shown, so the period filter gives the same result
    // on any day. A second call destroys the earlier screen, and references to it dangle.
    FeedScreen& open(int width = 480, int height = 760) {
        screen = std::make_unique<FeedScreen>(*rig.controller);
        screen->setClock([] { return QDateTime::fromMSecsSinceEpoch(kNow); });
        screen->resize(width, height);
        screen->show();
        settle();
        return *screen;
    }

    int requestsTo(const QString& target) const { return int(rig.service.requestsTo(target).size()); }

    ControllerRig rig;
    std::unique_ptr<FeedScreen> screen;
};

// Long lists get their cards over a few turns of the event loop.
void finishBuilding(const FeedScreen& screen) {
    QTRY_VERIFY_WITH_TIMEOUT(!screen.isBuilding(), 5000);
}

// The rows on show: "market", "filters", "top", "inline", "loader" or a publication id.
QStringList rowNames(const FeedScreen& screen) {
    finishBuilding(screen);
    QStringList names;
    for (QWidget* row : screen.rows()) {
        if (row == screen.marketOverview()) names << QStringLiteral("market");
        else if (row == screen.filters()) names << QStringLiteral("filters");
        else if (row == screen.topAd()) names << QStringLiteral("top");
        else if (row == screen.inlineAd()) names << QStringLiteral("inline");
        else if (row == screen.loader()) names << QStringLiteral("loader");
        else if (auto* card = qobject_cast<PublicationCard*>(row))
            names << QString::number(torvan::json::integer(card->publication(), "id"));
        else names << row->objectName();
    }
    return names;
}

QStringList shownIds(const FeedScreen& screen) {
    finishBuilding(screen);
    QStringList ids;
    for (const PublicationCard* card : screen.cards()) ids << QString::number(torvan::json::integer(card->publication(), "id"));
    return ids;
}

// The second argument is a count, not the last id: range(5, 6) gives "5" to "10".
QStringList range(int first, int count) {
    QStringList ids;
    for (int i = 0; i < count; ++i) ids << QString::number(first + i);
    return ids;
}

QString utcText(const QDateTime& moment) { return moment.toUTC().toString(Qt::ISODate); }
// Carries no zone or offset, unlike utcText(), so the screen has to read such a stamp as local
// time.
QString localText(const QDateTime& moment) {
    return moment.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

void scrollToEnd(FeedScreen& screen) {
    QScrollBar* bar = screen.list()->verticalScrollBar();
    bar->setValue(bar->maximum());
}

}  // namespace

class FeedScreenTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        qRegisterMetaType<Json>();
        torvan::theme::apply(*qApp, torvan::theme::Brightness::Light);
        AdvertisingCard::setDefaultImpressionDelay(kDelay);
    }
    void inlineAdvertisementPosition_data();
    void inlineAdvertisementPosition();
    void periodFilter_data();
    void periodFilter();
    void typeFilter_data();
    void typeFilter();
    void filtersSendNoRequest();
    void emptyMarketDataStartsWithTheFilters();
    void scrollingToTheEndLoadsTheNextPageOnce();
    void pullToRefreshReloadsTheFirstPage();
    void notificationsKeepTheCards();
    void repeatedIdsKeepACardEach();
    void tappingACardOpensItsPage();
    void advertisementsAreCountedWhenSeen();
    void screenshots();
};

// The inline card follows the fourth publication, or the last one when there are fewer, and is
// absent from an empty feed. With 5 publications the order is 1 to 4, "inline", 5.
void FeedScreenTest::inlineAdvertisementPosition_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("rows");
    const QStringList head{"market", "filters", "top"};
    QTest::newRow("0") << 0 << head;
    QTest::newRow("1") << 1 << head + QStringList{"1", "inline"};
    QTest::newRow("4") << 4 << head + range(1, 4) + QStringList{"inline"};
    QTest::newRow("5") << 5 << head + range(1, 4) + QStringList{"inline", "5"};
    QTest::newRow("10") << 10 << head + range(1, 4) + QStringList{"inline"} + range(5, 6);
}

void FeedScreenTest::inlineAdvertisementPosition() {
    QFETCH(int, count);
    QFETCH(QStringList, rows);
    FeedRig s;
    s.rig.script.answer("GET", "/api/market-data", jsonAnswer(marketRecord()));
    s.loadExtras();
    s.loadFeed(publications(1, count));
    FeedScreen& screen = s.open();
    QCOMPARE(rowNames(screen), rows);
    // The same rule holds when the feed changes under an open screen.
    s.loadFeed(publications(1, 10 - count));
    // mid(3) drops "market", "filters" and "top", so the index equals the number of publications
    // before the inline card. A count of 4 reloads 6 publications and expects index 4; a count of
    // 10 reloads none and expects -1.
    QCOMPARE(rowNames(screen).mid(3).indexOf(QStringLiteral("inline")), 10 - count == 0 ? -1 : std::min(4, 10 - count));
}

// Periods are rolling spans back from the clock, not calendar days, and an age equal to the span
// is outside: id 6, exactly seven days old, is missing from "week" but present in "month". Ids 2
// and 7 have no usable date and appear under "all" alone.
void FeedScreenTest::periodFilter_data() {
    QTest::addColumn<QString>("period");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("all") << QStringLiteral("all") << QStringList{"1", "2", "3", "4", "5", "6", "7"};
    QTest::newRow("today") << QStringLiteral("today") << QStringList{"1", "4"};
    QTest::newRow("week") << QStringLiteral("week") << QStringList{"1", "3", "4", "5"};
    QTest::newRow("month") << QStringLiteral("month") << QStringList{"1", "3", "4", "5", "6"};
}

void FeedScreenTest::periodFilter() {
    QFETCH(QString, period);
    QFETCH(QStringList, ids);
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(kNow);
    // A null "published" is stored as null, so the screen has to fall back to created_at; that is
    // how id 3 gets into "week".
    auto dated = [](qint64 id, Json published, Json created) {
        Json p = publication(id);
        p["published_at"] = std::move(published);
        if (!created.is_null()) p["created_at"] = std::move(created);
        return p;
    };
    FeedRig s;
    s.loadFeed({
        dated(1, utcText(now.addSecs(-23 * 3600)).toStdString(), Json()),           // 23 hours ago
        dated(2, Json(), "вчера"),                                                    // unreadable date
        dated(3, Json(), utcText(now.addDays(-2)).toStdString()),                     // created two days ago
        dated(4, localText(now.addSecs(-3600)).toStdString(), Json()),               // local time, an hour ago
        dated(5, utcText(now.addSecs(-7 * 24 * 3600 + 60)).toStdString(), Json()),    // just inside a week
        dated(6, utcText(now.addSecs(-7 * 24 * 3600)).toStdString(), Json()),         // exactly a week: outside
        [&] { Json p = publication(7); p.erase("published_at"); return p; }(),        // no date at all
    });
    FeedScreen& screen = s.open();
    screen.setPeriod(period);
    QCOMPARE(shownIds(screen), ids);
    QCOMPARE(screen.filters()->periodBox()->currentData().toString(), period);

    // The clock moves on: an hour later the 23-hour-old one has left "today".
    if (period == u"today") {
        // Id 1 is now exactly 24 hours old and drops out, while id 4 is two hours old and stays.
        // Setting the clock must filter again without a reload.
        screen.setClock([now] { return now.addSecs(3600); });
        QCOMPARE(shownIds(screen), QStringList{"4"});
    }
}

void FeedScreenTest::typeFilter_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("all") << QStringLiteral("all") << QStringList{"1", "2", "3", "4", "5", "6"};
    QTest::newRow("question") << QStringLiteral("question") << QStringList{"1"};
    QTest::newRow("listing") << QStringLiteral("listing") << QStringList{"2"};
    QTest::newRow("vacancy") << QStringLiteral("vacancy") << QStringList{"3"};
    QTest::newRow("order") << QStringLiteral("order") << QStringList{"4"};
}

void FeedScreenTest::typeFilter() {
    QFETCH(QString, type);
    QFETCH(QStringList, ids);
    FeedRig s;
    s.loadFeed({publication(1, "question"), publication(2, "listing"), publication(3, "vacancy"),
                publication(4, "order"), publication(5, "resume"), publication(6, "news")});
    FeedScreen& screen = s.open();
    auto* chip = screen.filters()->chip(type);
    QVERIFY(chip);
    QTest::mouseClick(chip, Qt::LeftButton);
    QCOMPARE(screen.type(), type);
    QCOMPARE(shownIds(screen), ids);
    // The chips exclude one another: after the click the chosen one is checked and the others are
    // not.
    for (const auto* other : screen.filters()->findChildren<torvan::kit::Chip*>()) {
        QCOMPARE(other->isChecked(), other == chip);
    }
    // Choosing the selected chip again keeps it selected.
    QTest::mouseClick(chip, Qt::LeftButton);
    QVERIFY(chip->isChecked());
    QCOMPARE(shownIds(screen), ids);
}

// The feed claims 3 pages, so there is more to ask for when a filter empties the list; the screen
// must filter what it has and send nothing. Requests are counted after opening, which leaves out
// those of the first load.
void FeedScreenTest::filtersSendNoRequest() {
    FeedRig s;
    s.loadFeed({publication(1, "question"), publication(2, "listing")}, 3);
    FeedScreen& screen = s.open();
    const int before = int(s.rig.service.requests().size());

    QTest::mouseClick(screen.filters()->chip(QStringLiteral("order")), Qt::LeftButton);
    QCOMPARE(rowNames(screen), (QStringList{"filters", "top"}));
    QComboBox* period = screen.filters()->periodBox();
    period->setFocus();
    QTest::keyClick(period, Qt::Key_Down);
    QCOMPARE(screen.period(), QStringLiteral("today"));
    // Only the type goes back to "all"; the period stays on "today". Both ids must still pass,
    // since the two filters apply together.
    QTest::mouseClick(screen.filters()->chip(QStringLiteral("all")), Qt::LeftButton);
    QCOMPARE(shownIds(screen), (QStringList{"1", "2"}));
    settle();
    QCOMPARE(int(s.rig.service.requests().size()), before);
}

void FeedScreenTest::emptyMarketDataStartsWithTheFilters() {
    FeedRig s;
    s.loadFeed(publications(1, 2));
    FeedScreen& screen = s.open();
    QCOMPARE(rowNames(screen).first(), QStringLiteral("filters"));
    s.rig.script.answer("GET", "/api/market-data", jsonAnswer(marketRecord()));
    runTask(s.rig.controller->loadMarketData());
    s.rig.controller->flushNotifications();
    QCOMPARE(rowNames(screen).first(), QStringLiteral("market"));
}

void FeedScreenTest::scrollingToTheEndLoadsTheNextPageOnce() {
    FeedRig s;
    s.loadFeed(publications(1, 20), 3);
    // The 300 ms delay leaves time to see the loader row and to scroll again while page 2 is in
    // flight.
    s.answerPage(2, publications(21, 20), 3, 300);
    s.answerPage(3, publications(41, 20), 3);
    FeedScreen& screen = s.open();
    finishBuilding(screen);
    QScrollBar* bar = screen.list()->verticalScrollBar();
    QVERIFY(bar->maximum() > FeedScreen::kLoadAheadPx);

    // Far from the end nothing is asked.
    bar->setValue(bar->maximum() / 4);
    settle();
    QCOMPARE(s.requestsTo(pageTarget(2)), 0);

    scrollToEnd(screen);
    QTRY_COMPARE(s.requestsTo(pageTarget(2)), 1);
    QVERIFY(s.rig.controller->feedLoadingMore());
    QCOMPARE(rowNames(screen).last(), QStringLiteral("loader"));
    // More scrolling near the end while the page loads asks nothing more.
    bar->setValue(bar->maximum() - 10);
    scrollToEnd(screen);
    QTRY_COMPARE(int(s.rig.controller->feed().size()), 40);
    QCOMPARE(s.requestsTo(pageTarget(2)), 1);
    QTRY_VERIFY(!rowNames(screen).contains(QStringLiteral("loader")));
    QCOMPARE(shownIds(screen), range(1, 40));

    // The scroll bar's maximum grows once the new cards are laid out; scrolling before that would
    // stop short of the real end.
    settle();
    scrollToEnd(screen);
    QTRY_COMPARE(int(s.rig.controller->feed().size()), 60);
    finishBuilding(screen);
    QTRY_VERIFY(!s.rig.controller->feedLoadingMore());
    QCOMPARE(s.rig.controller->feedPage(), 3);

    // After the last page scrolling to the end asks nothing.
    settle();
    // A scroll bar signals nothing when set to the value it already has, so it moves away first to
    // make the next jump count.
    bar->setValue(0);
    scrollToEnd(screen);
    settle();
    QCOMPARE(s.requestsTo(pageTarget(3)), 1);
    // The address without a page counts requests for all pages: one from loadFeed() and one each
    // for pages 2 and 3.
    QCOMPARE(s.requestsTo(QStringLiteral("/api/publications")), 3);
}

void FeedScreenTest::pullToRefreshReloadsTheFirstPage() {
    FeedRig s;
    s.loadFeed(publications(1, 3), 2);
    FeedScreen& screen = s.open();
    // Replaces the answer for page 1 after the first load, so ids 7 and 8 can come from the
    // refresh alone. The delay keeps isRefreshing() true long enough to check.
    s.answerPage(1, publications(7, 2), 2, 150);
    screen.pullToRefresh()->refresh();
    QVERIFY(screen.pullToRefresh()->isRefreshing());
    QTRY_VERIFY(!screen.pullToRefresh()->isRefreshing());
    QCOMPARE(s.requestsTo(pageTarget(1)), 2);
    QTRY_COMPARE(shownIds(screen), (QStringList{"7", "8"}));
}

// Compares card pointers and revisions: the same pointer means the widget was kept, the same
// revision that it was not updated.
void FeedScreenTest::notificationsKeepTheCards() {
    FeedRig s;
    s.loadFeed(publications(1, 6));
    FeedScreen& screen = s.open();
    const QList<PublicationCard*> cards = screen.cards();
    QList<int> revisions;
    for (const PublicationCard* card : cards) revisions << card->revision();

    // A notification that changes nothing in the feed.
    runTask(s.rig.controller->loadMarketData());
    s.rig.controller->flushNotifications();
    QCOMPARE(screen.cards(), cards);
    for (int i = 0; i < cards.size(); ++i) QCOMPARE(cards[i]->revision(), revisions[i]);

    // One record changed, one gone, one new: the changed card is updated in place.
    JsonList next = publications(1, 6);
    // Index 2 is id 3 and index 4 is id 5, so the new order is 1, 2, 3, 4, 6, 9. Id 6 moves from
    // position 5 to 4, which is why after[4] must be the old cards[5].
    next[2]["title"] = "Изменённый заголовок";
    next.erase(next.begin() + 4);
    next.push_back(publication(9));
    s.loadFeed(next);
    const QList<PublicationCard*> after = screen.cards();
    QCOMPARE(shownIds(screen), (QStringList{"1", "2", "3", "4", "6", "9"}));
    QCOMPARE(after[2], cards[2]);
    QCOMPARE(after[2]->revision(), revisions[2] + 1);
    QCOMPARE(after[0]->revision(), revisions[0]);
    QCOMPARE(after[4], cards[5]);
    QVERIFY(!cards.contains(after[5]));
}

// An id does not identify a card by itself. When the feed is loaded again, both cards for id 1
// must be kept and stay in their places, with the new id 3 added behind them.
void FeedScreenTest::repeatedIdsKeepACardEach() {
    FeedRig s;
    s.loadFeed({publication(1), publication(2), publication(1)});
    FeedScreen& screen = s.open();
    QCOMPARE(shownIds(screen), (QStringList{"1", "2", "1"}));
    const QList<PublicationCard*> cards = screen.cards();
    s.loadFeed({publication(1), publication(2), publication(1), publication(3)});
    QCOMPARE(screen.cards().mid(0, 3), cards);
}

void FeedScreenTest::tappingACardOpensItsPage() {
    FeedRig s;
    s.loadFeed({publication(1, "listing"), publication(2, "listing")});
    auto screen = new FeedScreen(*s.rig.controller);
    torvan::Navigator navigator;
    RecordingRoutes routes(navigator);
    navigator.setRoot(screen);
    navigator.resize(480, 760);
    navigator.show();
    settle();
    // Takes the second card, so a route that carried the first record by mistake would fail the id
    // check.
    PublicationCard* card = screen->cards()[1];
    QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
    QCOMPARE(routes.count(), 1);
    QCOMPARE(routes.only().kind, torvan::nav::Route::Kind::Publication);
    QVERIFY(routes.only().record);
    QCOMPARE(torvan::json::integer(*routes.only().record, "id"), 2);
    // The feed itself is one level, the opened page the second.
    QCOMPARE(navigator.depth(), 2);
    QTest::qWait(50);
    settle();
}

void FeedScreenTest::advertisementsAreCountedWhenSeen() {
    FeedRig s;
    s.answerAds(listOf({bookedAd(7, "feed_top", "top-1"), bookedAd(8, "feed_inline", "inline-1")}));
    s.loadExtras();
    s.loadFeed(publications(1, 10));
    FeedScreen& screen = s.open(480, 700);
    QVERIFY(screen.topAd()->isOnScreen());
    QVERIFY(!screen.inlineAd()->isOnScreen());
    QTRY_COMPARE(adEvents(s.rig).size(), 1);
    // Three delays with the inline card still out of view: it must not be reported, nor the top
    // one twice.
    QTest::qWait(int(kDelay.count()) * 3);
    QCOMPARE(adEvents(s.rig).size(), 1);
    QCOMPARE(adEvents(s.rig)[0].path(), QStringLiteral("/api/ads/7/events"));

    screen.list()->ensureWidgetVisible(screen.inlineAd());
    QVERIFY(screen.inlineAd()->isOnScreen());
    QTRY_COMPARE(adEvents(s.rig).size(), 2);
    QCOMPARE(adEvents(s.rig)[1].path(), QStringLiteral("/api/ads/8/events"));

    // Notifications hand the cards the same advertisements: nothing is counted again.
    runTask(s.rig.controller->loadAds());
    s.rig.controller->flushNotifications();
    // Brings the top card back into view, which would report it again if its token were not
    // remembered.
    screen.list()->verticalScrollBar()->setValue(0);
    QTest::qWait(int(kDelay.count()) * 3);
    QCOMPARE(adEvents(s.rig).size(), 2);
}

void FeedScreenTest::screenshots() {
    for (const auto brightness : {torvan::theme::Brightness::Light, torvan::theme::Brightness::Dark}) {
        torvan::theme::apply(*qApp, brightness);
        FeedRig s;
        s.answerAds(listOf({bookedAd(7, "feed_top", "")}));
        s.rig.script.answer("GET", "/api/market-data", jsonAnswer(marketRecord()));
        s.loadExtras();
        JsonList items = {publication(1, "question"), publication(2, "listing"), publication(3, "vacancy"),
                          publication(4, "order"), publication(5, "question")};
        items[1]["price"] = 185000;
        items[2]["company"] = Json{{"name", "СтальМонтаж"}};
        s.loadFeed(items, 2);
        // The tall window is for a picture of the long list; the second one is taken at an
        // ordinary height.
        FeedScreen& screen = s.open(480, 2600);
        const bool dark = brightness == torvan::theme::Brightness::Dark;
        saveScreenshot(&screen, dark ? QStringLiteral("feed_screen_dark") : QStringLiteral("feed_screen_light"));
        screen.resize(480, 800);
        settle();
        saveScreenshot(&screen, dark ? QStringLiteral("feed_screen_top_dark") : QStringLiteral("feed_screen_top_light"));
    }
    // The theme is set on the application, so the light one from initTestCase() is put back.
    torvan::theme::apply(*qApp, torvan::theme::Brightness::Light);
}

// The class is defined in a .cpp file, so its generated moc code has to be included after the
// definition.
QTEST_MAIN(FeedScreenTest)
#include "feed_screen_test.moc"
