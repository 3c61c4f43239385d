#pragma once
// What every fuzzer does once: quiet logging and a Qt application object.

#include "fuzz_entries.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace torvan::fuzz {

inline void dropMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) {
        fprintf(stderr, "%s\n", qPrintable(message));
        std::abort();
    }
}

// Makes the application object for the whole run; `App` is QCoreApplication
// or QApplication. It is never deleted: at exit Qt's own globals may be gone.
template <class App>
void startApplication(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LANG", "C.UTF-8");
    qInstallMessageHandler(dropMessages);
    static App* app = new App(*argc, *argv);
    (void)app;
}

// A hang is reported as a crash, so the fuzzer keeps its input.
inline void requireEnd(bool ended) {
    if (!ended) {
        fprintf(stderr, "the work did not end: a hang\n");
        std::abort();
    }
}

}  // namespace torvan::fuzz
