/*
 * Swaps the profile tab between two views as the controller's sign-in state changes. The
 * constructor and the area subscription both go through sync(), which refreshes the account view
 * in place, leaves an existing sign-in panel alone, or replaces one view with the other.
 */
#include "screens/profile/profile_screen.h"

#include "core/app_controller.h"
#include "screens/profile/account_view.h"
#include "screens/profile/auth_panel.h"
#include "widgets/common/area_subscription.h"

#include <QVBoxLayout>

namespace torvan::profile {

ProfileScreen::ProfileScreen(AppController& controller, QWidget* parent)
    : QWidget(parent), _controller(controller) {
    setObjectName(QStringLiteral("profile-screen"));
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(0, 0, 0, 0);
    common::AreaSubscription::subscribe(this, controller, Area::Session | Area::OwnPublications,
                                        [this] { sync(); });
    // Builds the first view; _layout must exist by now because sync() adds to it.
    sync();
}

void ProfileScreen::sync() {
    const bool signedIn = _controller.isSignedIn();
    if (signedIn && _accountView) {
        _accountView->sync();
        return;
    }
    if (!signedIn && _authPanel) return;

    // The other view: the one left goes with everything it held.
    delete _authPanel;
    // Deleting a null pointer does nothing, so the absent view needs no check. Each QPointer
    // clears itself when its view dies.
    delete _accountView;
    QWidget* view = nullptr;
    if (signedIn) {
        auto* account = new profile::AccountView(_controller, this);
        connect(account, &profile::AccountView::passportRequested, this, &ProfileScreen::passportRequested);
        _accountView = account;
        view = account;
    } else {
        _authPanel = new AuthPanel(_controller, this);
        view = _authPanel;
    }
    _layout->addWidget(view);
    // A child created under an already visible parent starts hidden.
    view->show();
}

}  // namespace torvan::profile
