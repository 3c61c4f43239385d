/*
 * Checks which page a deep-link path or an in-app route leads to, and how a publication link
 * behaves while it loads, fails, is retried or is closed. The table tests build a page, turn it
 * into a short text with kindOf and compare that with the expected text, so one string covers both
 * the screen's class and the argument it was given. A publication link starts a request as soon as
 * it is made, so these tests pass their pages through settle before the rig goes away. The
 * publication tests script the fake service's answers instead and follow loadFinished. The last
 * tests drive a Navigator to see pages pushed, opened as dialogs and popped with a result.
 */
#include "app/route_table.h"
#include "app/pending_screens.h"
#include "screens/community/community_screen.h"
#include "screens/messages/messages_screen.h"
#include "screens/compose/compose_screen.h"
#include "screens/feed/feed_screen.h"
#include "screens/publication/publication_detail_screen.h"
#include "app/publication_deep_link.h"
#include "widgets/nav/titled_page.h"
#include "screens/news/news_screen.h"
#include "screens/specialist_passport/specialist_passport_screen.h"
#include "screens/support/support_screen.h"
#include "shell_fixture.h"
#include "support/recording_routes.h"
#include "widgets/kit/app_bar.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace torvan;
using namespace torvan::test;
using torvan::app::PublicationDeepLink;
using torvan::community::CommunityScreen;
using torvan::compose::ComposeScreen;
using torvan::messages::MessagesScreen;
using torvan::nav::Route;
using torvan::news::NewsScreen;
using torvan::publication::PublicationDetailScreen;
using torvan::specialist_passport::SpecialistPassportScreen;

// Route is a column type in pageForRoute_data, and test data is stored and fetched through Qt's
// metatype system. The macro specialises a Qt template, so it has to stay at global scope, outside
// the anonymous namespace.
Q_DECLARE_METATYPE(torvan::nav::Route)

namespace {

// The screen a page shows: the page itself, or the body of a titled page.
QWidget* screenOf(QWidget* page) {
    // Only a plain titled page wraps a screen; a screen may be a titled page itself.
    if (page->metaObject() == &nav::TitledPage::staticMetaObject) return static_cast<nav::TitledPage*>(page)->body();
    // A subclass of TitledPage ends up here too, because the meta object comparison is exact. A
    // qobject_cast would match the subclass as well and return its body instead of the screen.
    return page;
}

// Builds the text the data tables are compared with: the class name without namespaces, then what
// the screen was made with, each part after a colon. A company page for id 7 gives
// "CompanyScreen:7"; a screen that matches none of the casts gives its bare class name, such as
// "FeedScreen".
QString kindOf(QWidget* page) {
    QWidget* screen = screenOf(page);
    QString name = QString::fromLatin1(screen->metaObject()->className());
    // Section -1 is the last piece, so "torvan::news::NewsScreen" becomes "NewsScreen"; a name
    // without "::" comes back whole.
    name = name.section(QStringLiteral("::"), -1);
    if (auto* news = qobject_cast<NewsScreen*>(screen)) name += u':' + news->category();
    if (auto* community = qobject_cast<CommunityScreen*>(screen)) name += u':' + QString::number(community->initialTab());
    if (auto* chat = qobject_cast<MessagesScreen*>(screen)) name += u':' + QString::number(chat->conversationId());
    if (auto* company = qobject_cast<CompanyScreen*>(screen)) name += u':' + QString::number(company->companyId());
    if (auto* link = qobject_cast<PublicationDeepLink*>(screen)) name += u':' + QString::number(link->publicationId());
    if (auto* detail = qobject_cast<PublicationDetailScreen*>(screen))
        name += u':' + QString::number(detail->publicationId());
    // The record is dereferenced only for an edit; for a new publication the word "new" takes the
    // place of the id. Editing listing 9 gives "ComposeScreen:9:listing", a new order
    // "ComposeScreen:new:order".
    if (auto* composer = qobject_cast<ComposeScreen*>(screen)) {
        name += u':' + (composer->editing() ? QString::number(json::integer(*composer->publication(), "id"))
                                            : QStringLiteral("new"));
        name += u':' + composer->type();
    }
    if (auto* passport = qobject_cast<SpecialistPassportScreen*>(screen))
        name += u':' + (passport->ownPassport() ? QStringLiteral("own") : passport->publicId());
    // The centre's id is optional, and its absence is a valid case: the page then shows all
    // centres.
    if (auto* centres = qobject_cast<ServiceCentersScreen*>(screen))
        name += u':' + (centres->serviceCenterId() ? QString::number(*centres->serviceCenterId()) : QStringLiteral("all"));
    // The title is read from the record handed over with the route, so the text shows that the
    // record reached the page and not just the id.
    if (auto* resource = qobject_cast<ResourceDetailScreen*>(screen))
        name += u':' + QString::number(resource->resourceId()) + u':' + json::text(resource->initialResource(), "title");
    return name;
}

}  // namespace

