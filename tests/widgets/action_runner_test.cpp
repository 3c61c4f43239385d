/*
 * Checks how ActionRunner takes an asynchronous action from busy to a result or a failure message,
 * also when its owner dies on the way. Most tests stop the action at a Gate, look at the state in
 * the middle, open the gate and collect the result with runTask. run() starts the action at once,
 * so it has to come before open(). An action without a value gives a bool for success, one with a
 * value gives an optional that is empty when there is no result.
 */
#include "widgets/common/action_runner.h"

#include "core/api_exception.h"
#include "core/app_controller_fixture.h"
#include "core/secure_store.h"
#include "widgets/kit/message_bar.h"
#include "widgets/theme_widgets.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <qcorosignal.h>

#include <functional>
#include <memory>
#include <stdexcept>

using torvan::ApiException;
using torvan::Json;
using torvan::common::ActionRunner;
using torvan::test::ControllerRig;
using torvan::test::jsonAnswer;
using torvan::test::runTask;

// Lets a std::function be a column of a data table and be read back by QFETCH. It has to stand
// outside any namespace.
Q_DECLARE_METATYPE(std::function<void()>)

namespace {

// Holds an action at its await until the test opens it.
class Gate : public QObject {
    Q_OBJECT
public:
    // A signal is not remembered: opening the gate before an action waits on it has no effect, and
    // that action would wait for the next opening.
    void open() { emit opened(); }
signals:
    void opened();
};

// `then` runs after the await, so what it throws leaves a coroutine that was already suspended, as
// a late service error would. It is taken by value because the lambda that passed it may be gone
// by then.
QCoro::Task<> passThrough(Gate* gate, std::function<void()> then) {
    co_await qCoro(gate, &Gate::opened);
    if (then) then();
}

// The variant with a value, for the tests that look at the optional result.
QCoro::Task<int> answerAfter(Gate* gate, int value) {
    co_await qCoro(gate, &Gate::opened);
    co_return value;
}

// A window with a message bar host and the owner of the actions inside it.
struct Owner {
    // The order of the members matters: `widget` needs the window as its parent, and `runner`
    // needs both `widget` and the list its callback writes to. The callback holds `this`, so an
    // Owner must stay where it was made.
    QWidget window;
    QWidget* widget = new QWidget(&window);
    QList<bool> busyCalls;
    ActionRunner* runner = new ActionRunner(widget, [this](bool busy) { busyCalls << busy; });

    Owner() {
        window.resize(480, 360);
        window.show();
    }
    // An empty string means that no message is showing, whether the host is missing or just has no
    // bar.
    QString shown() const {
        auto* host = torvan::kit::MessageBarHost::of(const_cast<QWidget*>(&window));
        return host && host->currentBar() ? host->currentBar()->text() : QString();
    }
};

}  // namespace

class ActionRunnerTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void successIsBusyOnlyWhileItRuns();
    void failureShowsItsMessage_data();
    void failureShowsItsMessage();
    void failureGoesToTheChosenHandler();
    void ownerDestroyedDuringTheAwait_data();
    void ownerDestroyedDuringTheAwait();
    void failureAfterTheOwnerWentGoesToTheFallbackHost();
    void secondTriggerWhileBusyDoesNothing();
    void doubleClickSendsOneRequest();
    void controlsWaitWhileItRuns_data();
    void controlsWaitWhileItRuns();
    void serviceRefusalReachesTheMessageBar();
};

void ActionRunnerTest::initTestCase() { torvan::theme::apply(*qApp, torvan::theme::Brightness::Light); }

// Reads the busy state while the gate is still closed and again at the end. The callback must have
// been called with true by the time run() returns, before any event loop runs.
void ActionRunnerTest::successIsBusyOnlyWhileItRuns() {
    Owner o;
    Gate gate;
    bool busyInside = false;
    auto run = o.runner->run([&gate] { return answerAfter(&gate, 42); });
    busyInside = o.runner->busy();
    QCOMPARE(o.busyCalls, QList<bool>{true});
    gate.open();
    const std::optional<int> value = runTask(std::move(run));
    QVERIFY(busyInside);
    QCOMPARE(value, std::optional<int>(42));
    QVERIFY(!o.runner->busy());
    QCOMPARE(o.busyCalls, (QList<bool>{true, false}));
    // A success says nothing in the message bar.
    QCOMPARE(o.shown(), QString());
}

