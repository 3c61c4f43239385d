#pragma once
// The workspace's today tab: the invitation to sign in when signed out; else
// the working summary over the controller's dashboard: the shift card, seven
// counters, what needs attention, the group tasks, assigned joints and latest
// records, "Новая запись" and "Расчеты". A notification changes the shown
// widgets in place; pulling the list down reloads the dashboard, the journal
// (with its current filters) and the projects together.

#include "core/json.h"

#include <QWidget>
#include <qcorotask.h>

namespace torvan {

class AppController;

namespace common {
class SignedInStack;
}

namespace kit {
class Button;
class IconButton;
class PullToRefresh;
}  // namespace kit

namespace workspace {

class OverviewList;
class ShiftCard;
class SignInHint;
class SummaryGrid;

class TodayTabView : public QWidget {
    Q_OBJECT
public:
    explicit TodayTabView(AppController& controller, QWidget* parent = nullptr);

    QCoro::Task<> refreshAll();

    bool showsHint() const;
    SignInHint* signInHint() const { return _hint; }
    kit::PullToRefresh* refreshArea() const { return _refresh; }
    kit::IconButton* refreshButton() const { return _refreshButton; }
    ShiftCard* shiftCard() const { return _shift; }
    SummaryGrid* summary() const { return _summary; }
    OverviewList* attention() const { return _attention; }
    OverviewList* groupTasks() const { return _groupTasks; }
    OverviewList* joints() const { return _joints; }
    OverviewList* recentRecords() const { return _recent; }
    kit::Button* newRecordButton() const { return _newRecord; }
    kit::Button* calculatorsButton() const { return _calculators; }

signals:
    void tabRequested(int tab);
    void newRecordRequested();
    // A joint (or a task holding one under "joint") to start a record from.
    void jointChosen(const torvan::Json& item);
    // Sign in, or see the profile's documents: closes the workspace.
    void signInRequested();

private:
    void _sync();
    void _showDashboard(const Json& dashboard);

    AppController& _controller;
    common::SignedInStack* _pages;
    SignInHint* _hint;
    kit::PullToRefresh* _refresh;
    kit::IconButton* _refreshButton;
    ShiftCard* _shift;
    SummaryGrid* _summary;
    OverviewList* _attention;
    OverviewList* _groupTasks;
    OverviewList* _joints;
    OverviewList* _recent;
    kit::Button* _newRecord;
    kit::Button* _calculators;
    // What the widgets show now; a notification that leaves it equal changes nothing.
    Json _shown;
    bool _built = false;
    std::vector<int> _attentionTargets;
    JsonList _jointItems;
};

}  // namespace workspace
}  // namespace torvan
