#pragma once
// "Мои публикации": the header with its refresh button and one compact card per
// own publication, each with edit and archive buttons over its lower right
// corner. Cards are kept by record id; an unchanged record keeps its card as is.

#include "core/json.h"

#include <QHash>
#include <QWidget>

class QVBoxLayout;

namespace torvan {

class AppController;
class EmptyState;
class PublicationCard;

namespace profile {

class OwnPublications : public QWidget {
    Q_OBJECT
public:
    explicit OwnPublications(AppController& controller, QWidget* parent = nullptr);

    void setPublications(const JsonList& publications);
    QList<PublicationCard*> cards() const;
    EmptyState* emptyState() const { return _empty; }

signals:
    void refreshRequested();
    void editRequested(const torvan::Json& publication);
    void archiveRequested(qint64 id);
    void opened(const torvan::Json& publication);

private:
    QWidget* makeItem(const Json& publication);

    AppController& _controller;
    QVBoxLayout* _list;
    EmptyState* _empty;
    // Record id → the item (card with its buttons) that shows it.
    QHash<qint64, QWidget*> _items;
};

}  // namespace profile
}  // namespace torvan
