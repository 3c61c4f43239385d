/*
 * Feeds a record list to a keyed list that creates and updates cards, and passes each card's tap
 * on as the list's own signal.
 */
#include "widgets/common/publication_list.h"

#include "widgets/common/publication_card.h"

namespace torvan::common {

PublicationList::PublicationList(QWidget* parent) : kit::RowColumn(parent) {
    setSpacing(10);
    _cards = new kit::KeyedList<PublicationCard>(
        this, [this]() -> const JsonList& { return _records; }, kit::recordId,
        [this](const Json& record) {
            auto* card = new PublicationCard(record, false, this);
            connect(card, &PublicationCard::opened, this, &PublicationList::opened);
            return card;
        },
        [](PublicationCard* card, const Json& record) {
            card->setPublication(record);
            return true;
        });
    _cards->setBatch(kBatch);
}

void PublicationList::setPublications(JsonList records) {
    if (records == _records) return;
    _records = std::move(records);
    // The records must be replaced first: the keyed list reads them through the accessor given to
    // it in the constructor.
    _cards->sync();
}

QList<PublicationCard*> PublicationList::cards() const { return _cards->rows(); }

}  // namespace torvan::common
