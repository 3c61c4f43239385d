/*
 * Shows the user's own records as a column of cards and keeps that column in step with the data.
 * setPublications stores the records, lets the keyed list reconcile its rows through the callbacks
 * handed over in the constructor, then shows either the column or the empty state. Clicks leave as
 * signals; nothing here changes a record itself.
 */
#include "screens/profile/own_publications.h"

#include "widgets/common/empty_state.h"
#include "widgets/common/publication_card.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/keyed_list.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/label.h"
#include "widgets/kit/row_column.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace torvan::profile {

// One row of the list: a card with its buttons laid over it. The row is the card's Qt parent, so
// both are destroyed together.
class OwnPublications::Item : public QWidget {
public:
    using QWidget::QWidget;
    // Filled in by makeItem before the row is handed to the list; the update callback and cards()
    // dereference it without a check.
    PublicationCard* card = nullptr;
};

OwnPublications::OwnPublications(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("my-publications"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* header = new QHBoxLayout;
    auto* title = new kit::Label(QStringLiteral("Мои публикации"), this);
    title->setObjectName(QStringLiteral("my-publications-title"));
    kit::setTextRole(title, kit::TextRole::TitleLarge);
    header->addWidget(title, 1);
    auto* refresh = new kit::IconButton(QStringLiteral("refresh"), QStringLiteral("Обновить"),
                                        kit::IconButton::Variant::Standard, this);
    refresh->setObjectName(QStringLiteral("my-publications-refresh"));
    connect(refresh, &QAbstractButton::clicked, this, &OwnPublications::refreshRequested);
    header->addWidget(refresh);
    column->addLayout(header);

    _list = new kit::RowColumn(this);
    _list->setSpacing(10);
    _list->setSqueezes(true);
    // The list reads the records by reference from _publications, so that member has to hold the
    // new data before sync() is called.
    _items = new kit::KeyedList<Item>(
        _list, [this]() -> const JsonList& { return _publications; }, kit::recordId,
        [this](const Json& publication) { return makeItem(publication); },
        [](Item* item, const Json& publication) {
            // Only the card needs the new record. The button handlers ask the card for its record
            // at click time, so they need no reconnecting.
            item->card->setPublication(publication);
            return true;
        });
    column->addWidget(_list);
    _empty = new common::EmptyState(QStringLiteral("article"), QStringLiteral("Публикаций пока нет"), std::nullopt, this);
    _empty->setObjectName(QStringLiteral("my-publications-empty"));
    column->addWidget(_empty);
}

OwnPublications::Item* OwnPublications::makeItem(const Json& publication) {
    auto* item = new Item(_list);
    item->setObjectName(QStringLiteral("my-publication"));
    auto* grid = new QGridLayout(item);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* card = new PublicationCard(publication, true, item);
    item->card = card;
    grid->addWidget(card, 0, 0);

    // Two small tonal buttons laid over the card's lower right corner, in a
    // strip the card keeps free below its footer so they never hide the price.
    constexpr int kButtonInset = 8;
    // The margins are read and only the bottom one is raised, so the card's other three stay as
    // they were. A bottom margin of 12 would become 12 plus the height of a button.
    QMargins margins = card->contentLayout()->contentsMargins();
    margins.setBottom(margins.bottom() + kit::IconButton::kSide);
    card->contentLayout()->setContentsMargins(margins);
    auto* buttons = new QWidget(item);
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, kButtonInset, kButtonInset);
    row->setSpacing(6);
    auto* edit = new kit::IconButton(QStringLiteral("edit"), QStringLiteral("Редактировать"),
                                     kit::IconButton::Variant::Tonal, buttons);
    edit->setObjectName(QStringLiteral("my-publication-edit"));
    auto* archive = new kit::IconButton(QStringLiteral("archive"), QStringLiteral("В архив"),
                                        kit::IconButton::Variant::Tonal, buttons);
    archive->setObjectName(QStringLiteral("my-publication-archive"));
    row->addWidget(edit);
    row->addWidget(archive);
    // Card and buttons share grid cell (0, 0), which is what overlays them. The alignment keeps
    // the button strip at its own size in the corner; without it the strip would stretch over the
    // whole card and take its clicks.
    grid->addWidget(buttons, 0, 0, Qt::AlignRight | Qt::AlignBottom);
    buttons->raise();

    // The card holds the current record, so the buttons act on what is shown.
    connect(edit, &QAbstractButton::clicked, this, [this, card] { emit editRequested(card->publication()); });
    connect(archive, &QAbstractButton::clicked, this,
            [this, card] { emit archiveRequested(json::integer(card->publication(), "id")); });
    connect(card, &PublicationCard::opened, this, &OwnPublications::opened);
    return item;
}

void OwnPublications::setPublications(const JsonList& publications) {
    // Equal data is not copied again, but the steps below still run: a first call with an empty
    // list equals the initial member and must still choose which of the two widgets is visible.
    if (publications != _publications) _publications = publications;
    _items->sync();
    // An empty column would still take a gap in the layout.
    _list->setVisible(!_publications.empty());
    _empty->setVisible(_publications.empty());
}

// Cards come in the order of the list's rows. The pointers belong to the rows, so a later
// setPublications may invalidate them.
QList<PublicationCard*> OwnPublications::cards() const {
    QList<PublicationCard*> result;
    for (const Item* item : _items->rows()) result.append(item->card);
    return result;
}

}  // namespace torvan::profile
