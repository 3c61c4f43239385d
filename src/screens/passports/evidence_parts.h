#pragma once
// The evidence of a requirement: its rows, the objects of the project it can
// be linked to, the link dialog and the removal of a link.

#include "core/json.h"
#include "widgets/kit/label.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <qcorotask.h>

namespace torvan::kit {
class IconButton;
class IconView;
}  // namespace torvan::kit

namespace torvan::passports {

class PassportScope;

struct EvidenceTarget {
    QString type;
    qint64 id = 0;
    QString label;
    QString key() const { return type + u':' + QString::number(id); }
};

// The requirement's normative document, then the project's documents, joints
// (each followed by its journal record and inspections) and members; each
// "type:id" once (its first label), ids of 0 and below left out.
QList<EvidenceTarget> evidenceTargets(const Json& project, const Json& requirement);

// One link of a requirement: the type's icon, the label, the relation and,
// for those who may link evidence, the button that removes it.
class EvidenceRow : public QWidget {
    Q_OBJECT
public:
    EvidenceRow(PassportScope& scope, QWidget* parent = nullptr);

    // `projectId` and `requirementId` address the removal.
    void set(qint64 projectId, qint64 requirementId, const Json& link, bool canLink);
    QString title() const;
    QString subtitle() const;

private:
    QCoro::Task<> _remove();

    PassportScope& _scope;
    kit::IconView* _icon;
    kit::Label* _title;
    kit::Label* _subtitle;
    kit::IconButton* _unlink;
    qint64 _projectId = 0;
    qint64 _requirementId = 0;
    qint64 _linkId = 0;
};

// The dialog "Связать доказательство" over the targets of `project` at this
// moment; it closes when the service has linked the choice and stays open
// with the input when it refused. Says so and opens nothing without targets.
QCoro::Task<> showLinkEvidence(PassportScope& scope, Json project, Json requirement, QWidget* parent);

}  // namespace torvan::passports
