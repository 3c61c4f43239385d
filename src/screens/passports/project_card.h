#pragma once
// One project of the register: title and stage badge, object and site, the
// completion bar, accepted joints, the audit mark and the revision. A click
// asks to open the project.

#include "core/json.h"
#include "widgets/kit/card.h"

namespace torvan {
namespace common {
class TintBadge;
class ClampedText;
}
namespace kit {
class IconView;
class Label;
class LinearProgress;
}  // namespace kit

namespace passports {

class ProjectCard : public kit::Card {
    Q_OBJECT
public:
    explicit ProjectCard(const Json& project, QWidget* parent = nullptr);

    void setProject(const Json& project);
    const Json& project() const { return _project; }

    QString title() const;
    QString place() const;
    common::TintBadge* statusBadge() const { return _status; }
    kit::LinearProgress* completion() const { return _completion; }
    QString jointsText() const;
    // "verified_user" when the audit is verified, else "warning_amber".
    QString auditIcon() const;
    QString revisionText() const;

private:
    Json _project;
    kit::Label* _title;
    common::TintBadge* _status;
    common::ClampedText* _place;
    kit::LinearProgress* _completion;
    kit::Label* _joints;
    kit::IconView* _audit;
    kit::Label* _revision;
};

}  // namespace passports
}  // namespace torvan
