#pragma once
// The program's start arguments: the section to open first and the capture flag.

#include <QString>
#include <QStringList>

#include <optional>

namespace torvan::main {

// The first "--route=" argument only: its rest, trimmed, read as a URI reference
// without scheme, authority or query whose path is one of the section paths.
// The accepted path (without a fragment) is the initial route.
std::optional<QString> initialRouteFromArguments(const QStringList& arguments);

// True when one argument equals "--store-capture" (forces the light theme).
bool isWindowsStoreCapture(const QStringList& arguments);

}  // namespace torvan::main
