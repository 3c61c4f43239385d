/*
 * Drives a news page through a real controller against a scripted publications service, and checks
 * what the page shows while lists load, fail, grow and refresh. A test scripts pages in
 * NewsService, opens a screen through NewsRig, waits with waitForNews, then reads the widgets and
 * the recorded requests. The service settings are read when a request is answered, so a test
 * changes them before the action that triggers the load. Loading states can be seen only while an
 * answer is delayed, which is why many tests set a delay first.
 */
#include "screens/news/news_screen.h"

#include "widgets/nav/navigator.h"
#include "support/recording_routes.h"
#include "core/app_controller_fixture.h"
#include "core/async.h"
#include "support/widget_helpers.h"
#include "widgets/common/empty_state.h"
#include "widgets/common/publication_card.h"
#include "widgets/common/publication_list.h"
#include "widgets/kit/app_bar.h"
#include "widgets/kit/button.h"
#include "widgets/kit/load_state_view.h"
#include "widgets/kit/progress_ring.h"
#include "widgets/kit/pull_to_refresh.h"
#include "widgets/theme_widgets.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTimer>
#include <QUrlQuery>

#include <map>

using namespace torvan;
using namespace torvan::test;
using torvan::news::NewsScreen;

namespace {

// The category is part of the record as well as of the query, and the id is what the tap test
// later reads back from the route.
Json newsItem(qint64 id, const QString& title, const QString& category) {
    return Json{{"id", id},
                {"type", "news"},
                {"category", category.toStdString()},
                {"title", title.toStdString()},
                {"body", "Короткий текст материала о сварочном производстве."},
                {"published_at", "2026-12-15T08:00:00Z"}};
}

// The news part of the service: per category ("" for none) its pages, each
// answered after `delayMs`.
struct NewsService {
    // The handler captures `this` and looks up the fields on each request, so the object has to
    // stay at its address while requests can arrive. Later changes to pages, status or delay
    // therefore apply to the next request without registering again.
    explicit NewsService(ControllerRig& rig) {
        rig.script.answer("GET", "/api/publications", [this](const RecordedRequest& request) {
            const QUrlQuery query(request.query());
            // The request carries the category percent-encoded; full decoding turns it back into
            // the text used as key in `pages`. A request without a category gives an empty string,
            // which finds the entry stored under QString().
            const QString category = query.queryItemValue(QStringLiteral("category"), QUrl::FullyDecoded);
            const int page = query.queryItemValue(QStringLiteral("page")).toInt();
            // An unscripted category gets an empty entry here, so it is answered with no items
            // rather than an error.
            const auto& scripted = pages[category];
            Json answer = listOf({});
            // Page numbers start at 1, the vector at 0: page 2 of 3 takes scripted[1]. A missing
            // page parameter reads as 0 and, like a number past the end, leaves the items empty.
            if (page >= 1 && page <= int(scripted.size())) answer["items"] = scripted[std::size_t(page - 1)];
            // An empty category still reports one page, so page 1 is also its last.
            answer["pagination"] = Json{{"page", page}, {"pages", std::max<std::size_t>(scripted.size(), 1)}};
            // The message replaces the whole body, but only for a status other than 200, so
            // `failure` may stay set when a test switches back to success.
            if (status != 200 && !failure.isEmpty()) answer = Json{{"message", failure.toStdString()}};
            return jsonAnswer(answer, status, delayMs);
        });
    }
    // `count` pages of two items each.
    void paged(const QString& category, int count, qint64 firstId = 1) {
        // Replaces whatever was scripted for the category. Ids run on across pages: with firstId
        // 10, the second item of page 2 gets 10 + (2 - 1) * 2 + 1 = 13, and its title ends in №13.
        auto& list = pages[category];
        list.clear();
        for (int page = 1; page <= count; ++page) {
            Json items = Json::array();
            for (int i = 0; i < 2; ++i) {
                const qint64 id = firstId + (page - 1) * 2 + i;
                items.push_back(newsItem(id, category + QStringLiteral(" №") + QString::number(id), category));
            }
            list.push_back(items);
        }
    }
    std::map<QString, std::vector<Json>> pages;
    int delayMs = 0;
    int status = 200;
    QString failure;  // the message of a failed answer
};

// A hidden list counts as showing nothing, even if it still holds cards, so an empty result means
// that the user sees no titles.
QStringList shownTitles(const NewsScreen& screen) {
    QStringList titles;
    if (!screen.list()->isVisible()) return titles;
    for (PublicationCard* card : screen.list()->cards()) titles << json::text(card->publication(), "title");
    return titles;
}

// Counts over all categories together. The number is compared as text in full, so page 1 does not
// match page 10.
int requestsForPage(const ControllerRig& rig, int page) {
    int count = 0;
    for (const auto& request : rig.service.requests()) {
        if (QUrlQuery(request.query()).queryItemValue(QStringLiteral("page")) == QString::number(page)) ++count;
    }
    return count;
}

// Until the load ended and the screens heard of it.
void waitForNews(ControllerRig& rig) {
    // Returns at once when no load is running, so callers first make sure that one has started. On
    // a timeout the macro leaves only this helper: the flush is skipped and the test goes on to
    // its own next check.
    QTRY_VERIFY(!rig.controller->newsLoading());
    rig.controller->flushNotifications();
}

// The order of the members matters: the service registers itself with `rig`, which must exist
// first, and the navigator, declared last, is destroyed before the controller that its screens
// refer to.
struct NewsRig {
    NewsRig() { navigator.resize(520, 900); }
    // The first page becomes the root and shows the window, without which every isVisible() check
    // would fail; later pages are pushed on top.
    NewsScreen* open(const QString& category) {
        auto* page = new NewsScreen(*rig.controller, category);
        if (navigator.depth() == 0) {
            navigator.setRoot(page);
            navigator.show();
        } else {
            navigator.push(page);
        }
        return page;
    }
    ControllerRig rig;
    NewsService service{rig};
    Navigator navigator;
};

}  // namespace

