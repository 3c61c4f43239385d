// Loading states against a stalled or failing service: each one ends, the
// screen shows its failure look, the offline mark follows the feed's loads,
// and asking again shows the content.

#include "app/fault_table.h"
#include "app/publication_deep_link.h"
#include "app/shell_fixture.h"
#include "screens/feed/feed_screen.h"
#include "screens/news/news_screen.h"
#include "screens/publication/publication_detail_screen.h"
#include "screens/publication/publication_discussion.h"
#include "screens/questions/questions_screen.h"
#include "widgets/common/empty_state.h"
#include "widgets/common/publication_card.h"
#include "widgets/common/publication_list.h"
#include "widgets/kit/button.h"
#include "widgets/kit/load_state_view.h"
#include "widgets/kit/pull_to_refresh.h"
#include "widgets/nav/navigator.h"
#include "widgets/theme_widgets.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QTest>

using namespace torvan;
using namespace torvan::test;
using kit::LoadStateView;

namespace {

// The feed, the news and the questions share one path and differ only in the query, so the whole
// target is needed to put a fault on one list and leave the others alone.
const QString kFeedTarget = QStringLiteral("/api/publications?per_page=20&page=1");
// The Cyrillic category cannot stand raw in a request target, so it is encoded before it is
// appended.
const QString kNewsTarget =
    QStringLiteral("/api/publications?type=news&per_page=50&page=1&category=") + json::encodeQueryComponent(QStringLiteral("Новости"));
const QString kQuestionsTarget = QStringLiteral("/api/publications?per_page=50&page=1&type=question");

Json record(qint64 id, const char* type, const char* title) {
    return Json{{"id", id}, {"type", type}, {"title", title}, {"body", "Текст"}, {"published_at", "2026-12-16T08:00:00Z"}};
}

// A list answer that calls itself page 1 of 1, so that no further page is announced.
FakeAnswer page(std::initializer_list<Json> items) {
    Json answer = listOf(items);
    answer["pagination"] = Json{{"page", 1}, {"pages", 1}};
    return jsonAnswer(answer);
}

// Titles of the cards on show, in list order. Visibility is taken relative to the window, so a
// card hidden by itself or by a parent is left out, while a window not shown yet does not empty
// the result.
QStringList titles(const QList<PublicationCard*>& cards) {
    QStringList shown;
    for (PublicationCard* card : cards) {
        if (card->isVisibleTo(card->window())) shown << json::text(card->publication(), "title");
    }
    return shown;
}

}  // namespace

// Six of the tests take their rows from addFaultRows, so each runs once for every fault there and
// a new fault reaches them all. The rows give the fault and, in "shown", the message the user
// should see.
class ServiceFaultsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the tests, so their widgets are all built under the same theme.
    void initTestCase() { theme::apply(*qApp, theme::Brightness::Light); }

    void startUpEndsAndTheShellReplacesTheSplash_data() { addFaultRows(); }
    void startUpEndsAndTheShellReplacesTheSplash();
    void feedRefreshEndsAndTheOfflineMarkFollows_data() { addFaultRows(); }
    void feedRefreshEndsAndTheOfflineMarkFollows();
    void newsLoadShowsItsFailureAndRetryShowsTheNews_data() { addFaultRows(); }
    void newsLoadShowsItsFailureAndRetryShowsTheNews();
    void questionsRefreshEndsAndKeepsTheList_data() { addFaultRows(); }
    void questionsRefreshEndsAndKeepsTheList();
    void publicationLinkShowsTheFailureAndRetries_data() { addFaultRows(); }
    void publicationLinkShowsTheFailureAndRetries();
    void discussionLoadEndsWithItsMessage_data() { addFaultRows(); }
    void discussionLoadEndsWithItsMessage();
    void retryThroughAStormOfServerErrors();
};

// The window is built before the controller starts, so the splash is there to be seen first. Then
// the whole start meets the fault, and the shell must still come up with the offline mark on.
void ServiceFaultsTest::startUpEndsAndTheShellReplacesTheSplash() {
    QFETCH(Fault, fault);
    ControllerRig rig;
    // Every request of the start meets the fault.
    rig.controller->api().setTimeouts(kFaultLimit, kFaultLimit);
    // A refused connection is a state of the service and not an answer, so it cannot be set as the
    // fallback like the other faults.
    if (fault == Fault::Refused) {
        QVERIFY(rig.service.refuseConnections(true));
    } else {
        rig.service.setFallback(faultAnswer(fault));
    }
    TorvanApp app(*rig.controller, std::nullopt, nullptr);
    app.resize(900, 800);
    app.show();
    QVERIFY(!app.root()->isShowingShell());
    try {
        // Only ApiException is let through below; any other exception still fails the test.
        runTask(rig.controller->initialize(), 8000);
    } catch (const ApiException&) {
        // A start whose loads failed still ends.
    }
    QVERIFY(rig.controller->initialized());
    // The shell has to be up before the mark is looked for, since the mark is a child of the
    // shell.
    QTRY_VERIFY(app.root()->isShowingShell());
    QTRY_VERIFY(findNamed(app.root()->shell(), "shell-offline")->isVisible());
}

