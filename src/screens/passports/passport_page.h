#pragma once
// The passport page of one project: the header (back, title, manage menu)
// over one scrolling column of the identity panel, the metrics, the
// requirements, joints and documents sections, the members and the audit
// journal. It can always be pulled down to reload the project. setProject()
// updates every part in place; the sections keep what the user opened.

#include "core/json.h"

#include <QWidget>

class QMenu;

namespace torvan {
namespace common {
class ClampedText;
}
namespace kit {
class IconButton;
class PullToRefresh;
}  // namespace kit

namespace common {
class SectionHeader;
}

namespace passports {

class AuditPanel;
class DocumentsSection;
class IdentityPanel;
class JointsSection;
class MembersSection;
class MetricsPanel;
class PassportScope;
class RequirementsSection;
using common::SectionHeader;

class PassportPage : public QWidget {
    Q_OBJECT
public:
    explicit PassportPage(PassportScope& scope, QWidget* parent = nullptr);

    void setProject(const Json& project);
    const Json& project() const { return _project; }

    kit::IconButton* backButton() const { return _back; }
    QString title() const;
    // Null unless the user may manage the project.
    kit::IconButton* manageButton() const;
    QMenu* manageMenu() const { return _menu; }
    IdentityPanel* identity() const { return _identity; }
    MetricsPanel* metrics() const { return _metrics; }
    RequirementsSection* requirements() const { return _requirements; }
    JointsSection* joints() const { return _joints; }
    DocumentsSection* documents() const { return _documents; }
    MembersSection* members() const { return _members; }
    SectionHeader* auditHeader() const { return _auditHeader; }
    AuditPanel* audit() const { return _audit; }
    kit::PullToRefresh* refreshArea() const { return _refresh; }

signals:
    void backRequested();

private:
    void _openEntry(const QString& entry);

    PassportScope& _scope;
    Json _project;
    kit::IconButton* _back;
    common::ClampedText* _title;
    kit::IconButton* _manage;
    QMenu* _menu;
    IdentityPanel* _identity;
    MetricsPanel* _metrics;
    RequirementsSection* _requirements;
    JointsSection* _joints;
    DocumentsSection* _documents;
    MembersSection* _members;
    SectionHeader* _auditHeader;
    AuditPanel* _audit;
    kit::PullToRefresh* _refresh;
};

}  // namespace passports
}  // namespace torvan
