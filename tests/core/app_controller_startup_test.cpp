/*
 * Checks what the controller does from launch until it is ready, and the rules for roles, tabs and
 * unread counts that depend on the signed-in user. The startup tests put a token or a cached feed
 * into the rig, script the service's answers and run initialize to its end. They then look at
 * which requests went out, what the controller holds and whether the token is still in the secure
 * store. The stored state and the answers must be in place before initialize runs, because it
 * reads both. Tests that care about the moment something is shown listen to the changed signal
 * from before the start.
 */
#include "core/app_controller_fixture.h"
#include "support/json_compare.h"

#include <QTest>

#include <algorithm>

using namespace torvan;
using namespace torvan::test;

// Lets FakeAnswer be a column of the table in sessionRestoreFailures_data. The macro specialises a
// Qt template, so it has to stand outside any namespace and name the type in full.
Q_DECLARE_METATYPE(torvan::test::FakeAnswer)

namespace {

constexpr qint64 kHourMs = 3'600'000;

// The start time encoded in a request's X-Correlation-ID, in microseconds.
qint64 startedAt(const RecordedRequest& request) {
    // The header is expected to have three parts with the time in the middle, written in base 36:
    // "rs" there reads as 27 * 36 + 28 = 1000. Any other number of parts gives -1.
    const QList<QByteArray> parts = request.header("X-Correlation-ID").split('-');
    return parts.size() == 3 ? parts[1].toLongLong(nullptr, 36) : -1;
}

// Writes the two preferences a cached feed consists of, the items and the time they were saved,
// counted back from the rig's clock. Call it before initialize. The cached item has id 7 while the
// scripted first page has 101, so a test can tell which of them is shown.
void seedFeedCache(ControllerRig& rig, qint64 ageMs) {
    runTask(rig.preferences->writeText(AppController::kFeedKey,
                                       QStringLiteral(R"([{"id":7,"type":"news"}])")));
    runTask(rig.preferences->writeInteger(AppController::kFeedSavedAtKey, rig.now - ageMs));
}

// Checks that `targets` were all requested, started in this order, and all
// before any answer could have come back (every answer waits `delayMs`).
void verifyStartedTogether(const ControllerRig& rig, const QStringList& targets, int delayMs) {
    QList<qint64> starts;
    for (const QString& target : targets) {
        const auto matching = rig.service.requestsTo(target);
        // Exactly one request is required, which also catches a load that was started twice. A
        // failed check returns from this helper, not from the test that called it.
        QVERIFY2(matching.size() == 1, qPrintable(target + " requested " + QString::number(matching.size())));
        starts << startedAt(matching.first());
    }
    for (int i = 1; i < starts.size(); ++i) {
        // Equal times are accepted, since two loads can start within the same microsecond.
        QVERIFY2(starts[i - 1] <= starts[i], qPrintable(targets[i - 1] + " started after " + targets[i]));
    }
    // The order is already checked, so last minus first is the whole span. With a delay of 1000 ms
    // the limit is 1,000,000 µs; loads that waited for one another would exceed it.
    const qint64 spanUs = starts.last() - starts.first();
    QVERIFY2(spanUs < qint64(delayMs) * 1000,
             qPrintable(QStringLiteral("the loads were started over %1 µs, longer than an answer takes").arg(spanUs)));
}

// The order matters, because verifyStartedTogether compares neighbours. The queries are part of
// the targets: several entries share the path /api/publications and differ only after the question
// mark.
const QStringList kPublicLoads = {
    "/api/config",
    "/api/market-data",
    "/api/ads?platform=windows&placements=feed_top,feed_inline,section_top",
    "/api/publications?per_page=20&page=1",
    "/api/publications?per_page=50&page=1&type=question",
    "/api/publications?per_page=50&page=1&type=order",
    "/api/publications?per_page=50&page=1&type=listing",
    "/api/publications?type=news&per_page=50&page=1",
    "/api/users?per_page=48",
    "/api/companies?per_page=48",
};

// Loads that belong to a signed-in user, again in the order they must start.
const QStringList kSessionLoads = {
    "/api/me/publications", "/api/me/applications", "/api/notifications", "/api/conversations",
    "/api/welding-records", "/api/welder-dashboard", "/api/welding-projects", "/api/workgroups",
};

}  // namespace

