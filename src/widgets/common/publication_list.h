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
#include "widgets/kit/keyed_list.h"
#include "widgets/kit/row_column.h"

#include <QList>

class QAbstractScrollArea;

namespace torvan {

class PublicationCard;

namespace common {

class PublicationList : public kit::RowColumn {
    Q_OBJECT
public:
    static constexpr int kBatch = 30;
    // Remaining extent below the visible part that makes the next batch.
    static constexpr int kAheadPx = 600;

    explicit PublicationList(QWidget* parent = nullptr);

    // Does nothing when `records` equals the list shown.
    void setPublications(JsonList records);
    const JsonList& publications() const { return _records; }

    // Cards in the list's order: one per record up to shownCount().
    QList<PublicationCard*> cards() const;
    int shownCount() const { return _cards->shownCount(); }
    // Builds cards for the next batch of records; false when all have one.
    bool showMore() { return _cards->showMore(); }
    // Shows more cards whenever `area` is scrolled near its end.
    void followScrollArea(QAbstractScrollArea* area) { _cards->followScrollArea(area, kAheadPx); }

signals:
    // A card was tapped.
    void opened(const torvan::Json& publication);

private:
    JsonList _records;
    kit::KeyedList<PublicationCard>* _cards;
};

}  // namespace common
}  // namespace torvan
