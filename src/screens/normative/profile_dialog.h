#pragma once
// The dialog "Нормативный профиль": the name of the object or project (3 to
// 180 characters) and, when the user has welding projects, the passport the
// profile belongs to. "Сохранить" creates the profile from the open dialog
// and reloads the list; a refusal keeps what was typed.

#include "core/json.h"

#include <QString>
#include <qcorotask.h>

#include <functional>

class QWidget;

namespace torvan {
class AppController;

namespace normative {

struct ProfileSave {
    QString asOf;
    std::function<Json()> context;            // the selection form at the click
    std::function<void(Json answer)> created;  // the creation's answer, when the dialog closes
    std::function<void(JsonList)> reloaded;    // the list after the creation
};

// Completes when the dialog has closed.
QCoro::Task<> runProfileDialog(AppController& controller, QWidget* parent, ProfileSave save);

}  // namespace normative
}  // namespace torvan
