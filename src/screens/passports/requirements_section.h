#pragma once
// The passport page's section of the requirements and their evidence: coverage, the evidence gate, one card per requirement.

#include "core/json.h"
#include "widgets/kit/label.h"

#include <QWidget>

namespace torvan::kit {
class IconButton;
class IconView;
class LinearProgress;
class RowColumn;
template <class Row, class Item>
class KeyedList;
}  // namespace torvan::kit

namespace torvan::common {
class SectionHeader;
}

namespace torvan::passports {

class InlineEmpty;
class PassportScope;
class RequirementCard;
using common::SectionHeader;

// The evidence gate: a tinted box with the state, the counts and the coverage bar.
class EvidenceSummary : public QWidget {
    Q_OBJECT
public:
    explicit EvidenceSummary(QWidget* parent = nullptr);
    void setMetrics(const Json& metrics);
    bool isReady() const { return _ready; }
    QString headline() const;
    QString counts() const;
    kit::LinearProgress* bar() const { return _bar; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool _ready = false;
    kit::IconView* _icon;
    kit::Label* _headline;
    kit::Label* _counts;
    kit::LinearProgress* _bar;
};

class RequirementsSection : public QWidget {
    Q_OBJECT
public:
    explicit RequirementsSection(PassportScope& scope, QWidget* parent = nullptr);
    ~RequirementsSection() override;

    // Shows `project` (the whole record), keeping what the user opened.
    void setProject(const Json& project);

    SectionHeader* header() const { return _header; }
    EvidenceSummary* summary() const { return _summary; }
    // The cards in the order of the requirements.
    QList<RequirementCard*> cards() const;

private:
    PassportScope& _scope;
    Json _project = Json::object();
    JsonList _requirements;
    SectionHeader* _header;
    kit::IconButton* _add;
    EvidenceSummary* _summary;
    kit::RowColumn* _column;
    kit::KeyedList<RequirementCard, Json>* _cards;
    InlineEmpty* _empty;
};

}  // namespace torvan::passports