class AppControllerStartupTest : public QObject {
    Q_OBJECT
private slots:
    void startsEveryLoadTogetherInOrder();
    void withoutTokenNeverAsksForTheUser();
    void freshFeedCacheShowsAtFirstNotification_data();
    void freshFeedCacheShowsAtFirstNotification();
    void sessionRestoreFailures_data();
    void sessionRestoreFailures();
    void failedRecordsLoadKeepsTheUserAndTheLoadedLists();
    void unreadableSecureStoreStartsSignedOut();
    void malformedUserIsPassedOnAfterInitialized();
    void feedServiceErrorSetsOfflineAndStillInitializes();
    void rolesNeedAToken();
    void marketTabNeedsAnAdministrator();
    void countsUnreadNotifications();
};

void AppControllerStartupTest::startsEveryLoadTogetherInOrder() {
    ControllerRig rig;
    // Long enough that a slow machine can still start all loads of a group before the first answer
    // is due.
    constexpr int kDelay = 1000;
    rig.store.setEntry(ApiClient::kTokenKey, QStringLiteral("stored-token"));
    scriptPublicLoads(rig.script, kDelay);
    scriptUserLoads(rig.script, kDelay);
    rig.script.answer("GET", "/api/auth/me", jsonAnswer(Json{{"user", userRecord(7)}}, 200, kDelay));

    runTask(rig.controller->initialize());

    // The question about the user belongs to the first group and comes last in it. The session
    // loads are checked as a group of their own, so nothing is asserted about the time between the
    // two groups.
    verifyStartedTogether(rig, kPublicLoads + QStringList{"/api/auth/me"}, kDelay);
    verifyStartedTogether(rig, kSessionLoads, kDelay);
    QVERIFY(rig.controller->initialized());
    QCOMPARE(rig.controller->user()->value("id", 0), 7);
    QCOMPARE(rig.controller->feed().size(), std::size_t(1));
    QCOMPARE(rig.controller->communityUsers().size(), std::size_t(1));
    QCOMPARE(rig.controller->weldingRecords().size(), std::size_t(1));
    QCOMPARE(rig.service.requestsTo("/api/auth/me").first().header("Authorization"),
             QByteArray("Bearer stored-token"));
}

void AppControllerStartupTest::withoutTokenNeverAsksForTheUser() {
    ControllerRig rig;
    scriptPublicLoads(rig.script, 100);
    // The splash stays: no notification before the feed answer shows an item.
    bool shownEarly = false;
    // Connected before initialize, or the earliest notifications would be missed. The flag is
    // raised if a listener could see a ready controller or a filled feed while the feed is still
    // being refreshed.
    connect(rig.controller.get(), &AppController::changed, this, [&] {
        const auto& c = *rig.controller;
        if (c.feedRefreshing() && (c.initialized() || !c.feed().empty())) shownEarly = true;
    });

    runTask(rig.controller->initialize());

    QVERIFY(!shownEarly);
    QVERIFY(rig.service.requestsTo("/api/auth/me").isEmpty());
    QVERIFY(rig.controller->initialized());
    QVERIFY(!rig.controller->user());
    QCOMPARE(rig.controller->feed().size(), std::size_t(1));
}

void AppControllerStartupTest::freshFeedCacheShowsAtFirstNotification_data() {
    QTest::addColumn<qint64>("ageMs");
    QTest::addColumn<bool>("shown");
    // The two rows lie on either side of the age at which a cached feed is no longer shown: 23
    // hours is still fresh, 25 is not.
    QTest::newRow("23 hours") << 23 * kHourMs << true;
    QTest::newRow("25 hours") << 25 * kHourMs << false;
}

