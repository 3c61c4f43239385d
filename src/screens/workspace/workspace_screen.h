#pragma once
// The welder's workspace: one page with seven tabs over shared state. The
// editor and the journal live as long as the page, so what is typed survives
// tab switches and notifications. After its first frame the page fills what
// the controller still lacks, one load after another.

#include "screens/workspace/workspace_values.h"
#include "widgets/nav/titled_page.h"

#include <qcorotask.h>

#include <functional>

class QStackedWidget;

namespace torvan {

class AppController;

namespace kit {
class IconButton;
class TabBar;
}  // namespace kit

namespace workspace {

class Calculators;
class DefectCatalogue;
class Journal;
class RecordEditor;
class TodayTabView;

class WelderWorkspaceScreen : public nav::TitledPage {
    Q_OBJECT
public:
    // Makes the body of a tab built elsewhere (the production groups' "Команда");
    // nullptr leaves the tab its placeholder.
    using TabMaker = std::function<QWidget*(Tab, AppController&)>;

    explicit WelderWorkspaceScreen(AppController& controller, TabMaker otherTabs = {}, QWidget* parent = nullptr);

    int currentTab() const;
    void showTab(int tab);
    kit::TabBar* tabBar() const { return _tabs; }
    QWidget* tabBody(int tab) const;
    TodayTabView* today() const { return _today; }
    RecordEditor* editor() const { return _editor; }
    DefectCatalogue* defects() const { return _defects; }
    Calculators* calculators() const { return _calculators; }
    Journal* journal() const { return _journal; }
    kit::IconButton* newRecordAction() const { return _newRecord; }

    // Closes the page and selects the profile tab, where the sign-in is.
    void goToSignIn();

private:
    QCoro::Task<> _loadInitial();

    AppController& _controller;
    kit::TabBar* _tabs;
    QStackedWidget* _pages;
    TodayTabView* _today;
    RecordEditor* _editor;
    Journal* _journal;
    DefectCatalogue* _defects;
    Calculators* _calculators;
    kit::IconButton* _newRecord;
};

}  // namespace workspace
}  // namespace torvan
