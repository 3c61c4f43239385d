#pragma once
// A real controller over the canned network, a memory secure store and a
// preferences file of its own, made afresh for each input.

#include "canned_network.h"

#include "core/app_controller.h"
#include "core/preferences.h"
#include "core/secure_store.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace torvan::fuzz {

// The longest an operation over in-process answers may take before it counts as a hang.
inline constexpr int kTaskLimitMs = 5000;

// The input's first byte as the shape of the answer (status, Content-Type,
// headers), the rest as its body.
CannedAnswer answerFromInput(const uint8_t* data, size_t size);

struct Rig {
    Rig();
    ~Rig();
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    // Signs a fixed user in, every list of the user answered with `lists`.
    bool signIn(CannedAnswer lists = CannedAnswer{.body = "{}"});
    // Waits for the exchanges still running and lets their replies go; false
    // when they do not end.
    bool finish();

    MemorySecureStore store;
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<AppController> controller;
};

// A folder for the process's files, removed at exit.
QString scratchFolder();

}  // namespace torvan::fuzz
