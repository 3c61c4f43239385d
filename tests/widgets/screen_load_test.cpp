/*
 * Drives overlapping, failing, retried and abandoned loads through ScreenLoad and checks what
 * reaches the LoadStateView and the owner. Each test scripts its answers by target in a
 * ControllerRig, then builds an Owner on that rig's ApiClient, so the rig has to outlive the
 * Owner. run() gives back a task that runTask waits on until it yields an Outcome. Delays in the
 * scripted answers fix the order of arrival.
 */
#include "widgets/common/screen_load.h"

#include "core/app_controller_fixture.h"
#include "support/in_flight.h"
#include "widgets/kit/button.h"
#include "widgets/kit/label.h"
#include "widgets/kit/load_state_view.h"
#include "widgets/theme_widgets.h"

#include <QPointer>
#include <QTest>

#include <stdexcept>

using namespace torvan;
using namespace torvan::test;
using common::ScreenLoad;
using kit::LoadStateView;
using Outcome = ScreenLoad::Outcome;

// QTest keeps column values in a QVariant, so the type is declared to the meta-type system, at
// global scope and ahead of its first use as a column.
Q_DECLARE_METATYPE(FakeAnswer)

namespace {

QString path(int n) { return QStringLiteral("/thing?n=") + QString::number(n); }
// The client is asked for path(1), "/thing?n=1"; the script and the service know the same request
// as "/api/thing?n=1".
QString target(int n) { return QStringLiteral("/api") + path(n); }

// An owner with its states and its load; `shown` lists the answers handed to it.
struct Owner {
    explicit Owner(ControllerRig& rig) : api(rig.controller->api()) {
        page->resize(400, 500);
        states->resize(400, 500);
        states->setContent(new QWidget);
        // The retry's task is kept in `pending` so that the test can wait for its outcome. The
        // handler captures `this`, so an Owner has to stay where it was built.
        load->setRetry([this] { pending = load->run(request(retryPath), show()); });
        page->show();
    }
    // Hands run() a function that makes the task rather than a task already started. The path is
    // copied into it, but `this` is not kept alive by it.
    std::function<QCoro::Task<Json>()> request(const QString& path) {
        return [this, path] { return api.getJson(path); };
    }
    // An answer without a name is recorded as an empty string, so it still counts as one shown
    // answer.
    std::function<void(Json)> show() {
        return [this](Json answer) { shown << QString::fromStdString(answer.value("name", std::string())); };
    }

    ApiClient& api;
    // Declared ahead of `states` and `load`: members are initialised in this order and both take
    // the page.
    QPointer<QWidget> page = new QWidget;
    LoadStateView* states = new LoadStateView(page);
    ScreenLoad* load = new ScreenLoad(page, states);
    QString retryPath = path(9);
    // Empty until the retry handler runs, which is how the test knows that the click reached it.
    std::optional<QCoro::Task<Outcome>> pending;
    QStringList shown;
    ~Owner() { delete page; }
};

// The name is the field that show() records; the delay lets a row choose which of two answers
// arrives first.
FakeAnswer named(const char* name, int delayMs = 0) { return jsonAnswer(Json{{"name", name}}, 200, delayMs); }

}  // namespace

class ScreenLoadTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { theme::apply(*qApp, theme::Brightness::Light); }
    void newestLoadWins_data();
    void newestLoadWins();
    void failureShowsItsErrorAndRetryTheAnswer_data();
    void failureShowsItsErrorAndRetryTheAnswer();
    void ownerGoneMidLoadIsLeftAlone_data();
    void ownerGoneMidLoadIsLeftAlone();
};

void ScreenLoadTest::newestLoadWins_data() {
    QTest::addColumn<int>("firstDelay");
    QTest::addColumn<FakeAnswer>("second");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("error");
    // The first answer is held back 400 ms and the second is not, so the stale one arrives when
    // the newer one is already there and must not replace it.
    QTest::newRow("older answer comes last") << 400 << named("второй") << QStringList{"второй"} << QString();
    // Here the stale answer arrives about 300 ms before the newer one; `shown` holding one name
    // proves that it was not handed over in the meantime.
    QTest::newRow("older answer comes first") << 0 << named("второй", 300) << QStringList{"второй"} << QString();
    // The newer load's failure stands, even though the older request would succeed later. A
    // non-empty error is what makes the test expect Failed.
    QTest::newRow("newer one fails") << 400 << jsonAnswer(Json{{"message", "Отказ"}}, 500) << QStringList{}
                                     << QStringLiteral("Отказ");
}