class RouteTableTest : public QObject {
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
    void lateAnswerOfAnEarlierRetryIsDropped();
    void pageForRoute_data();
    void pageForRoute();
    void everyKindHasItsOwnPage();
    void openPushesThePageOfTheRoute();
    void openForResultGivesWhatThePageLeftWith();
};

// The "kind" column holds kindOf's text. The prefix "QuestionsOrJobs:" is not part of that text:
// it asks pageForPath to check the titled wrapper as well.
void RouteTableTest::pageForPath_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("kind");
    QTest::newRow("p") << "/p/15" << "PublicationDeepLink:15";
    // The number at the head of the slug is the id; the words after it do not matter.
    QTest::newRow("question slug") << "/questions/15-kak-svarit" << "PublicationDeepLink:15";
    QTest::newRow("jobs id") << "/jobs/vacancy/15" << "PublicationDeepLink:15";
    QTest::newRow("engineering order") << "/engineering/orders/15" << "PublicationDeepLink:15";
    // Orders and bids share the engineering section and the number 15, yet only the order opens a
    // publication.
    QTest::newRow("engineering bids") << "/engineering/bids/15" << "EngineeringScreen";
    // A number straight after /jobs opens the board, while "/jobs/vacancy/15" above opens
    // publication 15.
    QTest::newRow("jobs board") << "/jobs/15" << "QuestionsOrJobs:JobsScreen";
    QTest::newRow("questions") << "/questions/abc" << "QuestionsOrJobs:QuestionsScreen";
    QTest::newRow("news") << "/news" << "NewsScreen:Новости";
    QTest::newRow("information") << "/information" << "NewsScreen:Информация";
    // The two trailing slashes must not hide the section name.
    QTest::newRow("events") << "/events//" << "NewsScreen:События";
    QTest::newRow("company") << "/companies/7" << "CompanyScreen:7";
    // "abc" is no company id, so the link falls back to the community screen, at tab 1.
    QTest::newRow("companies") << "/companies/abc" << "CommunityScreen:1";
    QTest::newRow("specialists") << "/specialists" << "CommunityScreen:2";
    QTest::newRow("services") << "/services" << "ServiceCentersScreen:all";
    QTest::newRow("calendar") << "/horoscope" << "EntertainmentScreen";
    QTest::newRow("normatives") << "/normatives" << "NormativeScreen";
    QTest::newRow("p alone") << "/p" << "SearchScreen";
    // Section names are matched with their case: "/news" opens the news, "/News" ends at the
    // search page like an unknown path.
    QTest::newRow("capital") << "/News" << "SearchScreen";
    // 12345678901234567890 is above 9223372036854775807, the largest signed 64-bit number, so it
    // cannot be an id and the section's list opens.
    QTest::newRow("20 digits") << "/news/12345678901234567890" << "NewsScreen:Новости";
}

// A publication page starts its load at once; let it end before the
// controller and its client go away with the request still in flight.
void settle(QWidget* page) {
    // Other pages, and links whose load is over, must return here: loadFinished would not come
    // again and the wait below would run its full 5 seconds and fail.
    auto* link = qobject_cast<PublicationDeepLink*>(page);
    if (!link || !link->isLoading()) return;
    QSignalSpy finished(link, &PublicationDeepLink::loadFinished);
    // QVERIFY returns only from this helper. A timeout is recorded as a failure, but the calling
    // test goes on to its next line.
    QVERIFY(finished.wait(5000));
}

