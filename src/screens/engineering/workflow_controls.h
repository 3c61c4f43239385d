#pragma once
// The stage and escrow controls of the customer or the contractor, in a panel:
// the stage field, the customer's escrow field and "Обновить условия". Each
// field shows the value that will be sent: the record's own code until the
// user picks another, also a code outside the options (shown as itself). A
// pick not sent is dropped when the record changes.

#include "core/json.h"

#include <QWidget>

namespace torvan::common {
class ChoiceField;
}
namespace torvan::kit {
class Button;
}

namespace torvan::engineering {

class WorkflowControls : public QWidget {
    Q_OBJECT
public:
    explicit WorkflowControls(QWidget* parent = nullptr);

    // `customer`: the viewer is the customer, otherwise the contractor.
    void setWorkflow(const Json& workflow, bool customer);

    QString stage() const { return _stageCode; }
    QString escrow() const { return _escrowCode; }
    common::ChoiceField* stageField() const { return _stage; }
    common::ChoiceField* escrowField() const { return _escrow; }
    kit::Button* updateButton() const { return _update; }

signals:
    void updateRequested(const QString& stage, const QString& escrow);

private:
    void _showCodes();

    Json _shown;
    bool _customer = false;
    QString _stageCode;
    QString _escrowCode;
    common::ChoiceField* _stage;
    common::ChoiceField* _escrow;
    kit::Button* _update;
};

}  // namespace torvan::engineering
