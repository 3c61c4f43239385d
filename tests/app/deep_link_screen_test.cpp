/*
 * Checks which page a path opens, whether it goes to _deepLinkScreen directly, to the window as
 * its initial route or to the app's own route methods. kindOf reduces a page to a string, so one
 * table row can state both the class and the category, tab or id it was built with. The last three
 * tests drive PublicationDeepLink itself through loading, failure, retry and early deletion
 * against scripted HTTP answers. Pages borrow the rig's controller, so each test builds its
 * ShellRig first and lets the pages go before it.
 */
#include "app/deep_link_screen.h"
#include "app/pending_screens.h"
#include "screens/publication/publication_detail_screen.h"
#include "app/publication_deep_link.h"
#include "app/titled_page.h"
#include "screens/news/news_screen.h"
#include "shell_fixture.h"
#include "widgets/kit/app_bar.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace torvan;
using namespace torvan::test;
using torvan::detail::PublicationDeepLink;

namespace {

// The screen a page shows: the page itself, or the body of a titled page.
QWidget* screenOf(QWidget* page) {
    // Only a plain titled page wraps a screen; a screen may be a titled page itself.
    if (page->metaObject() == &app::TitledPage::staticMetaObject) return static_cast<app::TitledPage*>(page)->body();
    // A subclass with its own meta object fails the exact comparison and comes back whole;
    // qobject_cast would accept it too and unwrap a screen that is itself a titled page.
    return page;
}

// Gives the class name without its namespace, then a colon and the value that tells two pages of
// one class apart. The page for /companies/7 becomes "CompanyScreen:7"; a class that none of the
// casts match, such as MarketScreen, keeps its bare name.
QString kindOf(QWidget* page) {
    QWidget* screen = screenOf(page);
    QString name = QString::fromLatin1(screen->metaObject()->className());
    // The longer prefix has to go first: taking torvan:: out of
    // torvan::detail::PublicationDeepLink would leave detail::PublicationDeepLink, which matches
    // no row.
    name.remove(QStringLiteral("torvan::detail::")).remove(QStringLiteral("torvan::"));
    if (auto* news = qobject_cast<NewsScreen*>(screen)) name += u':' + news->category();
    if (auto* community = qobject_cast<CommunityScreen*>(screen)) name += u':' + QString::number(community->initialTab());
    if (auto* company = qobject_cast<CompanyScreen*>(screen)) name += u':' + QString::number(company->companyId());
    if (auto* link = qobject_cast<PublicationDeepLink*>(screen)) name += u':' + QString::number(link->publicationId());
    return name;
}

}  // namespace

class DeepLinkScreenTest : public QObject {
    Q_OBJECT
private slots:
    void pageForPath_data();
    void pageForPath();
    void marketIsForAdministrators();
    void wrappedSectionsCarryTheirTitle();
    void initialRouteOpensAboveTheRoot();
    void routeWithoutPathHasNoPage();
    void publicationLoadsAndShows();
    void publicationFailureAndRetry();
    void failureViewStaysWhileRetrying();
};

void DeepLinkScreenTest::pageForPath_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("kind");
    QTest::newRow("p") << "/p/15" << "PublicationDeepLink:15";
    // The digits before the slug are the id, so the rest of the segment may be anything readable.
    QTest::newRow("question slug") << "/questions/15-kak-svarit" << "PublicationDeepLink:15";
    QTest::newRow("jobs id") << "/jobs/vacancy/15" << "PublicationDeepLink:15";
    QTest::newRow("engineering order") << "/engineering/orders/15" << "PublicationDeepLink:15";
    // A trailing number is a publication id only under some subpaths: orders/15 opens publication
    // 15, bids/15 just the section.
    QTest::newRow("engineering bids") << "/engineering/bids/15" << "EngineeringScreen";
    // The QuestionsOrJobs: part does not come from kindOf; pageForPath adds it after checking that
    // the screen is wrapped in a titled page.
    QTest::newRow("jobs board") << "/jobs/15" << "QuestionsOrJobs:JobsScreen";
    QTest::newRow("questions") << "/questions/abc" << "QuestionsOrJobs:QuestionsScreen";
    QTest::newRow("news") << "/news" << "NewsScreen:Новости";
    QTest::newRow("information") << "/information" << "NewsScreen:Информация";
    QTest::newRow("events") << "/events//" << "NewsScreen:События";
    QTest::newRow("company") << "/companies/7" << "CompanyScreen:7";
    QTest::newRow("companies") << "/companies/abc" << "CommunityScreen:1";
    QTest::newRow("specialists") << "/specialists" << "CommunityScreen:2";
    QTest::newRow("services") << "/services" << "ServiceCentersScreen";
    QTest::newRow("calendar") << "/horoscope" << "EntertainmentScreen";
    QTest::newRow("normatives") << "/normatives" << "NormativeScreen";
    QTest::newRow("p alone") << "/p" << "SearchScreen";
    // Section names are matched by case, so /News is as unknown as a bare /p and ends at the
    // search page.
    QTest::newRow("capital") << "/News" << "SearchScreen";
    // This number is above 9223372036854775807, the largest signed 64-bit value; the section must
    // open, not a publication with a wrapped id.
    QTest::newRow("20 digits") << "/news/12345678901234567890" << "NewsScreen:Новости";
}