void RouteTableTest::pageForPath() {
    QFETCH(QString, path);
    QFETCH(QString, kind);
    ShellRig s;
    // Declared after the rig, so the page is destroyed before the controller it was built with.
    std::unique_ptr<QWidget> page(app::deepLinkScreen(s.controller(), QUrl(path)));
    QString shown = kindOf(page.get());
    // kindOf looks through the wrapper, so the wrapper needs a check of its own. For "/jobs/15"
    // the text is "JobsScreen", and the prefix added here makes it equal to the table's
    // "QuestionsOrJobs:JobsScreen".
    if (kind.startsWith("QuestionsOrJobs:")) {
        QVERIFY(qobject_cast<nav::TitledPage*>(page.get()));
        shown = QStringLiteral("QuestionsOrJobs:") + shown;
    }
    // Settled before the comparison, because a failing QCOMPARE returns at once and would leave
    // the request in flight.
    settle(page.get());
    QCOMPARE(shown, kind);
}

// Before the sign-in a market path gives the feed, even with an item's id in it. The same
// controller gives the market once an administrator is signed in, so the role is looked at each
// time a page is made.
void RouteTableTest::marketIsForAdministrators() {
    ShellRig s;
    std::unique_ptr<QWidget> page(app::deepLinkScreen(s.controller(), QUrl("/market/items/15")));
    QCOMPARE(kindOf(page.get()), QStringLiteral("FeedScreen"));
    s.rig.signIn(userRecord(7, "admin"));
    // The argument is evaluated before reset runs, so the new page is built while the old one
    // still exists, and only then is the old one deleted.
    page.reset(app::deepLinkScreen(s.controller(), QUrl("/market")));
    QCOMPARE(kindOf(page.get()), QStringLiteral("MarketScreen"));
    page.reset(app::deepLinkScreen(s.controller(), QUrl("/market/listings/15")));
    QCOMPARE(kindOf(page.get()), QStringLiteral("PublicationDeepLink:15"));
    settle(page.get());
}

// The title belongs to the wrapper's app bar, which kindOf skips, so the path table alone would
// not notice two sections with their titles swapped.
void RouteTableTest::wrappedSectionsCarryTheirTitle() {
    ShellRig s;
    std::unique_ptr<QWidget> page(app::deepLinkScreen(s.controller(), QUrl("/jobs")));
    QCOMPARE(static_cast<nav::TitledPage*>(page.get())->appBar()->title(), QStringLiteral("Вакансии"));
    page.reset(app::deepLinkScreen(s.controller(), QUrl("/questions")));
    QCOMPARE(static_cast<nav::TitledPage*>(page.get())->appBar()->title(), QStringLiteral("Вопросы"));
}

void RouteTableTest::initialRouteOpensAboveTheRoot() {
    ShellRig s;
    s.start();
    s.window(900, 700, QStringLiteral("/news"));
    // Two pages: the root and the news above it. A start route that replaced the root would give 1
    // and leave the back button nowhere to go.
    QCOMPARE(s.navigator()->depth(), 2);
    QCOMPARE(kindOf(s.navigator()->currentPage()), QStringLiteral("NewsScreen:Новости"));
    QTest::mouseClick(findNamed(s.navigator()->currentPage(), "page-back"), Qt::LeftButton);
    QTRY_COMPARE(s.navigator()->depth(), 1);
    QCOMPARE(s.navigator()->currentPage(), s.app->root());
}

// A lone query, an empty string and a bare "/" name no section, and generateRoute must return null
// for them instead of the search page that unknown paths get.
void RouteTableTest::routeWithoutPathHasNoPage() {
    ShellRig s;
    s.window(900);
    QVERIFY(!s.app->generateRoute(QStringLiteral("?x=1")));
    QVERIFY(!s.app->generateRoute(QString()));
    QVERIFY(!s.app->generateRoute(QStringLiteral("/")));
    QVERIFY(s.app->openRoute(QStringLiteral("/support")));
    QVERIFY(qobject_cast<support::SupportScreen*>(s.navigator()->currentPage()));
}

