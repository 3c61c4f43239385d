/*
 * Shows an outlined card with an icon, a heading and a wrapped notice, the same pending-section
 * text that the job response panel displays. It loads nothing and has no state that changes after
 * construction.
 */
#include "screens/publication/engineering_workflow_card.h"

#include "widgets/nav/route.h"
#include "widgets/kit/card.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/label.h"
#include "widgets/kit/material_roles.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace torvan::publication {

// The controller is held by reference and must outlive this widget. The order id is only stored,
// for orderId() to return.
EngineeringWorkflowCard::EngineeringWorkflowCard(AppController& controller, qint64 orderId, QWidget* parent)
    : QWidget(parent), _controller(controller), _orderId(orderId) {
    setObjectName(QStringLiteral("engineering-workflow-card"));
    auto* layout = new QVBoxLayout(this);
    // Without margins the card's border lines up with the neighbouring blocks, as the page column
    // supplies the spacing.
    layout->setContentsMargins(0, 0, 0, 0);
    auto* card = new kit::Card(kit::Card::Variant::Outlined, this);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(new kit::IconView(QStringLiteral("engineering"), 28, kit::IconView::Role::Primary, card), 0,
                   Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new kit::Label(QStringLiteral("Ход заказа"), card);
    kit::setTextRole(title, kit::TextRole::TitleMedium);
    _note = new kit::Label(nav::kPendingSectionTitle, card);
    _note->setObjectName(QStringLiteral("engineering-workflow-pending"));
    kit::setTextRole(_note, kit::TextRole::BodyMedium);
    _note->setWordWrap(true);
    kit::setTextColor(_note, kit::ColorRole::OnSurfaceVariant);
    texts->addWidget(title);
    texts->addWidget(_note);
    // The texts take the remaining width, so the notice wraps there and not beside an empty area.
    row->addLayout(texts, 1);
    card->contentLayout()->addLayout(row);
    layout->addWidget(card);
}

}  // namespace torvan::publication
