#pragma once
// The response block under a publication: "Откликнуться" under someone else's
// vacancy, "Предложить работу" under someone else's resume, "Отклики
// кандидатов" under the user's own vacancy, and nothing (no space at all)
// otherwise. sync() follows the signed-in user.

#include "core/json.h"

#include <QWidget>

class QVBoxLayout;

namespace torvan {

class AppController;

namespace kit {
class Button;
}

namespace publication {

class JobResponsePanel : public QWidget {
    Q_OBJECT
public:
    JobResponsePanel(AppController& controller, Json publication, QWidget* parent = nullptr);

    const Json& publication() const { return _publication; }
    // The signed-in user wrote the publication ("author"."id", else "user_id").
    bool ownPublication() const;
    // Shows the button that fits the current user.
    void sync();

    kit::Button* respondButton() const { return _respond; }
    kit::Button* applicationsButton() const { return _applications; }

private:
    void respond();
    void openApplications();

    AppController& _controller;
    Json _publication;
    kit::Button* _respond;
    kit::Button* _applications;
};

}  // namespace publication
}  // namespace torvan
