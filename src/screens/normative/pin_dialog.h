#pragma once
// "Добавить в нормативное досье": the profile (the first at first) and the
// preliminary decision ("Нужно решение" at first). "Добавить" pins the
// document from the open dialog; a refusal keeps the choices, success closes
// it with "Документ добавлен в досье.".

#include "core/json.h"

#include <QString>
#include <qcorotask.h>

class QWidget;

namespace torvan {
class AppController;

namespace normative {

// Completes when the dialog has closed. `profiles` is not empty.
QCoro::Task<> runPinDialog(AppController& controller, QWidget* parent, QString documentId, JsonList profiles);

}  // namespace normative
}  // namespace torvan
