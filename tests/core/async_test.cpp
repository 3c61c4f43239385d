/*
 * Checks async::whenAllSettled and async::spawn with small coroutines that sleep on real timers.
 * The whenAllSettled tests run a batch to its end and read a shared list to see which tasks ended,
 * and in what order. The spawn tests start a failing coroutine and let the event loop turn until
 * the handler has stored the ApiException, or has had its chance to run.
 */
#include "core/async.h"
#include "support/run_task.h"

#include <QTest>
#include <QTimer>
#include <qcorotimer.h>

#include <stdexcept>

using namespace torvan;
using namespace std::chrono_literals;

namespace {

// The id is appended before the throw, so a failing task shows up in the list too. The list is
// held by pointer and must outlive the task.
QCoro::Task<> sleepThen(std::chrono::milliseconds delay, QList<int>* order, int id,
                        bool fail = false) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(delay);
    co_await timer;
    order->append(id);
    if (fail) throw std::runtime_error("failed " + std::to_string(id));
}

QCoro::Task<int> valueAfter(std::chrono::milliseconds delay, int value) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(delay);
    co_await timer;
    co_return value;
}

}  // namespace

class AsyncTest : public QObject {
    Q_OBJECT
private slots:
    void waitsForAllAndRethrowsTheFirstFailureInTime();
    void succeedsWhenAllSucceed();
    void acceptsTasksOfMixedTypes();
    void spawnPassesApiErrorsToTheHandler();
    void spawnTurnsOtherErrorsIntoMalformedAnswer();
    void spawnSkipsTheHandlerOfADeletedContext();
};

void AsyncTest::waitsForAllAndRethrowsTheFirstFailureInTime() {
    QList<int> order;
    // A QCoro::Task runs to its first suspension as soon as it is called, so the three timers run
    // side by side.
    std::vector<QCoro::Task<>> tasks;
    // Started in this order; the second-created one fails first in time.
    tasks.push_back(sleepThen(60ms, &order, 1, true));
    tasks.push_back(sleepThen(10ms, &order, 2, true));
    tasks.push_back(sleepThen(30ms, &order, 3));
    try {
        test::runTask(async::whenAllSettled(std::move(tasks)));
        QFAIL("expected a failure");
    } catch (const std::runtime_error& e) {
        QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("failed 2"));
    }
    // Ends come at 10, 30 and 60 ms, hence 2, 3, 1, although 2 had already failed at 10 ms.
    QCOMPARE(order, (QList<int>{2, 3, 1}));  // all ended before the failure came out
}

void AsyncTest::succeedsWhenAllSucceed() {
    QList<int> order;
    std::vector<QCoro::Task<>> tasks;
    tasks.push_back(sleepThen(20ms, &order, 1));
    tasks.push_back(sleepThen(0ms, &order, 2));
    test::runTask(async::whenAllSettled(std::move(tasks)));
    QCOMPARE(order.size(), 2);
    test::runTask(async::whenAllSettled(std::vector<QCoro::Task<>>{}));  // nothing to wait for
}

void AsyncTest::acceptsTasksOfMixedTypes() {
    QList<int> order;
    test::runTask(async::whenAllSettled(valueAfter(5ms, 1), sleepThen(1ms, &order, 7)));
    QCOMPARE(order, QList<int>{7});
}

void AsyncTest::spawnPassesApiErrorsToTheHandler() {
    QObject context;
    std::optional<ApiException> seen;
    async::spawn(&context, []() -> QCoro::Task<> {
        co_await QCoro::sleepFor(1ms);
        throw ApiException(QStringLiteral("Ошибка"), 422, QStringLiteral("bad"));
    }(), [&](const ApiException& e) { seen = e; });
    QTRY_VERIFY(seen.has_value());
    QCOMPARE(seen->message, QStringLiteral("Ошибка"));
    QCOMPARE(seen->statusCode, 422);
}

void AsyncTest::spawnTurnsOtherErrorsIntoMalformedAnswer() {
    QObject context;
    std::optional<ApiException> seen;
    async::spawn(&context, []() -> QCoro::Task<> {
        co_await QCoro::sleepFor(1ms);
        throw std::logic_error("broken answer");
    }(), [&](const ApiException& e) { seen = e; });
    QTRY_VERIFY(seen.has_value());
    QCOMPARE(seen->message, ApiException::kMalformedAnswer);
    QCOMPARE(seen->statusCode, 0);
}

void AsyncTest::spawnSkipsTheHandlerOfADeletedContext() {
    auto* context = new QObject;
    bool called = false;
    bool ended = false;
    // The flag is passed as a parameter, which is copied into the coroutine frame. A capture would
    // die with the temporary lambda before the sleep ends.
    async::spawn(context, [](bool* ended) -> QCoro::Task<> {
        co_await QCoro::sleepFor(20ms);
        *ended = true;
        throw ApiException(QStringLiteral("late"));
    }(&ended), [&](const ApiException&) { called = true; });
    delete context;
    QTRY_VERIFY(ended);
    // The flag is set before the throw, so it proves nothing about the handler; these 10 ms give a
    // late call time to show.
    QTest::qWait(10);
    QVERIFY(!called);
}

QTEST_GUILESS_MAIN(AsyncTest)
#include "async_test.moc"
