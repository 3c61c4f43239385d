// Bottom sheets, message bars, pull-to-refresh and the date and time pickers.

#include "support/run_task.h"
#include "support/widget_helpers.h"
#include "widgets/kit/await_signal.h"
#include "widgets/kit/bottom_sheet.h"
#include "widgets/kit/date_picker.h"
#include "widgets/kit/message_bar.h"
#include "widgets/kit/pull_to_refresh.h"
#include "widgets/kit/text_field.h"
#include "widgets/kit/time_picker.h"
#include "widgets/theme_widgets.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <memory>

using namespace torvan;
using kit::BottomSheet;
using kit::MessageBarHost;
using kit::PullToRefresh;

namespace {

// Opens sheets, message bars, a pull-to-refresh area and the date and time pickers over real
// windows, and checks their geometry, focus, signals and results. Sheets and pickers return a
// task: the call opens the overlay, the test acts on it with keys or the mouse, and running the
// task afterwards gives the chosen value or nothing. Overlays are tied to the window made here, so
// the returned pointer must stay alive while they are in use. Two settings are shared by the whole
// program: sheet animation is switched off at the start, and the message bar time is reset after
// every test.
std::unique_ptr<QWidget> shownWindow(QSize size = {480, 720}) {
    auto window = std::make_unique<QWidget>();
    window->setAutoFillBackground(true);
    window->resize(size);
    window->show();
    // Everything these tests check needs a window on screen; fails the test otherwise.
    if (!QTest::qWaitForWindowExposed(window.get())) QTest::qFail("window not exposed", __FILE__, __LINE__);
    return window;
}

// A column of labelled rows; each button closes its sheet with its own text.
QWidget* choiceList(const QStringList& choices) {
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(24, 4, 24, 24);
    auto* title = new QLabel(QStringLiteral("Выберите процесс"));
    title->setFont(theme::font(19, 800));
    layout->addWidget(title);
    for (const QString& choice : choices) {
        auto* button = new QPushButton(choice);
        // The name is made before the button is added. The title already counts as one item, so
        // the first choice is "choice-1" and the second "choice-2".
        button->setObjectName(QStringLiteral("choice-") + QString::number(layout->count()));
        // The choice is captured by copy because the loop variable refers into the caller's list.
        // Naming the button as context ends the connection when the button is deleted.
        QObject::connect(button, &QPushButton::clicked, button, [button, choice] {
            // The content is built before it is put into a sheet, so the sheet is looked up at
            // click time.
            if (auto* sheet = BottomSheet::containing(button)) sheet->done(choice);
        });
        layout->addWidget(button);
    }
    return content;
}

// The index starts at 1, following the names given in choiceList().
QPushButton* choiceButton(QWidget* content, int index) {
    return content->findChild<QPushButton*>(QStringLiteral("choice-") + QString::number(index));
}

// A scroll area with a tall column of rows.
QScrollArea* tallList() {
    auto* area = new QScrollArea;
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    // Sixty rows are far more than the test windows can show, so the list has a real scroll range.
    for (int i = 0; i < 60; ++i) layout->addWidget(new QLabel(QStringLiteral("Строка %1").arg(i + 1)));
    area->setWidget(content);
    area->setWidgetResizable(true);
    return area;
}

void sendWheel(QWidget* target, int delta) {
    // The event carries only an angle step: 120 is one notch of a common mouse wheel, and positive
    // values scroll up. It is delivered before sendEvent() returns, so callers can check the
    // effect at once.
    const QPointF pos(20, 20);
    QWheelEvent event(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

// The window with the separate bar window painted where it shows on screen.
QImage withBar(QWidget* window, QWidget* bar) {
    // grab() paints the window and its children. A message bar is a window of its own and would be
    // missing, so it is drawn on top.
    QImage image = window->grab().toImage();
    if (bar) {
        QPainter p(&image);
        // The position of a top-level window is in screen coordinates and has to be mapped into
        // the grabbed window first.
        p.drawPixmap(window->mapFromGlobal(bar->pos()), bar->grab());
    }
    return image;
}

}  // namespace

// The fixtures used by the later tests are declared at the end of the class. That works because
// member function bodies are compiled as if the class were already complete.
class KitOverlaysTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        theme::apply(*qApp, theme::Brightness::Light);
        // With no animation a sheet is at its final place as soon as it opens or is let go, so the
        // tests can compare geometry without waiting.
        BottomSheet::setAnimationDuration(0);
    }

    // Runs after each test and each data row, also when one fails, so the short or long bar times
    // set by some tests do not reach the next one.
    void cleanup() { MessageBarHost::setDefaultDuration(4000); }

    // Bottom sheets