void RouteTableTest::publicationLoadsAndShows() {
    ShellRig s;
    // The answer is delayed so that the checks on the progress view run while the load is still
    // going.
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
    // The detail page is built from the record the link fetched; fetching the same record again
    // would make this 2.
    QCOMPARE(s.rig.service.requestsTo("/api/publications/15").size(), 1);
}

// Takes one page through three loads: a 404, a 200 whose body has the wrong shape, and a good
// answer. The scripted answer is replaced before each click on retry.
void RouteTableTest::publicationFailureAndRetry() {
    ShellRig s;
    s.rig.script.answer("GET", "/api/publications/15", jsonAnswer(Json{{"message", "Не найдено"}}, 404));
    PublicationDeepLink page(s.controller(), 15);
    page.resize(800, 600);
    page.show();
    // One spy serves all three loads, since each wait returns at the next emission after it is
    // called.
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
    // The first load and two clicks make three; a repeat sent without a click would raise the
    // count.
    QCOMPARE(s.rig.service.requestsTo("/api/publications/15").size(), 3);
}

void RouteTableTest::failureViewStaysWhileRetrying() {
    ShellRig s;
    s.rig.script.answer("GET", "/api/publications/15", FakeAnswer::dropped());
    // On the heap, because the test deletes the page in the middle of a load.
    auto* page = new PublicationDeepLink(s.controller(), 15);
    page->resize(800, 600);
    page->show();
    QSignalSpy finished(page, &PublicationDeepLink::loadFinished);
    QVERIFY(finished.wait(5000));
    s.rig.script.answer("GET", "/api/publications/15", jsonAnswer(Json{{"item", Json{{"id", 15}}}}, 200, 300));
    QTest::mouseClick(findNamed(page, "deep-link-retry"), Qt::LeftButton);
    QVERIFY(page->isLoading());
    // A retry does not go back to the progress view: the failure stays on show until an answer
    // comes.
    QVERIFY(findNamed(page, "deep-link-failure")->isVisible());
    // Closed while loading: the late answer is dropped. The exchange ends
    // (no callback may then touch the freed page) and nothing follows it.
    delete page;
    // The count is the controller's, not the page's, so it can still be read once the page is
    // gone.
    QTRY_COMPARE(s.rig.controller->api().requestsInFlight(), 0);
    // The one signal is the first load's failure. The spy outlives its sender and keeps what it
    // has recorded.
    QCOMPARE(finished.size(), 1);
}

