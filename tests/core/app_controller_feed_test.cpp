/*
 * Tests how the controller loads publications: the paged feed, news by category, single
 * publications, filtered pages and whole directories. Much of it is about overlapping loads. Two
 * tasks are started, scripted delays decide which answer arrives first, and the state afterwards
 * must come from the load that counts. loadFirstPage brings a rig to a feed with page 1 of 3 read
 * and an empty request record. The other tests compare exact request targets and the JSON
 * returned.
 */
#include "core/app_controller_fixture.h"
#include "core/publication_page_query.h"
#include "core/async.h"
#include "support/json_compare.h"

#include <QTest>

using namespace torvan;
using namespace torvan::test;

namespace {

// Used both to script answers and to compare recorded targets as text, so the order of the
// parameters matters.
const QString kPage1 = QStringLiteral("/api/publications?per_page=20&page=1");
const QString kPage2 = QStringLiteral("/api/publications?per_page=20&page=2");

// Without a pagination value the key is left out altogether, which is a different answer from one
// with a null pagination.
Json page(std::initializer_list<Json> items, std::optional<Json> pagination) {
    Json answer = listOf(items);
    if (pagination) answer["pagination"] = *pagination;
    return answer;
}

// One item identifies the page it came from. The page count is fixed at 3, so after page 1 or 2
// there is still something to load.
Json feedPage(qint64 id, qint64 number) {
    return page({Json{{"id", id}}}, Json{{"page", number}, {"pages", 3}});
}

// A feed whose first page of three is loaded.
void loadFirstPage(ControllerRig& rig) {
    rig.script.answer("GET", kPage1, jsonAnswer(feedPage(1, 1)));
    runTask(rig.controller->loadFeed(true));
    // Drops the request for page 1, so the tests count only what they cause themselves.
    rig.service.clearRequests();
}

using PageQuery = AppController::PublicationPageQuery;

PageQuery emptyQuery() {
    PageQuery q;
    // Zero lies below the first page and is sent as page=1.
    q.page = 0;
    return q;
}

PageQuery hugePage() {
    PageQuery q;
    // Pages are capped: 250000 goes out as 100000.
    q.page = 250000;
    q.sort = QStringLiteral("new");
    q.type = QStringLiteral("vacancy");
    return q;
}

// Sets all the filters that the longest target below checks. Several values need care: the / in
// "TIG/MIG" becomes %2F, the space in "150 000" stays as a +, salaryOnly turns into "yes", and
// only the search is trimmed.
PageQuery everyFilter() {
    PageQuery q;
    q.category = QStringLiteral("Монтаж");
    q.city = QStringLiteral("Нижний Тагил");
    q.employment = QStringLiteral("full");
    q.experience = QStringLiteral("3-6");
    q.naks = QStringLiteral("НГДО");
    q.page = 4;
    q.period = QStringLiteral("week");
    q.salaryFrom = QStringLiteral("80000");
    q.salaryOnly = true;
    q.salaryTo = QStringLiteral("150 000");
    q.schedule = QStringLiteral("shift");
    q.search = QStringLiteral("  аргон TIG ");
    q.sort = QStringLiteral("salary");
    q.specialistType = QStringLiteral("welder");
    q.type = QStringLiteral("vacancy");
    q.weldingMethod = QStringLiteral("TIG/MIG");
    return q;
}

// A search of nothing but spaces drops its parameter, while the city keeps the spaces around it.
PageQuery blankSearch() {
    PageQuery q;
    q.city = QStringLiteral(" Омск ");
    q.page = 2;
    q.search = QStringLiteral("   ");
    q.type = QStringLiteral("resume");
    return q;
}

struct PageCase {
    const char* name;
    // A function and not a finished query, so the table holds plain pointers and the query is
    // built when its row runs.
    PageQuery (*query)();
    const char* target;
};

// In these rows type, page, per_page and sort are present even when empty, while an unset filter
// leaves no parameter behind. Sort comes after the filters and search comes last, which the text
// comparison also pins down.
const PageCase kPageCases[] = {
    {"nothing chosen, page 0", emptyQuery, "/api/publications?type=&page=1&per_page=30&sort="},
    {"page above the limit", hugePage, "/api/publications?type=vacancy&page=100000&per_page=30&sort=new"},
    {"every filter", everyFilter,
     "/api/publications?type=vacancy&page=4&per_page=30"
     "&city=%D0%9D%D0%B8%D0%B6%D0%BD%D0%B8%D0%B9+%D0%A2%D0%B0%D0%B3%D0%B8%D0%BB"
     "&category=%D0%9C%D0%BE%D0%BD%D1%82%D0%B0%D0%B6&specialist_type=welder"
     "&welding_method=TIG%2FMIG&naks=%D0%9D%D0%93%D0%94%D0%9E&salary_from=80000"
     "&salary_to=150+000&salary_only=yes&employment=full&schedule=shift&experience=3-6"
     "&period=week&sort=salary&search=%D0%B0%D1%80%D0%B3%D0%BE%D0%BD+TIG"},
    {"blank search, values not trimmed", blankSearch,
     "/api/publications?type=resume&page=2&per_page=30&city=+%D0%9E%D0%BC%D1%81%D0%BA+&sort="},
};

}  // namespace

