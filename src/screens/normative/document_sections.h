#pragma once
// The sections of a normative document's card below its header: the official
// catalog card, the editorial block with its seven analysis tiles, a version,
// and a row of the document's sources.

#include "core/json.h"
#include "widgets/kit/card.h"

#include <functional>

namespace torvan {
namespace kit {
class Button;
class ExpandableSection;
class Label;
}  // namespace kit

namespace normative {

// A link of the card: a text the page resolves, or opens unchanged.
using OpenLink = std::function<void(const Json& link)>;

// "Карточка официального фонда": the source and its status, the facts, the
// notice and "Открыть карточку в официальном фонде" (the link unchanged).
QWidget* makeCatalogSection(const Json& catalog, OpenLink openSource, QWidget* parent);

// The editorial card, "Инженерный разбор" with its level, the notice while
// unconfirmed, "Происхождение и актуализация" and the seven analysis tiles.
QWidget* makeEditorialBlock(const Json& document, QWidget* parent);

// A version: its label, the dates, and opened the excerpt with its source's button.
kit::ExpandableSection* makeVersionTile(const Json& version, OpenLink openSource, QWidget* parent);

// One source of the document: a verified icon, the title, the kind, trust,
// rights, date and count, and an open-in-new icon when it has a page. It
// reacts to a click only when it has an access link.
class PublicationRow : public kit::Card {
    Q_OBJECT
public:
    PublicationRow(const Json& publication, QWidget* parent = nullptr);
    QString title() const;
    QString subtitle() const;
    bool showsOpenIcon() const { return _openIcon; }

signals:
    void openRequested(const torvan::Json& publication);

private:
    Json _publication;
    kit::Label* _title;
    kit::Label* _subtitle;
    bool _openIcon = false;
};

}  // namespace normative
}  // namespace torvan
