#pragma once
// One joint of the passport: number and status, its data, welder and
// readiness, the latest three inspections and the button that records one.

#include "core/json.h"
#include "widgets/kit/label.h"

#include <QList>
#include <QWidget>
#include <functional>

class QVBoxLayout;

namespace torvan {
namespace common {
class TintBadge;
}
}
namespace torvan::kit {
class Button;
}

namespace torvan::passports {

class PassportScope;

class JointCard : public QWidget {
    Q_OBJECT
public:
    // `project` answers the whole project the page shows now.
    JointCard(PassportScope& scope, std::function<Json()> project, QWidget* parent = nullptr);

    void setCanInspect(bool canInspect);
    void setJoint(const Json& joint);

    QString title() const;
    QString dataLine() const;
    common::TintBadge* badge() const { return _badge; }
    // "method · result" of each inspection row shown.
    QStringList inspectionTexts() const;
    kit::Button* inspectButton() const { return _inspect; }

private:
    PassportScope& _scope;
    std::function<Json()> _project;
    Json _joint;
    kit::Label* _title;
    common::TintBadge* _badge;
    kit::Label* _data;
    QVBoxLayout* _meta;
    QWidget* _divider;
    QVBoxLayout* _inspections;
    QList<QWidget*> _inspectionRows;
    kit::Button* _inspect;
};

// "Стык …" cards need the project's status: none can be inspected once it is
// completed or archived.
bool canRecordInspection(const Json& project);

}  // namespace torvan::passports
