#pragma once
// The whole program as main() runs it: the application object, locale and Qt's
// own translations, the controller over the given environment, the theme, the
// window, and start-up after the window's first frame. Returns the exit code.

#include "core/app_environment.h"

#include <functional>

namespace torvan::app {

// `environment` is called once the application object exists; the program
// passes AppEnvironment::standard.
int run(int argc, char* argv[], const std::function<AppEnvironment()>& environment);

}  // namespace torvan::app