// The messages of ApiException and FileError are written for the user and appear unchanged.
// Anything else gets one general text, so the "bad index" of a runtime_error stays out of the
// window. The thrown 7 has no what() and is reached only by a catch for all types.
void ActionRunnerTest::failureShowsItsMessage_data() {
    QTest::addColumn<std::function<void()>>("fail");
    QTest::addColumn<QString>("message");
    QTest::newRow("service error") << std::function<void()>([] { throw ApiException(QStringLiteral("Нет доступа")); })
                                   << QStringLiteral("Нет доступа");
    QTest::newRow("file error") << std::function<void()>([] { throw torvan::FileError(QStringLiteral("Не удалось открыть файл: a.jpg")); })
                                << QStringLiteral("Не удалось открыть файл: a.jpg");
    QTest::newRow("other exception") << std::function<void()>([] { throw std::runtime_error("bad index"); })
                                     << QStringLiteral("Сервер вернул некорректный ответ.");
    QTest::newRow("not an exception class") << std::function<void()>([] { throw 7; })
                                            << QStringLiteral("Сервер вернул некорректный ответ.");
}

void ActionRunnerTest::failureShowsItsMessage() {
    QFETCH(std::function<void()>, fail);
    QFETCH(QString, message);
    Owner o;
    Gate gate;
    auto run = o.runner->run([&gate, fail] { return passThrough(&gate, fail); });
    gate.open();
    // The exception does not come out of run(): the caller gets false and the user gets the
    // message.
    QVERIFY(!runTask(std::move(run)));
    QCOMPARE(o.shown(), message);
    QVERIFY(!o.runner->busy());
    QCOMPARE(o.busyCalls, (QList<bool>{true, false}));
}

// The handler takes the place of the message bar, so the text has to be in the label and the bar
// has to stay empty.
void ActionRunnerTest::failureGoesToTheChosenHandler() {
    // A form that shows its failure in a line of its own instead of the message bar.
    Owner o;
    auto* line = new QLabel(o.widget);
    o.runner->setFailureHandler([line](const QString& message) { line->setText(message); });
    Gate gate;
    auto run = o.runner->run([&gate] { return passThrough(&gate, [] { throw ApiException(QStringLiteral("Занято")); }); });
    gate.open();
    QVERIFY(!runTask(std::move(run)));
    QCOMPARE(line->text(), QStringLiteral("Занято"));
    QCOMPARE(o.shown(), QString());
}

void ActionRunnerTest::ownerDestroyedDuringTheAwait_data() {
    QTest::addColumn<bool>("fails");
    QTest::newRow("succeeds") << false;
    QTest::newRow("fails") << true;
}

// Deletes the owner while its action waits, then lets the action end in success or failure.
// Neither end may call back into the owner.
void ActionRunnerTest::ownerDestroyedDuringTheAwait() {
    QFETCH(bool, fails);
    // The owner's state lives in memory the owner frees: a busy or failure call
    // after its death is a use after free under the address sanitizer.
    auto window = std::make_unique<QWidget>();
    window->show();
    auto* owner = new QWidget(window.get());
    // The counters are shared and outlive the owner, so the test can read them afterwards, unlike
    // the list in `state`.
    auto busyCalls = std::make_shared<int>(0);
    auto* state = new QList<bool>;
    // Frees the list at the moment the owner dies, which ties its life to the owner's.
    QObject::connect(owner, &QObject::destroyed, [state] { delete state; });
    auto* runner = new ActionRunner(owner, [state, busyCalls](bool busy) {
        ++*busyCalls;
        state->append(busy);
    });
    auto failures = std::make_shared<int>(0);
    runner->setFailureHandler([state, failures](const QString& message) {
        ++*failures;
        state->append(message.isEmpty());
    });
    Gate gate;
    auto run = runner->run([&gate, fails] {
        return passThrough(&gate, [fails] {
            if (fails) throw ApiException(QStringLiteral("Поздно"));
        });
    });
    // The first busy call has been made, so a later count of 1 means that none followed the
    // deletion.
    QCOMPARE(*busyCalls, 1);
    delete owner;
    gate.open();
    // False in both rows: with the owner gone, even an action that succeeded is not reported as a
    // success.
    QVERIFY(!runTask(std::move(run)));
    QCOMPARE(*busyCalls, 1);
    QCOMPARE(*failures, 0);
    // No fallback host was set, so the late failure is dropped without a message.
    auto* host = torvan::kit::MessageBarHost::of(window.get());
    QVERIFY(!host || !host->currentBar());
}