// Each test builds its own NewsRig, so request counts start from zero and no scripted pages carry
// over. Qt Test runs the slots in this order and repeats a test for each row of its `_data` slot.
class NewsScreenTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { theme::apply(*qApp, theme::Brightness::Light); }
    void emptyStatePerCategory_data();
    void emptyStatePerCategory();
    void failedLoadShowsItsErrorThenRetryTheNews();
    void loadMorePagesToTheEnd();
    void doublePressSendsOneRequest();
    void pageShowsOnlyItsOwnCategory();
    void openedWhileAnotherCategoryLoads();
    void pullToRefreshReloadsFromPageOne();
    void tapOpensThePublicationPage();
    void screenshots_data();
    void screenshots();
};

void NewsScreenTest::emptyStatePerCategory_data() {
    QTest::addColumn<QString>("category");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("icon");
    QTest::newRow("events") << QStringLiteral("События") << 200 << QStringLiteral("event");
    QTest::newRow("information") << QStringLiteral("Информация") << 200 << QStringLiteral("info");
    QTest::newRow("news") << QStringLiteral("Новости") << 200 << QStringLiteral("newspaper");
    // A category outside the three above is expected to get the same icon as the news.
    QTest::newRow("other") << QStringLiteral("Выставки") << 200 << QStringLiteral("newspaper");
}

void NewsScreenTest::emptyStatePerCategory() {
    QFETCH(QString, category);
    QFETCH(int, status);
    QFETCH(QString, icon);
    NewsRig n;
    n.service.status = status;
    // No pages are scripted, so the answer is an empty list; the delay leaves time to see the
    // loading state before it.
    n.service.delayMs = 50;
    NewsScreen* page = n.open(category);
    QCOMPARE(page->appBar()->title(), category);
    QCOMPARE(page->category(), category);
    // The first frame: loading, then the load starts.
    QVERIFY(page->loadingState()->isVisible());
    QVERIFY(!page->emptyState()->isVisible());
    // The load starts only once the event loop runs, hence the retrying compare.
    QTRY_COMPARE(n.rig.service.requests().size(), qsizetype(1));
    // The whole target is compared, so the order of the parameters and the encoding of the
    // category count too.
    QCOMPARE(QString::fromUtf8(n.rig.service.requests().first().target),
             QStringLiteral("/api/publications?type=news&per_page=50&page=1&category=") +
                 json::encodeQueryComponent(category));
    waitForNews(n.rig);
    QVERIFY(page->emptyState()->isVisible());
    QCOMPARE(page->emptyState()->iconName(), icon);
    QCOMPARE(page->emptyState()->title(), QStringLiteral("Материалов пока нет"));
    QVERIFY(!page->emptyState()->message());
    QVERIFY(!page->loadingState()->isVisible());
    QVERIFY(!page->loadMoreButton()->isVisible());
    QVERIFY(!page->list()->isVisible());
}