void RouteTableTest::lateAnswerOfAnEarlierRetryIsDropped() {
    ShellRig s;
    s.rig.script.answer("GET", "/api/publications/15", FakeAnswer::dropped());
    PublicationDeepLink page(s.controller(), 15);
    page.resize(800, 600);
    page.show();
    QSignalSpy finished(&page, &PublicationDeepLink::loadFinished);
    QVERIFY(finished.wait(5000));
    QVERIFY(page.hasFailed());

    // The first retry is answered late; a second retry, answered at once, overtakes it.
    s.rig.script.answer("GET", "/api/publications/15",
                        jsonAnswer(Json{{"item", Json{{"id", 15}, {"title", "Старый ответ"}}}}, 200, 400));
    // The counts below are relative to this one, one more for each click.
    const qsizetype sent = s.rig.service.requestsTo("/api/publications/15").size();
    QTest::mouseClick(findNamed(&page, "deep-link-retry"), Qt::LeftButton);
    // The first retry must reach the service before the script changes. Otherwise it would be
    // given the new answer too, and no late answer would exist to test.
    QTRY_COMPARE(s.rig.service.requestsTo("/api/publications/15").size(), sent + 1);
    s.rig.script.answer("GET", "/api/publications/15",
                        jsonAnswer(Json{{"item", Json{{"id", 15}, {"title", "Новый ответ"}}}}));
    // Clicked while the first retry is still running, so the button has to work during a load.
    QTest::mouseClick(findNamed(&page, "deep-link-retry"), Qt::LeftButton);
    QVERIFY(finished.wait(5000));
    auto* shown = qobject_cast<PublicationDetailScreen*>(page.detail());
    QVERIFY(shown);
    QCOMPARE(json::text(shown->publication(), "title"), QStringLiteral("Новый ответ"));
    QCOMPARE(s.rig.service.requestsTo("/api/publications/15").size(), sent + 2);

    // The late answer arrives and changes nothing.
    QTRY_COMPARE(s.rig.controller->api().requestsInFlight(), 0);
    QCOMPARE(s.rig.service.requestsTo("/api/publications/15").size(), sent + 2);
    // One signal for the first failure and one for the second retry; the overtaken load ends
    // without a signal.
    QCOMPARE(finished.size(), 2);
    // The same object, not just the same content: a rebuilt detail page would lose what the user
    // had done in it.
    QCOMPARE(page.detail(), shown);
    QCOMPARE(json::text(shown->publication(), "title"), QStringLiteral("Новый ответ"));
    QVERIFY(!page.isLoading());
    QVERIFY(!page.hasFailed());
}

// Expected texts are in kindOf's form. A route that carries the record opens the detail page
// directly, while one with only an id opens the loading link.
void RouteTableTest::pageForRoute_data() {
    QTest::addColumn<Route>("route");
    QTest::addColumn<QString>("kind");
    const Json listing{{"id", 9}, {"type", "listing"}, {"title", "Инвертор"}};
    QTest::newRow("publication at hand") << Route::publication(listing) << "PublicationDetailScreen:9";
    QTest::newRow("publication by id") << Route::publicationById(15) << "PublicationDeepLink:15";
    // With no type given, a new publication is a question.
    QTest::newRow("new publication") << Route::compose() << "ComposeScreen:new:question";
    QTest::newRow("new order") << Route::compose(std::nullopt, QStringLiteral("order")) << "ComposeScreen:new:order";
    QTest::newRow("edit") << Route::compose(listing) << "ComposeScreen:9:listing";
    QTest::newRow("own passport") << Route::ownPassport() << "SpecialistPassportScreen:own";
    QTest::newRow("passport") << Route::passport(QStringLiteral("ab-12")) << "SpecialistPassportScreen:ab-12";
    QTest::newRow("company") << Route::company(7) << "CompanyScreen:7";
    QTest::newRow("community") << Route::community(2) << "CommunityScreen:2";
    // A tab index past the end is brought down to the last tab: 7 becomes 2.
    QTest::newRow("community clamped") << Route::community(7) << "CommunityScreen:2";
    QTest::newRow("conversation") << Route::conversation(44) << "MessagesScreen:44";
    QTest::newRow("service centres") << Route::serviceCenters() << "ServiceCentersScreen:all";
    QTest::newRow("service centre") << Route::serviceCenters(5) << "ServiceCentersScreen:5";
    // The id inside the record is 4.7, and the page must still report 4.
    QTest::newRow("knowledge resource") << Route::knowledgeResource(4, Json{{"id", 4.7}, {"title", "Сварка ТВЧ"}})
                                        << "ResourceDetailScreen:4:Сварка ТВЧ";
    QTest::newRow("news") << Route::news(QStringLiteral("События")) << "NewsScreen:События";
    QTest::newRow("feed") << Route::to(Route::Kind::Feed) << "FeedScreen";
    QTest::newRow("notifications") << Route::to(Route::Kind::Notifications) << "NotificationsScreen";
    QTest::newRow("support") << Route::to(Route::Kind::Support) << "SupportScreen";
    QTest::newRow("workspace") << Route::to(Route::Kind::WelderWorkspace) << "WelderWorkspaceScreen";
    QTest::newRow("billing") << Route::to(Route::Kind::Billing) << "BillingScreen";
    QTest::newRow("admin") << Route::to(Route::Kind::Admin) << "AdminScreen";
    QTest::newRow("search") << Route::to(Route::Kind::Search) << "SearchScreen";
}

