/*
 * Counts how often the callback given to afterFirstFrame runs for a shown window, a window not
 * shown and one kept off the screen, and checks that it waits for the event loop in the first two.
 */
#include "app/first_frame.h"

#include <QTest>
#include <QWidget>
#include <QWindow>

using torvan::app::afterFirstFrame;

class FirstFrameTest : public QObject {
    Q_OBJECT
private slots:
    void runsOnceTheWindowIsOnScreen() {
        QWidget window;
        window.resize(200, 100);
        window.show();
        int runs = 0;
        bool exposed = false;
        afterFirstFrame(&window, [&] {
            ++runs;
            exposed = window.windowHandle()->isExposed();
        });
        QCOMPARE(runs, 0);  // never inside the call
        QTRY_COMPARE(runs, 1);
        QVERIFY(exposed);
        QTest::qWait(50);
        QCOMPARE(runs, 1);
    }

    void windowNotShownRunsOnTheNextTurn() {
        QWidget window;
        int runs = 0;
        afterFirstFrame(&window, [&] { ++runs; });
        QCOMPARE(runs, 0);
        QTRY_COMPARE(runs, 1);
    }

    void windowNeverExposedRunsAfterTheFallback() {
        QWidget window;
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.show();
        int runs = 0;
        // This window is shown but gets no expose event, so the 30 ms fallback has to run the
        // callback; the further 60 ms would reveal a second run.
        afterFirstFrame(&window, [&] { ++runs; }, 30);
        QTRY_COMPARE_WITH_TIMEOUT(runs, 1, 2000);
        QTest::qWait(60);
        QCOMPARE(runs, 1);
    }
};

QTEST_MAIN(FirstFrameTest)
#include "first_frame_test.moc"