void NewsScreenTest::failedLoadShowsItsErrorThenRetryTheNews() {
    NewsRig n;
    n.service.paged(QStringLiteral("События"), 1);
    n.service.status = 503;
    n.service.failure = QStringLiteral("Новости временно недоступны");
    NewsScreen* page = n.open(QStringLiteral("События"));
    QTRY_COMPARE(n.rig.service.requests().size(), qsizetype(1));
    waitForNews(n.rig);
    // The failure with "Повторить", not "no news".
    QCOMPARE(page->states()->state(), kit::LoadStateView::State::Error);
    kit::ErrorView* failure = page->states()->errorView();
    QVERIFY(failure->isVisible());
    QCOMPARE(failure->message(), QStringLiteral("Новости временно недоступны"));
    QVERIFY(!page->emptyState()->isVisible());
    QVERIFY(!page->loadingState()->isVisible());
    QVERIFY(!page->loadMoreButton()->isVisible());
    saveScreenshot(&n.navigator, QStringLiteral("news_error"));

    // The news were scripted from the start, so only the status has to change for the retry to
    // find them.
    n.service.status = 200;
    n.service.delayMs = 50;
    QTest::mouseClick(failure->retryButton(), Qt::LeftButton);
    // The ring at once, from the press itself.
    QVERIFY(page->loadingState()->isVisible());
    QVERIFY(!failure->isVisible());
    QTRY_COMPARE(n.rig.service.requests().size(), qsizetype(2));
    waitForNews(n.rig);
    QCOMPARE(shownTitles(*page), (QStringList{"События №1", "События №2"}));
    QCOMPARE(page->states()->state(), kit::LoadStateView::State::Content);
    // The failed request and the retry both asked for page 1: a failure does not move the page on.
    QCOMPARE(requestsForPage(n.rig, 1), 2);
}

void NewsScreenTest::loadMorePagesToTheEnd() {
    NewsRig n;
    n.service.paged(QStringLiteral("Новости"), 3);
    NewsScreen* page = n.open(QStringLiteral("Новости"));
    QTRY_COMPARE(shownTitles(*page).size(), 2);
    waitForNews(n.rig);
    QVERIFY(page->loadMoreButton()->isVisible());
    QCOMPARE(page->loadMoreButton()->text(), QStringLiteral("Показать ещё"));
    // Kept as pointers, so the later compare fails if loading more rebuilds the cards, even with
    // equal titles.
    const QList<PublicationCard*> firstCards = page->list()->cards();

    QTest::mouseClick(page->loadMoreButton(), Qt::LeftButton);
    // Nothing here waits for a start, so the click itself must have set the load going; otherwise
    // the count would still be 2.
    waitForNews(n.rig);
    QCOMPARE(shownTitles(*page).size(), 4);
    // The cards of page 1 stay as they were.
    QCOMPARE(page->list()->cards().mid(0, 2), firstCards);
    QVERIFY(page->loadMoreButton()->isVisible());

    QTest::mouseClick(page->loadMoreButton(), Qt::LeftButton);
    waitForNews(n.rig);
    QCOMPARE(shownTitles(*page),
             (QStringList{"Новости №1", "Новости №2", "Новости №3", "Новости №4", "Новости №5", "Новости №6"}));
    // Page 3 of 3 has arrived, so there is nothing left to ask for.
    QVERIFY(!page->loadMoreButton()->isVisible());
    QCOMPARE(requestsForPage(n.rig, 1), 1);
    QCOMPARE(requestsForPage(n.rig, 2), 1);
    QCOMPARE(requestsForPage(n.rig, 3), 1);
}