void RouteTableTest::pageForRoute() {
    QFETCH(Route, route);
    QFETCH(QString, kind);
    ShellRig s;
    std::unique_ptr<QWidget> page(app::makePage(s.controller(), route));
    QVERIFY(page);
    settle(page.get());
    QCOMPARE(kindOf(page.get()), kind);
    // Runs the event loop for 20 ms with the page still alive, so that work it queued while being
    // built is done before it is destroyed.
    QTest::qWait(20);
}

// A kind the table forgets falls through to the search page; only the search itself may.
void RouteTableTest::everyKindHasItsOwnPage() {
    ShellRig s;
    // The range relies on Root being the first kind and Conversation the last, with no gaps. A
    // kind added after Conversation is not tested until this bound is moved.
    for (int k = int(Route::Kind::Root); k <= int(Route::Kind::Conversation); ++k) {
        const auto kind = Route::Kind(k);
        // Route::to sets the kind alone, so kinds that normally carry an id or a record must give
        // a page without one too.
        std::unique_ptr<QWidget> page(app::makePage(s.controller(), Route::to(kind)));
        QVERIFY2(page, qPrintable(nav::kindName(kind)));
        settle(page.get());
        // Compares two truth values, so it fails both when another kind lands on the search page
        // and when the search kind does not.
        QCOMPARE(kindOf(page.get()) == QStringLiteral("SearchScreen"), kind == Route::Kind::Search);
    }
    QTest::qWait(20);
}

void RouteTableTest::openPushesThePageOfTheRoute() {
    ShellRig s;
    Navigator navigator;
    auto* root = new QWidget;
    navigator.setRoot(root);
    QVERIFY(!nav::open(root, Route::company(3)));  // no table yet: nothing opens
    QCOMPARE(navigator.depth(), 1);

    app::installRouteTable(navigator, s.controller());
    QVERIFY(nav::open(root, Route::company(3)));
    QCOMPARE(navigator.depth(), 2);
    QCOMPARE(kindOf(navigator.currentPage()), QStringLiteral("CompanyScreen:3"));
    QVERIFY(!Navigator::isDialogPage(navigator.currentPage()));

    // Opened from the company page and not from the root: a pushed page must find the same
    // navigator.
    QVERIFY(nav::openDialog(navigator.currentPage(), Route::to(Route::Kind::Support)));
    QCOMPARE(navigator.depth(), 3);
    QVERIFY(qobject_cast<support::SupportScreen*>(navigator.currentPage()));
    QVERIFY(Navigator::isDialogPage(navigator.currentPage()));
}

void RouteTableTest::openForResultGivesWhatThePageLeftWith() {
    Navigator navigator;
    RecordingRoutes routes(navigator);
    auto* root = new QWidget;
    navigator.setRoot(root);
    // The outer optional is filled when the awaited call comes back, the inner one when the page
    // left with a value. This keeps "still open" apart from "closed without a result".
    std::optional<std::optional<QVariant>> result;
    // The lambda captures nothing on purpose: a coroutine keeps copies of its parameters, while
    // captures stay in the lambda object and could be gone when it resumes.
    auto run = [](QWidget* from, std::optional<std::optional<QVariant>>* out) -> QCoro::Task<> {
        *out = co_await nav::openForResult(from, Route::compose());
    };
    auto task = run(root, &result);
    // A QCoro task runs at once up to its first suspension, so the page is already pushed here
    // without a turn of the event loop.
    QCOMPARE(navigator.depth(), 2);
    QCOMPARE(routes.only().kind, Route::Kind::Compose);
    QVERIFY(!result);
    navigator.pop(QVariant(42));
    // Polled, as the coroutine may resume only on a later turn of the event loop.
    QTRY_VERIFY(result);
    QVERIFY(*result);
    QCOMPARE((*result)->toInt(), 42);
}

QTEST_MAIN(RouteTableTest)
#include "route_table_test.moc"