void ActionRunnerTest::failureAfterTheOwnerWentGoesToTheFallbackHost() {
    // A sign-in replaces its own panel: the window still hears of a failure.
    Owner o;
    // The fallback has to be a widget that outlives the owner; here it is the window around it.
    o.runner->setFallbackHost(&o.window);
    Gate gate;
    auto run = o.runner->run([&gate] { return passThrough(&gate, [] { throw ApiException(QStringLiteral("Сбой")); }); });
    // From here on the test uses just the window and the list of busy calls, both of which outlive
    // the widget.
    delete o.widget;
    gate.open();
    QVERIFY(!runTask(std::move(run)));
    QCOMPARE(o.shown(), QStringLiteral("Сбой"));
    // The message reaches the window, but the busy callback belonged to the owner and gets no
    // closing false.
    QCOMPARE(o.busyCalls, QList<bool>{true});
}

// Starts the same action three times while the first is held; `started` shows how often its body
// really ran.
void ActionRunnerTest::secondTriggerWhileBusyDoesNothing() {
    Owner o;
    Gate gate;
    int started = 0;
    const auto action = [&gate, &started] {
        ++started;
        return answerAfter(&gate, 1);
    };
    auto first = o.runner->run(action);
    auto second = o.runner->run(action);
    o.runner->trigger(action);
    QCOMPARE(started, 1);
    // Collected while the gate is still closed, so the refused run has to end by itself with an
    // empty result. If it waited for the first, runTask would throw TaskTimeout.
    QCOMPARE(runTask(std::move(second)), std::optional<int>());
    gate.open();
    QCOMPARE(runTask(std::move(first)), std::optional<int>(1));
    // The refused runs add no busy calls, or the controls would be freed while the first still
    // ran.
    QCOMPARE(o.busyCalls, (QList<bool>{true, false}));
    // Free again: the next trigger runs.
    auto third = o.runner->run(action);
    // The gate can be used again, since each wait takes the next opening; `started` goes from 1 to
    // 2.
    gate.open();
    QCOMPARE(runTask(std::move(third)), std::optional<int>(1));
    QCOMPARE(started, 2);
}

// The button is not registered with addControl, so it stays enabled and both clicks arrive at
// trigger. It is the runner's own busy check that keeps the second request from being sent.
void ActionRunnerTest::doubleClickSendsOneRequest() {
    ControllerRig rig;
    rig.service.on("POST", "/api/things", jsonAnswer(Json{{"ok", true}}, 200, 150));
    Owner o;
    auto* button = new QPushButton(QStringLiteral("Отправить"), o.widget);
    torvan::ApiClient& api = rig.controller->api();
    QObject::connect(button, &QPushButton::clicked, o.runner, [&o, &api] {
        o.runner->trigger([&api] { return api.postJson(QStringLiteral("/things")); });
    });
    button->show();
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton);
    // Waits for the whole run to end before the requests are counted.
    QTRY_COMPARE(o.busyCalls, (QList<bool>{true, false}));
    QCOMPARE(rig.service.requestsTo(QStringLiteral("/api/things")).size(), 1);
}