    void sheetReturnsTheChosenValue() {
        auto window = shownWindow();
        auto* sheet = new BottomSheet(window.get());
        QWidget* content = choiceList({QStringLiteral("MMA"), QStringLiteral("TIG")});
        sheet->setContent(content);
        // The sheet is already open when exec() returns. The task is kept and run later, after the
        // click that settles it.
        auto result = sheet->exec();
        QVERIFY(sheet->isOpen());
        // The sheet widget covers the whole window, and the visible panel is a part of it at the
        // bottom. Clicks outside the panel therefore still reach the sheet.
        QCOMPARE(sheet->geometry(), window->rect());
        // Content-sized: as tall as the list plus the handle, at the bottom.
        QVERIFY(sheet->panelHeight() < window->height() / 2);
        QCOMPARE(sheet->panel()->geometry().bottom(), window->rect().bottom());

        QTest::mouseClick(choiceButton(content, 2), Qt::LeftButton);
        // The task can be moved but not copied, so it is handed over to the runner.
        const auto chosen = test::runTask(std::move(result));
        QVERIFY(chosen.has_value());
        QCOMPARE(chosen->toString(), QStringLiteral("TIG"));
        // The sheet deletes itself after closing, but not necessarily before the result arrives,
        // so this check keeps trying for a while.
        QTRY_VERIFY(window->findChildren<BottomSheet*>().isEmpty());
    }

