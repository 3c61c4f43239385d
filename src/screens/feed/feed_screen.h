#pragma once
// The main feed (tab "Лента"): in one scrolling list the market overview, the
// type and period filters, the "feed_top" advertisement, the loaded
// publications that pass the filters with the "feed_inline" advertisement
// after the fourth of them (after the last when fewer pass), and a loader
// while the next page arrives. Scrolling near the end asks the controller for
// the next page; pulling the list down reloads the first one.
//
// The screen holds no publication data: it follows the controller and keeps
// one card per feed element (the n-th element of one id keeps the n-th card of
// that id), so a notification that changed nothing costs a comparison per card.

#include "core/app_area.h"
#include "core/json.h"

#include <QDateTime>
#include <QWidget>

#include <functional>

class QScrollArea;

namespace torvan {

class AdvertisingCard;
class AppController;
class PublicationCard;

namespace kit {
class PullToRefresh;
class RowColumn;
template <class Row, class Item>
class KeyedList;
}

namespace feed {

class MarketOverview;
class FeedFilters;

class FeedScreen : public QWidget {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;
    // Remaining extent below the visible part that asks for the next page.
    static constexpr int kLoadAheadPx = 500;
    // New cards made in one pass; a longer list grows over the next turns of
    // the event loop, so a first frame or an appended page never waits for all.
    static constexpr int kNewCardsPerPass = 6;

    explicit FeedScreen(AppController& controller, QWidget* parent = nullptr);

    // The period filter's "now"; tests fix it.
    void setClock(Clock clock);

    QString type() const { return _type; }
    QString period() const { return _period; }
    void setType(const QString& key);
    void setPeriod(const QString& key);

    // The rows on show, from the top.
    QList<QWidget*> rows() const;
    // The publication cards on show, in order.
    QList<PublicationCard*> cards() const;
    MarketOverview* marketOverview() const { return _overview; }
    FeedFilters* filters() const { return _filters; }
    AdvertisingCard* topAd() const { return _topAd; }
    AdvertisingCard* inlineAd() const { return _inlineAd; }
    QWidget* loader() const { return _loader; }
    QScrollArea* list() const { return _scroll; }
    kit::PullToRefresh* pullToRefresh() const { return _refresh; }
    // True while some entries still wait for their cards.
    bool isBuilding() const;

    // Shows what changed of the feed, the market data and the advertisements;
    // the entries are filtered again only when the feed or the advertisements changed.
    void sync(Areas changed = kAreas);

    static constexpr Areas kAreas = Areas(Area::Feed) | Area::Market | Area::Advertisements;

private:
    void _syncEntries();
    PublicationCard* _makeCard(const Json& publication);

    AppController& _controller;
    Clock _clock;
    QString _type = QStringLiteral("all");
    QString _period = QStringLiteral("all");

    QScrollArea* _scroll;
    kit::PullToRefresh* _refresh;
    kit::RowColumn* _column;
    MarketOverview* _overview;
    FeedFilters* _filters;
    AdvertisingCard* _topAd;
    AdvertisingCard* _inlineAd;
    QWidget* _loader;
    kit::KeyedList<PublicationCard, Json>* _cards;
    // The period filter's "now" of the last sync.
    QDateTime _now;
};

}  // namespace feed
}  // namespace torvan
