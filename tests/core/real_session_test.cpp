// The program's own stores end to end: the encrypted file store with its key in
// the desktop keychain, used by one controller after another on the same folder
// and keychain entry, the way successive starts of the program use them.

#include "core/app_controller_fixture.h"
#include "core/encrypted_file_store.h"
#include "core/fixed_key_provider.h"
#include "core/keychain_key_provider.h"
#include "support/real_keychain.h"

#include <QDir>

using namespace torvan;
using namespace torvan::test;
using namespace std::chrono_literals;

namespace {

constexpr qint64 kUserId = 7;
const QString kToken = QStringLiteral("tok-7.abc_DEF~+/==");

// The service: one account whose token the service knows until sign-out.
struct Service {
    Service() {
        scriptPublicLoads(script);
        scriptUserLoads(script);
        script.answer("POST", "/api/auth/login",
                      jsonAnswer(Json{{"access_token", kToken.toStdString()}, {"user", userRecord(kUserId)}}));
        script.answer("POST", "/api/auth/logout", [this](const RecordedRequest&) {
            valid = false;
            return jsonAnswer(Json::object());
        });
        script.answer("GET", "/api/auth/me", [this](const RecordedRequest& request) {
            if (valid && request.header("Authorization") == "Bearer " + kToken.toUtf8()) {
                return jsonAnswer(Json{{"user", userRecord(kUserId)}});
            }
            return jsonAnswer(Json{{"message", "Требуется вход"}}, 401);
        });
    }
    FakeService service;
    Script script{service};
    bool valid = true;
};

// One start of the program: its own store over `folder` and a controller.
struct Start {
    Start(Service& service, const QString& folder, std::unique_ptr<KeyProvider> keys)
        : store(folder, std::move(keys)),
          preferences(folder + QStringLiteral("-preferences.json")),
          controller(AppEnvironment{store, preferences, service.service.apiBaseUrl()}) {
        controller.api().setTimeouts(5000ms, 5000ms);
        runTask(controller.initialize(), 20000);
    }
    ~Start() {
        while (controller.api().requestsInFlight() > 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EncryptedFileStore store;
    Preferences preferences;
    AppController controller;
};

int meRequests(const Service& service) {
    return int(service.service.requestsTo(QStringLiteral("/api/auth/me")).size());
}

}  // namespace

class RealSessionTest : public QObject {
    Q_OBJECT
private slots:
    void signInIsRememberedAcrossStarts();
    void signInWithoutAKeychainLastsOneRun();
};

void RealSessionTest::signInIsRememberedAcrossStarts() {
    TORVAN_NEED_REAL_KEYCHAIN();
    const QString entry = uniqueKeychainEntry(QStringLiteral("secure-store-key-session-"));
    const auto cleanup = qScopeGuard([&] { deleteKeychainEntry(KeychainKeyProvider::kDefaultService, entry); });
    const auto keychain = [&] {
        return std::make_unique<KeychainKeyProvider>(KeychainKeyProvider::kDefaultService, entry, 10s);
    };
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("secure"));
    Service service;

    {
        // First start: no token stored yet; then the user signs in.
        Start first(service, folder, keychain());
        QVERIFY(!first.controller.isSignedIn());
        QCOMPARE(meRequests(service), 0);
        runTask(first.controller.login(QStringLiteral("a@b.ru"), QStringLiteral("пароль-1234")), 20000);
        QVERIFY(first.controller.isSignedIn());
        QVERIFY(first.controller.sessionRemembered());
        // The token and the workspace went into the store through the same key.
        QVERIFY(!QDir(folder).entryList(QDir::Files).isEmpty());
    }
    {
        // Second start: the stored token goes to /auth/me and the user is back.
        const qsizetype before = service.service.requests().size();
        Start second(service, folder, keychain());
        QCOMPARE(meRequests(service), 1);
        // Start-up waited for the keychain: every request of it carries the token.
        const auto& requests = service.service.requests();
        QVERIFY(requests.size() > before);
        for (qsizetype i = before; i < requests.size(); ++i) {
            QVERIFY2(requests[i].header("Authorization") == "Bearer " + kToken.toUtf8(), requests[i].target.constData());
        }
        QVERIFY(second.controller.isSignedIn());
        QCOMPARE(json::integer(*second.controller.user(), "id"), kUserId);
        QCOMPARE(second.controller.api().accessToken(), std::optional<QString>(kToken));
        QCOMPARE(second.controller.weldingRecords().size(), std::size_t(1));
        runTask(second.controller.logout(), 20000);
        QVERIFY(!second.controller.isSignedIn());
    }
    {
        // Third start: signed out, nothing sent to /auth/me.
        Start third(service, folder, keychain());
        QVERIFY(!third.controller.isSignedIn());
        QCOMPARE(meRequests(service), 1);
    }
}

void RealSessionTest::signInWithoutAKeychainLastsOneRun() {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("secure"));
    Service service;
    const auto noKeychain = [] {
        auto keys = std::make_unique<FixedKeyProvider>(QByteArray(KeyProvider::kKeySize, 'k'));
        keys->setFailing(true);
        return keys;
    };
    {
        Start first(service, folder, noKeychain());
        runTask(first.controller.login(QStringLiteral("a@b.ru"), QStringLiteral("пароль-1234")), 20000);
        QVERIFY(first.controller.isSignedIn());
        QVERIFY(!first.controller.sessionRemembered());
        QVERIFY(first.controller.takeSessionNotice().has_value());
        QVERIFY(!first.controller.takeSessionNotice().has_value());
        // Nothing was written, in the clear or otherwise.
        QVERIFY(!QDir(folder).exists() || QDir(folder).entryList(QDir::Files).isEmpty());
    }
    Start second(service, folder, noKeychain());
    QVERIFY(!second.controller.isSignedIn());
    QCOMPARE(meRequests(service), 0);
}

QTEST_GUILESS_MAIN(RealSessionTest)
#include "real_session_test.moc"