void NewsScreenTest::doublePressSendsOneRequest() {
    NewsRig n;
    n.service.paged(QStringLiteral("Новости"), 3);
    NewsScreen* page = n.open(QStringLiteral("Новости"));
    QTRY_COMPARE(shownTitles(*page).size(), 2);
    waitForNews(n.rig);
    // Set after page 1 has loaded, so that only the next answer is slow and the second press falls
    // within the running load.
    n.service.delayMs = 150;
    kit::Button* more = page->loadMoreButton();
    QTest::mouseClick(more, Qt::LeftButton);
    // Busy at once: disabled, with its ring in place of the icon.
    QVERIFY(more->isBusy());
    QVERIFY(!more->isEnabled());
    QVERIFY(page->list()->isVisible());
    QTest::mouseClick(more, Qt::LeftButton);
    waitForNews(n.rig);
    QCOMPARE(requestsForPage(n.rig, 2), 1);
    // The second press was neither sent again as page 2 nor kept for later as page 3.
    QCOMPARE(requestsForPage(n.rig, 3), 0);
    QCOMPARE(shownTitles(*page).size(), 4);
    QVERIFY(more->isEnabled());
    QVERIFY(!more->isBusy());
}

void NewsScreenTest::pageShowsOnlyItsOwnCategory() {
    NewsRig n;
    n.service.paged(QStringLiteral("Новости"), 1, 1);
    n.service.paged(QStringLiteral("Информация"), 1, 100);
    NewsScreen* news = n.open(QStringLiteral("Новости"));
    QTRY_COMPARE(shownTitles(*news), (QStringList{"Новости №1", "Новости №2"}));
    waitForNews(n.rig);

    n.service.delayMs = 100;
    NewsScreen* information = n.open(QStringLiteral("Информация"));
    // Until its own list arrives the page shows its loading state, never the news.
    QVERIFY(information->loadingState()->isVisible());
    QCOMPARE(shownTitles(*information), QStringList());
    // The checks above ran before the load had to be under way; the same ones are repeated while
    // it is running.
    QTRY_VERIFY(n.rig.controller->newsLoading());
    QVERIFY(information->loadingState()->isVisible());
    QCOMPARE(shownTitles(*information), QStringList());
    waitForNews(n.rig);
    QCOMPARE(shownTitles(*information), (QStringList{"Информация №100", "Информация №101"}));
    QVERIFY(!information->loadingState()->isVisible());

    // Back on the news page: its loading state, then its own list again.
    n.navigator.pop();
    QCOMPARE(n.navigator.currentPage(), news);
    QCOMPARE(shownTitles(*news), QStringList());
    QVERIFY(news->loadingState()->isVisible());
    QVERIFY(!news->emptyState()->isVisible());
    waitForNews(n.rig);
    QCOMPARE(shownTitles(*news), (QStringList{"Новости №1", "Новости №2"}));
    // The news, the information and the news once more: returning to a page loads its list again.
    QCOMPARE(requestsForPage(n.rig, 1), 3);
}

void NewsScreenTest::openedWhileAnotherCategoryLoads() {
    NewsRig n;
    // Ids 50 and 51 keep this list apart from the events, numbered 1 and 2, should the wrong
    // answer be shown.
    n.service.paged(QString(), 1, 50);
    n.service.paged(QStringLiteral("События"), 1, 1);
    n.service.delayMs = 100;
    // The start-up load of news without a category is on its way.
    async::spawn(n.rig.controller.get(), n.rig.controller->loadNews());
    QVERIFY(n.rig.controller->newsLoading());
    NewsScreen* events = n.open(QStringLiteral("События"));
    QVERIFY(events->loadingState()->isVisible());
    QVERIFY(!events->emptyState()->isVisible());
    QVERIFY(!events->loadMoreButton()->isVisible());
    // The page's own load replaces the running one, whose answer is dropped.
    QTRY_COMPARE(n.rig.service.requests().size(), qsizetype(2));
    waitForNews(n.rig);
    // Longer than the 100 ms delay, so a late answer to the first request would have arrived by
    // now and could have overwritten the events.
    QTest::qWait(150);
    QCOMPARE(shownTitles(*events), (QStringList{"События №1", "События №2"}));
    QCOMPARE(n.rig.controller->newsCategory(), std::optional<QString>(QStringLiteral("События")));
}

