/*
 * Tests Navigator as a stack of pages on top of a root: what is shown and deleted on push and pop,
 * how a pushed page hands back a result, and how a guard can hold a page open. Pages are plain
 * labels told apart by object name, and each test sets a root before it pushes anything. Waiting
 * for a result or a guard is a coroutine; the tests finish these with runTask, which keeps events
 * running so that timers can fire meanwhile.
 */
#include "widgets/nav/navigator.h"
#include "support/run_task.h"

#include <QLabel>
#include <QTest>
#include <qcorotimer.h>

using namespace torvan;
using namespace std::chrono_literals;

namespace {
// The label has no parent; it is handed to a navigator, which from then on owns it and deletes it
// when it is popped.
QLabel* page(const QString& name) {
    auto* label = new QLabel(name);
    label->setObjectName(name);
    return label;
}
}  // namespace

class NavigatorTest : public QObject {
    Q_OBJECT
private slots:
    void pushShowsTheTopAndPopReturnsBelow();
    void rootIsNeverPopped();
    void pushForResultGetsWhatPopGave();
    void popToFirstEndsWaitersWithoutResult();
    void popGuardCanRefuse();
    void escapeAsksTheGuard();
    void ofFindsTheNavigatorOfAnyPage();
};

void NavigatorTest::pushShowsTheTopAndPopReturnsBelow() {
    Navigator navigator;
    navigator.setRoot(page("root"));
    navigator.push(page("first"));
    navigator.push(page("second"));
    // isVisible() is true only once the top-level widget is shown, so the checks on the visible
    // page depend on this call.
    navigator.show();
    QCOMPARE(navigator.depth(), 3);
    QCOMPARE(navigator.currentPage()->objectName(), QStringLiteral("second"));
    // Index 0 is the root, so pageAt(1) is "first".
    QVERIFY(navigator.pageAt(1)->isHidden());  // pages below stay alive, hidden

    // A QPointer turns null when its object is destroyed, which lets the test observe the deletion
    // without touching a dead widget.
    QPointer<QWidget> second = navigator.currentPage();
    QVERIFY(navigator.pop());
    QCOMPARE(navigator.currentPage()->objectName(), QStringLiteral("first"));
    QVERIFY(navigator.currentPage()->isVisible());
    // The deletion may wait for the event loop, so the check is repeated while events run.
    QTRY_VERIFY(!second);  // a popped page is deleted
}

void NavigatorTest::rootIsNeverPopped() {
    Navigator navigator;
    navigator.setRoot(page("root"));
    QVERIFY(!navigator.pop());
    QCOMPARE(navigator.depth(), 1);
    // Setting a root again swaps the page in place: the depth stays 1 and does not grow to 2.
    navigator.setRoot(page("other root"));
    QCOMPARE(navigator.depth(), 1);
    QCOMPARE(navigator.currentPage()->objectName(), QStringLiteral("other root"));
}

void NavigatorTest::pushForResultGetsWhatPopGave() {
    Navigator navigator;
    navigator.setRoot(page("root"));
    // The page is pushed at once, before anything waits on the task, as the depth on the next line
    // shows.
    auto waiting = navigator.pushForResult(page("picker"));
    QCOMPARE(navigator.depth(), 2);
    // runTask blocks this function, so the pop has to be queued beforehand and fires from the
    // event loop while the task waits.
    QTimer::singleShot(0, &navigator, [&] { navigator.pop(QVariant(42)); });
    const auto result = test::runTask(std::move(waiting));
    QVERIFY(result.has_value());
    QCOMPARE(result->toInt(), 42);
}

void NavigatorTest::popToFirstEndsWaitersWithoutResult() {
    Navigator navigator;
    navigator.setRoot(page("root"));
    auto first = navigator.pushForResult(page("a"));
    auto second = navigator.pushForResult(page("b"));
    QTimer::singleShot(0, &navigator, [&] { navigator.popToFirst(); });
    // One popToFirst() ends both waits. An empty optional marks a page closed without a result,
    // which differs from a pop that gave a value.
    QVERIFY(!test::runTask(std::move(second)).has_value());
    // This wait has already been ended by the time it is run, so the task must still deliver its
    // outcome afterwards.
    QVERIFY(!test::runTask(std::move(first)).has_value());
    QCOMPARE(navigator.depth(), 1);
}

void NavigatorTest::popGuardCanRefuse() {
    Navigator navigator;
    navigator.setRoot(page("root"));
    auto* form = page("form");
    navigator.push(form);
    bool allow = false;
    int asked = 0;
    // The guard suspends for a millisecond, so maybePop() has to wait for the answer and cannot
    // read it straight away. It captures by reference, which lets the test change the answer
    // between two attempts.
    navigator.setPopGuard(form, [&]() -> QCoro::Task<bool> {
        ++asked;
        co_await QCoro::sleepFor(1ms);
        co_return allow;
    });
    QVERIFY(!test::runTask(navigator.maybePop()));
    QCOMPARE(navigator.depth(), 2);
    allow = true;
    QVERIFY(test::runTask(navigator.maybePop()));
    QCOMPARE(navigator.depth(), 1);
    // One question for the refused attempt and one for the accepted one.
    QCOMPARE(asked, 2);
    // A plain pop does not ask.
    navigator.push(page("other"));
    QVERIFY(navigator.pop());
}

void NavigatorTest::escapeAsksTheGuard() {
    Navigator navigator;
    navigator.setRoot(page("root"));
    auto* form = page("form");
    navigator.push(form);
    bool asked = false;
    navigator.setPopGuard(form, [&]() -> QCoro::Task<bool> {
        asked = true;
        co_return true;
    });
    navigator.show();
    QTest::keyClick(&navigator, Qt::Key_Escape);
    // The key handler does not wait for the guard's coroutine, so the depth is polled.
    QTRY_COMPARE(navigator.depth(), 1);
    QVERIFY(asked);
}

void NavigatorTest::ofFindsTheNavigatorOfAnyPage() {
    QWidget window;
    auto* navigator = new Navigator(&window);
    auto* inner = new QWidget;
    auto* child = new QLabel(QStringLiteral("x"), inner);
    navigator->setRoot(inner);
    QCOMPARE(Navigator::of(child), navigator);

    // A widget beside the navigator (a permanent drawer) finds it through its window.
    auto* beside = new QWidget(&window);
    // Being in the same window is not enough: the lookup gives null until the window has been told
    // its navigator.
    QCOMPARE(Navigator::of(beside), nullptr);
    Navigator::setWindowNavigator(&window, navigator);
    QCOMPARE(Navigator::of(beside), navigator);
}

QTEST_MAIN(NavigatorTest)
#include "navigator_test.moc"
