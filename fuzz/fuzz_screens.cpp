// libFuzzer target: see fuzz_entries.h (renderAnswer).

#include "fuzzer_main.h"

#include <QApplication>

// Screens are widgets, so this target needs a QApplication, made once before the inputs.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    torvan::fuzz::startApplication<QApplication>(argc, argv);
    return 0;
}

// A hang aborts before the return.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    torvan::fuzz::requireEnd(torvan::fuzz::renderAnswer(data, size));
    return 0;
}
