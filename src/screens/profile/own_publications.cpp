#include "screens/profile/own_publications.h"

#include "widgets/common/empty_state.h"
#include "widgets/common/publication_card.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/label.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSet>
#include <QVBoxLayout>

namespace torvan::profile {
namespace {
const char* const kCardProperty = "publicationCard";
}

OwnPublications::OwnPublications(AppController& controller, QWidget* parent)
    : QWidget(parent), _controller(controller) {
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

    _list = new QVBoxLayout;
    _list->setSpacing(10);
    column->addLayout(_list);
    _empty = new EmptyState(QStringLiteral("article"), QStringLiteral("Публикаций пока нет"), std::nullopt, this);
    _empty->setObjectName(QStringLiteral("my-publications-empty"));
    column->addWidget(_empty);
}

QWidget* OwnPublications::makeItem(const Json& publication) {
    auto* item = new QWidget(this);
    item->setObjectName(QStringLiteral("my-publication"));
    auto* grid = new QGridLayout(item);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* card = new PublicationCard(_controller, publication, true, item);
    item->setProperty(kCardProperty, QVariant::fromValue(static_cast<QObject*>(card)));
    grid->addWidget(card, 0, 0);

    // Two small tonal buttons laid over the card's lower right corner, in a
    // strip the card keeps free below its footer so they never hide the price.
    constexpr int kButtonInset = 8;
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
    QSet<qint64> seen;
    QList<QWidget*> order;
    for (const Json& publication : publications) {
        const qint64 id = json::integer(publication, "id");
        if (seen.contains(id)) continue;  // one card per record
        seen.insert(id);
        QWidget* item = _items.value(id);
        if (item) {
            qobject_cast<PublicationCard*>(item->property(kCardProperty).value<QObject*>())->setPublication(publication);
        } else {
            item = makeItem(publication);
            _items.insert(id, item);
        }
        order.append(item);
    }
    for (auto it = _items.begin(); it != _items.end();) {
        if (!seen.contains(it.key())) {
            delete it.value();
            it = _items.erase(it);
        } else {
            ++it;
        }
    }
    // Put the kept and new items in the controller's order.
    for (int i = 0; i < order.size(); ++i) {
        if (_list->indexOf(order[i]) != i) {
            _list->removeWidget(order[i]);
            _list->insertWidget(i, order[i]);
        }
    }
    _empty->setVisible(order.isEmpty());
}

QList<PublicationCard*> OwnPublications::cards() const {
    QList<PublicationCard*> result;
    for (int i = 0; i < _list->count(); ++i) {
        if (QWidget* item = _list->itemAt(i)->widget()) {
            result.append(qobject_cast<PublicationCard*>(item->property(kCardProperty).value<QObject*>()));
        }
    }
    return result;
}

}  // namespace torvan::profile
