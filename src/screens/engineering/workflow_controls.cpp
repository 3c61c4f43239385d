/*
 * Keeps the stage and escrow codes to be sent apart from the record they came from: another record
 * resets both, a pick in a field overwrites one, and the button emits the pair as it stands.
 */
#include "screens/engineering/workflow_controls.h"

#include "screens/engineering/workflow_panel.h"
#include "screens/engineering/workflow_values.h"
#include "widgets/common/choice_field.h"
#include "widgets/kit/button.h"

#include <QVBoxLayout>

namespace torvan::engineering {

WorkflowControls::WorkflowControls(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("workflow-controls"));
    Panel* panel = fillWithPanel(this);
    QVBoxLayout* column = panel->contentLayout();
    column->setSpacing(12);
    _stage = new common::ChoiceField(QStringLiteral("Этап"), {}, QString(), panel);
    _stage->setObjectName(QStringLiteral("workflow-stage"));
    column->addWidget(_stage);
    _escrow = new common::ChoiceField(QStringLiteral("Финансовый контроль"), escrowChoices(), QString(), panel);
    _escrow->setObjectName(QStringLiteral("workflow-escrow"));
    column->addWidget(_escrow);
    _update = new kit::Button(QStringLiteral("save"), QStringLiteral("Обновить условия"), kit::Button::Variant::Outlined,
                              panel);
    _update->setObjectName(QStringLiteral("workflow-update"));
    _update->setSizePolicy(QSizePolicy::Expanding, _update->sizePolicy().verticalPolicy());
    column->addWidget(_update);
    connect(_stage, &common::ChoiceField::chosen, this, [this](const QString& code) { _stageCode = code; });
    connect(_escrow, &common::ChoiceField::chosen, this, [this](const QString& code) { _escrowCode = code; });
    connect(_update, &QAbstractButton::clicked, this, [this] { emit updateRequested(_stageCode, _escrowCode); });
}

void WorkflowControls::setWorkflow(const Json& workflow, bool customer) {
    // The same record for the same role must stop here, because going on would reset both codes
    // and lose a pick not yet sent.
    if (workflow == _shown && customer == _customer) return;
    _shown = workflow;
    _customer = customer;
    _stageCode = stageOf(workflow);
    _escrowCode = escrowOf(workflow);
    // The choices depend on the current stage, so _stageCode has to hold this record's stage
    // before they are built.
    _stage->setChoices(stageChoices(customer, _stageCode));
    // For the contractor the field is hidden, but _escrowCode still holds the record's code, so
    // updateRequested carries the escrow unchanged.
    _escrow->setVisible(customer);
    _showCodes();
}

void WorkflowControls::_showCodes() {
    _stage->setCode(_stageCode, stageLabel(_stageCode));
    _escrow->setCode(_escrowCode, escrowLabel(_escrowCode));
}

}  // namespace torvan::engineering