void ServiceFaultsTest::feedRefreshEndsAndTheOfflineMarkFollows() {
    QFETCH(Fault, fault);
    ShellRig s;
    // Scripted before the start, whose own loads fetch the first feed page.
    s.rig.script.answer("GET", kFeedTarget, page({record(1, "question", "Первая")}));
    s.start();
    s.window(900);
    QWidget* mark = findNamed(s.shell(), "shell-offline");
    auto* feed = s.shell()->findChild<feed::FeedScreen*>();
    auto* refresh = findNamed<kit::PullToRefresh>(s.shell(), "feed-refresh");
    QVERIFY(refresh);
    // The widgets follow the controller's notifications. Without the flush the mark could be
    // hidden only because the news had not reached it yet.
    s.controller().flushNotifications();
    QVERIFY(!mark->isVisible());

    injectFault(s.rig, fault, "GET", kFeedTarget);
    refresh->refresh();
    // Proves that the refresh began; otherwise the wait below would pass at once on a refresh that
    // never ran.
    QVERIFY(refresh->isRefreshing());
    QTRY_VERIFY_WITH_TIMEOUT(!refresh->isRefreshing(), 5000);
    s.controller().flushNotifications();
    // The ring and the controller's own flag must both end, or the next pull could find the feed
    // still busy.
    QVERIFY(!s.controller().feedRefreshing());
    // The cards on show stay; the app bar says the client is offline.
    QTRY_VERIFY(mark->isVisible());
    QCOMPARE(titles(feed->cards()), QStringList{"Первая"});

    // The new record comes first, so the comparison below checks the order as well as the content.
    healFault(s.rig, "GET", kFeedTarget, page({record(2, "question", "Вторая"), record(1, "question", "Первая")}));
    refresh->refresh();
    QTRY_VERIFY_WITH_TIMEOUT(!refresh->isRefreshing(), 5000);
    s.controller().flushNotifications();
    // The extra parentheses keep the preprocessor from splitting the list at its comma; lists with
    // one title do not need them.
    QTRY_COMPARE(titles(feed->cards()), (QStringList{"Вторая", "Первая"}));
    QVERIFY(!mark->isVisible());
    QVERIFY(!s.controller().offline());
}

void ServiceFaultsTest::newsLoadShowsItsFailureAndRetryShowsTheNews() {
    QFETCH(Fault, fault);
    QFETCH(QString, shown);
    ControllerRig rig;
    // Set before the screen is made, because the screen starts its first load itself.
    injectFault(rig, fault, "GET", kNewsTarget);
    Navigator navigator;
    navigator.resize(520, 900);
    auto* news = new news::NewsScreen(*rig.controller, QStringLiteral("Новости"));
    navigator.setRoot(news);
    navigator.show();
    auto* states = findNamed<LoadStateView>(news, "news-states");
    // What the page shows at each notification while its load runs, read as
    // it is emitted: a refused connection may end the load before a later look.
    QList<LoadStateView::State> whileLoading;
    bool ended = false;
    // The end counts only after a notification that saw the load running, so one sent before the
    // load began is not taken for its end.
    QObject::connect(rig.controller.get(), &AppController::areasChanged, news, [&] {
        if (rig.controller->newsLoading()) {
            whileLoading << states->state();
        } else if (!whileLoading.isEmpty()) {
            ended = true;
        }
    });

    // A failed load shows its failure and "Повторить", never a ring for good.
    QTRY_VERIFY_WITH_TIMEOUT(ended, 5000);
    QVERIFY(!whileLoading.isEmpty());
    // Compares with a list of equal length filled with Loading. Three notifications must have seen
    // Loading three times; a single other state among them fails the test.
    QCOMPARE(whileLoading, QList<LoadStateView::State>(whileLoading.size(), LoadStateView::State::Loading));
    QVERIFY(!rig.controller->newsLoading());
    rig.controller->flushNotifications();
    QCOMPARE(states->state(), LoadStateView::State::Error);
    QCOMPARE(states->errorMessage(), shown);
    // A failed load must not look like a section without news.
    QVERIFY(!findNamed<QWidget>(news, "news-empty")->isVisible());
    auto* retry = states->errorView()->retryButton();
    QVERIFY(retry->isVisible() && retry->isEnabled());

    healFault(rig, "GET", kNewsTarget, page({record(7, "news", "Выставка в Москве")}));
    QTest::mouseClick(retry, Qt::LeftButton);
    QTRY_COMPARE(states->state(), LoadStateView::State::Content);
    QCOMPARE(titles(news->list()->cards()), QStringList{"Выставка в Москве"});

    // A pull reloads from page 1: its failure shows the same way, the next pull the news.
    injectFault(rig, fault, "GET", kNewsTarget);
    auto* refresh = findNamed<kit::PullToRefresh>(news, "news-refresh");
    refresh->refresh();
    QTRY_VERIFY_WITH_TIMEOUT(!refresh->isRefreshing(), 5000);
    rig.controller->flushNotifications();
    // The failure replaces the news already on show, unlike the feed and the questions, which keep
    // their cards.
    QCOMPARE(states->state(), LoadStateView::State::Error);
    healFault(rig, "GET", kNewsTarget, page({record(8, "news", "Новый ГОСТ")}));
    refresh->refresh();
    QTRY_COMPARE(titles(news->list()->cards()), QStringList{"Новый ГОСТ"});
}

