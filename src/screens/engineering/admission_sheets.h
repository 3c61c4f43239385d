#pragma once
// The sheets of the admission tab: the professional qualification, a new
// competency backed by a verified document, and the choices before a
// document upload (its type, the picture's source). Each form sheet sends
// from the open sheet with its button busy meanwhile; a refusal or a
// validation message keeps the sheet open with what was typed.

#include "core/json.h"

#include <QString>
#include <qcorotask.h>

#include <optional>

class QWidget;

namespace torvan {

class AppController;

namespace engineering {

// True when the qualification was saved (the sheet closed with it).
QCoro::Task<bool> editQualification(AppController& controller, QWidget* context);

// The user's competency list as answered when one was added; none when the sheet was left.
QCoro::Task<std::optional<JsonList>> addCompetency(AppController& controller, JsonList documents, QWidget* context);

// The code of the document type chosen; none when the sheet was dismissed.
QCoro::Task<std::optional<QString>> chooseDocumentType(QWidget* context);
// True for the camera, false for the gallery; none when dismissed.
QCoro::Task<std::optional<bool>> chooseImageSource(QWidget* context);

}  // namespace engineering
}  // namespace torvan
