// The one way a list load sets and clears its flags: runLoad, on its own and
// through the controller's lists over the fake service.
#include "core/app_controller_fixture.h"
#include "core/list_state.h"
#include "support/expect_api_error.h"

#include <QTest>
#include <qcorotimer.h>

#include <chrono>
#include <stdexcept>

using namespace torvan;
using namespace torvan::test;
using namespace std::chrono_literals;

namespace {

// What a load saw of its status while it ran.
struct Probe {
    LoadStatus status;
    // A complete load notifies twice: once when the flag is set and once when the load has ended.
    int notified = 0;
    bool busyWhileRunning = false;
    bool notifiedBeforeRunning = false;
    // The callback made in run reads this field when called, so a test can clear it halfway
    // through to play the end of a session.
    bool current = true;

    LoadRun run(bool more = false) {
        LoadRun r;
        r.more = more;
        // Both callbacks point at this Probe, so it must stay in place and outlive the load.
        r.notify = [this] { ++notified; };
        r.current = [this] { return current; };
        return r;
    }
    // A load that waits a turn, notes the flags and ends as `outcome` says.
    std::function<QCoro::Task<>()> load(int outcome, bool more = false) {
        // Outcome 0 ends normally, 1 throws a service error and 2 throws another exception. The
        // captures live in the function object, not in the coroutine's frame, so that object has
        // to exist until the task ends.
        return [this, outcome, more]() -> QCoro::Task<> {
            // This runs before the first wait; a count of exactly 1 shows that the flag was
            // announced before the work began.
            notifiedBeforeRunning = notified == 1;
            co_await QCoro::sleepFor(1ms);
            // The flag of the other kind must stay off, so a load of the next page is not shown as
            // a load of the whole list.
            busyWhileRunning = more ? status.loadingMore && !status.loading : status.loading && !status.loadingMore;
            if (outcome == 1) throw ApiException(QStringLiteral("Нет связи"));
            if (outcome == 2) throw std::runtime_error("broken");
        };
    }
};

}  // namespace

class ListStateTest : public QObject {
    Q_OBJECT
private slots:
    void successClearsTheFlagAndTheError_data();
    void successClearsTheFlagAndTheError();
    void serviceFailureIsStoredAndRethrown();
    void otherFailureStoresTheMalformedText();
    void sessionChangedMeanwhileLeavesTheStatus();
    void controllerListKeepsTheError();
    void controllerListOfAnEndedSessionStaysClean();
};

void ListStateTest::successClearsTheFlagAndTheError_data() {
    QTest::addColumn<bool>("more");
    QTest::newRow("first page") << false;
    QTest::newRow("next page") << true;
}

void ListStateTest::successClearsTheFlagAndTheError() {
    QFETCH(bool, more);
    Probe probe;
    // An old error is set first, so the check at the end shows that a good load removes it.
    probe.status.error = QStringLiteral("old");
    runTask(runLoad(&probe.status, probe.run(more), probe.load(0, more)));
    QVERIFY(probe.notifiedBeforeRunning);
    QVERIFY(probe.busyWhileRunning);
    QCOMPARE(probe.notified, 2);
    QVERIFY(!probe.status.busy());
    QVERIFY(!probe.status.error);
}

void ListStateTest::serviceFailureIsStoredAndRethrown() {
    Probe probe;
    // The failure has to reach both the caller, as the exception, and the status, as its message.
    QCOMPARE(expectApiError(runLoad(&probe.status, probe.run(), probe.load(1))).message, QStringLiteral("Нет связи"));
    QVERIFY(probe.busyWhileRunning);
    QCOMPARE(probe.notified, 2);
    QVERIFY(!probe.status.loading);
    QCOMPARE(probe.status.error, std::optional<QString>(QStringLiteral("Нет связи")));
}

void ListStateTest::otherFailureStoresTheMalformedText() {
    Probe probe;
    // The caller still gets the original exception type, but the status holds the general text for
    // a malformed answer, not "broken".
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, runTask(runLoad(&probe.status, probe.run(), probe.load(2))));
    QCOMPARE(probe.notified, 2);
    QVERIFY(!probe.status.loading);
    QCOMPARE(probe.status.error, std::optional<QString>(ApiException::malformed().message));
}

void ListStateTest::sessionChangedMeanwhileLeavesTheStatus() {
    Probe probe;
    // A QCoro task starts running at once, so the first notification has already gone out and the
    // load is in its wait when the next lines change the state.
    auto task = runLoad(&probe.status, probe.run(), probe.load(1));
    // The session ends while the load runs; the new one starts a load of its own.
    probe.current = false;
    probe.status.loading = true;
    QCOMPARE(expectApiError(std::move(task)).message, QStringLiteral("Нет связи"));
    // The end is still notified, though the status is left alone. Clearing loading here would hide
    // the new session's load, and storing the error would show a failure that is not its own.
    QCOMPARE(probe.notified, 2);
    QVERIFY(probe.status.loading);
    QVERIFY(!probe.status.error);
}

void ListStateTest::controllerListKeepsTheError() {
    ControllerRig rig;
    rig.signIn(userRecord(7));
    rig.script.answer("GET", "/api/welding-records", jsonAnswer(Json{{"message", "Журнал недоступен"}}, 503));
    // The spy is made after signIn, so the two signals expected below belong to the load alone.
    QSignalSpy spy(rig.controller.get(), &AppController::changed);
    QCOMPARE(expectApiError(rig.controller->loadWeldingRecords()).message, QStringLiteral("Журнал недоступен"));
    QCOMPARE(rig.controller->weldingRecordsState().error, std::optional<QString>(QStringLiteral("Журнал недоступен")));
    QVERIFY(!rig.controller->recordsLoading());
    // The wait gives the event loop time to deliver a signal that has not arrived when the load
    // ends.
    QTRY_COMPARE(spy.size(), 2);
    // The next good load clears it.
    rig.script.answer("GET", "/api/welding-records", jsonAnswer(listOf({Json{{"id", 9}}})));
    runTask(rig.controller->loadWeldingRecords());
    QVERIFY(!rig.controller->weldingRecordsState().error);
    QCOMPARE(rig.controller->weldingRecords().size(), std::size_t(1));
}

void ListStateTest::controllerListOfAnEndedSessionStaysClean() {
    ControllerRig rig;
    rig.signIn(userRecord(7));
    rig.script.answer("GET", "/api/welding-projects", jsonAnswer(Json{{"message", "Сбой"}}, 500, 300));
    rig.script.answer("POST", "/api/auth/logout", jsonAnswer(Json::object()));
    // The task is kept, not run to its end, so that logout falls between the start of the load and
    // its failure. The next line confirms that the load is still running.
    auto load = rig.controller->loadWeldingProjects();
    QVERIFY(rig.controller->projectsLoading());
    runTask(rig.controller->logout());
    // The caller still receives the exception; only the stored status of the list must stay
    // untouched.
    QVERIFY_THROWS_EXCEPTION(ApiException, runTask(std::move(load)));
    // The failure of the first user's load is not the signed-out state's.
    QVERIFY(!rig.controller->projectsLoading());
    QVERIFY(!rig.controller->weldingProjectsState().error);
}

QTEST_GUILESS_MAIN(ListStateTest)
#include "list_state_test.moc"
