#pragma once
// The normative navigator "Нормативы": the registry of documents on a date,
// the object selection with its evaluation, and the saved profiles. One
// combined load fills all three (a ring in place of the tabs meanwhile); each
// tab then loads what it changes itself. Nothing of it is kept by the
// controller or on disk.

#include "core/json.h"
#include "widgets/nav/titled_page.h"

#include <qcorotask.h>

#include <optional>

class QStackedWidget;

namespace torvan {
class AppController;

namespace common {
class ActionRunner;
class ScreenLoad;
}
namespace kit {
class ProgressRing;
class TabBar;
}  // namespace kit

namespace normative {

class ProfilesTab;
class RegistryTab;
class SelectionTab;

class NormativeScreen : public nav::TitledPage {
    Q_OBJECT
public:
    static constexpr int kRegistryTab = 0;
    static constexpr int kSelectionTab = 1;
    static constexpr int kProfilesTab = 2;

    explicit NormativeScreen(AppController& controller, QWidget* parent = nullptr);

    // The overview, the classifiers, page 1 of the registry (without the
    // search text) and the profiles, taken only when all four arrive.
    QCoro::Task<> loadAll();
    // Evaluates `context` (the form's when none) on the screen's date.
    void runEvaluation(std::optional<Json> context = std::nullopt, std::optional<qint64> profileId = std::nullopt);

    bool loading() const;
    kit::TabBar* tabBar() const { return _tabs; }
    RegistryTab* registry() const { return _registry; }
    SelectionTab* selection() const { return _selection; }
    ProfilesTab* profiles() const { return _profiles; }
    common::ActionRunner* evaluations() const { return _evaluations; }

private:
    QCoro::Task<> _evaluate(Json context, std::optional<qint64> profileId);
    QCoro::Task<> _saveProfile();
    void _showLoading();

    AppController& _controller;
    QStackedWidget* _body;
    kit::ProgressRing* _ring;
    QWidget* _tabbed;
    kit::TabBar* _tabs;
    QStackedWidget* _pages;
    RegistryTab* _registry;
    SelectionTab* _selection;
    ProfilesTab* _profiles;
    common::ScreenLoad* _allLoad;
    common::ActionRunner* _evaluations;
    common::ActionRunner* _saves;
};

}  // namespace normative
}  // namespace torvan
