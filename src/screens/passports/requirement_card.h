#pragma once
// One requirement of the passport: a card that opens to show its description,
// criterion, normative document, evidence and the buttons that link evidence
// and review it. The card stays open across updates of its record.

#include "core/json.h"
#include "widgets/kit/label.h"

#include <QAbstractButton>
#include <QList>
#include <functional>

class QVBoxLayout;

namespace torvan::common {
class ClampedText;
}
namespace torvan::kit {
class Button;
class Card;
class Chip;
class IconView;
}  // namespace torvan::kit

namespace torvan::passports {

class EvidenceRow;
class PassportScope;

// The header row of a requirement card: a click opens or closes the body.
class RequirementHeader : public QAbstractButton {
    Q_OBJECT
public:
    explicit RequirementHeader(QWidget* parent);
    void set(const QString& icon, const QColor& iconColor, const QString& title, const QString& subtitle,
             const QString& chip);
    void setExpanded(bool expanded);
    QString subtitle() const;
    QString chip() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    kit::IconView* _icon;
    kit::Label* _title;
    common::ClampedText* _subtitle;
    kit::Chip* _chip;
    kit::IconView* _chevron;
};

// Permissions and the address a card's actions use.
struct RequirementContext {
    qint64 projectId = 0;
    bool canManage = false;
    bool canLink = false;
    bool operator==(const RequirementContext&) const = default;
};

class RequirementCard : public QWidget {
    Q_OBJECT
public:
    // `project` answers the whole project the page shows now (for the link
    // dialog's targets and the editor's members).
    RequirementCard(PassportScope& scope, std::function<Json()> project, QWidget* parent = nullptr);

    void setContext(const RequirementContext& context);
    void setRequirement(const Json& requirement);

    bool isExpanded() const;
    void setExpanded(bool expanded);
    bool isCovered() const { return _covered; }
    RequirementHeader* header() const { return _header; }
    QList<EvidenceRow*> evidenceRows() const;

private:
    void _apply();
    QWidget* _note(const QString& icon, const QString& objectName);

    PassportScope& _scope;
    std::function<Json()> _project;
    RequirementContext _context;
    Json _requirement;
    bool _covered = false;
    kit::Card* _frame;
    RequirementHeader* _header;
    QWidget* _body;
    kit::Label* _description;
    QWidget* _criterion;
    QWidget* _normative;
    kit::Label* _evidenceCount;
    QVBoxLayout* _evidenceColumn;
    QList<EvidenceRow*> _rows;
    kit::Label* _noEvidence;
    QWidget* _divider;
    QWidget* _actions;
    kit::Button* _link;
    kit::Button* _review;
};

}  // namespace torvan::passports
