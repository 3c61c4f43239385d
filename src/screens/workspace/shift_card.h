#pragma once
// The shift card of the today tab: "Начать смену" while the dashboard has no
// current shift; else the shift's status, progress, counters, the buttons its
// status allows, its tasks and, once completed, "Итоги и передача". Every
// change goes through the controller, which reloads the dashboard; the card
// shows what the next sync gives it and changes its widgets in place.

#include "core/json.h"

#include <QMap>
#include <QPointer>
#include <QWidget>
#include <qcorotask.h>

#include <functional>

class QStackedWidget;

namespace torvan {

class AppController;

namespace common {
class ActionRunner;
class TeamMetric;
}  // namespace common
namespace kit {
class Button;
class ExpandableSection;
class IconView;
class Label;
class LinearProgress;
class RowColumn;
template <class Row, class Item>
class KeyedList;
}  // namespace kit

namespace workspace {

class ShiftTaskRow;

class ShiftCard : public QWidget {
    Q_OBJECT
public:
    explicit ShiftCard(AppController& controller, QWidget* parent = nullptr);

    // `shift` is the dashboard's "current_shift" (anything but an object: none).
    void setShift(const Json& shift, bool jointsAssigned);
    bool showsShift() const;

    kit::Button* startButton() const { return _start; }
    // "activate", "import", "task", "parameters", "complete".
    kit::Button* actionButton(const QString& action) const { return _actions.value(action); }
    QStringList visibleActions() const;
    QString statusTitle() const;
    QString objectiveText() const;
    QString progressText() const;
    kit::LinearProgress* progressBar() const { return _progress; }
    common::TeamMetric* metric(int index) const { return _metrics.value(index); }
    QList<ShiftTaskRow*> taskRows() const;
    bool showsEmptyPlan() const;
    kit::ExpandableSection* handoverSection() const { return _handover; }
    QString handoverText() const;

    QCoro::Task<> startShift();
    QCoro::Task<> activateShift();
    QCoro::Task<> importTasks();
    QCoro::Task<> addTask();
    QCoro::Task<> editShift();
    QCoro::Task<> completeShift();
    QCoro::Task<> setTaskStatus(Json task, QString status);
    QCoro::Task<> removeTask(Json task);

signals:
    // A task made from a joint was tapped: start a record from it.
    void jointChosen(const torvan::Json& item);

private:
    QWidget* _buildStart();
    QWidget* _buildShift();
    void _onAction(const QString& action);
    // Runs a change through the card's runner; `success` shown when it went through.
    QCoro::Task<> _run(kit::Button* button, QString success, std::function<QCoro::Task<Json>()> change,
                       std::function<QString(const Json&)> successFor = {});
    QCoro::Task<Json> _confirmRemoval(qint64 shiftId, qint64 taskId);

    AppController& _controller;
    Json _shift;
    JsonList _tasks;
    bool _locked = false;
    QStackedWidget* _pages;
    kit::Button* _start;
    kit::IconView* _icon;
    kit::Label* _status;
    kit::Label* _objective;
    kit::Label* _percent;
    kit::LinearProgress* _progress;
    QList<common::TeamMetric*> _metrics;
    QWidget* _actionRow;
    QMap<QString, kit::Button*> _actions;
    kit::Label* _empty;
    kit::RowColumn* _taskColumn;
    kit::KeyedList<ShiftTaskRow, Json>* _taskList;
    kit::ExpandableSection* _handover;
    kit::Label* _summaryNote;
    kit::Label* _handoverNote;
    common::ActionRunner* _runner;
    QPointer<kit::Button> _busyButton;
};

}  // namespace workspace
}  // namespace torvan
