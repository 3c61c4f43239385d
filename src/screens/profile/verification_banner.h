#pragma once
// The tinted card that asks the user to confirm the e-mail address, with the
// resend and check buttons.

#include "widgets/kit/card.h"

namespace torvan {

namespace kit {
class Button;
}

namespace profile {

class VerificationBanner : public kit::Card {
    Q_OBJECT
public:
    explicit VerificationBanner(QWidget* parent = nullptr);

    // A check or a resend is running: both buttons are disabled, the resend
    // button shows its progress ring.
    void setVerifying(bool verifying);

    kit::Button* resendButton() const { return _resend; }
    kit::Button* checkButton() const { return _check; }

signals:
    void resendRequested();
    void checkRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColors();

    kit::Button* _resend;
    kit::Button* _check;
};

}  // namespace profile
}  // namespace torvan
