/*
 * Switches one area between a signed-out placeholder, the register of projects and the page of the
 * selected one. The views are built once, and sync() picks the current one from the controller's
 * sign-in state and the selected id; it runs on the controller's notifications and after each
 * change of selection. Only the id is stored, so the project is looked up afresh each time.
 * Requests share one scope, and while it is busy no other project can be opened or created from
 * here.
 */
#include "screens/passports/welding_project_passports.h"

#include "core/app_controller.h"
#include "core/async.h"
#include "screens/passports/create_project_dialog.h"
#include "screens/passports/passport_page.h"
#include "screens/passports/passport_register.h"
#include "screens/passports/passport_scope.h"
#include "screens/passports/passport_values.h"
#include "widgets/common/area_subscription.h"
#include "widgets/common/empty_state.h"
#include "widgets/common/page_scaffold.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace torvan::passports {

namespace {

// Drops any result of the load: the page is fed from the controller's list in sync(), not by this
// task.
QCoro::Task<> loadProject(AppController& controller, qint64 projectId) {
    co_await controller.loadWeldingProject(projectId);
}

}  // namespace

WeldingProjectPassports::WeldingProjectPassports(AppController& controller, QWidget* parent)
    : QWidget(parent), _controller(controller) {
    setObjectName(QStringLiteral("welding-project-passports"));
    _scope = new PassportScope(controller, this);
    _views = new common::SignedInStack(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_views);

    _signedOut = _views->makeSignedOutView<common::EmptyState>(
        QStringLiteral("passport-signed-out-scroll"), QStringLiteral("lock_outline"),
        QStringLiteral("Паспорта доступны после входа"),
        QStringLiteral("Проектные документы, состав участников и результаты контроля защищены аккаунтом."));
    _signedOut->setObjectName(QStringLiteral("passport-signed-out"));
    _register = new PassportRegister(controller, _views);
    _views->addWidget(_register);
    _page = new PassportPage(*_scope, _views);
    _views->addWidget(_page);

    connect(_register, &PassportRegister::createRequested, this, &WeldingProjectPassports::_showCreateProject);
    connect(_register, &PassportRegister::projectChosen, this, &WeldingProjectPassports::_selectProject);
    // Going back has no busy check here, unlike opening or creating a project.
    connect(_page, &PassportPage::backRequested, this, [this] { _select(std::nullopt); });
    connect(_scope, &PassportScope::busyChanged, _register, &PassportRegister::setBusy);

    common::AreaSubscription::subscribe(this, controller, Areas(Area::Session) | Area::Projects, [this] { sync(); });
    // Shows the initial state without waiting for a notification.
    sync();

    // After the first frame: a list restored or loaded at sign-in is not loaded again.
    QTimer::singleShot(0, this, [this] {
        // Checked when the event loop gets here, not at construction. An empty list is the only
        // sign of "not loaded", so for a user without projects each new widget asks once more.
        if (!_controller.isSignedIn() || !_controller.weldingProjects().empty()) return;
        AppController& c = _controller;
        _scope->trigger([&c] { return c.loadWeldingProjects(); });
    });
}

// The result points into the controller's list, so use it at once and do not keep it across a
// change of that list. With id 7 selected and only 3 and 5 in the list it is null: sync() then
// shows the register, yet the id stays, and the page opens at the next sync() that finds 7.
const Json* WeldingProjectPassports::selectedProject() const {
    if (!_selectedProjectId) return nullptr;
    for (const Json& project : _controller.weldingProjects()) {
        if (json::intValue(json::at(project, "id"), 0) == *_selectedProjectId) return &project;
    }
    return nullptr;
}

bool WeldingProjectPassports::showsSignedOut() const { return _views->showsSignedOut(); }
bool WeldingProjectPassports::showsRegister() const { return _views->currentWidget() == _register; }
bool WeldingProjectPassports::showsPage() const { return _views->currentWidget() == _page; }

void WeldingProjectPassports::sync() {
    if (!_controller.isSignedIn()) {
        _views->showSignedOut();
        return;
    }
    if (const Json* project = selectedProject()) {
        // The page gets its project before it becomes current, so the previous one does not show
        // through; the register below is refreshed first in the same way.
        _page->setProject(*project);
        _views->setCurrentWidget(_page);
        return;
    }
    _register->sync();
    _views->setCurrentWidget(_register);
}

void WeldingProjectPassports::_select(std::optional<qint64> projectId) {
    _selectedProjectId = projectId;
    sync();
}

void WeldingProjectPassports::_selectProject(const Json& project) {
    if (_scope->busy()) return;
    // The id is copied out because the argument may refer to an entry of the list that the load
    // changes.
    const qint64 id = json::intValue(json::at(project, "id"), 0);
    _select(id);
    AppController& c = _controller;
    _scope->trigger([&c, id] { return loadProject(c, id); });
}

void WeldingProjectPassports::_showCreateProject() {
    if (_scope->busy()) return;
    // The dialog can report its new project after this widget has gone; the callback then does
    // nothing.
    QPointer<WeldingProjectPassports> self(this);
    async::spawn(this, showCreateProject(*_scope, [self](qint64 projectId) {
                     if (self) self->_select(projectId);
                 }));
}

}  // namespace torvan::passports