// A publication page starts its load at once; let it end before the
// controller and its client go away with the request still in flight.
void settle(QWidget* page) {
    // Other pages and finished loads return here, because waiting for a signal that will not come
    // would use up the 5 seconds and fail.
    auto* link = qobject_cast<PublicationDeepLink*>(page);
    if (!link || !link->isLoading()) return;
    QSignalSpy finished(link, &PublicationDeepLink::loadFinished);
    QVERIFY(finished.wait(5000));
}

void DeepLinkScreenTest::pageForPath() {
    QFETCH(QString, path);
    QFETCH(QString, kind);
    ShellRig s;
    std::unique_ptr<QWidget> page(app::_deepLinkScreen(s.controller(), QUrl(path)));
    QString shown = kindOf(page.get());
    // kindOf steps through the wrapper, so it cannot tell a wrapped screen from a bare one. The
    // cast checks the wrapper and the prefix records it: /jobs/15 gives "JobsScreen", then
    // "QuestionsOrJobs:JobsScreen".
    if (kind.startsWith("QuestionsOrJobs:")) {
        QVERIFY(qobject_cast<app::TitledPage*>(page.get()));
        shown = QStringLiteral("QuestionsOrJobs:") + shown;
    }
    // Settling comes before the comparison because a failing QCOMPARE returns at once and would
    // delete the page in the middle of its load.
    settle(page.get());
    QCOMPARE(shown, kind);
}

// Without a signed-in user even a path that names a market item ends at the feed. The same
// controller opens the market once an admin signs in, so access is decided anew at each call.
void DeepLinkScreenTest::marketIsForAdministrators() {
    ShellRig s;
    std::unique_ptr<QWidget> page(app::_deepLinkScreen(s.controller(), QUrl("/market/items/15")));
    QCOMPARE(kindOf(page.get()), QStringLiteral("FeedScreen"));
    s.rig.signIn(userRecord(7, "admin"));
    page.reset(app::_deepLinkScreen(s.controller(), QUrl("/market")));
    QCOMPARE(kindOf(page.get()), QStringLiteral("MarketScreen"));
    page.reset(app::_deepLinkScreen(s.controller(), QUrl("/market/listings/15")));
    QCOMPARE(kindOf(page.get()), QStringLiteral("PublicationDeepLink:15"));
    settle(page.get());
}

void DeepLinkScreenTest::wrappedSectionsCarryTheirTitle() {
    ShellRig s;
    std::unique_ptr<QWidget> page(app::_deepLinkScreen(s.controller(), QUrl("/jobs")));
    QCOMPARE(static_cast<app::TitledPage*>(page.get())->appBar()->title(), QStringLiteral("Вакансии"));
    page.reset(app::_deepLinkScreen(s.controller(), QUrl("/questions")));
    QCOMPARE(static_cast<app::TitledPage*>(page.get())->appBar()->title(), QStringLiteral("Вопросы"));
}

void DeepLinkScreenTest::initialRouteOpensAboveTheRoot() {
    ShellRig s;
    s.start();
    s.window(900, 700, QStringLiteral("/news"));
    // Depth 2 is the root plus the news page, which is what gives the back button somewhere to go.
    QCOMPARE(s.navigator()->depth(), 2);
    QCOMPARE(kindOf(s.navigator()->currentPage()), QStringLiteral("NewsScreen:Новости"));
    QTest::mouseClick(findNamed(s.navigator()->currentPage(), "page-back"), Qt::LeftButton);
    QTRY_COMPARE(s.navigator()->depth(), 1);
    QCOMPARE(s.navigator()->currentPage(), s.app->root());
}