class AppControllerFeedTest : public QObject {
    Q_OBJECT
private slots:
    void refreshSupersedesRunningNextPage_data();
    void refreshSupersedesRunningNextPage();
    void eachFeedLoadClearsOnlyItsOwnFlag();
    void nextPageWaitsForRunningRefresh();
    void nextPageIsAppendedOnce();
    void failedSupersededNextPageLeavesFeedOnline();
    void newsCategorySupersedesRunningLoad_data();
    void newsCategorySupersedesRunningLoad();
    void newsLoadOfSameCategoryWhileRunningIsDropped();
    void publicationPageQuery_data();
    void publicationPageQuery();
    void publicationFacetsQuery();
    void publicationIsTheItem();
    void publicationWithoutItemIsMalformed();
    void directoryPageLimit_data();
    void directoryPageLimit();
    void directoryFailureDropsReadPages();
    void publicationsForType();
};

// The same outcome is required for both orders of arrival. With 250 and 0 the outdated page 2
// arrives after the refresh and must not be appended; with 0 and 250 it arrives while the refresh
// is still running.
void AppControllerFeedTest::refreshSupersedesRunningNextPage_data() {
    QTest::addColumn<int>("nextPageDelay");
    QTest::addColumn<int>("refreshDelay");
    QTest::newRow("next page answers last") << 250 << 0;
    QTest::newRow("next page answers first") << 0 << 250;
}

void AppControllerFeedTest::refreshSupersedesRunningNextPage() {
    QFETCH(int, nextPageDelay);
    QFETCH(int, refreshDelay);
    ControllerRig rig;
    loadFirstPage(rig);
    rig.script.answer("GET", kPage2, jsonAnswer(feedPage(2, 2), 200, nextPageDelay));
    rig.script.answer("GET", kPage1, jsonAnswer(feedPage(10, 1), 200, refreshDelay));

    // Both tasks begin running when called, before runTask waits for them, so the two flags can be
    // checked right away. A refresh may start while a next page is loading.
    auto next = rig.controller->loadFeed();
    auto refresh = rig.controller->loadFeed(true);
    QVERIFY(rig.controller->feedLoadingMore());
    QVERIFY(rig.controller->feedRefreshing());
    runTask(async::whenAllSettled(std::move(next), std::move(refresh)));

    // The overtaken request was still sent; it is its answer that gets ignored. Otherwise the feed
    // would also hold id 2, or the page number would be 2 and not 1.
    QCOMPARE(rig.service.requests().size(), 2);
    QCOMPARE(dump(rig.controller->feed()), dump(R"([{"id":10}])"));
    QCOMPARE(rig.controller->feedPage(), 1);
    QCOMPARE(rig.controller->feedPages(), 3);
    QVERIFY(!rig.controller->feedLoadingMore());
    QVERIFY(!rig.controller->feedRefreshing());
    QVERIFY(!rig.controller->offline());

    // Paging goes on from the refreshed first page.
    rig.script.answer("GET", kPage2, jsonAnswer(feedPage(2, 2)));
    runTask(rig.controller->loadFeed());
    QCOMPARE(dump(rig.controller->feed()), dump(R"([{"id":10},{"id":2}])"));
}

