#pragma once
// libsodium is initialised once per process before its first use.

namespace torvan {

// Throws StoreError when libsodium cannot be initialised.
void ensureSodium();

}  // namespace torvan