void DeepLinkScreenTest::routeWithoutPathHasNoPage() {
    ShellRig s;
    s.window(900);
    // A query alone, an empty string and a single slash hold no path segment, so each gives null.
    // The /support route below shows that the same app does open a real path.
    QVERIFY(!s.app->generateRoute(QStringLiteral("?x=1")));
    QVERIFY(!s.app->generateRoute(QString()));
    QVERIFY(!s.app->generateRoute(QStringLiteral("/")));
    QVERIFY(s.app->openRoute(QStringLiteral("/support")));
    QVERIFY(qobject_cast<SupportScreen*>(s.navigator()->currentPage()));
}

void DeepLinkScreenTest::publicationLoadsAndShows() {
    ShellRig s;
    s.rig.script.answer("GET", "/api/publications/15",
                        jsonAnswer(Json{{"item", Json{{"id", 15}, {"type", "question"}, {"title", "Шов"}}}}, 200, 50));
    PublicationDeepLink page(s.controller(), 15);
    page.resize(800, 600);
    page.show();
    QVERIFY(findNamed(&page, "deep-link-progress")->isVisible());
    QVERIFY(!findNamed(&page, "app-bar")->isVisible());  // no app bar while loading
    QSignalSpy finished(&page, &PublicationDeepLink::loadFinished);
    QVERIFY(finished.wait(5000));
    auto* detail = qobject_cast<PublicationDetailScreen*>(page.detail());
    QVERIFY(detail);
    QVERIFY(detail->isVisible());
    QCOMPARE(json::integer(detail->publication(), "id"), 15);
    // A single request means the detail screen works from the item already loaded and has not
    // fetched it again.
    QCOMPARE(s.rig.service.requestsTo("/api/publications/15").size(), 1);
}

void DeepLinkScreenTest::publicationFailureAndRetry() {
    ShellRig s;
    s.rig.script.answer("GET", "/api/publications/15", jsonAnswer(Json{{"message", "Не найдено"}}, 404));
    PublicationDeepLink page(s.controller(), 15);
    page.resize(800, 600);
    page.show();
    // One spy serves all three rounds, since wait() returns true only for a signal emitted during
    // that wait.
    QSignalSpy finished(&page, &PublicationDeepLink::loadFinished);
    QVERIFY(finished.wait(5000));
    QVERIFY(page.hasFailed());
    auto* failure = findNamed<QLabel>(&page, "deep-link-failure");
    QVERIFY(failure->isVisible());
    QCOMPARE(failure->text(), QStringLiteral("Не удалось открыть материал"));
    saveScreenshot(&page, QStringLiteral("publication-deep-link-failure"));

    // An answer without an "item" object fails the same way.
    s.rig.script.answer("GET", "/api/publications/15", jsonAnswer(Json{{"item", "x"}}));
    QTest::mouseClick(findNamed(&page, "deep-link-retry"), Qt::LeftButton);
    QVERIFY(finished.wait(5000));
    QVERIFY(page.hasFailed());
    QVERIFY(!page.detail());

    s.rig.script.answer("GET", "/api/publications/15", jsonAnswer(Json{{"item", Json{{"id", 15}}}}));
    QTest::mouseClick(findNamed(&page, "deep-link-retry"), Qt::LeftButton);
    QVERIFY(finished.wait(5000));
    QVERIFY(page.detail() && page.detail()->isVisible());
    // The 404, the answer with a string as its item and the good answer make three: one request
    // for the first load and one for each click on retry.
    QCOMPARE(s.rig.service.requestsTo("/api/publications/15").size(), 3);
}

void DeepLinkScreenTest::failureViewStaysWhileRetrying() {
    ShellRig s;
    s.rig.script.answer("GET", "/api/publications/15", FakeAnswer::dropped());
    auto* page = new PublicationDeepLink(s.controller(), 15);
    page->resize(800, 600);
    page->show();
    QSignalSpy finished(page, &PublicationDeepLink::loadFinished);
    QVERIFY(finished.wait(5000));
    s.rig.script.answer("GET", "/api/publications/15", jsonAnswer(Json{{"item", Json{{"id", 15}}}}, 200, 300));
    QTest::mouseClick(findNamed(page, "deep-link-retry"), Qt::LeftButton);
    QVERIFY(page->isLoading());
    QVERIFY(findNamed(page, "deep-link-failure")->isVisible());
    // Closed while loading: the late answer is dropped.
    delete page;
    // The answer is due 300 ms after the request, so 400 ms lets it arrive with the page gone; a
    // handler still using the page would run here.
    QTest::qWait(400);
}

QTEST_MAIN(DeepLinkScreenTest)
#include "deep_link_screen_test.moc"