void AppControllerFeedTest::eachFeedLoadClearsOnlyItsOwnFlag() {
    ControllerRig rig;
    loadFirstPage(rig);
    // The delay of 300 keeps page 2 outstanding while the refresh, answered without delay, runs to
    // its end.
    rig.script.answer("GET", kPage2, jsonAnswer(feedPage(2, 2), 200, 300));
    rig.script.answer("GET", kPage1, jsonAnswer(feedPage(10, 1)));

    auto next = rig.controller->loadFeed();
    runTask(rig.controller->loadFeed(true));
    QVERIFY(!rig.controller->feedRefreshing());
    QVERIFY(rig.controller->feedLoadingMore());  // the next page is still on its way
    rig.controller->flushNotifications();
    QSignalSpy spy(rig.controller.get(), &AppController::changed);
    runTask(std::move(next));
    QVERIFY(!rig.controller->feedLoadingMore());
    rig.controller->flushNotifications();
    // The late page adds no items, but clearing its loading flag is a visible change and must be
    // announced exactly once.
    QCOMPARE(spy.size(), 1);
    QCOMPARE(dump(rig.controller->feed()), dump(R"([{"id":10}])"));
}

// The reverse of the overtaking case: while a refresh runs, a request for the next page is
// dropped, because the page number it would continue from is about to be replaced.
void AppControllerFeedTest::nextPageWaitsForRunningRefresh() {
    ControllerRig rig;
    loadFirstPage(rig);
    rig.script.answer("GET", kPage1, jsonAnswer(feedPage(10, 1), 200, 150));
    rig.script.answer("GET", kPage2, jsonAnswer(feedPage(2, 2)));

    auto refresh = rig.controller->loadFeed(true);
    runTask(rig.controller->loadFeed());  // returns at once
    QVERIFY(!rig.controller->feedLoadingMore());
    runTask(std::move(refresh));
    // Page 2 has a scripted answer, so its absence here shows that the dropped call wasn't sent
    // later either.
    QCOMPARE(rig.requestTargets(), QStringList({kPage1}));

    runTask(rig.controller->loadFeed());
    QCOMPARE(rig.requestTargets(), QStringList({kPage1, kPage2}));
    QCOMPARE(dump(rig.controller->feed()), dump(R"([{"id":10},{"id":2}])"));
}

void AppControllerFeedTest::nextPageIsAppendedOnce() {
    ControllerRig rig;
    loadFirstPage(rig);
    rig.script.answer("GET", kPage2, jsonAnswer(feedPage(2, 2), 200, 100));
    // The second call finds the first still running and sends nothing. Without that check, id 2
    // would appear twice.
    runTask(async::whenAllSettled(rig.controller->loadFeed(), rig.controller->loadFeed()));
    QCOMPARE(rig.requestTargets(), QStringList({kPage2}));
    QCOMPARE(dump(rig.controller->feed()), dump(R"([{"id":1},{"id":2}])"));
    QCOMPARE(rig.controller->feedPage(), 2);
}

void AppControllerFeedTest::failedSupersededNextPageLeavesFeedOnline() {
    ControllerRig rig;
    loadFirstPage(rig);
    // The 503 arrives after the refresh has succeeded. A failure of an overtaken load says nothing
    // about the current feed, so it must not mark the controller offline.
    rig.script.answer("GET", kPage2, jsonAnswer(Json::object(), 503, 200));
    rig.script.answer("GET", kPage1, jsonAnswer(feedPage(10, 1)));
    auto next = rig.controller->loadFeed();
    runTask(rig.controller->loadFeed(true));
    // runTask passes exceptions on, so getting past this line also shows that loadFeed keeps the
    // failure to itself.
    runTask(std::move(next));
    QVERIFY(!rig.controller->offline());
    QCOMPARE(dump(rig.controller->feed()), dump(R"([{"id":10}])"));
}

void AppControllerFeedTest::newsCategorySupersedesRunningLoad_data() {
    QTest::addColumn<int>("firstDelay");
    QTest::addColumn<int>("secondDelay");
    QTest::newRow("first answers last") << 250 << 0;
    QTest::newRow("first answers first") << 0 << 250;
}

