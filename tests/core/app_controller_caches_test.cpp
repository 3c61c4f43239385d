/*
 * Checks what AppController keeps between runs and how it copes when that is stale, damaged or
 * cannot be written. The feed and the draft live in Preferences, and the workspace of a signed-in
 * user lives in the secure store under a key that ends in the user's id. Tests plant or produce an
 * entry, run initialize, a sign-in or a load, and compare the controller's lists with what is
 * stored. The last two tests deal with timing: saves that overlap, and answers that arrive after
 * their session has ended.
 */
#include "core/app_controller_fixture.h"
#include "core/async.h"
#include "support/json_compare.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <qcorotimer.h>

using namespace torvan;
using namespace torvan::test;
using namespace std::chrono_literals;

namespace {

// A secure store whose writes take as long as the test says, one delay per write.
class SlowSecureStore : public SecureStore {
public:
    // A write takes one delay from the front; once the list is empty, writes go through at once.
    QList<int> writeDelaysMs;
    MemorySecureStore inner;

    QCoro::Task<std::optional<QString>> read(QString key) override { return inner.read(key); }
    QCoro::Task<> write(QString key, QString value) override {
        // Taken before the wait, so the delays go by the order in which writes start, not the
        // order in which they finish.
        const int delay = writeDelaysMs.isEmpty() ? 0 : writeDelaysMs.takeFirst();
        // The wait suspends this write alone and lets the event loop run on, so a later write with
        // a shorter delay can overtake it. The inner store sees the value only after the wait.
        if (delay > 0) co_await QCoro::sleepFor(std::chrono::milliseconds(delay));
        co_await inner.write(key, value);
    }
    QCoro::Task<> remove(QString key) override { return inner.remove(key); }
};

// A missing entry gives a null Json, as parsing an empty text would throw.
Json storedWorkspace(const MemorySecureStore& store, qint64 userId) {
    const QString text = store.entries().value(AppController::kWorkspaceKeyPrefix + QString::number(userId));
    return text.isEmpty() ? Json() : Json::parse(text.toStdString());
}

}  // namespace

class AppControllerCachesTest : public QObject {
    Q_OBJECT
private slots:
    void feedCacheAge_data();
    void feedCacheAge();
    void unreadableFeedCacheLeavesTheFeedEmpty_data();
    void unreadableFeedCacheLeavesTheFeedEmpty();
    void unreadablePreferencesStillStartUp_data();
    void unreadablePreferencesStillStartUp();
    void feedLoadWritesTheCache();
    void failedFeedCacheWriteKeepsTheLoadedFeed();
    void draftRoundTrip();
    void draftThatIsNotAnObjectLoadsEmpty_data();
    void draftThatIsNotAnObjectLoadsEmpty();
    void draftBelongsToItsAccount();
    void workspaceEntryFormat();
    void workspaceEntriesOfTwoUsersStandSideBySide();
    void cachedWorkspaceShowsBeforeItsLoadsAnswer();
    void userWithoutNumericIdHasNoWorkspaceCache_data();
    void userWithoutNumericIdHasNoWorkspaceCache();
    void workspaceSavesAreWrittenInTheOrderTheyStarted();
    void answersOfAnEarlierSessionAreNotStored();
};

