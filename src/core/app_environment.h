#pragma once
// What the controller is built from: its two stores and the service's address.

#include <QUrl>

namespace torvan {

class SecureStore;
class Preferences;

struct AppEnvironment {
    SecureStore& secureStore;
    Preferences& preferences;
    QUrl apiBaseUrl;

    // The program's own stores (per-user app data folder) and built-in address.
    static AppEnvironment standard();
};

}  // namespace torvan