void AppControllerStartupTest::freshFeedCacheShowsAtFirstNotification() {
    QFETCH(qint64, ageMs);
    QFETCH(bool, shown);
    ControllerRig rig;
    seedFeedCache(rig, ageMs);
    // The 200 ms delay keeps the service's page from arriving before the first notification, so
    // whatever is in the feed then came from the cache.
    scriptPublicLoads(rig.script, 200);

    std::optional<std::size_t> atFirst;
    std::optional<qint64> firstId;
    connect(rig.controller.get(), &AppController::changed, this, [&] {
        // Records the first notification and ignores the later ones, by which time the service's
        // page may have replaced the feed.
        if (atFirst) return;
        atFirst = rig.controller->feed().size();
        if (!rig.controller->feed().empty()) firstId = json::integer(rig.controller->feed().front(), "id");
    });
    runTask(rig.controller->initialize());

    QVERIFY(atFirst);
    QCOMPARE(*atFirst, shown ? std::size_t(1) : std::size_t(0));
    // In the stale row the feed was empty at that moment, so firstId holds no value and must not
    // be dereferenced.
    if (shown) QCOMPARE(*firstId, 7);
    // The first page replaces the cached feed either way.
    QCOMPARE(json::integer(rig.controller->feed().front(), "id"), 101);
}

void AppControllerStartupTest::sessionRestoreFailures_data() {
    QTest::addColumn<FakeAnswer>("answer");
    QTest::addColumn<bool>("tokenKept");
    // A refusal, or a proper answer without a user, removes the stored token. A dropped connection
    // or a 503 says nothing about the token, so it stays for another try.
    QTest::newRow("401") << jsonAnswer(Json{{"message", "Нет доступа"}}, 401) << false;
    QTest::newRow("unreachable") << FakeAnswer::dropped() << true;
    QTest::newRow("503") << jsonAnswer(Json::object(), 503) << true;
    QTest::newRow("no user") << jsonAnswer(Json{{"ok", true}}) << false;
}

void AppControllerStartupTest::sessionRestoreFailures() {
    QFETCH(FakeAnswer, answer);
    QFETCH(bool, tokenKept);
    ControllerRig rig;
    rig.store.setEntry(ApiClient::kTokenKey, QStringLiteral("stored-token"));
    scriptPublicLoads(rig.script);
    scriptUserLoads(rig.script);
    rig.script.answer("GET", "/api/auth/me", answer);

    runTask(rig.controller->initialize());

    QVERIFY(rig.controller->initialized());
    QVERIFY(!rig.controller->user());
    QCOMPARE(rig.store.entries().contains(ApiClient::kTokenKey), tokenKept);
    // Kept for the next start only: no request of this run carries it.
    QVERIFY(!rig.controller->api().accessToken());
    QVERIFY(rig.service.requestsTo("/api/welding-records").isEmpty());
}

void AppControllerStartupTest::failedRecordsLoadKeepsTheUserAndTheLoadedLists() {
    ControllerRig rig;
    rig.store.setEntry(ApiClient::kTokenKey, QStringLiteral("stored-token"));
    scriptPublicLoads(rig.script);
    scriptUserLoads(rig.script);
    rig.script.answer("GET", "/api/auth/me", jsonAnswer(Json{{"user", userRecord(7)}}));
    // Scripted after scriptUserLoads so that it takes the place of the records answer given there.
    // The failure comes 150 ms late and must neither sign the user out nor make initialize throw.
    rig.script.answer("GET", "/api/welding-records", jsonAnswer(Json::object(), 503, 150));

    runTask(rig.controller->initialize());

    QVERIFY(rig.controller->isSignedIn());
    QVERIFY(rig.store.entries().contains(ApiClient::kTokenKey));
    QCOMPARE(rig.controller->notifications().size(), std::size_t(1));
    QCOMPARE(rig.controller->conversations().size(), std::size_t(1));
    QVERIFY(!rig.controller->recordsLoading());
}

void AppControllerStartupTest::unreadableSecureStoreStartsSignedOut() {
    ControllerRig rig;
    rig.store.setEntry(ApiClient::kTokenKey, QStringLiteral("stored-token"));
    // The token is in the store but cannot be read, so the start has to go on as if there were
    // none, public loads included.
    rig.store.setFailing(true);
    scriptPublicLoads(rig.script);

    runTask(rig.controller->initialize());  // raises nothing

    QVERIFY(rig.controller->initialized());
    QVERIFY(!rig.controller->api().accessToken());
    QVERIFY(rig.service.requestsTo("/api/auth/me").isEmpty());
    QCOMPARE(rig.controller->feed().size(), std::size_t(1));
    QCOMPARE(rig.service.requestsTo("/api/users").size(), 1);
}

