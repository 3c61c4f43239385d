#pragma once
// "Мои публикации": the header with its refresh button and one compact card per
// own publication, each with edit and archive buttons over its lower right
// corner. Cards are kept by record id and occurrence; an unchanged record keeps
// its card as is.

#include "core/json.h"

#include <QWidget>

namespace torvan {

namespace common {
class EmptyState;
}
class PublicationCard;

namespace kit {
template <class Row, class Item>
class KeyedList;
class RowColumn;
}  // namespace kit

namespace profile {

class OwnPublications : public QWidget {
    Q_OBJECT
public:
    explicit OwnPublications(QWidget* parent = nullptr);

    void setPublications(const JsonList& publications);
    QList<PublicationCard*> cards() const;
    common::EmptyState* emptyState() const { return _empty; }

signals:
    void refreshRequested();
    void editRequested(const torvan::Json& publication);
    void archiveRequested(qint64 id);
    void opened(const torvan::Json& publication);

private:
    class Item;  // a card with its buttons
    Item* makeItem(const Json& publication);

    JsonList _publications;
    kit::RowColumn* _list;
    kit::KeyedList<Item, Json>* _items;
    common::EmptyState* _empty;
};

}  // namespace profile
}  // namespace torvan
