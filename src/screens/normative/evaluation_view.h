#pragma once
// The result of an evaluation: the counts by applicability, the attributes to
// specify, one expandable card per result (its rule, trace and evidence), and
// the result's hash with the rule engine's version.

#include "core/json.h"

#include <QWidget>

class QVBoxLayout;

namespace torvan {

namespace kit {
class ExpandableSection;
class Label;
}  // namespace kit

namespace common {
class EmptyState;
class TintBadge;
class NoticeBox;
}

namespace normative {

// "Уточните: " and the labels of the missing attributes; "" when none.
QString missingAttributesText(const Json& evaluation);
// The icon of a trace row by its "truth": a check, a cancel mark or a question.
QString traceIcon(const Json& truth);

class EvaluationView : public QWidget {
    Q_OBJECT
public:
    explicit EvaluationView(QWidget* parent = nullptr);
    void setEvaluation(const Json& evaluation);

    QStringList countTexts() const;
    // Empty when nothing is missing.
    QString missingText() const;
    QList<kit::ExpandableSection*> resultCards() const { return _cards; }
    common::EmptyState* emptyState() const { return _empty; }
    QString hashText() const;

private:
    QVBoxLayout* _layout;
    QWidget* _counts;
    QList<common::TintBadge*> _countBadges;
    common::NoticeBox* _missing = nullptr;
    QWidget* _results;
    QVBoxLayout* _resultsLayout;
    QList<kit::ExpandableSection*> _cards;
    common::EmptyState* _empty;
    kit::Label* _hash;
};

}  // namespace normative
}  // namespace torvan
