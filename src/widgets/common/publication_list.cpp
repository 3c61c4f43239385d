#include "widgets/common/publication_list.h"

#include "widgets/common/publication_card.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace torvan {

PublicationList::PublicationList(AppController& controller, QWidget* parent)
    : kit::RowColumn(parent), _controller(controller) {
    setSpacing(10);
}

void PublicationList::setPublications(JsonList records) {
    if (records == _records) return;
    _records = std::move(records);
    _limit = std::max(_limit, kBatch);
    _reconcile();
}

int PublicationList::shownCount() const { return std::min(_limit, static_cast<int>(_records.size())); }

bool PublicationList::showMore() {
    if (_limit >= static_cast<int>(_records.size())) return false;
    _limit += kBatch;
    _reconcile();
    return true;
}

void PublicationList::_reconcile() {
    const int shown = shownCount();
    QHash<qint64, int> occurrences;
    QHash<Key, PublicationCard*> kept;
    QList<QWidget*> order;
    order.reserve(shown);
    for (int i = 0; i < shown; ++i) {
        const Json& record = _records[static_cast<std::size_t>(i)];
        const qint64 id = json::integer(record, "id");
        const Key key{id, occurrences[id]++};
        PublicationCard* card = _cards.take(key);
        if (card) {
            card->setPublication(record);
        } else {
            card = new PublicationCard(_controller, record, false, this);
            connect(card, &PublicationCard::opened, this, &PublicationList::opened);
        }
        kept.insert(key, card);
        order.append(card);
    }
    // What is left belongs to records that are gone.
    qDeleteAll(_cards);
    _cards = std::move(kept);

    setRows(order);
}

QList<PublicationCard*> PublicationList::cards() const {
    QList<PublicationCard*> result;
    for (QWidget* row : rows()) {
        if (auto* card = qobject_cast<PublicationCard*>(row)) result.append(card);
    }
    return result;
}

void PublicationList::followScrollArea(QAbstractScrollArea* area) {
    _area = area;
    QScrollBar* bar = area->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &PublicationList::_fillViewport);
    connect(bar, &QScrollBar::rangeChanged, this, &PublicationList::_fillViewport);
}

void PublicationList::_fillViewport() {
    // The bar's range follows the new cards once they are laid out, which
    // calls this again; so one batch is added per call.
    if (!_area) return;
    const QScrollBar* bar = _area->verticalScrollBar();
    if (bar->maximum() - bar->value() < kAheadPx) showMore();
}

}  // namespace torvan
