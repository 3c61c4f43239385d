#include "core/sodium_setup.h"

#include "core/secure_store.h"

#include <sodium.h>

namespace torvan {

void ensureSodium() {
    // sodium_init() is thread-safe and idempotent; the static keeps it to one call.
    static const int result = sodium_init();
    if (result < 0) throw StoreError("libsodium could not be initialised");
}

}  // namespace torvan
