// The session over a secure store that suspends the way the program's own does
// (it waits on the desktop keychain), where the memory store answers at once.

#include "core/app_controller_fixture.h"
#include "support/in_flight.h"
#include "support/suspending_store.h"

#include <QTest>

using namespace torvan;
using namespace torvan::test;
using namespace std::chrono_literals;

namespace {

const QString kToken = QStringLiteral("tok-7.stored");
constexpr qint64 kUserId = 7;

struct SuspendingRig {
    SuspendingRig() {
        controller.api().setTimeouts(3000ms, 3000ms);
        controller.setClock([] { return kNow; });
        scriptPublicLoads(script);
        scriptUserLoads(script);
        script.answer("GET", "/api/auth/me", jsonAnswer(Json{{"user", userRecord(kUserId)}}));
        script.answer("POST", "/api/auth/logout", jsonAnswer(Json::object()));
        script.answer("POST", "/api/auth/login",
                      jsonAnswer(Json{{"access_token", kToken.toStdString()}, {"user", userRecord(kUserId)}}));
    }
    // Everything started has ended: no store operation and no exchange left.
    bool settled() const { return store.waiting() == 0 && exchangesInFlight(&controller.api()) == 0; }
    ~SuspendingRig() {
        store.release();
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 5000);
    }

    FakeService service;
    Script script{service};
    SuspendingSecureStore store;
    QTemporaryDir dir;
    Preferences preferences{dir.filePath(QStringLiteral("preferences.json"))};
    AppController controller{AppEnvironment{store, preferences, service.apiBaseUrl()}};
};

int indexOfRequest(const FakeService& service, const QByteArray& method, const QString& path) {
    const auto& requests = service.requests();
    for (int i = 0; i < requests.size(); ++i) {
        if (requests[i].method == method && requests[i].path() == path) return i;
    }
    return -1;
}

}  // namespace

class SuspendingStoreSessionTest : public QObject {
    Q_OBJECT
private slots:
    void startUpWaitsForTheStoredToken();
    void signOutWhileAWorkspaceWriteIsQueued();
};

void SuspendingStoreSessionTest::startUpWaitsForTheStoredToken() {
    SuspendingRig rig;
    rig.store.entries().setEntry(ApiClient::kTokenKey, kToken);
    rig.store.hold();
    auto startUp = rig.controller.initialize();

    // While the keychain has not answered, nothing goes out, not even the public loads.
    QTRY_COMPARE(rig.store.waiting(), 1);
    QTest::qWait(100);
    QCOMPARE(exchangesInFlight(&rig.controller.api()), 0);
    QVERIFY(rig.service.requests().isEmpty());
    QVERIFY(!rig.controller.initialized());

    rig.store.release();
    runTask(std::move(startUp));
    QVERIFY(rig.controller.isSignedIn());
    QVERIFY(indexOfRequest(rig.service, "GET", QStringLiteral("/api/auth/me")) >= 0);
    QVERIFY(indexOfRequest(rig.service, "GET", QStringLiteral("/api/publications")) >= 0);
    // Every request, the first included, carries the token read from the store.
    for (const RecordedRequest& request : rig.service.requests()) {
        QVERIFY2(request.header("Authorization") == "Bearer " + kToken.toUtf8(), request.target.constData());
    }
}

void SuspendingStoreSessionTest::signOutWhileAWorkspaceWriteIsQueued() {
    SuspendingRig rig;
    runTask(rig.controller.login(QStringLiteral("a@b.ru"), QStringLiteral("pw")));
    QTRY_VERIFY_WITH_TIMEOUT(rig.settled(), 5000);
    QVERIFY(rig.controller.isSignedIn());
    QCOMPARE(rig.store.entries().entries().value(ApiClient::kTokenKey), kToken);

    // Two workspace loads: the first one's cache write waits on the store,
    // the second one's is queued behind it.
    rig.store.hold();
    auto records = rig.controller.loadWeldingRecords();
    auto dashboard = rig.controller.loadWelderDashboard();
    QTRY_COMPARE(rig.store.waiting(), 1);
    QVERIFY(!records.isReady() || !dashboard.isReady());

    auto signOut = rig.controller.logout();
    QTRY_VERIFY(indexOfRequest(rig.service, "POST", QStringLiteral("/api/auth/logout")) >= 0);
    const int logoutAt = indexOfRequest(rig.service, "POST", QStringLiteral("/api/auth/logout"));

    rig.store.release();
    runTask(std::move(signOut));
    runTask(std::move(records));
    runTask(std::move(dashboard));
    QTRY_VERIFY_WITH_TIMEOUT(rig.settled(), 5000);

    QVERIFY(!rig.controller.isSignedIn());
    QVERIFY(!rig.controller.api().accessToken());
    // The queued writes did not bring the token back, nor put the old user's
    // workspace anywhere but under that user's own entry.
    QVERIFY(!rig.store.entries().entries().contains(ApiClient::kTokenKey));
    const QString ownEntry = AppController::kWorkspaceKeyPrefix + QString::number(kUserId);
    const QStringList answered = rig.store.answered();
    const int removedAt = int(answered.lastIndexOf(QStringLiteral("remove ") + ApiClient::kTokenKey));
    QVERIFY(removedAt >= 0);
    for (int i = removedAt; i < answered.size(); ++i) {
        QVERIFY2(answered[i] != QStringLiteral("write ") + ApiClient::kTokenKey, qPrintable(answered.join(u',')));
    }
    for (const QString& operation : answered) {
        if (operation.startsWith(QStringLiteral("write ") + AppController::kWorkspaceKeyPrefix)) {
            QCOMPARE(operation, QStringLiteral("write ") + ownEntry);
        }
    }
    // Nothing of the old user is shown, and nothing after the sign-out went out with the token.
    QVERIFY(rig.controller.weldingRecords().empty());
    QVERIFY(!rig.controller.welderDashboard().is_object() || rig.controller.welderDashboard().empty());
    const auto& requests = rig.service.requests();
    for (int i = logoutAt + 1; i < requests.size(); ++i) {
        QVERIFY2(!requests[i].hasHeader("Authorization"), requests[i].target.constData());
    }
}

QTEST_GUILESS_MAIN(SuspendingStoreSessionTest)
#include "suspending_store_session_test.moc"