void ServiceFaultsTest::questionsRefreshEndsAndKeepsTheList() {
    QFETCH(Fault, fault);
    ControllerRig rig;
    rig.script.answer("GET", kQuestionsTarget, page({record(3, "question", "Чем варить алюминий?")}));
    // The controller holds the list before the screen exists, so the first comparison needs no
    // wait.
    runTask(rig.controller->loadPublicationDirectories(QStringList{QStringLiteral("question")}));
    questions::QuestionsScreen screen(*rig.controller);
    screen.resize(520, 900);
    screen.show();
    auto* list = findNamed<common::PublicationList>(&screen, "questions-list");
    QCOMPARE(titles(list->cards()), QStringList{"Чем варить алюминий?"});

    injectFault(rig, fault, "GET", kQuestionsTarget);
    auto* refresh = findNamed<kit::PullToRefresh>(&screen, "questions-refresh");
    refresh->refresh();
    QVERIFY(refresh->isRefreshing());
    QTRY_VERIFY_WITH_TIMEOUT(!refresh->isRefreshing(), 5000);
    rig.controller->flushNotifications();
    // The failed refresh leaves the old card in place; an emptied list would show up here.
    QCOMPARE(titles(list->cards()), QStringList{"Чем варить алюминий?"});

    healFault(rig, "GET", kQuestionsTarget,
              page({record(4, "question", "Какой электрод?"), record(3, "question", "Чем варить алюминий?")}));
    refresh->refresh();
    QTRY_VERIFY_WITH_TIMEOUT(!refresh->isRefreshing(), 5000);
    rig.controller->flushNotifications();
    QTRY_COMPARE(titles(list->cards()), (QStringList{"Какой электрод?", "Чем варить алюминий?"}));
}

void ServiceFaultsTest::publicationLinkShowsTheFailureAndRetries() {
    QFETCH(Fault, fault);
    ControllerRig rig;
    // Answers whatever else is asked, such as the detail page's own loads, with an empty list, so
    // the fault stays on the publication alone.
    rig.service.setFallback(jsonAnswer(listOf({})));
    injectFault(rig, fault, "GET", QStringLiteral("/api/publications/40"));
    app::PublicationDeepLink link(*rig.controller, 40);
    link.resize(520, 900);
    link.show();
    auto* states = link.findChild<LoadStateView*>();
    // Read before the event loop runs, so even a refused connection cannot have ended the load
    // yet.
    QCOMPARE(states->state(), LoadStateView::State::Loading);
    QTRY_VERIFY_WITH_TIMEOUT(link.hasFailed(), 5000);
    QCOMPARE(states->state(), LoadStateView::State::Error);
    // The link shows its own fixed text for each fault, so the row's "shown" message is not
    // fetched in this test.
    QCOMPARE(findNamed<QLabel>(&link, "deep-link-failure")->text(), app::PublicationDeepLink::kFailureText);
    auto* retry = findNamed<QAbstractButton>(&link, "deep-link-retry");
    QVERIFY(retry->isVisible() && retry->isEnabled());

    healFault(rig, "GET", QStringLiteral("/api/publications/40"),
              jsonAnswer(Json{{"item", record(40, "news", "Новый стандарт НАКС")}}));
    QTest::mouseClick(retry, Qt::LeftButton);
    QTRY_VERIFY(link.detail());
    QCOMPARE(states->state(), LoadStateView::State::Content);
    QCOMPARE(findNamed<QLabel>(link.detail(), "publication-title")->text(), QStringLiteral("Новый стандарт НАКС"));
}