void AppControllerStartupTest::malformedUserIsPassedOnAfterInitialized() {
    ControllerRig rig;
    rig.store.setEntry(ApiClient::kTokenKey, QStringLiteral("stored-token"));
    scriptPublicLoads(rig.script);
    // The user is a string where an object is expected. Unlike the row "no user" above, this
    // raises an error out of initialize, yet the controller still counts as initialized and the
    // token is kept.
    rig.script.answer("GET", "/api/auth/me", jsonAnswer(Json{{"user", "someone"}}));

    QVERIFY_THROWS_EXCEPTION(std::exception, runTask(rig.controller->initialize()));
    QVERIFY(rig.controller->initialized());
    QVERIFY(!rig.controller->user());
    QVERIFY(rig.store.entries().contains(ApiClient::kTokenKey));
}

void AppControllerStartupTest::feedServiceErrorSetsOfflineAndStillInitializes() {
    ControllerRig rig;
    seedFeedCache(rig, kHourMs);
    scriptPublicLoads(rig.script);
    rig.script.answer("GET", "/api/publications?per_page=20&page=1", jsonAnswer(Json::object(), 500));

    runTask(rig.controller->initialize());

    QVERIFY(rig.controller->initialized());
    // An error answer from the service is enough to set offline; the connection itself need not
    // fail.
    QVERIFY(rig.controller->offline());
    QVERIFY(!rig.controller->feedRefreshing());
    QCOMPARE(rig.controller->feed().size(), std::size_t(1));  // the cached one stays
}

void AppControllerStartupTest::rolesNeedAToken() {
    ControllerRig rig;
    rig.signIn(userRecord(1, "admin"));
    QVERIFY(rig.controller->isAdmin());
    QVERIFY(rig.controller->isStaff());

    // Removes the token but leaves the user record in place, which shows that a role counts only
    // together with a token.
    runTask(rig.controller->api().clearToken());
    QVERIFY(rig.controller->user());
    QVERIFY(!rig.controller->isAdmin());
    QVERIFY(!rig.controller->isStaff());

    ControllerRig moderator;
    moderator.signIn(userRecord(2, "moderator"));
    QVERIFY(!moderator.controller->isAdmin());
    QVERIFY(moderator.controller->isStaff());
}

void AppControllerStartupTest::marketTabNeedsAnAdministrator() {
    ControllerRig rig;
    rig.controller->setNavigationIndex(MainTab::Market);
    // The refused change leaves the tab where it was and raises no error.
    QCOMPARE(rig.controller->navigationIndex(), MainTab::Feed);
    rig.controller->setNavigationIndex(MainTab::Jobs);
    QCOMPARE(rig.controller->navigationIndex(), MainTab::Jobs);

    rig.signIn(userRecord(1, "admin"));
    rig.controller->flushNotifications();
    QSignalSpy spy(rig.controller.get(), &AppController::changed);
    rig.controller->setNavigationIndex(MainTab::Market);
    QCOMPARE(rig.controller->navigationIndex(), MainTab::Market);
    rig.controller->flushNotifications();
    QCOMPARE(spy.size(), 1);

    // The role changes on the service; the next change of user leaves the market tab.
    rig.script.answer("GET", "/api/auth/me", jsonAnswer(Json{{"user", userRecord(1, "user")}}));
    // The refreshed record no longer has the admin role, so the controller falls back to the feed
    // by itself, without a call to setNavigationIndex.
    QVERIFY(runTask(rig.controller->refreshAccountVerification()));
    QCOMPARE(rig.controller->navigationIndex(), MainTab::Feed);
}

void AppControllerStartupTest::countsUnreadNotifications() {
    ControllerRig rig;
    rig.signIn(userRecord(1));
    rig.script.answer("GET", "/api/notifications",
                   jsonAnswer(listOf({Json{{"read", true}}, Json{{"read", false}}, Json{{"id", 3}},
                                      Json{{"read", "true"}}})));
    runTask(rig.controller->loadNotifications());
    // Only the boolean true marks a notification as read. Of the four, false, a missing field and
    // the string "true" all count as unread, which gives 3.
    QCOMPARE(rig.controller->unreadNotifications(), 3);
}

// Runs on a core application without a GUI, so no display is needed.
QTEST_GUILESS_MAIN(AppControllerStartupTest)
#include "app_controller_startup_test.moc"