void NewsScreenTest::pullToRefreshReloadsFromPageOne() {
    NewsRig n;
    n.service.paged(QStringLiteral("Новости"), 2);
    NewsScreen* page = n.open(QStringLiteral("Новости"));
    QTRY_COMPARE(shownTitles(*page).size(), 2);
    waitForNews(n.rig);
    QTest::mouseClick(page->loadMoreButton(), Qt::LeftButton);
    waitForNews(n.rig);
    QCOMPARE(shownTitles(*page).size(), 4);

    // The new list has ids 10 to 13, so any card left from the old 1 to 4 would show in the
    // titles.
    n.service.paged(QStringLiteral("Новости"), 2, 10);
    page->refreshArea()->refresh();
    // Checked before waiting, since the wait below would also pass if no refresh had ever begun.
    QVERIFY(page->refreshArea()->isRefreshing());
    QTRY_VERIFY(!page->refreshArea()->isRefreshing());
    QCOMPARE(shownTitles(*page), (QStringList{"Новости №10", "Новости №11"}));
    QCOMPARE(requestsForPage(n.rig, 1), 2);
    // Four cards had reached the last page; after the refresh the page is at 1 of 2 again and can
    // load more.
    QVERIFY(page->loadMoreButton()->isVisible());
}

void NewsScreenTest::tapOpensThePublicationPage() {
    NewsRig n;
    n.service.paged(QStringLiteral("Новости"), 1);
    NewsScreen* page = n.open(QStringLiteral("Новости"));
    QTRY_COMPARE(shownTitles(*page).size(), 2);
    waitForNews(n.rig);
    RecordingRoutes routes(n.navigator);
    PublicationCard* card = page->list()->cards().at(1);
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, 20));
    QCOMPARE(n.navigator.depth(), 2);
    QCOMPARE(routes.count(), 1);
    QCOMPARE(routes.only().kind, nav::Route::Kind::Publication);
    // Leaves the test when there is no record, before the next line dereferences it. The second
    // card of page 1 has id 1 + 0 * 2 + 1 = 2.
    QVERIFY(routes.only().record);
    QCOMPARE(json::integer(*routes.only().record, "id"), 2);
}

void NewsScreenTest::screenshots_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void NewsScreenTest::screenshots() {
    QFETCH(bool, dark);
    const QString suffix = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
    // Applied before the widgets are built, so each row draws its pages in its own theme.
    theme::apply(*qApp, dark ? theme::Brightness::Dark : theme::Brightness::Light);
    {
        NewsRig n;
        n.service.paged(QStringLiteral("Новости"), 2);
        NewsScreen* page = n.open(QStringLiteral("Новости"));
        QTRY_COMPARE(shownTitles(*page).size(), 2);
        waitForNews(n.rig);
        QApplication::processEvents();
        saveScreenshot(&n.navigator, QStringLiteral("news") + suffix);
        // Three turns of 16 ms take about 48 ms, so the answer stays out long enough for the ring
        // to be captured.
        n.service.delayMs = 300;
        QTest::mouseClick(page->loadMoreButton(), Qt::LeftButton);
        // The ring turns on a 16 ms timer: a fixed count of turns, not a wait
        // of some milliseconds, keeps the shot the same on a busy machine.
        auto* ringTimer = page->loadMoreButton()->progressRing()->findChild<QTimer*>();
        // Without a running timer the loop below would have no turns to count and would not end.
        QVERIFY(ringTimer && ringTimer->isActive());
        QSignalSpy turns(ringTimer, &QTimer::timeout);
        while (turns.size() < 3) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        saveScreenshot(&n.navigator, QStringLiteral("news_loading_more") + suffix);
        waitForNews(n.rig);
    }
    {
        // A fresh rig with nothing scripted gives both remaining shots: loading while the answer
        // is delayed, then the empty state.
        NewsRig n;
        n.service.delayMs = 200;
        NewsScreen* page = n.open(QStringLiteral("События"));
        QTRY_VERIFY(n.rig.controller->newsLoading());
        QApplication::processEvents();
        saveScreenshot(&n.navigator, QStringLiteral("news_loading") + suffix);
        waitForNews(n.rig);
        QVERIFY(page->emptyState()->isVisible());
        QApplication::processEvents();
        saveScreenshot(&n.navigator, QStringLiteral("news_empty_events") + suffix);
    }
    theme::apply(*qApp, theme::Brightness::Light);
}

// Creates the QApplication that `qApp` refers to and runs the slots. The class with Q_OBJECT is
// defined in a source file, so its moc code is included after it.
QTEST_MAIN(NewsScreenTest)
#include "news_screen_test.moc"