void AppControllerCachesTest::feedCacheAge_data() {
    QTest::addColumn<qint64>("ageMs");
    QTest::addColumn<bool>("used");
    // The limit is inclusive: 24 × 60 × 60 × 1000 = 86,400,000 ms is still accepted, and one more
    // is not.
    QTest::newRow("exactly 24 hours") << qint64(86'400'000) << true;
    QTest::newRow("one millisecond more") << qint64(86'400'001) << false;
    // A save time ahead of the clock gives a negative age and counts as fresh.
    QTest::newRow("saved in the future") << qint64(-5'000) << true;
}

void AppControllerCachesTest::feedCacheAge() {
    QFETCH(qint64, ageMs);
    QFETCH(bool, used);
    ControllerRig rig;
    // The 2 between the objects is not a publication and has to be skipped, so a usable cache
    // yields two entries.
    runTask(rig.preferences->writeText(AppController::kFeedKey, R"([{"id":7},2,{"id":8}])"));
    runTask(rig.preferences->writeInteger(AppController::kFeedSavedAtKey, rig.now - ageMs));
    scriptPublicLoads(rig.script);
    // Overrides the feed answer among the public loads. With the connection cut, whatever the feed
    // shows can have come from the cache alone.
    rig.script.answer("GET", "/api/publications?per_page=20&page=1", FakeAnswer::dropped());

    runTask(rig.controller->initialize());

    QCOMPARE(rig.controller->feed().size(), used ? std::size_t(2) : std::size_t(0));
}

void AppControllerCachesTest::unreadableFeedCacheLeavesTheFeedEmpty_data() {
    QTest::addColumn<QString>("stored");
    // The first row is cut off in the middle; the second is valid JSON of the wrong kind.
    QTest::newRow("not JSON") << QStringLiteral("[{\"id\":7");
    QTest::newRow("an object") << QStringLiteral(R"({"id":7})");
}

void AppControllerCachesTest::unreadableFeedCacheLeavesTheFeedEmpty() {
    QFETCH(QString, stored);
    ControllerRig rig;
    runTask(rig.preferences->writeText(AppController::kFeedKey, stored));
    // The save time is current, so the age check cannot be what rejects the entry.
    runTask(rig.preferences->writeInteger(AppController::kFeedSavedAtKey, rig.now));
    scriptPublicLoads(rig.script);
    rig.script.answer("GET", "/api/publications?per_page=20&page=1", FakeAnswer::dropped());

    runTask(rig.controller->initialize());  // raises nothing

    QVERIFY(rig.controller->feed().empty());
    QVERIFY(rig.controller->initialized());
}

void AppControllerCachesTest::unreadablePreferencesStillStartUp_data() {
    QTest::addColumn<bool>("folderInPlace");
    QTest::newRow("file cannot be read") << true;
    QTest::newRow("save time is a text") << false;
}

void AppControllerCachesTest::unreadablePreferencesStillStartUp() {
    QFETCH(bool, folderInPlace);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("preferences.json"));
    if (folderInPlace) {
        // A folder with the file's name exists but cannot be opened as a file.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("preferences.json")));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file is readable and the cached list is sound, but the save time is a text where a
        // number is expected. The list is itself stored as a JSON text, hence the escaped quotes.
        file.write(R"({"torvan_native_feed_v1":"[{\"id\":7}]","torvan_native_feed_at_v1":"recent"})");
    }
    ControllerRig rig(path);
    scriptPublicLoads(rig.script);

    runTask(rig.controller->initialize());  // raises nothing

    QVERIFY(rig.controller->initialized());
    // The feed comes from the scripted answer, with nothing left of the cached id 7.
    QCOMPARE(dump(rig.controller->feed()), dump(R"([{"id":101,"type":"question"}])"));
    QCOMPARE(rig.controller->communityUsers().size(), std::size_t(1));
}

void AppControllerCachesTest::feedLoadWritesTheCache() {
    ControllerRig rig;
    rig.script.answer("GET", "/api/publications?per_page=20&page=1",
                   jsonAnswer(Json{{"items", {{{"id", 1}, {"title", "Шов"}}}},
                                   {"pagination", {{"page", 1}, {"pages", 2}}}}));
    runTask(rig.controller->loadFeed(true));

    // Just the items are stored, as compact JSON, without the pagination.
    QCOMPARE(runTask(rig.preferences->readText(AppController::kFeedKey)).value(),
             QStringLiteral(R"([{"id":1,"title":"Шов"}])"));
    // The time comes from the rig's clock, which makes an exact comparison possible.
    QCOMPARE(runTask(rig.preferences->readInteger(AppController::kFeedSavedAtKey)).value(), kNow);
}

void AppControllerCachesTest::failedFeedCacheWriteKeepsTheLoadedFeed() {
    // Serves merely to lend its temporary folder, and outlives the second rig, whose path lies
    // inside it.
    ControllerRig probe;
    // The preferences file would live below a regular file: every write fails.
    const QString blocker = probe.dir.filePath(QStringLiteral("blocker"));
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    ControllerRig rig(blocker + QStringLiteral("/preferences.json"));
    rig.script.answer("GET", "/api/publications?per_page=20&page=1",
                   jsonAnswer(Json{{"items", {{{"id", 1}}}}, {"pagination", {{"page", 1}, {"pages", 4}}}}));
    rig.controller->flushNotifications();
    QSignalSpy spy(rig.controller.get(), &AppController::changed);

    runTask(rig.controller->loadFeed(true));  // raises nothing

    QCOMPARE(rig.controller->feed().size(), std::size_t(1));
    QCOMPARE(rig.controller->feedPages(), 4);
    // A cache that cannot be written is not taken for a lost connection.
    QVERIFY(!rig.controller->offline());
    QVERIFY(!rig.controller->feedRefreshing());
    rig.controller->flushNotifications();
    // A load announces two changes in all; the failed write adds none.
    QCOMPARE(spy.size(), 2);
}

void AppControllerCachesTest::draftRoundTrip() {
    ControllerRig rig;
    // With nothing stored the result is an empty object, not null, so callers can look up fields
    // straight away.
    QCOMPARE(dump(runTask(rig.controller->loadDraft())), dump("{}"));
    const Json draft = {{"type", "question"}, {"title", "Пористость шва"}};
    runTask(rig.controller->saveDraft(draft));
    QCOMPARE(dump(runTask(rig.controller->loadDraft())), dump(draft));
    runTask(rig.controller->clearDraft());
    // Clearing removes the entry itself, so reading it gives no value at all.
    QVERIFY(!runTask(rig.preferences->readText(AppController::kDraftKey)));
}

void AppControllerCachesTest::draftThatIsNotAnObjectLoadsEmpty_data() {
    QTest::addColumn<QString>("stored");
    QTest::newRow("array") << QStringLiteral(R"([{"title":"x"}])");
    QTest::newRow("bad JSON") << QStringLiteral("{\"title\":");
}

void AppControllerCachesTest::draftThatIsNotAnObjectLoadsEmpty() {
    QFETCH(QString, stored);
    ControllerRig rig;
    runTask(rig.preferences->writeText(AppController::kDraftKey, stored));
    // The owner entry is written beside the draft, so a missing owner cannot be the reason for the
    // empty result.
    runTask(rig.preferences->writeText(AppController::kDraftOwnerKey, QString()));
    QCOMPARE(dump(runTask(rig.controller->loadDraft())), dump("{}"));
}

void AppControllerCachesTest::draftBelongsToItsAccount() {
    ControllerRig rig;
    const Json draft = {{"type", "question"}, {"title", "Пористость шва"}};
    rig.signIn(userRecord(7));
    runTask(rig.controller->saveDraft(draft));
    QCOMPARE(dump(runTask(rig.controller->loadDraft())), dump(draft));

    // Another account signing in on this computer is never offered it.
    rig.signIn(userRecord(8), QStringLiteral("token-8"));
    // The switch is made without a logout, since logging out would erase the draft and prove
    // nothing about ownership.
    QCOMPARE(dump(runTask(rig.controller->loadDraft())), dump("{}"));
    // User 7 gets the draft back, so the load by user 8 hid it without deleting it.
    rig.signIn(userRecord(7));
    QCOMPARE(dump(runTask(rig.controller->loadDraft())), dump(draft));

    // Signing out takes it away.
    runTask(rig.controller->logout());
    QVERIFY(!runTask(rig.preferences->readText(AppController::kDraftKey)));
    // The owner entry goes together with the draft and is not left behind.
    QVERIFY(!runTask(rig.preferences->readText(AppController::kDraftOwnerKey)));
}

void AppControllerCachesTest::workspaceEntryFormat() {
    ControllerRig rig;
    // Set before signing in, because the entry is stamped during the sign-in. The number is in
    // milliseconds since 1970 and equals 02:00:00.123 on 17 December 2026 in UTC.
    rig.now = 1'797'472'800'123;
    rig.signIn(userRecord(7));

    const Json entry = storedWorkspace(rig.store, 7);
    // One entry holds the three lists together with the time of saving. The milliseconds are kept
    // in the text.
    QCOMPARE(dump(entry), dump(R"({"saved_at":"2026-12-17T02:00:00.123Z","records":[{"id":41}],)"
                               R"("projects":[{"id":51}],"dashboard":{"shifts":2}})"));
}

void AppControllerCachesTest::workspaceEntriesOfTwoUsersStandSideBySide() {
    ControllerRig rig;
    rig.signIn(userRecord(7));
    runTask(rig.controller->logout());
    // Gives user 8 a record of another id, so a mix-up of the two entries would show.
    rig.script.answer("GET", "/api/welding-records", jsonAnswer(listOf({Json{{"id", 99}}})));
    rig.signIn(userRecord(8));

    // User 7's entry has survived both the logout and the sign-in of user 8.
    QCOMPARE(dump(storedWorkspace(rig.store, 7)["records"]), dump(R"([{"id":41}])"));
    QCOMPARE(dump(storedWorkspace(rig.store, 8)["records"]), dump(R"([{"id":99}])"));
}

void AppControllerCachesTest::cachedWorkspaceShowsBeforeItsLoadsAnswer() {
    ControllerRig rig;
    rig.signIn(userRecord(7));
    runTask(rig.controller->logout());
    // Logging out empties the lists in memory while the stored entry remains; the rest of the test
    // builds on that.
    QVERIFY(rig.controller->weldingRecords().empty());

    // Signing in again: the loads fail slowly, the cached lists show at once and stay.
    rig.script.answer("GET", "/api/welding-records", jsonAnswer(Json::object(), 503, 200));
    rig.script.answer("GET", "/api/welding-projects", jsonAnswer(Json::object(), 503, 200));
    rig.script.answer("GET", "/api/welder-dashboard", jsonAnswer(Json::object(), 503, 200));
    // What the first notification during the records' load shows.
    std::optional<std::size_t> recordsAtFirstChange;
    // Records the first change that comes while the records are loading and ignores later ones.
    // The optional tells a list seen empty from no change seen at all.
    connect(rig.controller.get(), &AppController::changed, this, [&] {
        if (!recordsAtFirstChange && rig.controller->recordsLoading()) {
            recordsAtFirstChange = rig.controller->weldingRecords().size();
        }
    });
    runTask(rig.controller->login(QStringLiteral("a@b.ru"), QStringLiteral("pw")));

    // Without such a notification this is 0, so a missing one fails as well.
    QCOMPARE(recordsAtFirstChange.value_or(0), std::size_t(1));
    // The 503 answers have arrived by now and have not wiped the cached lists.
    QCOMPARE(rig.controller->weldingRecords().size(), std::size_t(1));
    QCOMPARE(rig.controller->weldingProjects().size(), std::size_t(1));
    QCOMPARE(dump(rig.controller->welderDashboard()), dump(R"({"shifts":2})"));
}

void AppControllerCachesTest::userWithoutNumericIdHasNoWorkspaceCache_data() {
    QTest::addColumn<QString>("user");
    QTest::newRow("no id") << QStringLiteral(R"({"role":"user"})");
    QTest::newRow("id as text") << QStringLiteral(R"({"id":"7","role":"user"})");
}

void AppControllerCachesTest::userWithoutNumericIdHasNoWorkspaceCache() {
    QFETCH(QString, user);
    ControllerRig rig;
    // Planted under user 7, so that an id given as the text "7" and taken for a number would bring
    // up record 1.
    rig.store.setEntry(AppController::kWorkspaceKeyPrefix + "7", R"({"records":[{"id":1}]})");
    rig.signIn(Json::parse(user.toStdString()));

    QCOMPARE(rig.store.entries().size(), 2);  // the token and the other entry, untouched
    // The record comes from the service's answer: the lists work as usual, just without a cache.
    QCOMPARE(dump(rig.controller->weldingRecords()), dump(R"([{"id":41}])"));
}

void AppControllerCachesTest::workspaceSavesAreWrittenInTheOrderTheyStarted() {
    // Built by hand instead of with ControllerRig, because the controller needs the slow store.
    // The store, the preferences and the service come before the controller and so outlive it.
    FakeService service;
    SlowSecureStore store;
    QTemporaryDir dir;
    Preferences preferences(dir.filePath(QStringLiteral("p.json")));
    AppController controller(AppEnvironment{store, preferences, service.apiBaseUrl()});
    Script script(service);
    scriptUserLoads(script);
    script.answer("POST", "/api/auth/login",
               jsonAnswer(Json{{"access_token", "t"}, {"user", userRecord(7)}}));
    // The list of delays is still empty here, so the writes of the sign-in are not slowed down.
    runTask(controller.login(QStringLiteral("a@b.ru"), QStringLiteral("pw")));

    // The records answer first and their save is slow; the dashboard answers
    // later and saves fast. The later save holds both and must be the one kept.
    script.answer("GET", "/api/welding-records", jsonAnswer(listOf({Json{{"id", 42}}}), 200, 50));
    script.answer("GET", "/api/welder-dashboard", jsonAnswer(Json{{"shifts", 5}}, 200, 150));
    // Filled after the sign-in, which would otherwise use the delays up. The records' save starts
    // after about 50 ms and takes 400; the dashboard's starts at about 150 with no delay.
    // Unordered, the older save would land last, at about 450 ms, and put the old dashboard back.
    store.writeDelaysMs = {400, 0};
    // Both loads run at the same time, and the task ends when both have finished.
    runTask(async::whenAllSettled(controller.loadWeldingRecords(), controller.loadWelderDashboard()));

    // The key is spelled out here instead of built from the prefix, so a change of the stored name
    // fails this test.
    const Json entry = Json::parse(store.inner.entries().value("torvan_workspace_v2_7").toStdString());
    QCOMPARE(dump(entry["records"]), dump(R"([{"id":42}])"));
    QCOMPARE(dump(entry["dashboard"]), dump(R"({"shifts":5})"));
}

void AppControllerCachesTest::answersOfAnEarlierSessionAreNotStored() {
    ControllerRig rig;
    rig.signIn(userRecord(7));
    // User 7's slow answers arrive after user 8 has signed in.
    rig.script.answer("GET", "/api/notifications", [](const RecordedRequest& request) -> FakeAnswer {
        // The handler tells the sessions apart by their token: user 7 gets id 700 after 300 ms,
        // user 8 gets id 800 at once.
        const bool first = request.header("Authorization") == "Bearer token-7";
        return jsonAnswer(listOf({Json{{"id", first ? 700 : 800}}}), 200, first ? 300 : 0);
    });
    rig.script.answer("GET", "/api/welding-records", [](const RecordedRequest& request) -> FakeAnswer {
        const bool first = request.header("Authorization") == "Bearer token-7";
        return jsonAnswer(listOf({Json{{"id", first ? 700 : 800}}}), 200, first ? 300 : 0);
    });
    // Gives the current session the token that the handlers look for.
    runTask(rig.controller->api().saveToken(QStringLiteral("token-7")));
    // The two loads are started but not awaited, so they are still under way when the session
    // changes.
    auto notifications = rig.controller->loadNotifications();
    auto records = rig.controller->loadWeldingRecords();
    // Waits until both requests have reached the service, so that they carry token-7 and are
    // answered as user 7's.
    QVERIFY(rig.service.waitForRequests(rig.service.requests().size() + 2));

    runTask(rig.controller->logout());
    rig.script.answer("POST", "/api/auth/login",
                   jsonAnswer(Json{{"access_token", "token-8"}, {"user", userRecord(8)}}));
    runTask(rig.controller->login(QStringLiteral("b@c.ru"), QStringLiteral("pw")));
    // The late answers are let in after user 8's own loads, the order in which they could do harm.
    // Both tasks must also end without an exception.
    runTask(std::move(notifications));
    runTask(std::move(records));

    QCOMPARE(dump(rig.controller->notifications()), dump(R"([{"id":800}])"));
    QCOMPARE(dump(rig.controller->weldingRecords()), dump(R"([{"id":800}])"));
    // Id 700 appears in neither entry: user 7's still has the record from before, and user 8's has
    // its own.
    QCOMPARE(dump(storedWorkspace(rig.store, 7)["records"]), dump(R"([{"id":41}])"));
    QCOMPARE(dump(storedWorkspace(rig.store, 8)["records"]), dump(R"([{"id":800}])"));
}

QTEST_GUILESS_MAIN(AppControllerCachesTest)
#include "app_controller_caches_test.moc"
