#pragma once
// Runs a step once a shown window has put its first frame on screen, so that
// work started from it (start-up loads and their answers) never delays that
// frame. A window the platform does not expose soon (started minimised, say)
// runs the step after `fallbackMs` all the same.

#include <functional>

class QWidget;

namespace torvan::app {

void afterFirstFrame(QWidget* window, std::function<void()> step, int fallbackMs = 500);

}  // namespace torvan::app
