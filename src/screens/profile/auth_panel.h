#pragma once
// The sign-in panel of the profile tab: sign-in with e-mail and password,
// registration, and the second-factor step after a sign-in that asks for a code.
// Fields are checked only when the submit button is pressed.

#include "widgets/common/form.h"
#include "widgets/kit/label.h"

#include <QString>
#include <QWidget>
#include <qcorotask.h>

#include <optional>

class QCheckBox;

namespace torvan {

class AppController;

namespace common {
class ActionRunner;
}

namespace kit {
class Button;
class SegmentedButton;
class TextField;
}  // namespace kit

namespace profile {

class AuthPanel : public QWidget {
    Q_OBJECT
public:
    explicit AuthPanel(AppController& controller, QWidget* parent = nullptr);

    bool registering() const { return _registering; }
    bool busy() const;
    const std::optional<QString>& challengeToken() const { return _challengeToken; }

    // The submit button's action.
    QCoro::Task<> submit();

private:
    void setRegistering(bool registering);
    void setBusy(bool busy);
    void leaveChallenge();
    void applyMode();

    AppController& _controller;
    bool _registering = false;
    common::ActionRunner* _submitAction;
    common::Form _form;
    std::optional<QString> _challengeToken;

    kit::Label* _heading;
    kit::SegmentedButton* _modeSwitch;
    kit::TextField* _nameField;
    kit::TextField* _cityField;
    kit::TextField* _emailField;
    kit::TextField* _passwordField;
    kit::TextField* _repeatField;
    QWidget* _consentRow;
    QCheckBox* _consentBox;
    kit::TextField* _codeField;
    kit::Button* _backButton;
    kit::Button* _submitButton;
};

}  // namespace profile
}  // namespace torvan
