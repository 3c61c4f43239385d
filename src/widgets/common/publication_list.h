#pragma once
// A column of full publication cards, 10 px apart, in the order of the records
// it is given. Cards are kept by record id (the n-th record of one id keeps the
// n-th card of that id): an unchanged record costs a comparison, a changed one
// updates its card in place, and only records that are new get a card.
//
// Long lists are built in batches: cards exist for the first shownCount()
// records; followScrollArea() adds the next batch as the user scrolls towards
// the end of the list.

#include "core/json.h"
#include "widgets/kit/row_column.h"

#include <QHash>
#include <QList>

class QAbstractScrollArea;

namespace torvan {

class AppController;
class PublicationCard;

class PublicationList : public kit::RowColumn {
    Q_OBJECT
public:
    static constexpr int kBatch = 30;
    // Remaining extent below the visible part that makes the next batch.
    static constexpr int kAheadPx = 600;

    explicit PublicationList(AppController& controller, QWidget* parent = nullptr);

    // Does nothing when `records` equals the list shown.
    void setPublications(JsonList records);
    const JsonList& publications() const { return _records; }

    // Cards in the list's order: one per record up to shownCount().
    QList<PublicationCard*> cards() const;
    int shownCount() const;
    // Builds cards for the next batch of records; false when all have one.
    bool showMore();
    // Shows more cards whenever `area` is scrolled near its end.
    void followScrollArea(QAbstractScrollArea* area);

signals:
    // A card was tapped.
    void opened(const torvan::Json& publication);

private:
    using Key = std::pair<qint64, int>;  // record id and occurrence of that id
    void _reconcile();
    void _fillViewport();

    AppController& _controller;
    JsonList _records;
    int _limit = kBatch;
    QHash<Key, PublicationCard*> _cards;
    QAbstractScrollArea* _area = nullptr;
};

}  // namespace torvan