void ScreenLoadTest::newestLoadWins() {
    QFETCH(int, firstDelay);
    QFETCH(FakeAnswer, second);
    QFETCH(QStringList, shown);
    QFETCH(QString, error);
    ControllerRig rig;
    rig.script.answer("GET", target(1), named("первый", firstDelay));
    rig.script.answer("GET", target(2), second);
    Owner owner(rig);
    auto first = owner.load->run(owner.request(path(1)), owner.show());
    // No events have been processed since run(), so it must enter the loading state before it
    // first waits.
    QVERIFY(owner.load->loading());
    QCOMPARE(owner.states->state(), LoadStateView::State::Loading);
    // Started before any answer can arrive: the two overlap.
    auto next = owner.load->run(owner.request(path(2)), owner.show());

    // Being superseded decides the outcome, not the order of arrival: this is Dropped in all three
    // rows.
    QCOMPARE(runTask(std::move(first)), Outcome::Dropped);
    QCOMPARE(runTask(std::move(next)), error.isEmpty() ? Outcome::Shown : Outcome::Failed);
    // An answer still on its way could change the states after the checks below and go unnoticed,
    // so both exchanges must be over first.
    QTRY_COMPARE(exchangesInFlight(&rig.controller->api()), 0);
    QCOMPARE(owner.shown, shown);
    QVERIFY(!owner.load->loading());
    if (error.isEmpty()) {
        QCOMPARE(owner.states->state(), LoadStateView::State::Content);
        QVERIFY(!owner.load->error());
    } else {
        QCOMPARE(owner.states->state(), LoadStateView::State::Error);
        QCOMPARE(owner.load->error(), std::optional<QString>(error));
        QCOMPARE(owner.states->errorView()->message(), error);
    }
}

void ScreenLoadTest::failureShowsItsErrorAndRetryTheAnswer_data() {
    QTest::addColumn<FakeAnswer>("failure");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("status");
    QTest::newRow("service message") << jsonAnswer(Json{{"message", "Нет доступа к записи"}}, 403)
                                     << QStringLiteral("Нет доступа к записи") << 403;
    // The status is 0 when no error answer from the service lies behind the failure, as here and
    // for a body that cannot be parsed.
    QTest::newRow("dropped connection") << FakeAnswer::dropped() << ApiException::kNoConnection << 0;
    QTest::newRow("not JSON") << FakeAnswer::text("<html>", "text/html") << ApiException::kMalformedAnswer << 0;
}

void ScreenLoadTest::failureShowsItsErrorAndRetryTheAnswer() {
    QFETCH(FakeAnswer, failure);
    QFETCH(QString, message);
    QFETCH(int, status);
    ControllerRig rig;
    rig.script.answer("GET", target(1), failure);
    Owner owner(rig);
    QCOMPARE(runTask(owner.load->run(owner.request(path(1)), owner.show())), Outcome::Failed);
    QCOMPARE(owner.states->state(), LoadStateView::State::Error);
    QCOMPARE(owner.load->error(), std::optional<QString>(message));
    QCOMPARE(owner.load->failure()->statusCode, status);
    QCOMPARE(owner.states->errorView()->message(), message);
    kit::Button* retry = owner.states->errorView()->retryButton();
    // isVisible() is true only when the ancestors are shown too, which is why Owner shows its
    // page.
    QVERIFY(retry->isVisible() && retry->isEnabled());
    QVERIFY(owner.shown.isEmpty());

    // Nothing asked for target(9) before, so a request there can only come from the retry handler.
    // The 100 ms leave the Loading state standing while it is checked.
    rig.script.answer("GET", target(9), named("запись", 100));
    // The click is delivered before mouseClick returns, so `pending` can be checked at once.
    QTest::mouseClick(retry, Qt::LeftButton);
    QVERIFY(owner.pending);
    QVERIFY(owner.load->loading());
    QVERIFY(!owner.load->error());
    QCOMPARE(owner.states->state(), LoadStateView::State::Loading);
    QCOMPARE(runTask(std::move(*owner.pending)), Outcome::Shown);
    QCOMPARE(owner.shown, QStringList{"запись"});
    QCOMPARE(owner.states->state(), LoadStateView::State::Content);
    QVERIFY(!owner.load->error());
    // One click sends one request.
    QCOMPARE(rig.service.requestsTo(target(9)).size(), 1);
    QCOMPARE(rig.requestTargets().last(), target(9));
}

void ScreenLoadTest::ownerGoneMidLoadIsLeftAlone_data() {
    QTest::addColumn<FakeAnswer>("answer");
    // Both rows wait 200 ms, long enough for the owner to be deleted before the answer comes.
    QTest::newRow("answer") << named("поздний", 200);
    QTest::newRow("failure") << jsonAnswer(Json{{"message", "Сбой"}}, 500, 200);
}

void ScreenLoadTest::ownerGoneMidLoadIsLeftAlone() {
    QFETCH(FakeAnswer, answer);
    ControllerRig rig;
    rig.script.answer("GET", target(1), answer);
    auto owner = std::make_unique<Owner>(rig);
    bool shown = false;
    // The callback captures a local flag instead of using owner->show(), whose function points
    // into the Owner about to be deleted.
    auto loading = owner->load->run(owner->request(path(1)), [&shown](Json) { shown = true; });
    QPointer<ScreenLoad> load = owner->load;
    // Deletes the page, and the load must go with it, while the task in `loading` lives on.
    owner.reset();
    QVERIFY(!load);
    // The answer arrives after its owner went: nothing is shown, nothing touched.
    QCOMPARE(runTask(std::move(loading)), Outcome::Dropped);
    QVERIFY(!shown);
    // Shows that the request did go out, so `shown` did not stay false for want of an answer.
    QCOMPARE(rig.service.requestsTo(target(1)).size(), 1);
}

QTEST_MAIN(ScreenLoadTest)
#include "screen_load_test.moc"
