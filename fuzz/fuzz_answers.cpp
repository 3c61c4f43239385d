// libFuzzer target: see fuzz_entries.h (feedAnswer).

#include "fuzzer_main.h"

#include <QCoreApplication>

// Runs once before the inputs; this target uses the application object without widgets.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    torvan::fuzz::startApplication<QCoreApplication>(argc, argv);
    return 0;
}

// A false result aborts in requireEnd.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    torvan::fuzz::requireEnd(torvan::fuzz::feedAnswer(data, size));
    return 0;
}
