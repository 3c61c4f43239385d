#pragma once
// The desktop's own keychain (Secret Service) in tests. scripts/test starts a
// private D-Bus session with an unlocked keyring and sets
// TORVAN_REQUIRE_KEYCHAIN=1; there a test that needs the keychain fails when it
// is missing, elsewhere it skips.

#include <QString>
#include <QTest>

#include <optional>

namespace torvan::test {

// Writes and deletes a probe entry; nullopt when the keychain can store
// secrets, else why not (no session bus, no Secret Service, a locked keyring).
std::optional<QString> keychainUnavailableReason();
bool keychainRequired();
std::optional<QString> readKeychainEntry(const QString& service, const QString& key);
void deleteKeychainEntry(const QString& service, const QString& key);
// A fresh entry name, so runs never share a key.
QString uniqueKeychainEntry(const QString& prefix);

}  // namespace torvan::test

#define TORVAN_NEED_REAL_KEYCHAIN()                                                               \
    do {                                                                                          \
        if (const auto torvanReason = ::torvan::test::keychainUnavailableReason()) {              \
            const QString torvanText = QStringLiteral("real keychain not available: ") + *torvanReason; \
            if (::torvan::test::keychainRequired()) QFAIL(qPrintable(torvanText));                \
            QSKIP(qPrintable(torvanText));                                                        \
        }                                                                                         \
    } while (false)
