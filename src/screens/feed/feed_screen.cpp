/*
 * Shows the feed as one scrolling column: market overview, filters, an advertisement, the
 * publications that pass the filters with a second advertisement among them, and a loading row.
 * The controller owns the data; its change reports arrive in sync, which updates only the parts
 * they concern. The type, the period and the time of the last pass live here, and the keyed list
 * reads them through its filter. Any change of these goes through _syncEntries, so that the time
 * is renewed before the list is evaluated again.
 */
#include "screens/feed/feed_screen.h"

#include "widgets/nav/route.h"
#include "core/app_controller.h"
#include "core/async.h"
#include "screens/feed/feed_filter.h"
#include "screens/feed/feed_filters.h"
#include "screens/feed/market_overview_card.h"
#include "widgets/common/ad_card.h"
#include "widgets/common/area_subscription.h"
#include "widgets/common/publication_card.h"
#include "widgets/kit/keyed_list.h"
#include "widgets/kit/progress_ring.h"
#include "widgets/kit/pull_to_refresh.h"
#include "widgets/kit/row_column.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace torvan::feed {

namespace {

constexpr int kLoaderHeight = 64;

// isHidden tells the widget's own flag, whereas isVisible is also false while the screen itself is
// not shown. The two values being equal means that the flag has to change: hidden but wanted, or
// shown but not wanted.
void setShown(QWidget* widget, bool visible) {
    if (widget->isHidden() == visible) widget->setVisible(visible);
}

// The inline advertisement follows the fourth publication on show.
constexpr int kInlineAdAfter = 3;

}  // namespace

FeedScreen::FeedScreen(AppController& controller, QWidget* parent)
    : QWidget(parent), _controller(controller), _scroll(new QScrollArea) {
    setObjectName(QStringLiteral("feed-screen"));

    _scroll->setObjectName(QStringLiteral("feed-list"));
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    _refresh = new kit::PullToRefresh(_scroll, this);
    _refresh->setObjectName(QStringLiteral("feed-refresh"));
    // Returns the task to the pull-to-refresh widget instead of spawning it as the load near the
    // end of the list does.
    _refresh->setOnRefresh([this] { return _controller.loadFeed(true); });
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_refresh);

    // The column joins the scroll area before it is filled, so its rows are
    // styled once, under their final parent.
    _column = new kit::RowColumn;
    _column->setObjectName(QStringLiteral("feed-content"));
    _column->setContentsMargins(16, 12, 16, 16);
    _column->setSpacing(12);
    _scroll->setWidget(_column);
    _scroll->setWidgetResizable(true);

    _overview = new MarketOverview(_column);
    _overview->setObjectName(QStringLiteral("feed-market-overview"));

    _filters = new FeedFilters(_column);
    connect(_filters, &FeedFilters::typeChosen, this, &FeedScreen::setType);
    connect(_filters, &FeedFilters::periodChosen, this, &FeedScreen::setPeriod);

    _topAd = new AdvertisingCard(controller, controller.adForPlacement(QStringLiteral("feed_top")), _column);
    _topAd->setObjectName(QStringLiteral("feed-ad-top"));
    _inlineAd = new AdvertisingCard(controller, controller.adForPlacement(QStringLiteral("feed_inline")), _column);
    _inlineAd->setObjectName(QStringLiteral("feed-ad-inline"));
    _inlineAd->setVisible(false);

    _loader = new QWidget(_column);
    _loader->setObjectName(QStringLiteral("feed-loading-more"));
    _loader->setFixedHeight(kLoaderHeight);
    auto* loaderRow = new QHBoxLayout(_loader);
    loaderRow->addWidget(new kit::ProgressRing(30, _loader), 0, Qt::AlignCenter);
    _loader->setVisible(false);
    // Registers the fixed rows with the column before the keyed list is created, which then places
    // the cards among them.
    _column->setRows({_overview, _filters, _topAd, _inlineAd, _loader});

    // The entries' cards, with the inline advertisement after the fourth that
    // passes the filters (after the last when fewer pass).
    _cards = new kit::KeyedList<PublicationCard>(
        _column, [this]() -> const JsonList& { return _controller.feed(); }, kit::recordId,
        [this](const Json& publication) { return _makeCard(publication); },
        [](PublicationCard* card, const Json& publication) {
            // A card that exists for the entry takes the new record in place and is not built
            // anew.
            card->setPublication(publication);
            return true;
        });
    // The filter reads the members when it is called, not copies made here, so a changed type,
    // period or time counts at the next sync of the list.
    _cards->setShownWhen(
        [this](const Json& publication) { return passesFeedFilter(publication, _type, _period, _now); });
    // The inline advertisement is in neither the leading nor the trailing rows, because its place
    // depends on how many cards pass the filters.
    _cards->setLeading({_overview, _filters, _topAd});
    _cards->setInterleaved(_inlineAd, kInlineAdAfter);
    _cards->setTrailing({_loader});
    // A long list gets its cards over several turns, so a first frame or an
    // appended page never waits for all.
    _cards->setBuildBudget(kNewCardsPerPass);
    // Scrolling near the end asks for the next page; the controller returns at
    // once while a page loads or after the last one.
    _cards->followScrollArea(_scroll, kLoadAheadPx);
    // A signal handler cannot await the task, so it is spawned to run on its own.
    connect(_cards, &kit::KeyedRows::nearEnd, this,
            [this] { async::spawn(&_controller, _controller.loadFeed()); });

    // The subscription covers later changes; the direct call after it fills the screen from what
    // the controller holds already. Both need all the widgets above to exist.
    common::AreaSubscription::subscribe(this, controller, kAreas, [this](Areas changed) { sync(changed); });
    sync();
}

