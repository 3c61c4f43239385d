#pragma once
// The one way the client shows a transient message at the bottom of the window.

#include <QString>

#include <exception>

class QWidget;

namespace torvan::common {

// Replaces the window's message bar with `text`: the theme's error colour for
// the text of a failed action or a refusal (`error` true), else dark grey.
void showAppMessage(QWidget* context, const QString& text, bool error = false);
// Shows `text` after the bar on show has gone (a failure that follows a
// success, say): the error colour when `error`, else the plain bar.
void queueAppMessage(QWidget* context, const QString& text, bool error = false);

// The text a failed user action shows: the service's message of an
// ApiException, the store's failure, or the malformed-answer text for any
// other error. A button's action catches everything and shows this.
QString failureMessage(const std::exception& error);
QString failureMessage(std::exception_ptr error);

}  // namespace torvan::common
