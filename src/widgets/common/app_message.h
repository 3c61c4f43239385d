#pragma once
// The one way the client shows a transient message at the bottom of the window.

#include <QString>

class QWidget;

namespace torvan::common {

// Replaces the window's message bar with `text`: the theme's error colour for
// the text of a failed action or a refusal (`error` true), else dark grey.
void showAppMessage(QWidget* context, const QString& text, bool error = false);

}  // namespace torvan::common
