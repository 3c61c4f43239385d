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
#include "widgets/kit/progress_ring.h"
#include "widgets/kit/pull_to_refresh.h"
#include "widgets/kit/row_column.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace torvan::feed {

namespace {

constexpr int kLoaderHeight = 64;

void setShown(QWidget* widget, bool visible) {
    if (widget->isHidden() == visible) widget->setVisible(visible);
}

}  // namespace

FeedScreen::FeedScreen(AppController& controller, QWidget* parent)
    : QWidget(parent), _controller(controller), _scroll(new QScrollArea) {
    setObjectName(QStringLiteral("feed-screen"));

    _scroll->setObjectName(QStringLiteral("feed-list"));
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &FeedScreen::_onScrolled);

    _refresh = new kit::PullToRefresh(_scroll, this);
    _refresh->setObjectName(QStringLiteral("feed-refresh"));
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
    _column->setRows({_overview, _filters, _topAd, _inlineAd, _loader});

    common::AreaSubscription::subscribe(this, controller, kAreas, [this](Areas changed) { sync(changed); });
    sync();
}

void FeedScreen::setClock(Clock clock) {
    _clock = std::move(clock);
    _syncEntries();
}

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

void FeedScreen::sync(Areas changed) {
    if (changed & Area::Market) _overview->setData(_controller.marketData());
    if (changed & Area::Advertisements) {
        _topAd->setAd(_controller.adForPlacement(QStringLiteral("feed_top")));
        _inlineAd->setAd(_controller.adForPlacement(QStringLiteral("feed_inline")));
    }
    if (changed & (Area::Feed | Area::Advertisements)) _syncEntries();
    if (changed & Area::Feed) setShown(_loader, _controller.feedLoadingMore());
}

PublicationCard* FeedScreen::_makeCard(const Json& publication) {
    auto* card = new PublicationCard(_controller, publication, false, _column);
    connect(card, &PublicationCard::opened, this, [this](const Json& record) {
        nav::open(this, nav::Route::publication(record));
    });
    return card;
}

void FeedScreen::_syncEntries() {
    const JsonList& feed = _controller.feed();
    const QDateTime now = _clock ? _clock() : QDateTime::currentDateTime();

    std::vector<char> passes(feed.size());
    int passing = 0;
    for (std::size_t i = 0; i < feed.size(); ++i) {
        passes[i] = passesFeedFilter(feed[i], _type, _period, now);
        passing += passes[i];
    }
    // The inline advertisement follows the fourth passing publication, or the last when fewer pass.
    const int inlineAfter = passing > 0 ? std::min(3, passing - 1) : -1;

    QHash<Key, PublicationCard*> previous;
    previous.swap(_cards);
    _cards.reserve(qsizetype(feed.size()));
    QHash<qint64, int> occurrences;
    // The rows from the top: the fixed ones, the entries with the inline advertisement, the loader.
    QList<QWidget*> order{_overview, _filters, _topAd};
    order.reserve(qsizetype(feed.size()) + 5);
    int shown = 0;
    // One pass a turn makes cards: a notification that comes while the next
    // pass waits leaves the new entries to it.
    int budget = _passScheduled ? 0 : kNewCardsPerPass;
    bool inlinePlaced = false;
    std::size_t i = 0;
    for (; i < feed.size(); ++i) {
        const qint64 id = json::integer(feed[i], "id");
        const Key key{id, occurrences[id]++};
        PublicationCard* card = previous.take(key);
        if (card) {
            card->setPublication(feed[i]);
            setShown(card, passes[i]);
        } else if (budget == 0) {
            occurrences[id]--;
            break;  // the rest follows on the next turn of the event loop
        } else {
            --budget;
            card = _makeCard(feed[i]);
            // The column shows a new row it is given unless it was hidden.
            if (!passes[i]) card->hide();
        }
        _cards.insert(key, card);
        order.append(card);
        if (passes[i] && shown++ == inlineAfter) {
            order.append(_inlineAd);
            inlinePlaced = true;
        }
    }
    _building = i < feed.size();
    // Cards of the entries not reached yet wait, hidden, for the next pass.
    for (; i < feed.size(); ++i) {
        const qint64 id = json::integer(feed[i], "id");
        const Key key{id, occurrences[id]++};
        if (PublicationCard* card = previous.take(key)) {
            setShown(card, false);
            _cards.insert(key, card);
        }
    }
    if (inlineAfter < 0) {
        order.append(_inlineAd);
        inlinePlaced = true;
    }
    setShown(_inlineAd, inlineAfter >= 0 && inlinePlaced);
    qDeleteAll(previous);
    if (_building && !_passScheduled) {
        _passScheduled = true;
        QTimer::singleShot(0, this, [this] {
            _passScheduled = false;
            _syncEntries();
        });
    }

    order.append(_loader);
    _column->setRows(order);
}

void FeedScreen::_onScrolled(int value) {
    // The end of a list still being built is not the end of the feed.
    if (_building) return;
    const QScrollBar* bar = _scroll->verticalScrollBar();
    // The controller returns at once while a page loads or after the last one.
    if (bar->maximum() - value < kLoadAheadPx) async::spawn(&_controller, _controller.loadFeed());
}

QList<QWidget*> FeedScreen::rows() const {
    QList<QWidget*> result;
    for (QWidget* row : _column->rows()) {
        if (!row->isHidden()) result.append(row);
    }
    return result;
}

QList<PublicationCard*> FeedScreen::cards() const {
    QList<PublicationCard*> result;
    for (QWidget* row : rows()) {
        if (auto* card = qobject_cast<PublicationCard*>(row)) result.append(card);
    }
    return result;
}

}  // namespace torvan::feed