// Replaces the source of the current time and filters again at once. An empty clock goes back to
// the system time.
void FeedScreen::setClock(Clock clock) {
    _clock = std::move(clock);
    _syncEntries();
}

// Serves both the filter row's signal and calls from outside. Handing the key back to the row is
// what makes the chosen chip show as selected, and it emits nothing in return.
void FeedScreen::setType(const QString& key) {
    _type = key;
    _filters->setType(key);
    _syncEntries();
}

void FeedScreen::setPeriod(const QString& key) {
    _period = key;
    _filters->setPeriod(key);
    _syncEntries();
}

// Each part is updated only when its area is among those changed. The advertisements get their
// content before the entries are synced, so the inline one is placed with its new content.
void FeedScreen::sync(Areas changed) {
    if (changed & Area::Market) _overview->setData(_controller.marketData());
    if (changed & Area::Advertisements) {
        _topAd->setAd(_controller.adForPlacement(QStringLiteral("feed_top")));
        _inlineAd->setAd(_controller.adForPlacement(QStringLiteral("feed_inline")));
    }
    // A change of advertisements also concerns the entries, since the inline one stands among the
    // cards.
    if (changed & (Area::Feed | Area::Advertisements)) _syncEntries();
    if (changed & Area::Feed) setShown(_loader, _controller.feedLoadingMore());
}

PublicationCard* FeedScreen::_makeCard(const Json& publication) {
    auto* card = new PublicationCard(publication, false, _column);
    // The card passes its own record with the signal, so the page opened gets what the card holds
    // and no lookup in the feed is needed.
    connect(card, &PublicationCard::opened, this, [this](const Json& record) {
        nav::open(this, nav::Route::publication(record));
    });
    return card;
}

// The time is taken once for the whole pass, so all entries are measured against the same moment,
// including cards built in later turns. An entry that grows too old for the period stays until the
// next sync.
void FeedScreen::_syncEntries() {
    _now = _clock ? _clock() : QDateTime::currentDateTime();
    _cards->sync();
}

// While this is true, cards() may still lack some of the entries that pass the filters.
bool FeedScreen::isBuilding() const { return _cards->isBuilding(); }

QList<QWidget*> FeedScreen::rows() const {
    QList<QWidget*> result;
    for (QWidget* row : _column->rows()) {
        // Tests the row's own flag, so the result is the same whether or not the screen itself is
        // on show.
        if (!row->isHidden()) result.append(row);
    }
    return result;
}

QList<PublicationCard*> FeedScreen::cards() const {
    QList<PublicationCard*> result;
    for (QWidget* row : rows()) {
        // The cast drops the overview, filters, advertisements and loader, which leaves the shown
        // cards in the order of the column.
        if (auto* card = qobject_cast<PublicationCard*>(row)) result.append(card);
    }
    return result;
}

}  // namespace torvan::feed