void AppControllerFeedTest::newsCategorySupersedesRunningLoad() {
    QFETCH(int, firstDelay);
    QFETCH(int, secondDelay);
    ControllerRig rig;
    rig.script.answer("GET", "/api/publications?type=news&per_page=50&page=1&category=%D0%9D%D0%BE%D0%B2%D0%BE%D1%81%D1%82%D0%B8",
                      jsonAnswer(page({Json{{"id", 1}}}, Json{{"page", 1}, {"pages", 5}}), 200, firstDelay));
    rig.script.answer("GET", "/api/publications?type=news&per_page=50&page=1&category=%D0%A1%D0%BE%D0%B1%D1%8B%D1%82%D0%B8%D1%8F",
                      jsonAnswer(page({Json{{"id", 2}}}, Json{{"page", 1}, {"pages", 2}}), 200, secondDelay));

    auto first = rig.controller->loadNews(false, QStringLiteral("Новости"));
    auto second = rig.controller->loadNews(false, QStringLiteral("События"));
    // The category changes with the call and not with the answer, which lets the first load's
    // answer be recognised as outdated.
    QCOMPARE(rig.controller->newsCategory().value(), QStringLiteral("События"));
    runTask(std::move(first));
    // Only in the row with delays 0 and 250 is the second load sure to be running still; then the
    // end of the first must not clear the flag. In the other row it may already be done.
    if (secondDelay > firstDelay) QVERIFY(rig.controller->newsLoading());
    runTask(std::move(second));

    QCOMPARE(rig.service.requests().size(), 2);
    QCOMPARE(dump(rig.controller->news()), dump(R"([{"id":2}])"));
    QCOMPARE(rig.controller->newsCategory().value(), QStringLiteral("События"));
    // The two answers give 5 and 2 pages, so a count taken from the outdated one would show.
    QCOMPARE(rig.controller->newsPages(), 2);
    QVERIFY(!rig.controller->newsLoading());
}

void AppControllerFeedTest::newsLoadOfSameCategoryWhileRunningIsDropped() {
    ControllerRig rig;
    rig.script.answer("GET", "/api/publications",
                      jsonAnswer(page({Json{{"id", 1}}}, Json{{"page", 1}, {"pages", 2}}), 200, 100));
    auto fresh = rig.controller->loadNews(false, QStringLiteral("События"));
    // The spaces are trimmed before comparing, so this is the same category and no reason to start
    // over. The append call after it is dropped as well.
    auto again = rig.controller->loadNews(false, QStringLiteral(" События "));
    auto append = rig.controller->loadNews(true, QStringLiteral("События"));
    runTask(async::whenAllSettled(std::move(fresh), std::move(again), std::move(append)));
    QCOMPARE(rig.service.requests().size(), 1);
    QCOMPARE(dump(rig.controller->news()), dump(R"([{"id":1}])"));
}

void AppControllerFeedTest::publicationPageQuery_data() {
    // Rows carry an index into kPageCases, since the query type itself would have to be known to
    // Qt's meta-type system to be a column.
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(std::size(kPageCases)); ++i) QTest::newRow(kPageCases[i].name) << i;
}

void AppControllerFeedTest::publicationPageQuery() {
    QFETCH(int, index);
    const PageCase& entry = kPageCases[index];
    ControllerRig rig;
    Json answer = page({Json{{"id", 3}}}, Json{{"page", 1}, {"pages", 9}, {"total", 250}});
    rig.script.answer("GET", "/api/publications", jsonAnswer(answer));
    const Json result = runTask(rig.controller->loadPublicationPage(entry.query()));
    QCOMPARE(rig.service.lastRequest().target, QByteArray(entry.target));
    // The result is the full answer, pagination and total included, not a bare list of items.
    QCOMPARE(dump(result), dump(answer));
}

void AppControllerFeedTest::publicationFacetsQuery() {
    ControllerRig rig;
    rig.script.answer("GET", "/api/publication-facets", jsonAnswer(Json{{"cities", Json::array()}}));
    const Json facets = runTask(rig.controller->loadPublicationFacets(QStringLiteral("vacancy & resume")));
    QCOMPARE(rig.service.lastRequest().target, QByteArray("/api/publication-facets?type=vacancy+%26+resume"));
    QCOMPARE(dump(facets), dump(R"({"cities":[]})"));
}

void AppControllerFeedTest::publicationIsTheItem() {
    ControllerRig rig;
    rig.script.answer("GET", "/api/publications/42", jsonAnswer(Json{{"item", {{"id", 42}, {"title", "Стык"}}}}));
    rig.controller->flushNotifications();
    QSignalSpy spy(rig.controller.get(), &AppController::changed);
    const Json item = runTask(rig.controller->loadPublication(42));
    // The caller gets the inner object without its "item" wrapper.
    QCOMPARE(dump(item), dump(R"({"id":42,"title":"Стык"})"));
    rig.controller->flushNotifications();
    QCOMPARE(spy.size(), 0);
}