// The controls have to come back after a failure as well as after a success.
void ActionRunnerTest::controlsWaitWhileItRuns_data() {
    QTest::addColumn<bool>("fails");
    QTest::newRow("succeeds") << false;
    QTest::newRow("fails") << true;
}

// Gives the runner controls in different states: enabled, disabled for its own reason, disabled
// through its parent, a menu action, and one that is deleted during the run. Afterwards each
// survivor must be as it would have been without the run.
void ActionRunnerTest::controlsWaitWhileItRuns() {
    QFETCH(bool, fails);
    Owner o;
    QSignalSpy busyChanges(o.runner, &ActionRunner::busyChanged);
    auto* button = new QPushButton(QStringLiteral("Отправить"), o.widget);
    auto* unavailable = new QPushButton(QStringLiteral("Недоступно"), o.widget);
    unavailable->setEnabled(false);
    auto* inDisabledParent = new QWidget(o.widget);
    auto* child = new QPushButton(QStringLiteral("Внутри"), inDisabledParent);
    // The child now reports isEnabled() as false only because of its parent. A runner that took
    // this for the child's own state would leave it disabled at the end.
    inDisabledParent->setEnabled(false);
    auto* entry = new QAction(QStringLiteral("Пункт меню"), o.widget);
    auto* going = new QPushButton(QStringLiteral("Уйдёт"), o.widget);
    for (QWidget* control : {static_cast<QWidget*>(button), static_cast<QWidget*>(unavailable),
                             static_cast<QWidget*>(child), static_cast<QWidget*>(going)}) {
        o.runner->addControl(control);
    }
    o.runner->addControl(entry);

    Gate gate;
    auto run = o.runner->run([&gate, fails] {
        return passThrough(&gate, [fails] {
            if (fails) throw ApiException(QStringLiteral("Отказ"));
        });
    });
    QVERIFY(!button->isEnabled());
    QVERIFY(!entry->isEnabled());
    // Enabling a parent enables its children except those disabled themselves, so this shows that
    // the run disabled the child directly.
    inDisabledParent->setEnabled(true);
    QVERIFY(!child->isEnabled());
    // A control made during the run (a row a reload rebuilt) waits at once.
    auto* late = new QPushButton(QStringLiteral("Новая строка"), o.widget);
    o.runner->addControl(late);
    QVERIFY(!late->isEnabled());
    // The runner must cope with a control that is gone when it restores the others.
    delete going;
    // Adding a control during the run is not a change of the busy state, so the signal count stays
    // at 1.
    QCOMPARE(busyChanges.size(), 1);
    QCOMPARE(busyChanges.first().first().toBool(), true);

    gate.open();
    // The result is true in the row "succeeds" and false in the row "fails".
    QCOMPARE(runTask(std::move(run)), !fails);
    QVERIFY(button->isEnabled());
    QVERIFY(entry->isEnabled());
    QVERIFY(child->isEnabled());
    QVERIFY(late->isEnabled());
    // Disabled for a reason of its own before the run: the run leaves it so.
    QVERIFY(!unavailable->isEnabled());
    QCOMPARE(busyChanges.size(), 2);
    QCOMPARE(busyChanges.last().first().toBool(), false);
}

// Takes a failure the whole way: the service answers 429, the client turns the answer into an
// exception, and the message from its JSON body appears in the bar unchanged. trigger() gives no
// task to wait for, so the test polls the bar.
void ActionRunnerTest::serviceRefusalReachesTheMessageBar() {
    ControllerRig rig;
    rig.service.on("POST", "/api/things", jsonAnswer(Json{{"message", "Слишком часто"}}, 429));
    Owner o;
    torvan::ApiClient& api = rig.controller->api();
    o.runner->trigger([&api] { return api.postJson(QStringLiteral("/things")); });
    QTRY_COMPARE(o.shown(), QStringLiteral("Слишком часто"));
    // Checked without further waiting: the run must be over by the time the message is seen.
    QVERIFY(!o.runner->busy());
}

QTEST_MAIN(ActionRunnerTest)
#include "action_runner_test.moc"
