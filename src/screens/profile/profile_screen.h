#pragma once
// The profile tab: the account view while somebody is signed in, otherwise the
// sign-in panel. It follows the controller: when the signed-in state flips the
// view is replaced (the one left loses its state); otherwise the account view
// is updated in place, so nothing typed is lost.

#include "screens/profile/account_view.h"
#include "screens/profile/auth_panel.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace torvan {

class AppController;

namespace profile {

class ProfileScreen : public QWidget {
    Q_OBJECT
public:
    explicit ProfileScreen(AppController& controller, QWidget* parent = nullptr);

    // The view on show; exactly one of the two is set.
    AuthPanel* authPanel() const { return _authPanel; }
    profile::AccountView* accountView() const { return _accountView; }

signals:
    // The account view's passport entry was pressed.
    void passportRequested();

private:
    void sync();

    AppController& _controller;
    QVBoxLayout* _layout;
    QPointer<AuthPanel> _authPanel;
    QPointer<profile::AccountView> _accountView;
};

}  // namespace profile
}  // namespace torvan
