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

EngineeringWorkflowCard::EngineeringWorkflowCard(AppController& controller, qint64 orderId, QWidget* parent)
    : QWidget(parent), _controller(controller), _orderId(orderId) {
    setObjectName(QStringLiteral("engineering-workflow-card"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* card = new kit::Card(kit::Card::Variant::Outlined, this);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(new kit::IconView(QStringLiteral("engineering"), 28, kit::IconView::Role::Primary, card), 0,
                   Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new kit::Label(QStringLiteral("Ход заказа"), card);
    title->setFont(kit::font(kit::themeOf(this).text.titleMedium));
    _note = new kit::Label(nav::kPendingSectionTitle, card);
    _note->setObjectName(QStringLiteral("engineering-workflow-pending"));
    _note->setFont(kit::font(kit::themeOf(this).text.bodyMedium));
    _note->setWordWrap(true);
    kit::roles::setTextColor(_note, kit::roles::onSurfaceVariant(this));
    texts->addWidget(title);
    texts->addWidget(_note);
    row->addLayout(texts, 1);
    card->contentLayout()->addLayout(row);
    layout->addWidget(card);
}

void EngineeringWorkflowCard::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) kit::roles::setTextColor(_note, kit::roles::onSurfaceVariant(this));
}

}  // namespace torvan::publication
