/*
 * Draws one specialist as a clickable card with an avatar, a name, a headline, a city, a few
 * specializations and a line of facts. The constructor builds the widgets empty, and _apply fills
 * them from _specialist, both at first and after setSpecialist brings different data. A click
 * emits the stored specialist, so the card's texts and the details that open come from the same
 * object.
 */
#include "screens/engineering/specialist_card.h"

#include "core/brand_colors.h"
#include "screens/engineering/center_values.h"
#include "widgets/common/tag_chips.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/label.h"
#include "widgets/kit/style_roles.h"
#include "widgets/nav/elided_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace torvan::engineering {

// The size is fixed and square, which paintEvent relies on to get a circle out of the ellipse.
SpecialistAvatar::SpecialistAvatar(int side, QWidget* parent) : QWidget(parent) { setFixedSize(side, side); }

void SpecialistAvatar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(brand::kTeal));
    painter.drawEllipse(rect());
    // The icon takes 55 percent of the side and is centred: for a side of 44 it is 24.2 wide with
    // a margin of 9.9 around it.
    const qreal icon = width() * 0.55;
    kit::paintIcon(painter, QRectF((width() - icon) / 2, (height() - icon) / 2, icon, icon),
                   QStringLiteral("engineering"), QColor::fromRgba(brand::kOnBrand));
}

// _apply has to come last, because it writes to labels and chips that are created above it.
SpecialistCard::SpecialistCard(Json specialist, QWidget* parent)
    : kit::Card(kit::Card::Variant::Outlined, parent), _specialist(std::move(specialist)) {
    setObjectName(QStringLiteral("engineering-specialist-card"));
    setClickable(true);
    QVBoxLayout* column = contentLayout();
    column->setSpacing(8);

    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(new SpecialistAvatar(44, this), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(4);
    _name = new nav::ElidedLabel(QString(), this);
    kit::setTextRole(_name, kit::TextRole::BodyLarge, 700);
    // The stretch lets the name take the free width and be shortened, while the badge after it
    // keeps its size.
    nameRow->addWidget(_name, 1);
    // The badge is shown on each card without testing a field, so the list given to the cards must
    // hold verified specialists only.
    auto* verified = new kit::IconView(QStringLiteral("verified"), 16, this);
    verified->setColor(QColor::fromRgba(brand::kTeal));
    nameRow->addWidget(verified);
    texts->addLayout(nameRow);
    _headline = new nav::ElidedLabel(QString(), this);
    kit::setTextRole(_headline, kit::TextRole::BodyMedium);
    texts->addWidget(_headline);
    _city = new kit::Label(QString(), kit::TextRole::BodySmall, kit::ColorRole::OnSurfaceVariant, this);
    texts->addWidget(_city);
    top->addLayout(texts, 1);
    top->addWidget(new kit::IconView(QStringLiteral("chevron_right"), 24, kit::ColorRole::OnSurfaceVariant, this), 0,
                   Qt::AlignVCenter);
    column->addLayout(top);

    _chips = new common::TagChips(this);
    column->addWidget(_chips);
    _facts = new kit::Label(QString(), kit::TextRole::BodySmall, kit::ColorRole::OnSurfaceVariant, this);
    column->addWidget(_facts);
    // The lambda reads _specialist at the click, so after setSpecialist it sends the new data
    // without reconnecting.
    connect(this, &kit::Card::clicked, this, [this] { emit detailsRequested(_specialist); });
    _apply();
}

void SpecialistCard::setSpecialist(const Json& specialist) {
    // Equal data is skipped, so a reload that changed nothing does not touch the labels.
    if (specialist == _specialist) return;
    _specialist = specialist;
    _apply();
}

void SpecialistCard::_apply() {
    _name->setText(json::displayText(_specialist, "display_name"));
    _headline->setText(json::displayText(_specialist, "headline"));
    _city->setText(specialistCity(_specialist));
    const QStringList specializations = json::displayTexts(json::at(_specialist, "specializations"));
    // At most kCardChips entries are shown, and a shorter list is taken whole; nothing on the
    // chips tells that some were left out.
    _chips->setTexts(specializations.mid(0, kCardChips));
    // A hidden widget takes no room in the layout, so a card without specializations has no gap
    // here.
    _chips->setVisible(!specializations.isEmpty());
    _facts->setText(specialistFacts(_specialist, false));
    // Has to follow the setText above, since it takes the name from the label.
    setAccessibleName(_name->text());
}

QString SpecialistCard::nameText() const { return _name->text(); }
QString SpecialistCard::cityText() const { return _city->text(); }
// isHidden tells whether the chips themselves were hidden, so the answer is also right while the
// card is not on screen, where isVisible would be false.
QStringList SpecialistCard::chipTexts() const { return _chips->isHidden() ? QStringList() : _chips->texts(); }
QString SpecialistCard::factsText() const { return _facts->text(); }

}  // namespace torvan::engineering
