// The program's own environment: the encrypted secure store and the preferences
// file (mostly the feed cache) in the per-user local app data folder, both moved
// there once from the roaming one on Windows, and the built-in service address.

#include "core/api_client.h"
#include "core/app_environment.h"
#include "core/encrypted_file_store.h"
#include "core/keychain_key_provider.h"
#include "core/preferences.h"

#include <QStandardPaths>

#include <memory>

namespace torvan {

AppEnvironment AppEnvironment::standard() {
    static EncryptedFileStore secureStore(EncryptedFileStore::defaultFolder(),
                                          std::make_unique<KeychainKeyProvider>(),
                                          EncryptedFileStore::previousDefaultFolder());
    static Preferences preferences(
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
            + QStringLiteral("/preferences.json"),
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/preferences.json"));
    return AppEnvironment{secureStore, preferences, ApiClient::defaultBaseUrl()};
}

}  // namespace torvan