// The discussion has its own load and its own failure look inside a page whose question is already
// known, so the page itself stays in use.
void ServiceFaultsTest::discussionLoadEndsWithItsMessage() {
    QFETCH(Fault, fault);
    QFETCH(QString, shown);
    ControllerRig rig;
    const QString answers = QStringLiteral("/api/questions/5/answers");
    injectFault(rig, fault, "GET", answers);
    const Json question = record(5, "question", "Чем варить нержавейку?");
    Navigator navigator;
    navigator.resize(520, 900);
    // An empty root lies below, so that the detail page can be popped and a new one pushed in its
    // place.
    navigator.setRoot(new QWidget);
    // A guarded pointer, which turns null if the page is deleted after the pop instead of being
    // left dangling.
    QPointer<publication::PublicationDetailScreen> first = new publication::PublicationDetailScreen(*rig.controller, question);
    navigator.push(first);
    navigator.show();
    auto* states = findNamed<LoadStateView>(first, "discussion-states");
    QCOMPARE(states->state(), LoadStateView::State::Loading);
    QTRY_VERIFY_WITH_TIMEOUT(!first->discussion()->loadingAnswers(), 5000);
    QCOMPARE(states->state(), LoadStateView::State::Error);
    QCOMPARE(states->errorMessage(), shown);
    // What can still be typed stays usable.
    QVERIFY(findNamed<QWidget>(first, "answer-field")->isEnabled());

    // The page opened again loads the discussion anew.
    healFault(rig, "GET", answers, jsonAnswer(listOf({Json{{"id", 9}, {"body", "Аргоном, присадка 308"}}})));
    // The fault is healed before this point, because the new page asks for the answers as soon as
    // it is made.
    navigator.pop();
    auto* again = new publication::PublicationDetailScreen(*rig.controller, question);
    navigator.push(again);
    QTRY_VERIFY(!again->discussion()->loadingAnswers());
    QCOMPARE(findNamed<LoadStateView>(again, "discussion-states")->state(), LoadStateView::State::Content);
    QCOMPARE(again->discussion()->answerItems().size(), 1);
}

// The service fails four times and then answers. The first load and three clicks use up the
// failures, and the click after the loop gets the record, which makes five requests.
void ServiceFaultsTest::retryThroughAStormOfServerErrors() {
    ControllerRig rig;
    rig.service.setFallback(jsonAnswer(listOf({})));
    rig.script.answer("GET", QStringLiteral("/api/publications/40"),
                      serverErrorsThen(4, jsonAnswer(Json{{"item", record(40, "news", "После бури")}})));
    app::PublicationDeepLink link(*rig.controller, 40);
    link.resize(520, 900);
    link.show();
    auto* retry = findNamed<QAbstractButton>(&link, "deep-link-retry");
    for (int attempt = 1; attempt <= 4; ++attempt) {
        // The failure view stays up during a retry, so hasFailed alone could still speak of the
        // attempt before. Waiting for the load to end as well ties each pass to its own attempt.
        QTRY_VERIFY(link.hasFailed() && !link.isLoading());
        QVERIFY(retry->isVisible() && retry->isEnabled());
        // The fourth failure is left unanswered, so that the count below is taken before the
        // request that succeeds.
        if (attempt < 4) QTest::mouseClick(retry, Qt::LeftButton);
    }
    // Exactly four: a request repeated without a click would use up a scripted error and raise the
    // count.
    QCOMPARE(rig.service.requestsTo(QStringLiteral("/api/publications/40")).size(), 4);
    QTest::mouseClick(retry, Qt::LeftButton);
    QTRY_VERIFY(link.detail());
    QCOMPARE(findNamed<QLabel>(link.detail(), "publication-title")->text(), QStringLiteral("После бури"));
    QCOMPARE(rig.service.requestsTo(QStringLiteral("/api/publications/40")).size(), 5);
}

QTEST_MAIN(ServiceFaultsTest)
#include "service_faults_test.moc"
