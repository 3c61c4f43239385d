/*
 * Shows one competency record as a card whose widgets are created once and refilled from the
 * stored record. The constructor, a changed record and a palette change all end in _apply, which
 * derives icon, colours and texts from that record alone. The delete button only reports the
 * record's id through a signal; removing the record and the tile is left to the receiver.
 */
#include "screens/engineering/competency_tile.h"

#include "core/brand_colors.h"
#include "screens/engineering/center_values.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/label.h"
#include "widgets/kit/style_roles.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace torvan::engineering {

CompetencyTile::CompetencyTile(Json competency, QWidget* parent)
    : kit::Card(kit::Card::Variant::Outlined, parent), _competency(std::move(competency)) {
    setObjectName(QStringLiteral("engineering-competency-tile"));
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    _status = new kit::IconView(QStringLiteral("schedule"), 24, this);
    row->addWidget(_status, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    _title = new kit::Label(QString(), this);
    kit::setTextRole(_title, kit::TextRole::BodyLarge, 700);
    _title->setWordWrap(true);
    texts->addWidget(_title);
    _subtitle = new kit::Label(QString(), kit::TextRole::BodySmall, kit::ColorRole::OnSurfaceVariant, this);
    _subtitle->setWordWrap(true);
    texts->addWidget(_subtitle);
    row->addLayout(texts, 1);
    _delete = new kit::IconButton(QStringLiteral("delete"), QStringLiteral("Удалить"), kit::IconButton::Variant::Standard,
                                  this);
    _delete->setObjectName(QStringLiteral("engineering-competency-delete"));
    row->addWidget(_delete, 0, Qt::AlignTop);
    contentLayout()->addLayout(row);
    // The id is read at the click, not when connecting, so after setCompetency the signal carries
    // the id of the record now shown.
    connect(_delete, &QAbstractButton::clicked, this,
            [this] { emit deleteRequested(json::integer(_competency, "id")); });
    _apply();
}

void CompetencyTile::setCompetency(const Json& competency) {
    // An equal record returns early and spares the labels a new layout.
    if (competency == _competency) return;
    _competency = competency;
    _apply();
}

QString CompetencyTile::statusIcon() const { return _status->name(); }
QString CompetencyTile::titleText() const { return _title->text(); }
QString CompetencyTile::subtitleText() const { return _subtitle->text(); }

void CompetencyTile::changeEvent(QEvent* event) {
    kit::Card::changeEvent(event);
    // The icon's colours are computed for the current palette and then stored in the icon, so
    // without this step it would keep the colours of the former theme.
    if (event->type() == QEvent::PaletteChange) _apply();
}

void CompetencyTile::_apply() {
    const QString status = json::text(_competency, "status");
    if (status == u"verified") {
        _status->setName(QStringLiteral("verified"));
        _status->setColor(kit::toneColor(this, brand::kAdmittedInk));
    } else if (status == u"rejected") {
        _status->setName(QStringLiteral("cancel"));
        _status->setColor(kit::color(this, kit::ColorRole::Error));
    } else {
        // Any status other than verified or rejected, a missing one included, is shown as waiting.
        _status->setName(QStringLiteral("schedule"));
        _status->setColor(kit::toneColor(this, brand::kAdmissionInk));
    }
    _title->setText(competencyTitle(_competency));
    _subtitle->setText(competencySubtitle(_competency));
    // Follows the title on each refill, so assistive tools announce the record on display.
    setAccessibleName(_title->text());
}

}  // namespace torvan::engineering