void AppControllerFeedTest::publicationWithoutItemIsMalformed() {
    ControllerRig rig;
    // An array under "item" has the right key but the wrong type, and counts as malformed.
    rig.script.answer("GET", "/api/publications/42", jsonAnswer(Json{{"item", Json::array()}}));
    try {
        runTask(rig.controller->loadPublication(42));
        // Reached only if the load returns normally; it then fails the test, which would otherwise
        // pass without checking anything.
        QFAIL("no error");
    } catch (const ApiException& e) {
        QCOMPARE(e.message, ApiException::kMalformedAnswer);
        QCOMPARE(e.statusCode, 0);
    }
}

// A page count that is absent, negative or text is read as a single page. Larger counts stop at
// 20: 21.9 lies above the limit and still leads to 20 requests.
void AppControllerFeedTest::directoryPageLimit_data() {
    QTest::addColumn<QString>("pagination");
    QTest::addColumn<int>("requests");
    QTest::newRow("absent") << QString() << 1;
    QTest::newRow("negative") << QStringLiteral(R"({"pages":-4})") << 1;
    QTest::newRow("text") << QStringLiteral(R"({"pages":"7"})") << 1;
    QTest::newRow("twenty") << QStringLiteral(R"({"pages":20})") << 20;
    QTest::newRow("twenty-one") << QStringLiteral(R"({"pages":21.9})") << 20;
    QTest::newRow("two") << QStringLiteral(R"({"pages":2})") << 2;
}

void AppControllerFeedTest::directoryPageLimit() {
    QFETCH(QString, pagination);
    QFETCH(int, requests);
    ControllerRig rig;
    // The same answer serves all pages and holds one usable item, as "x" is dropped. The length of
    // the list therefore equals the number of pages read, and it also shows that repeated ids are
    // not merged.
    Json answer = listOf({Json{{"id", 1}}, "x"});
    if (!pagination.isEmpty()) answer["pagination"] = Json::parse(pagination.toStdString());
    rig.script.answer("GET", "/api/publications", jsonAnswer(answer));
    const JsonList all = runTask(rig.controller->loadPublicationDirectory());
    QCOMPARE(int(all.size()), requests);
    QStringList expected;
    // Pages are asked for one after another from 1 upwards, and without a type the query has no
    // type parameter.
    for (int n = 1; n <= requests; ++n) expected << "/api/publications?per_page=50&page=" + QString::number(n);
    QCOMPARE(rig.requestTargets(), expected);
}

// Page 1 of 3 succeeds and page 2 fails. The load throws and does not return the part already
// read, page 3 is not requested, and nothing is stored in the controller's directories.
void AppControllerFeedTest::directoryFailureDropsReadPages() {
    ControllerRig rig;
    rig.script.answer("GET", "/api/publications?per_page=50&page=1&type=order",
                      jsonAnswer(page({Json{{"id", 1}}}, Json{{"pages", 3}})));
    rig.script.answer("GET", "/api/publications?per_page=50&page=2&type=order",
                      jsonAnswer(Json{{"message", "Сбой"}}, 500));
    QVERIFY_THROWS_EXCEPTION(ApiException,
                             runTask(rig.controller->loadPublicationDirectory({}, QStringLiteral("order"))));
    QCOMPARE(rig.service.requests().size(), 2);
    QVERIFY(rig.controller->publicationDirectories().isEmpty());
}

void AppControllerFeedTest::publicationsForType() {
    ControllerRig rig;
    // No pagination means one page. The item carries no type, so it can only be filed under the
    // type that was asked for.
    rig.script.answer("GET", "/api/publications", jsonAnswer(page({Json{{"id", 5}}}, {})));
    // A type that hasn't been loaded gives an empty list, not an error; "order" below shows that
    // loading "question" doesn't change this for other types.
    QVERIFY(rig.controller->publicationsForType(QStringLiteral("question")).empty());
    runTask(rig.controller->loadPublicationDirectories({QStringLiteral("question")}));
    QCOMPARE(dump(rig.controller->publicationsForType(QStringLiteral("question"))), dump(R"([{"id":5}])"));
    QVERIFY(rig.controller->publicationsForType(QStringLiteral("order")).empty());
}

QTEST_GUILESS_MAIN(AppControllerFeedTest)
#include "app_controller_feed_test.moc"