    // Each row is one way for a user to leave the sheet without choosing. All of them must end in
    // the same empty result.
    void sheetClosesWithoutResult_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("escape") << "escape";
        QTest::newRow("scrim click") << "scrim";
        QTest::newRow("drag down") << "drag";
    }

    void sheetClosesWithoutResult() {
        QFETCH(QString, how);
        auto window = shownWindow();
        auto* sheet = new BottomSheet(window.get());
        sheet->setContent(choiceList({QStringLiteral("MMA")}));
        // Watches for a single finished signal whose argument is false when no value was chosen.
        QSignalSpy finished(sheet, &BottomSheet::finished);
        auto result = sheet->exec();

        // A click inside the sheet keeps it open.
        QTest::mouseClick(sheet, Qt::LeftButton, {}, sheet->panel()->geometry().center());
        QVERIFY(sheet->isOpen());

        if (how == "escape") {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else if (how == "scrim") {
            // This point is near the top left corner, well above the panel at the bottom, so it
            // hits the scrim.
            QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(20, 20));
        } else {
            QWidget* handle = test::findNamed(sheet, QStringLiteral("bottom-sheet-handle"));
            QVERIFY(handle);
            const QPoint start = handle->rect().center();
            // Press, move and release are sent one by one because a drag needs the move in
            // between. The distance is the full panel height, enough to count as closing.
            QTest::mousePress(handle, Qt::LeftButton, {}, start);
            QTest::mouseMove(handle, start + QPoint(0, sheet->panelHeight()));
            QTest::mouseRelease(handle, Qt::LeftButton, {}, start + QPoint(0, sheet->panelHeight()));
        }
        QCOMPARE(test::runTask(std::move(result)), std::nullopt);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).toBool(), false);
    }

    // A drag of 30 pixels moves the panel one to one with the pointer but is too short to close
    // it, so on release it returns to exactly where it was.
    void shortDragSnapsBack() {
        auto window = shownWindow();
        auto* sheet = new BottomSheet(window.get());
        sheet->setContent(choiceList({QStringLiteral("MMA"), QStringLiteral("TIG"), QStringLiteral("MIG")}));
        sheet->open();
        const QRect resting = sheet->panel()->geometry();
        QWidget* handle = test::findNamed(sheet, QStringLiteral("bottom-sheet-handle"));
        const QPoint start = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, start);
        QTest::mouseMove(handle, start + QPoint(0, 30));
        QCOMPARE(sheet->panel()->y(), resting.y() + 30);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, start + QPoint(0, 30));
        QVERIFY(sheet->isOpen());
        QCOMPARE(sheet->panel()->geometry(), resting);
        sheet->dismiss();
    }

    void undismissibleSheetIgnoresEscAndScrim() {
        auto window = shownWindow();
        // The options switch off what the user can close the sheet with, including the drag
        // handle. The full height fraction lets the panel use the whole window.
        auto* sheet = new BottomSheet(
            window.get(),
            {.dragHandle = false, .dismissible = false, .maxHeightFraction = 1.0, .draggable = std::nullopt});
        sheet->setContent(choiceList({QStringLiteral("MMA")}));
        sheet->open();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(sheet->isOpen());
        // Only the user's ways out are blocked. Code can still close the sheet by giving a result.
        sheet->done(1);
        QVERIFY(!sheet->isOpen());
    }

    void sheetsStackAndEscClosesTheTopOne() {
        auto window = shownWindow();
        auto* first = new BottomSheet(window.get());
        first->setContent(choiceList({QStringLiteral("Заказы")}));
        // Both tasks are pending at the same time. They are run in closing order, the upper sheet
        // first, since the lower one has no result yet.
        auto firstResult = first->exec();
        auto* second = new BottomSheet(window.get());
        second->setContent(choiceList({QStringLiteral("Заказ 7")}));
        auto secondResult = second->exec();
        // Open sheets are listed from the first opened to the topmost.
        QCOMPARE(BottomSheet::openSheets(window.get()), (QList<BottomSheet*>{first, second}));

        // The key goes to whichever widget has the focus. That is inside the upper sheet now, so
        // only this sheet may close.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(test::runTask(std::move(secondResult)), std::nullopt);
        QVERIFY(first->isOpen());
        QCOMPARE(BottomSheet::openSheets(window.get()), (QList<BottomSheet*>{first}));

        // Focus went back into the first sheet, so Esc reaches it next.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(test::runTask(std::move(firstResult)), std::nullopt);
        QVERIFY(BottomSheet::openSheets(window.get()).isEmpty());
    }

    void tabStaysInsideTheSheet() {
        auto window = shownWindow();
        // A visible button in the same window but outside the sheet. Ordinary Tab order could
        // reach it, which makes it the bait for this test.
        auto* outside = new QPushButton(QStringLiteral("Снаружи"), window.get());
        outside->show();
        auto* sheet = new BottomSheet(window.get());
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        auto* field = new kit::TextField(QStringLiteral("Поиск"));
        auto* button = new QPushButton(QStringLiteral("Найти"));
        layout->addWidget(field);
        layout->addWidget(button);
        sheet->setContent(content);
        sheet->open();
        // QApplication reports a focus widget only for the active window, so the window has to be
        // active before any Tab is sent.
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        field->setFocus();
        QSet<QWidget*> visited;
        // Six presses are more than the two controls in the content, so the focus has to pass the
        // last one and come round again.
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited.insert(QApplication::focusWidget());
            // The sheet widget itself may take the focus as well, and isAncestorOf() does not
            // count a widget as its own ancestor.
            QVERIFY(sheet->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == sheet);
        }
        QVERIFY(visited.contains(button));
        QVERIFY(visited.contains(field->editor()));
        // Going backwards must be kept inside too.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        QVERIFY(sheet->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == sheet);
        sheet->dismiss();
    }

    void tallContentIsCappedAndScrolls() {
        auto window = shownWindow({480, 500});
        auto* sheet = new BottomSheet(
            window.get(),
            {.dragHandle = true, .dismissible = true, .maxHeightFraction = 0.5, .draggable = std::nullopt});
        QStringList many;
        for (int i = 0; i < 30; ++i) many << QStringLiteral("Вариант %1").arg(i + 1);
        sheet->setContent(choiceList(many));
        sheet->open();
        // Half of the 500 pixel window is 250. Thirty choices need more than that, so the panel
        // stops there and the content scrolls.
        QCOMPARE(sheet->panelHeight(), 250);
        QVERIFY(sheet->scrollArea()->verticalScrollBar()->maximum() > 0);
        sheet->dismiss();
    }

    void draggableSheetMovesBetweenItsBounds() {
        auto window = shownWindow({480, 1000});
        // The drag fractions are the opening height, the lower bound and the upper bound. In a
        // window 1000 high they stand for 860, 550 and 960 pixels.
        auto* sheet = new BottomSheet(window.get(), {.dragHandle = true,
                                                     .dismissible = true,
                                                     .maxHeightFraction = 1.0,
                                                     .draggable = kit::SheetDrag{0.86, 0.55, 0.96}});
        sheet->setContent(choiceList({QStringLiteral("Шаг 1")}));
        auto result = sheet->exec();
        QCOMPARE(sheet->panelHeight(), 860);  // does not shrink to its small content

        QWidget* handle = test::findNamed(sheet, QStringLiteral("bottom-sheet-handle"));
        // The start point is local to the handle, so the same helper works wherever the panel has
        // moved. A positive distance is downwards and makes the panel smaller.
        auto drag = [handle](int dy) {
            const QPoint start = handle->rect().center();
            QTest::mousePress(handle, Qt::LeftButton, {}, start);
            QTest::mouseMove(handle, start + QPoint(0, dy));
            QTest::mouseRelease(handle, Qt::LeftButton, {}, start + QPoint(0, dy));
        };
        // 860 + 300 would be 1160, so the height stops at 960. The next drag starts from there:
        // 960 - 200 = 760.
        drag(-300);  // up: stops at the upper bound
        QCOMPARE(sheet->panelHeight(), 960);
        drag(200);
        QCOMPARE(sheet->panelHeight(), 760);
        // 760 - 500 = 260 is far under 550. The sheet then closes without a result and does not
        // settle at the lower bound.
        drag(500);  // far below the lower bound: closes
        QCOMPARE(test::runTask(std::move(result)), std::nullopt);
    }

    void sheetDeletedWithItsWindowEndsTheWait() {
        auto window = shownWindow();
        auto* sheet = new BottomSheet(window.get());
        sheet->setContent(choiceList({QStringLiteral("MMA")}));
        auto result = sheet->exec();
        // Deletes the window, and the sheet with it, while the result is still awaited. The task
        // has to finish with an empty result, or its caller would wait for good.
        window.reset();
        QCOMPARE(test::runTask(std::move(result), 1000), std::nullopt);
    }

    // Message bars

    void replacingBarHidesTheCurrentOneAtOnce() {
        auto window = shownWindow();
        auto* field = new kit::TextField(QStringLiteral("Тема"), window.get());
        kit::showReplacingMessage(field, QStringLiteral("Сохранено."));
        // A window has one host, and any widget inside it leads there. Screens can show messages
        // without passing the host around.
        MessageBarHost* host = MessageBarHost::of(field);
        QCOMPARE(host, MessageBarHost::of(window.get()));
        // A guarded pointer, because the bar may be deleted when it is replaced. The check further
        // down accepts a deleted bar as well as a hidden one.
        QPointer<kit::MessageBar> first = host->currentBar();
        QVERIFY(first && first->isVisible());
        QCOMPARE(first->text(), QStringLiteral("Сохранено."));
        QCOMPARE(first->background(), QColor(0xFF20242B));
        QCOMPARE(first->foreground(), QColor(Qt::white));

        // The last argument asks for the error colour. The new message takes over at once and does
        // not go through the queue, so the queued count stays at 0.
        kit::showReplacingMessage(field, QStringLiteral("Нет соединения с сервером."), true);
        QVERIFY(!first || !first->isVisible());
        QCOMPARE(host->currentBar()->text(), QStringLiteral("Нет соединения с сервером."));
        QCOMPARE(host->currentBar()->background(), QColor(0xFFB5362D));
        QCOMPARE(host->queuedCount(), 0);
    }

    void queuedBarsWaitTheirTurn() {
        // Short enough for both bars to come and go within the time limits below.
        MessageBarHost::setDefaultDuration(80);
        auto window = shownWindow();
        MessageBarHost* host = MessageBarHost::of(window.get());
        // Connected before the first message is queued, so the count of 2 further down covers both
        // bars.
        QSignalSpy shown(host, &MessageBarHost::shown);
        kit::queueMessage(window.get(), QStringLiteral("Товар добавлен в корзину."));
        kit::queueMessage(window.get(), QStringLiteral("Добавлено к сравнению."));
        QCOMPARE(host->currentBar()->text(), QStringLiteral("Товар добавлен в корзину."));
        // The bar on screen is not part of the queue. With two messages sent, one is showing and
        // one is waiting.
        QCOMPARE(host->queuedCount(), 1);
        // Ordinary colours: neither the error colour nor the dark grey.
        QVERIFY(host->currentBar()->background() != QColor(0xFF20242B));
        QVERIFY(host->currentBar()->background() != QColor(0xFFB5362D));

        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 2, 2000);
        QCOMPARE(host->currentBar()->text(), QStringLiteral("Добавлено к сравнению."));
        QCOMPARE(host->queuedCount(), 0);
        // When the last bar has gone and nothing waits, the host has no current bar at all.
        QTRY_VERIFY_WITH_TIMEOUT(!host->currentBar(), 2000);
    }

    void barHidesAfterItsTime() {
        MessageBarHost::setDefaultDuration(50);
        auto window = shownWindow();
        kit::showReplacingMessage(window.get(), QStringLiteral("Готово."));
        MessageBarHost* host = MessageBarHost::of(window.get());
        QVERIFY(host->currentBar());
        // Nothing closes the bar here, so only its own 50 millisecond time can make it go.
        QTRY_VERIFY_WITH_TIMEOUT(!host->currentBar(), 1000);
    }

    void barSitsAtTheWindowBottom() {
        auto window = shownWindow();
        kit::showReplacingMessage(window.get(), QStringLiteral("Отклик отозван."));
        kit::MessageBar* bar = MessageBarHost::of(window.get())->currentBar();
        // The bar is a separate window placed in screen coordinates, so the main window's area is
        // mapped to the screen before the two are compared.
        const QRect area(window->mapToGlobal(QPoint(0, 0)), window->size());
        QVERIFY(bar->isWindow());
        QVERIFY(area.contains(bar->frameGeometry()));
        QVERIFY(area.bottom() - bar->geometry().bottom() <= 16);
        // One pixel of difference is allowed because halving odd widths rounds the centres.
        QVERIFY(qAbs(bar->geometry().center().x() - area.center().x()) <= 1);
    }

    // A modal dialog blocks input to the other windows of the application. The bar is therefore
    // parented to the dialog, which keeps its button usable, while its place still follows the
    // main window.
    void barShowsAboveAnOpenDialogWithAWorkingAction() {
        auto window = shownWindow();
        auto* dialog = new QDialog(window.get());
        auto* inside = new QPushButton(QStringLiteral("Сохранить"), dialog);
        // Modal with show() and not exec(), so the test carries on while the dialog is open.
        dialog->setModal(true);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QCOMPARE(QApplication::activeModalWidget(), dialog);

        int undone = 0;
        kit::Message message;
        message.text = QStringLiteral("Запись удалена.");
        message.actionLabel = QStringLiteral("Отменить");
        message.action = [&undone] { ++undone; };
        MessageBarHost* host = MessageBarHost::of(inside);
        // A widget inside the dialog finds the main window's host, so there is no second queue for
        // the dialog.
        QCOMPARE(host, MessageBarHost::of(window.get()));
        host->showReplacing(message);
        kit::MessageBar* bar = host->currentBar();
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->parentWidget(), dialog);
        // Still placed over the main window's bottom edge.
        const QRect area(window->mapToGlobal(QPoint(0, 0)), window->size());
        QVERIFY(area.contains(bar->frameGeometry()));

        // One click does both: it runs the action and closes the bar.
        QTest::mouseClick(bar->actionButton(), Qt::LeftButton);
        QCOMPARE(undone, 1);
        QVERIFY(!host->currentBar());
        delete dialog;
    }

    void barOfADeletedDialogLetsTheQueueMoveOn() {
        // The first bar has five seconds of its own, so it is still up when its dialog is deleted.
        MessageBarHost::setDefaultDuration(5000);
        auto window = shownWindow();
        auto* dialog = new QDialog(window.get());
        dialog->setModal(true);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        MessageBarHost* host = MessageBarHost::of(window.get());
        kit::queueMessage(window.get(), QStringLiteral("Первое"));
        kit::queueMessage(window.get(), QStringLiteral("Второе"));
        // Qt deletes children with their parent, so the bar shown over the dialog goes too. The
        // host must notice this and show the second message.
        delete dialog;
        // For a moment there may be no bar between the two, so the pointer is checked before its
        // text.
        QTRY_VERIFY(host->currentBar() && host->currentBar()->text() == QStringLiteral("Второе"));
        QCOMPARE(host->currentBar()->parentWidget(), window.get());
    }

    // Pull to refresh

    void f5RefreshesUntilTheTaskEnds() {
        PullFixture f;
        auto* area = f.area;
        auto* pull = f.pull;
        // Not started yet, so the refresh below stays pending until the test lets it go.
        QTimer gate;
        gate.setSingleShot(true);
        int calls = 0;
        // The captures live in the lambda object and not in the coroutine, so the lambda has to
        // outlive every refresh it starts. The timer and the counter are captured by reference and
        // must outlive it too.
        pull->setOnRefresh([&gate, &calls]() -> QCoro::Task<> {
            ++calls;
            co_await kit::signalOrDestroyed(&gate, &QTimer::timeout);
        });
        QSignalSpy finished(pull, &PullToRefresh::refreshFinished);
        // Key handling depends on an active window and a focused list, so both are arranged before
        // F5 is sent.
        QApplication::setActiveWindow(f.window.get());
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        area->setFocus();

        QTest::keyClick(area, Qt::Key_F5);
        QCOMPARE(calls, 1);
        QVERIFY(pull->isRefreshing());
        QVERIFY(pull->isIndicatorVisible());
        QTest::keyClick(area, Qt::Key_F5);  // one refresh at a time
        QCOMPARE(calls, 1);

        // A zero timer fires on the next pass of the event loop, which resumes the coroutine and
        // ends the refresh.
        gate.start(0);
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(!pull->isRefreshing());
        QVERIFY(!pull->isIndicatorVisible());

        // The count stays at 1 after this, so switching refresh off covers the key as well.
        pull->setRefreshEnabled(false);
        QTest::keyClick(area, Qt::Key_F5);
        QCOMPARE(calls, 1);
    }

    void failingRefreshStillEnds() {
        PullFixture f;
        auto* pull = f.pull;
        // The co_return after the throw is never reached but makes the lambda a coroutine. Without
        // it the exception would leave the call directly and not be stored in the task.
        pull->setOnRefresh([]() -> QCoro::Task<> {
            throw std::runtime_error("broken");
            co_return;
        });
        pull->refresh();
        QTRY_VERIFY(!pull->isRefreshing());
        QVERIFY(!pull->isIndicatorVisible());
    }

    void contextMenuOffersRefresh() {
        PullFixture f;
        auto* area = f.area;
        auto* pull = f.pull;
        QSignalSpy requested(pull, &PullToRefresh::refreshRequested);

        // The event goes to a row deep inside the list and not to the area itself, as a real right
        // click would.
        QWidget* row = area->widget()->findChildren<QLabel*>().first();
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), row->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(row, &event);
        QMenu* menu = pull->contextMenu();
        QTRY_VERIFY(menu->isVisible());
        QAction* action = menu->findChild<QAction*>(QStringLiteral("pull-to-refresh-refresh"));
        QVERIFY(action);
        QCOMPARE(action->text(), QStringLiteral("Обновить"));
        menu->hide();
        // Triggers the action directly, with the menu already hidden, so the check does not depend
        // on where the menu opened.
        action->trigger();
        QCOMPARE(requested.size(), 1);
        // No refresh function was set, so the state stays on until finish() is called.
        QVERIFY(pull->isRefreshing());
        // Without a refresh function the owner ends it.
        pull->finish();
        QVERIFY(!pull->isIndicatorVisible());
    }

    void wheelOverscrollAtTheTopRefreshes() {
        PullFixture f;
        auto* area = f.area;
        auto* pull = f.pull;
        QSignalSpy requested(pull, &PullToRefresh::refreshRequested);
        QScrollBar* bar = area->verticalScrollBar();
        // The range is known only after the layout has run, hence the retry. It must be long
        // enough that three notches up from the bottom do not reach the top.
        QTRY_VERIFY(bar->maximum() > 400);

        // Scrolling up in the middle of the list only scrolls it.
        bar->setValue(bar->maximum());
        // Three notches are what starts a refresh at the top. Here they must count for nothing,
        // because the list can still scroll up.
        for (int i = 0; i < 3; ++i) sendWheel(area->viewport(), 120);
        QCOMPARE(requested.size(), 0);
        QVERIFY(bar->value() < bar->maximum());

        bar->setValue(0);
        sendWheel(area->viewport(), 120);
        sendWheel(area->viewport(), 120);
        QCOMPARE(requested.size(), 0);
        QVERIFY(pull->isIndicatorVisible());  // the pull shows before it starts
        // The third notch in a row at the top completes the pull. The two before it only brought
        // up the indicator.
        sendWheel(area->viewport(), 120);
        QCOMPARE(requested.size(), 1);
        pull->finish();
    }

    // The two distances lie on either side of the trigger: 60 pixels is too short and 200 is
    // enough.
    void draggingPastTheTopRefreshes_data() {
        QTest::addColumn<int>("distance");
        QTest::addColumn<int>("refreshes");
        QTest::newRow("short drag") << 60 << 0;
        QTest::newRow("long drag") << 200 << 1;
    }

    void draggingPastTheTopRefreshes() {
        QFETCH(int, distance);
        QFETCH(int, refreshes);
        PullFixture f;
        auto* area = f.area;
        auto* pull = f.pull;
        QSignalSpy requested(pull, &PullToRefresh::refreshRequested);
        QWidget* viewport = area->viewport();
        const QPoint start(100, 20);
        QTest::mousePress(viewport, Qt::LeftButton, {}, start);
        QTest::mouseMove(viewport, start + QPoint(0, distance));
        // Both rows must show the indicator while the button is down, even the one that ends
        // without a refresh.
        QVERIFY(pull->isIndicatorVisible());
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, start + QPoint(0, distance));
        QCOMPARE(requested.size(), refreshes);
        QCOMPARE(pull->isRefreshing(), refreshes == 1);
    }

    // Pickers

    void datePickerKeepsWithinItsDates() {
        // The initial date lies before the range, so the picker starts on the first allowed day.
        // The whole test walks along the two ends of the range.
        DatePickerFixture f(QDate(2019, 6, 10), QDate(2020, 1, 1), QDate(2026, 1, 1));
        QCOMPARE(f.picker->selectedDate(), QDate(2020, 1, 1));
        QCOMPARE(f.picker->monthTitle(), QStringLiteral("Январь 2020"));
        // December 2019 holds no allowed day, so there is no month to go back to.
        QVERIFY(!test::findNamed(f.picker, QStringLiteral("date-picker-previous-month"))->isEnabled());

        // One day back and one month back would both leave the range, so the selection stays on 1
        // January.
        QTest::keyClick(f.grid, Qt::Key_Left);
        QTest::keyClick(f.grid, Qt::Key_PageUp);
        QCOMPARE(f.picker->selectedDate(), QDate(2020, 1, 1));
        QTest::keyClick(f.grid, Qt::Key_Right);
        QCOMPARE(f.picker->selectedDate(), QDate(2020, 1, 2));
        QTest::keyClick(f.grid, Qt::Key_End);
        QCOMPARE(f.picker->selectedDate(), QDate(2020, 1, 31));
        // February 2020 has no 31st, so a month forward lands on its last day, the 29th in a leap
        // year.
        QTest::keyClick(f.grid, Qt::Key_PageDown);
        QCOMPARE(f.picker->selectedDate(), QDate(2020, 2, 29));
        QCOMPARE(f.picker->monthTitle(), QStringLiteral("Февраль 2020"));
        // Down moves one week: 29 February plus 7 days is 7 March, which also turns the page to
        // the next month.
        QTest::keyClick(f.grid, Qt::Key_Down);
        QCOMPARE(f.picker->selectedDate(), QDate(2020, 3, 7));

        // A date set from code is held to the range like the initial one, here by its upper end.
        f.picker->setSelectedDate(QDate(2030, 5, 5));
        QCOMPARE(f.picker->selectedDate(), QDate(2026, 1, 1));
        QVERIFY(!test::findNamed(f.picker, QStringLiteral("date-picker-next-month"))->isEnabled());
        QTest::keyClick(f.grid, Qt::Key_Right);
        QCOMPARE(f.picker->selectedDate(), QDate(2026, 1, 1));
    }

    void datePickerWeekStartsOnMonday() {
        DatePickerFixture f(QDate(2026, 6, 17), QDate(2026, 1, 1), QDate(2027, 1, 1));
        QStringList header;
        for (QLabel* label : f.picker->findChildren<QLabel*>()) {
            // The weekday labels carry no names of their own, so they are told apart from the
            // other labels by their width of 40.
            if (label->width() == 40) header << label->text();
        }
        QCOMPARE(header, (QStringList{"Пн", "Вт", "Ср", "Чт", "Пт", "Сб", "Вс"}));
        // 1 June 2026 is a Monday: the first cell of the grid.
        QTest::mouseClick(f.grid, Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(f.picker->selectedDate(), QDate(2026, 6, 1));
        // A day outside the range cannot be picked.
        DatePickerFixture g(QDate(2026, 6, 17), QDate(2026, 6, 10), QDate(2026, 6, 20));
        QTest::mouseClick(g.grid, Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(g.picker->selectedDate(), QDate(2026, 6, 17));
    }

    void datePickerReturnsTheDateOrNothing_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("enter") << int(Qt::Key_Return) << QDate(2026, 3, 11);
        // A null date stands for no choice, so both rows can share one column type.
        QTest::newRow("escape") << int(Qt::Key_Escape) << QDate();
    }

    void datePickerReturnsTheDateOrNothing() {
        QFETCH(int, key);
        QFETCH(QDate, expected);
        auto window = shownWindow();
        // pick() has already created the dialog when it returns its task, which is why the picker
        // can be looked up right away.
        auto task = kit::DatePicker::pick(window.get(), QDate(2026, 3, 10), QDate(2026, 1, 1),
                                          QDate(2026, 12, 31), QStringLiteral("Дата применения требований"));
        auto* picker = window->findChild<kit::DatePicker*>();
        QVERIFY(picker);
        QCOMPARE(test::findNamed<QLabel>(picker, QStringLiteral("date-picker-help"))->text(),
                 QStringLiteral("Дата применения требований"));
        QWidget* grid = test::findNamed(picker, QStringLiteral("date-picker-grid"));
        // Moves from 10 to 11 March before the closing key. Enter must return the moved date,
        // while Escape must drop it.
        QTest::keyClick(grid, Qt::Key_Right);
        QTest::keyClick(grid, Qt::Key(key));
        const std::optional<QDate> chosen = test::runTask(std::move(task));
        QCOMPARE(chosen.value_or(QDate()), expected);
    }

    void timePickerHonoursItsRange() {
        auto window = shownWindow();
        // 7:30 is before the earliest allowed time. Unlike the date picker, this one keeps the
        // time as given and blocks OK until it fits.
        auto task = kit::TimePicker::pick(window.get(), QTime(7, 30), QTime(8, 0), QTime(18, 0));
        auto* picker = window->findChild<kit::TimePicker*>();
        QVERIFY(picker);
        auto* ok = test::findNamed<QPushButton>(picker, QStringLiteral("time-picker-ok"));
        QVERIFY(!ok->isEnabled());
        QVERIFY(!picker->isAcceptable());
        // A click on the disabled button must not close the picker.
        QTest::mouseClick(ok, Qt::LeftButton);
        QVERIFY(picker->isVisible());

        auto* hours = test::findNamed<QSpinBox>(picker, QStringLiteral("time-picker-hours"));
        hours->setFocus();
        // Selects the old hour so that the typed 9 replaces it and is not added to its digits.
        hours->selectAll();
        test::typeText(hours, QStringLiteral("9"));
        // Only the hour changes and the minutes stay at 30. The new time is inside the range, so
        // OK becomes available.
        QCOMPARE(picker->time(), QTime(9, 30));
        QVERIFY(ok->isEnabled());
        QTest::keyClick(hours, Qt::Key_Up);
        QCOMPARE(picker->time(), QTime(10, 30));
        // Return pressed in the hour box accepts the whole picker.
        QTest::keyClick(hours, Qt::Key_Return);
        QCOMPARE(test::runTask(std::move(task)), std::optional<QTime>(QTime(10, 30)));
    }

    void timePickerCancelGivesNothing() {
        auto window = shownWindow();
        auto task = kit::TimePicker::pick(window.get(), QTime(10, 0));
        auto* picker = window->findChild<kit::TimePicker*>();
        // Escape closes the picker without a result even though the time shown would be
        // acceptable.
        QTest::keyClick(picker, Qt::Key_Escape);
        QCOMPARE(test::runTask(std::move(task)), std::nullopt);
    }

    // Screenshots

    void screenshots_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    // Saves pictures of the overlays in one theme per row. Each overlay is closed or deleted
    // before the next is opened, so that it does not show up in the following picture.
    void screenshots() {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
        theme::apply(*qApp, dark ? theme::Brightness::Dark : theme::Brightness::Light);
        auto window = shownWindow({420, 640});
        auto* layout = new QVBoxLayout(window.get());
        auto* area = tallList();
        auto* pull = new PullToRefresh(area);
        layout->addWidget(pull);
        QTest::qWait(10);

        // With no refresh function set, the indicator stays on until finish(), which leaves time
        // for the picture.
        pull->refresh();
        QTest::qWait(30);
        test::saveScreenshot(window.get(), QStringLiteral("kit_pull_to_refresh") + suffix);
        pull->finish();

        auto* sheet = new BottomSheet(window.get());
        sheet->setContent(
            choiceList({QStringLiteral("Ручная дуговая (MMA)"), QStringLiteral("Аргонодуговая (TIG)"),
                        QStringLiteral("Полуавтомат (MIG/MAG)")}));
        sheet->open();
        QTest::qWait(10);
        test::saveScreenshot(window.get(), QStringLiteral("kit_bottom_sheet") + suffix);
        sheet->dismiss();

        kit::showReplacingMessage(window.get(), QStringLiteral("Войдите в аккаунт."), true);
        QTest::qWait(10);
        // The bar is a separate window, so this picture is put together by withBar() and saved
        // here directly. The folder macro has to be a string literal, since it is joined with the
        // text next to it.
        QVERIFY(withBar(window.get(), MessageBarHost::of(window.get())->currentBar())
                    .save(QStringLiteral(TORVAN_SCREENSHOT_DIR "/kit_message_bar_error") + suffix + ".png"));
        kit::Message plain;
        plain.text = QStringLiteral("Товар добавлен в корзину. Оформить заказ можно в разделе «Корзина».");
        plain.actionLabel = QStringLiteral("Открыть");
        // Does nothing, as the button is only there to be seen in the picture.
        plain.action = [] {};
        MessageBarHost::of(window.get())->showReplacing(plain);
        QTest::qWait(10);
        QVERIFY(withBar(window.get(), MessageBarHost::of(window.get())->currentBar())
                    .save(QStringLiteral(TORVAN_SCREENSHOT_DIR "/kit_message_bar_plain") + suffix + ".png"));
        MessageBarHost::of(window.get())->clear();

        auto* date =
            new kit::DatePicker(QDate(2026, 12, 14), QDate(2020, 1, 1), QDate(2030, 1, 1), window.get());
        date->show();
        QVERIFY(QTest::qWaitForWindowExposed(date));
        test::saveScreenshot(date, QStringLiteral("kit_date_picker") + suffix);
        delete date;
        auto* time = new kit::TimePicker(QTime(10, 5), window.get());
        time->setRange(QTime(8, 0), QTime(18, 0));
        time->show();
        QVERIFY(QTest::qWaitForWindowExposed(time));
        test::saveScreenshot(time, QStringLiteral("kit_time_picker") + suffix);
        delete time;
        // Puts back the theme of the whole application, as the last row leaves it dark.
        theme::apply(*qApp, theme::Brightness::Light);
    }

private:
    // A shown window filled by a pull-to-refresh area around a tall list.
    struct PullFixture {
        // Members are set up in the order written: the pull widget needs the list, so the list
        // comes first.
        std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
        QScrollArea* area = tallList();
        PullToRefresh* pull = new PullToRefresh(area);
        PullFixture() {
            auto* layout = new QVBoxLayout(window.get());
            // The layout makes the window the parent of the pull widget, so the plain pointers
            // here are only for access and the window does the cleaning up.
            layout->addWidget(pull);
            window->resize(420, 600);
            window->show();
            if (!QTest::qWaitForWindowExposed(window.get())) QTest::qFail("window not exposed", __FILE__, __LINE__);
        }
    };

    struct DatePickerFixture {
        // Declared before the grid because the grid is looked up inside the picker, and members
        // are initialised in this order.
        kit::DatePicker* picker;
        QWidget* grid;
        DatePickerFixture(QDate initial, QDate first, QDate last)
            : picker(new kit::DatePicker(initial, first, last)),
              grid(test::findNamed(picker, QStringLiteral("date-picker-grid"))) {
            picker->show();
        }
        // The picker has no parent window, so the fixture owns it and has to delete it.
        ~DatePickerFixture() { delete picker; }
        // Copying is switched off because two fixtures would delete the same picker.
        DatePickerFixture(const DatePickerFixture&) = delete;
        DatePickerFixture& operator=(const DatePickerFixture&) = delete;
    };
};

// Supplies main() with a QApplication. The moc include has to follow the class, since Q_OBJECT is
// used in this source file.
QTEST_MAIN(KitOverlaysTest)
#include "kit_overlays_test.moc"
