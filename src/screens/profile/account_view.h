#pragma once
// What the profile tab shows while somebody is signed in: the e-mail
// confirmation banner, the user's card with the profile form and the passport
// entry, the own publications, and the sign-out button, in a column that can
// be pulled down to refresh. sync() updates it in place from the controller;
// it never refills the form's fields.

#include "core/json.h"

#include <QWidget>
#include <qcorotask.h>

namespace torvan {

class AppController;

namespace common {
class ActionRunner;
}

namespace kit {
class Button;
class PullToRefresh;
}  // namespace kit

namespace profile {

class OwnPublications;
class UserCard;
class VerificationBanner;

class AccountView : public QWidget {
    Q_OBJECT
public:
    explicit AccountView(AppController& controller, QWidget* parent = nullptr);

    // Shows the controller's current user and own publications.
    void sync();

    bool saving() const;
    bool verifying() const;

    VerificationBanner* banner() const { return _banner; }
    UserCard* userCard() const { return _userCard; }
    OwnPublications* publications() const { return _publications; }
    kit::PullToRefresh* pullToRefresh() const { return _refresh; }

    QCoro::Task<> save();
    QCoro::Task<> checkVerification();
    QCoro::Task<> resendVerification();
    QCoro::Task<> archive(qint64 id);
    QCoro::Task<> signOut();
    // Pull to refresh: the confirmation check, then the own publications.
    QCoro::Task<> refresh();

    // The profile body sent by save(): the form's fields and the stored
    // settings that the view has no controls for.
    Json profileBody() const;

signals:
    // The own specialist passport was asked for.
    void passportRequested();

private:
    AppController& _controller;
    common::ActionRunner* _saveAction;
    // The confirmation check and the new letter share one busy state.
    common::ActionRunner* _verifyAction;
    common::ActionRunner* _archiveAction;
    common::ActionRunner* _signOutAction;
    kit::PullToRefresh* _refresh;
    VerificationBanner* _banner;
    UserCard* _userCard;
    OwnPublications* _publications;
    kit::Button* _logout;
};

}  // namespace profile
}  // namespace torvan
