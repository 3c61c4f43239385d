#pragma once
// The top of the workflow card: the header (title, contractor, the chip of the
// escrow or of an open dispute) and the progress through the five stages.

#include "core/json.h"

#include <QList>
#include <QWidget>

namespace torvan::kit {
class Chip;
class IconView;
class Label;
}  // namespace torvan::kit

namespace torvan::engineering {

class WorkflowHeader : public QWidget {
    Q_OBJECT
public:
    explicit WorkflowHeader(QWidget* parent = nullptr);
    void setWorkflow(const Json& workflow);

    QString contractorText() const;
    QString chipText() const;
    QString chipIcon() const;

private:
    kit::Label* _contractor;
    kit::Chip* _chip;
};

class StageProgress : public QWidget {
    Q_OBJECT
public:
    enum class Mark { Open, Current, Done };

    explicit StageProgress(QWidget* parent = nullptr);
    void setStage(const QString& stage, const QString& previousStage);

    QList<Mark> marks() const { return _marks; }
    // The line shown while a dispute holds the order.
    bool suspended() const;

private:
    struct Row {
        kit::IconView* icon;
        kit::Label* label;
    };
    QList<Row> _rows;
    QList<Mark> _marks;
    QWidget* _suspension;
};

}  // namespace torvan::engineering
