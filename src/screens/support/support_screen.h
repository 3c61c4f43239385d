#pragma once
// The page "Обратная связь": an e-mail for the reply, a subject and a message,
// sent to the service's support. Anybody may write; a signed-in user's own
// address is filled in and cannot be changed.

#include "widgets/common/form.h"
#include "widgets/nav/titled_page.h"

#include <qcorotask.h>

namespace torvan {

class AppController;

namespace common {
class ActionRunner;
}

namespace kit {
class Button;
class TextField;
}  // namespace kit

namespace support {

// The trimmed text is one address: no blanks, one "@", a point after it.
bool isEmailAddress(const QString& text);

class SupportScreen : public nav::TitledPage {
    Q_OBJECT
public:
    static constexpr int kSubjectMax = 180;
    static constexpr int kMessageMax = 5000;

    explicit SupportScreen(AppController& controller, QWidget* parent = nullptr);

    // Validates and sends; on success the subject and message are cleared.
    QCoro::Task<> send();

    kit::TextField* emailField() const { return _email; }
    kit::TextField* subjectField() const { return _subject; }
    kit::TextField* messageField() const { return _message; }
    kit::Button* sendButton() const { return _send; }
    bool sending() const;

private:
    void _syncUser();

    AppController& _controller;
    kit::TextField* _email;
    kit::TextField* _subject;
    kit::TextField* _message;
    kit::Button* _send;
    common::Form _form;
    common::ActionRunner* _action;
};

}  // namespace support
}  // namespace torvan
