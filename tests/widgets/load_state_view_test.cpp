// The kit's view of a load: loading, error with "Повторить", empty, content.
#include "support/widget_helpers.h"
#include "widgets/kit/button.h"
#include "widgets/kit/label.h"
#include "widgets/kit/load_state_view.h"
#include "widgets/kit/progress_ring.h"
#include "widgets/theme_widgets.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace torvan;
using namespace torvan::test;
using State = kit::LoadStateView::State;

// Lets State travel inside a QVariant, which is how addColumn and QFETCH pass table values. The
// macro must stand at global scope, outside any namespace, and before the first use of State as a
// column type.
Q_DECLARE_METATYPE(State)

namespace {

// A view with an empty view and a content of its own, in a shown window.
struct Rig {
    // The window is shown last, once the tree is complete: a child's isVisible() is true only when
    // its ancestors are shown, so without this the visibility checks below could not hold. The
    // layout gives the view the window as its parent, so destroying the Rig deletes the view too.
    Rig() {
        window.resize(360, 480);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        view = new kit::LoadStateView;
        layout->addWidget(view);
        empty = new QLabel(QStringLiteral("Пусто"));
        content = new QLabel(QStringLiteral("Записи"));
        view->setEmptyView(empty);
        view->setContent(content);
        window.show();
    }
    QWidget window;
    kit::LoadStateView* view;
    // These two raw pointers do not own their labels, which are handed to the view. After
    // setContent() replaces the content, the content pointer dangles and must not be read.
    QLabel* empty;
    QLabel* content;
};

}  // namespace

class LoadStateViewTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { theme::apply(*qApp, theme::Brightness::Light); }
    void exactlyOneStateShows_data();
    void exactlyOneStateShows();
    void errorShowsTheMessageAndRetryEmits();
    void anErrorViewInsideAWrapperIsDriven();
    void viewsKeepTheirHeightUnlessTheyFill();
    void aReplacedViewIsDeleted();
};

void LoadStateViewTest::exactlyOneStateShows_data() {
    QTest::addColumn<State>("state");
    QTest::newRow("loading") << State::Loading;
    QTest::newRow("error") << State::Error;
    QTest::newRow("empty") << State::Empty;
    QTest::newRow("content") << State::Content;
}

// Runs once per row on a fresh Rig. The loading row sets the state the view already has, so it
// also covers a call that changes nothing.
void LoadStateViewTest::exactlyOneStateShows() {
    QFETCH(State, state);
    Rig rig;
    QCOMPARE(rig.view->state(), State::Loading);
    QVERIFY(rig.view->progressRing()->isVisible());
    rig.view->setState(state);
    QCOMPARE(rig.view->state(), state);
    // For the empty row, view(State::Empty) must be visible and the other three hidden. The checks
    // after the loop repeat this on the test's own labels and the ring, so view() is not the only
    // evidence.
    for (State each : {State::Loading, State::Error, State::Empty, State::Content}) {
        QCOMPARE(rig.view->view(each)->isVisible(), each == state);
    }
    QCOMPARE(rig.empty->isVisible(), state == State::Empty);
    QCOMPARE(rig.content->isVisible(), state == State::Content);
    QCOMPARE(rig.view->progressRing()->isVisible(), state == State::Loading);
}

void LoadStateViewTest::errorShowsTheMessageAndRetryEmits() {
    Rig rig;
    // The spy has to exist before the click, because it records only signals emitted after its
    // construction.
    QSignalSpy retry(rig.view, &kit::LoadStateView::retryRequested);
    rig.view->showError(QStringLiteral("Нет связи с сервером"));
    QCOMPARE(rig.view->state(), State::Error);
    // The label is looked up once and read again after the second showError(), so the test also
    // requires the default error view to keep the same label through a change to content and back.
    auto* message = findNamed<QLabel>(rig.view, "load-error-message");
    QVERIFY(message->isVisible());
    QCOMPARE(message->text(), QStringLiteral("Нет связи с сервером"));
    auto* button = findNamed<kit::Button>(rig.view, "load-error-retry");
    QVERIFY(button->isVisible());
    QCOMPARE(button->text(), QStringLiteral("Повторить"));
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(retry.size(), 1);
    // Shown again, the error view says the newer failure.
    rig.view->showContent();
    rig.view->showError(QStringLiteral("Сбой"));
    QCOMPARE(message->text(), QStringLiteral("Сбой"));
}

// The error widget handed over is a plain wrapper, and the ErrorView is its child. errorView()
// must find the inner one, showError() must pass its text there, and a click on its retry button
// must still come out as the outer view's retryRequested.
void LoadStateViewTest::anErrorViewInsideAWrapperIsDriven() {
    Rig rig;
    auto* wrapper = new QWidget;
    auto* inner = new kit::ErrorView(QStringLiteral("link_off"), {}, wrapper);
    (new QVBoxLayout(wrapper))->addWidget(inner);
    rig.view->setErrorView(wrapper);
    QCOMPARE(rig.view->errorView(), inner);
    QSignalSpy retry(rig.view, &kit::LoadStateView::retryRequested);
    rig.view->showError(QStringLiteral("Не удалось открыть материал"));
    QVERIFY(wrapper->isVisible());
    QCOMPARE(inner->message(), QStringLiteral("Не удалось открыть материал"));
    QTest::mouseClick(inner->retryButton(), Qt::LeftButton);
    QCOMPARE(retry.size(), 1);
    // A view without one leaves nothing to drive.
    rig.view->setErrorView(new QLabel(QStringLiteral("Ошибка")));
    QVERIFY(!rig.view->errorView());
}

void LoadStateViewTest::viewsKeepTheirHeightUnlessTheyFill() {
    Rig rig;
    rig.view->showContent();
    // Layout changes arrive through posted events, so the heights are polled with the event loop
    // running instead of being compared at once. Content keeps its size hint, the height of its
    // label text, at the top of a view that has far more room.
    QTRY_COMPARE(rig.content->height(), rig.content->sizeHint().height());
    QCOMPARE(rig.content->y(), 0);
    // The empty view takes the spare height.
    rig.view->showEmpty();
    QTRY_COMPARE(rig.empty->height(), rig.view->height());
    // The same content that just kept its own height must now stretch to the view's, so the flag
    // alone accounts for the difference.
    rig.view->setFillsSpace(true);
    rig.view->showContent();
    QTRY_COMPARE(rig.content->height(), rig.view->height());
}

void LoadStateViewTest::aReplacedViewIsDeleted() {
    Rig rig;
    // A QPointer becomes null when its object is destroyed. No event loop runs between
    // setContent() and the check, so the old content has to be deleted immediately; a
    // deleteLater() would leave the pointer set and fail here.
    QPointer<QLabel> before = rig.content;
    auto* after = new QLabel(QStringLiteral("Новые"));
    rig.view->setContent(after);
    QVERIFY(!before);
    QCOMPARE(rig.view->view(State::Content), after);
    rig.view->showContent();
    QVERIFY(after->isVisible());
}

QTEST_MAIN(LoadStateViewTest)
#include "load_state_view_test.moc"
