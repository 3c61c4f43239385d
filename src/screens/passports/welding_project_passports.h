#pragma once
// The "Паспорта" tab of the welder's workspace: the register of the user's
// welding projects or the passport page of the selected one; signed out, a
// placeholder. It follows the controller's projects in place: the page and
// its sections are made once and given each new copy of the project.

#include "core/json.h"

#include <QWidget>

#include <optional>

namespace torvan {
class AppController;
namespace common {
class EmptyState;
}

namespace common {
class SignedInStack;
}

namespace passports {

class PassportPage;
class PassportRegister;
class PassportScope;

class WeldingProjectPassports : public QWidget {
    Q_OBJECT
public:
    explicit WeldingProjectPassports(AppController& controller, QWidget* parent = nullptr);

    PassportScope& scope() const { return *_scope; }
    std::optional<qint64> selectedProjectId() const { return _selectedProjectId; }
    // The first project of the controller's list with the selected id, else null.
    const Json* selectedProject() const;

    bool showsSignedOut() const;
    bool showsRegister() const;
    bool showsPage() const;
    common::EmptyState* signedOutView() const { return _signedOut; }
    PassportRegister* projectRegister() const { return _register; }
    PassportPage* page() const { return _page; }

private:
    void sync();
    // Opens the page with the list's copy at once, then loads the whole project.
    void _selectProject(const Json& project);
    void _select(std::optional<qint64> projectId);
    void _showCreateProject();

    AppController& _controller;
    PassportScope* _scope;
    common::SignedInStack* _views;
    common::EmptyState* _signedOut;
    PassportRegister* _register;
    PassportPage* _page;
    std::optional<qint64> _selectedProjectId;
};

}  // namespace passports
}  // namespace torvan
