#pragma once
// What the program has on the wire right now. Checked right after an action
// that must send nothing: an exchange that was started is counted at once,
// so no fixed wait is needed to see it.

namespace torvan {
class ApiClient;
}

namespace torvan::test {

// The client's exchanges not yet finished, plus the unfinished replies of the
// managers the application owns (pictures, downloads).
int exchangesInFlight(const ApiClient* api = nullptr);

}  // namespace torvan::test
