#pragma once
// The service's figures of a project: joints, accepted, inspections; the
// completion bar with its figure; the release box with the readiness bar,
// the joint counts and the release blockers.

#include "core/json.h"

#include <QWidget>

class QVBoxLayout;

namespace torvan {
namespace kit {
class Card;
class IconView;
class Label;
class LinearProgress;
}  // namespace kit

namespace passports {

class MetricsPanel : public QWidget {
    Q_OBJECT
public:
    explicit MetricsPanel(QWidget* parent = nullptr);

    // `metrics` is the project's "metrics" (any value; a non-object reads as empty).
    void setMetrics(const Json& metrics);

    // The values of the three tiles, in order.
    QStringList tileValues() const;
    kit::LinearProgress* completionBar() const { return _completion; }
    QString completionText() const;
    bool releaseReady() const { return _ready; }
    QString releaseTitle() const;
    QString releaseSubtitle() const;
    QString readinessText() const;
    kit::LinearProgress* readinessBar() const { return _readiness; }
    QString jointsLine() const;
    QStringList blockers() const { return _blockers; }
    kit::Card* releaseBox() const { return _release; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void _paintRelease();

    QList<kit::Label*> _tileValues;
    kit::LinearProgress* _completion;
    kit::Label* _completionFigure;
    kit::Card* _release;
    kit::IconView* _releaseIcon;
    kit::Label* _releaseTitle;
    kit::Label* _releaseSubtitle;
    kit::Label* _readinessFigure;
    kit::LinearProgress* _readiness;
    kit::Label* _joints;
    QWidget* _blockerBox;
    QVBoxLayout* _blockerLayout;
    QStringList _blockers;
    bool _ready = false;
};

}  // namespace passports
}  // namespace torvan
