/*
 * Runs the controller's list loaders against a scripted service and checks which requests leave,
 * what state the getters hold afterwards and how often changed is raised. A test builds its own
 * ControllerRig, scripts answers by method and target, runs the loader's coroutine to its end with
 * runTask and then reads the controller and the service's record of requests. Where signals are
 * counted, pending notifications are flushed before a QSignalSpy is attached and again before its
 * size is read, so the count covers only the load under test. Loaders for a user's own lists need
 * signIn first, which itself sends requests and fills those lists.
 */
#include "core/app_controller_fixture.h"
#include "core/async.h"
#include "support/json_compare.h"

#include <QTest>

using namespace torvan;
using namespace torvan::test;

namespace {

// An empty optional leaves the pagination key out altogether instead of sending null. Passing {}
// as the second argument gives that empty optional, while Json::array() sends a pagination of the
// wrong shape.
Json page(std::initializer_list<Json> items, std::optional<Json> pagination) {
    Json answer = listOf(items);
    if (pagination) answer["pagination"] = *pagination;
    return answer;
}

}  // namespace

// Qt Test runs the private slots as tests and feeds the rows of a slot ending in _data to the slot
// it is named after, so both names of a pair must change together.
class AppControllerLoadersTest : public QObject {
    Q_OBJECT
private slots:
    void feedPagesForwardAndStopsAtTheLastPage();
    void feedWithoutPaginationHasOnePage();
    void feedRefreshIsNotRepeatedWhileItRuns();
    void feedWithoutConnectionKeepsTheFeed();
    void directoryReadsAtMostTwentyPages_data();
    void directoryReadsAtMostTwentyPages();
    void failedDirectoryTypeKeepsItsList();
    void newsPagingAndCategories();
    void failedFreshNewsLeavesAnEmptyList();
    void adsByPlacement();
    void failedAdsEmptyWithoutNotifying();
    void failedMarketDataRaisesNothing();
    void communityKeepsMembersWhenCompaniesFail();
    void signedOutOwnListsSendNothing();
    void weldingRecordsQuery_data();
    void weldingRecordsQuery();
    void failedWeldingRecordsKeepTheList();
    void applicationsFailLoudlyUnlessSilent();
    void workgroupSelection_data();
    void workgroupSelection();
};

// loadFeed(true) starts at page 1, and a plain loadFeed() asks for the page after the last one
// loaded and appends its items. With 2 pages in the answers the third call has nothing left to ask
// for.
void AppControllerLoadersTest::feedPagesForwardAndStopsAtTheLastPage() {
    ControllerRig rig;
    rig.script.answer("GET", "/api/publications?per_page=20&page=1",
                      jsonAnswer(page({Json{{"id", 1}}}, Json{{"page", 1}, {"pages", 2}})));
    rig.script.answer("GET", "/api/publications?per_page=20&page=2",
                      jsonAnswer(page({Json{{"id", 2}}}, Json{{"page", 2}, {"pages", 2}})));
    runTask(rig.controller->loadFeed(true));
    runTask(rig.controller->loadFeed());
    QCOMPARE(dump(rig.controller->feed()), dump(R"([{"id":1},{"id":2}])"));
    QCOMPARE(rig.controller->feedPage(), 2);

    // Delivers what the two loads above left pending, otherwise it would be counted by the spy
    // attached next.
    rig.controller->flushNotifications();

    QSignalSpy spy(rig.controller.get(), &AppController::changed);
    // Two requests have gone out by now, and the load past the last page must leave the count
    // there.
    const int sent = rig.service.requests().size();
    runTask(rig.controller->loadFeed());
    QCOMPARE(rig.service.requests().size(), sent);
    rig.controller->flushNotifications();
    QCOMPARE(spy.size(), 0);
}

// With no pagination in the answer the controller settles on page 1 of 1, so a later plain load
// has no next page to fetch.
void AppControllerLoadersTest::feedWithoutPaginationHasOnePage() {
    ControllerRig rig;
    rig.script.answer("GET", "/api/publications?per_page=20&page=1", jsonAnswer(page({Json{{"id", 1}}}, {})));
    runTask(rig.controller->loadFeed(true));
    QCOMPARE(rig.controller->feedPage(), 1);
    QCOMPARE(rig.controller->feedPages(), 1);
}

void AppControllerLoadersTest::feedRefreshIsNotRepeatedWhileItRuns() {
    ControllerRig rig;
    // The 150 ms delay keeps the refresh on the wire while the second refresh and the next-page
    // call are made further down. An immediate answer would make the overlap a matter of timing.
    rig.script.answer("GET", "/api/publications?per_page=20&page=1",
                      jsonAnswer(page({Json{{"id", 1}}}, Json{{"page", 1}, {"pages", 3}}), 200, 150));
    runTask(rig.controller->loadFeed(true));
    // Forgets the setup load, so the targets compared below come only from the three overlapping
    // calls.
    rig.service.clearRequests();
    // Page 2 is scripted although it must not be requested: a next-page call that did go out would
    // be answered normally and show up as a second target.
    rig.script.answer("GET", "/api/publications?per_page=20&page=2",
                      jsonAnswer(page({Json{{"id", 2}}}, Json{{"page", 2}, {"pages", 3}}), 200, 150));

    // The tasks start when they are called, not when they are awaited, so all three overlap.
    // Awaiting the first before making the second would test nothing.
    auto refresh = rig.controller->loadFeed(true);
    auto second = rig.controller->loadFeed(true);
    auto next = rig.controller->loadFeed();
    runTask(async::whenAllSettled(std::move(refresh), std::move(second), std::move(next)));
    // The next page waits for no refresh: only the first refresh is sent.
    QCOMPARE(rig.requestTargets(), QStringList({"/api/publications?per_page=20&page=1"}));
    // Both flags must be down again, including the one for loading more, whose call sent no
    // request of its own.
    QVERIFY(!rig.controller->feedRefreshing());
    QVERIFY(!rig.controller->feedLoadingMore());
}

// A lost connection marks the controller offline but leaves the feed, its page count and the idle
// state as they were. This differs from news, where a failed fresh load empties the list.
void AppControllerLoadersTest::feedWithoutConnectionKeepsTheFeed() {
    ControllerRig rig;
    rig.script.answer("GET", "/api/publications?per_page=20&page=1",
                      jsonAnswer(page({Json{{"id", 1}}}, Json{{"page", 1}, {"pages", 3}})));
    runTask(rig.controller->loadFeed(true));
    rig.script.answer("GET", "/api/publications?per_page=20&page=1", FakeAnswer::dropped());
    runTask(rig.controller->loadFeed(true));  // raises nothing
    QVERIFY(rig.controller->offline());
    QCOMPARE(rig.controller->feed().size(), std::size_t(1));
    // The 3 comes from the first, successful answer, since the dropped one carries no pagination.
    QCOMPARE(rig.controller->feedPages(), 3);
    QVERIFY(!rig.controller->feedRefreshing());
}

// The service's page count is followed only up to 20 requests: 45 pages give 20, 3 pages give 3. A
// count of 0 still gives 1, because the first page has to be read before the count is known.
void AppControllerLoadersTest::directoryReadsAtMostTwentyPages_data() {
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("requests");
    QTest::newRow("45 pages") << 45 << 20;
    QTest::newRow("0 pages") << 0 << 1;
    QTest::newRow("3 pages") << 3 << 3;
}

void AppControllerLoadersTest::directoryReadsAtMostTwentyPages() {
    QFETCH(int, pages);
    QFETCH(int, requests);
    ControllerRig rig;
    // The script names the bare path while the requests carry a query, so this one answer serves
    // each page. The stray 5 beside the object must be dropped: 3 pages then give 3 entries, not
    // 6.
    rig.script.answer("GET", "/api/publications", jsonAnswer(page({Json{{"id", 1}}, 5}, Json{{"pages", pages}})));
    const JsonList all = runTask(rig.controller->loadPublicationDirectory(QStringLiteral("Нижний Тагил"),
                                                                          QStringLiteral("order")));
    QCOMPARE(int(all.size()), requests);
    QCOMPARE(rig.service.requests().size(), requests);
    // The last page number equals the number of requests, which shows that pages are read in
    // sequence from 1. The city follows the type and is form-encoded: UTF-8 bytes as percent
    // escapes, the blank as a plus.
    QCOMPARE(rig.service.requests().last().target,
             "/api/publications?per_page=50&page=" + QByteArray::number(requests)
                 + "&type=order&city=%D0%9D%D0%B8%D0%B6%D0%BD%D0%B8%D0%B9+%D0%A2%D0%B0%D0%B3%D0%B8%D0%BB");
}

// The three directory types are loaded together but succeed or fail separately. A type whose
// request fails keeps its previous list, while the others take the new one.
void AppControllerLoadersTest::failedDirectoryTypeKeepsItsList() {
    ControllerRig rig;
    rig.script.answer("GET", "/api/publications", jsonAnswer(page({Json{{"id", 1}}}, {})));
    runTask(rig.controller->loadPublicationDirectories());
    rig.script.answer("GET", "/api/publications", jsonAnswer(page({Json{{"id", 2}}}, {})));
    // An answer scripted for the full target takes precedence over the one for the bare path, so
    // only the order type fails and the other two receive id 2.
    rig.script.answer("GET", "/api/publications?per_page=50&page=1&type=order", jsonAnswer(Json::object(), 500));
    rig.controller->flushNotifications();
    QSignalSpy spy(rig.controller.get(), &AppController::changed);

    runTask(rig.controller->loadPublicationDirectories());

    rig.controller->flushNotifications();
    // One reload of three types raises a single signal, even with one type failing.
    QCOMPARE(spy.size(), 1);
    const auto& directories = rig.controller->publicationDirectories();
    QCOMPARE(directories.keys(), QStringList({"listing", "order", "question"}));
    QCOMPARE(dump(directories.value("question")), dump(R"([{"id":2}])"));
    // Id 1 is left from the first round, while the two lists around it have moved on to id 2.
    QCOMPARE(dump(directories.value("order")), dump(R"([{"id":1}])"));
    QCOMPARE(dump(directories.value("listing")), dump(R"([{"id":2}])"));
}

void AppControllerLoadersTest::newsPagingAndCategories() {
    ControllerRig rig;
    // Page numbers sent as text are accepted, blanks included: " 2 " must read as 2. The category
    // in the target has no encoded blanks, so " События " is trimmed before it is sent and stored.
    rig.script.answer("GET", "/api/publications?type=news&per_page=50&page=1&category=%D0%A1%D0%BE%D0%B1%D1%8B%D1%82%D0%B8%D1%8F",
                      jsonAnswer(page({Json{{"id", 1}}}, Json{{"page", "1"}, {"pages", " 2 "}})));
    runTask(rig.controller->loadNews(false, QStringLiteral(" События ")));
    QCOMPARE(rig.controller->newsCategory().value(), QStringLiteral("События"));
    QCOMPARE(rig.controller->newsPages(), 2);

    // Another category does not page on.
    runTask(rig.controller->loadNews(true, QStringLiteral("Новости")));
    // Still only the request for the first category: asking for more under a different category is
    // ignored, not turned into a fresh load.
    QCOMPARE(rig.service.requests().size(), 1);

    // This pagination is an empty array, so neither number expected below can be read from it. The
    // count of 2 is kept from the first answer, and the page moves to 2 although the answer
    // doesn't say so.
    rig.script.answer("GET", "/api/publications?type=news&per_page=50&page=2&category=%D0%A1%D0%BE%D0%B1%D1%8B%D1%82%D0%B8%D1%8F",
                      jsonAnswer(page({Json{{"id", 2}}}, Json::array())));
    runTask(rig.controller->loadNews(true, QStringLiteral("События")));
    QCOMPARE(dump(rig.controller->news()), dump(R"([{"id":1},{"id":2}])"));
    QCOMPARE(rig.controller->newsPage(), 2);
    QCOMPARE(rig.controller->newsPages(), 2);
    QVERIFY(!rig.controller->newsLoading());
}

// A fresh news load that fails raises nothing, empties the list and puts paging back to 1 of 1, so
// the 4 pages of the earlier answer can't be paged on from an empty list.
void AppControllerLoadersTest::failedFreshNewsLeavesAnEmptyList() {
    ControllerRig rig;
    rig.script.answer("GET", "/api/publications", jsonAnswer(page({Json{{"id", 1}}}, Json{{"page", 1}, {"pages", 4}})));
    runTask(rig.controller->loadNews());
    QCOMPARE(rig.service.lastRequest().target, QByteArray("/api/publications?type=news&per_page=50&page=1"));
    rig.script.answer("GET", "/api/publications", jsonAnswer(Json::object(), 500));
    runTask(rig.controller->loadNews());
    QVERIFY(rig.controller->news().empty());
    QCOMPARE(rig.controller->newsPage(), 1);
    QCOMPARE(rig.controller->newsPages(), 1);
}

void AppControllerLoadersTest::adsByPlacement() {
    ControllerRig rig;
    // Ids 1 and 2 share a placement and the later one wins, so feed_top maps to 2. The placement
    // of id 3 is a number and becomes the text key "4", which gives two keys for three ads.
    rig.script.answer("GET", "/api/ads?platform=windows&placements=feed_top,feed_inline,section_top",
                      jsonAnswer(listOf({Json{{"id", 1}, {"placement", "feed_top"}},
                                         Json{{"id", 2}, {"placement", "feed_top"}},
                                         Json{{"id", 3}, {"placement", 4}}})));
    runTask(rig.controller->loadAds());
    const auto& ads = rig.controller->adsByPlacement();
    QCOMPARE(ads.keys(), QStringList({"4", "feed_top"}));
    QCOMPARE(ads.value("feed_top").value("id", 0), 2);
}

// A failed load drops the ads already held and raises neither an exception nor changed. Code that
// reads the ads only on that signal will not hear of this emptying.
void AppControllerLoadersTest::failedAdsEmptyWithoutNotifying() {
    ControllerRig rig;
    rig.script.answer("GET", "/api/ads", jsonAnswer(listOf({Json{{"id", 1}, {"placement", "feed_top"}}})));
    runTask(rig.controller->loadAds());
    rig.script.answer("GET", "/api/ads", jsonAnswer(Json::object(), 502));
    rig.controller->flushNotifications();
    QSignalSpy spy(rig.controller.get(), &AppController::changed);
    runTask(rig.controller->loadAds());
    QVERIFY(rig.controller->adsByPlacement().isEmpty());
    rig.controller->flushNotifications();
    QCOMPARE(spy.size(), 0);
}

// No market data was loaded before, so the value left after a dropped connection is the initial
// empty object.
void AppControllerLoadersTest::failedMarketDataRaisesNothing() {
    ControllerRig rig;
    rig.script.answer("GET", "/api/market-data", FakeAnswer::dropped());
    runTask(rig.controller->loadMarketData());
    QCOMPARE(dump(rig.controller->marketData()), dump("{}"));
}

void AppControllerLoadersTest::communityKeepsMembersWhenCompaniesFail() {
    ControllerRig rig;
    rig.script.answer("GET", "/api/users", jsonAnswer(listOf({Json{{"id", 1}}})));
    rig.script.answer("GET", "/api/companies", jsonAnswer(listOf({})));
    runTask(rig.controller->loadCommunity());
    // The users request succeeds with id 2 while companies fails, yet id 1 must remain: the two
    // lists are replaced together or not at all, and without both nothing is notified.
    rig.script.answer("GET", "/api/users", jsonAnswer(listOf({Json{{"id", 2}}})));
    rig.script.answer("GET", "/api/companies", jsonAnswer(Json::object(), 500));
    rig.controller->flushNotifications();
    QSignalSpy spy(rig.controller.get(), &AppController::changed);
    runTask(rig.controller->loadCommunity());
    QCOMPARE(dump(rig.controller->communityUsers()), dump(R"([{"id":1}])"));
    rig.controller->flushNotifications();
    QCOMPARE(spy.size(), 0);
}

// Without a signed-in user none of the eight loaders may send a request or throw. They differ in
// notification: the first four stay silent, the last four raise changed.
void AppControllerLoadersTest::signedOutOwnListsSendNothing() {
    ControllerRig rig;
    rig.controller->flushNotifications();
    QSignalSpy spy(rig.controller.get(), &AppController::changed);
    runTask(rig.controller->loadMyPublications());
    runTask(rig.controller->loadMyApplications());
    runTask(rig.controller->loadNotifications());
    runTask(rig.controller->loadConversations());
    rig.controller->flushNotifications();
    QCOMPARE(spy.size(), 0);
    // Each of these empties its list and says so.
    runTask(rig.controller->loadWeldingRecords());
    // Flushing after each load delivers its signal before the next load starts, so the four loads
    // can be counted one by one.
    rig.controller->flushNotifications();
    runTask(rig.controller->loadWelderDashboard());
    rig.controller->flushNotifications();
    runTask(rig.controller->loadWeldingProjects());
    rig.controller->flushNotifications();
    runTask(rig.controller->loadWorkgroups());
    rig.controller->flushNotifications();
    QCOMPARE(spy.size(), 4);
    QVERIFY(rig.service.requests().isEmpty());
}

// Blank search text is left out of the query, as is an empty kind. The last row shows the
// difference between the two: kind " a " goes out untrimmed as "+a+", while the search loses its
// outer blanks and keeps the inner one as a plus.
void AppControllerLoadersTest::weldingRecordsQuery_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QByteArray>("target");
    QTest::newRow("none") << QString() << QStringLiteral("   ") << QByteArray("/api/welding-records");
    QTest::newRow("kind") << QStringLiteral("weld_log") << QString() << QByteArray("/api/welding-records?kind=weld_log");
    QTest::newRow("both") << QStringLiteral(" a ") << QStringLiteral(" стык 1 ")
                          << QByteArray("/api/welding-records?kind=+a+&search=%D1%81%D1%82%D1%8B%D0%BA+1");
}

void AppControllerLoadersTest::weldingRecordsQuery() {
    QFETCH(QString, kind);
    QFETCH(QString, search);
    QFETCH(QByteArray, target);
    ControllerRig rig;
    rig.signIn(userRecord(7));
    runTask(rig.controller->loadWeldingRecords(kind, search));
    // Sign-in has already sent the login and the user's lists, so only the last request belongs to
    // this load.
    QCOMPARE(rig.service.lastRequest().target, target);
}

void AppControllerLoadersTest::failedWeldingRecordsKeepTheList() {
    ControllerRig rig;
    rig.signIn(userRecord(7));
    rig.script.answer("GET", "/api/welding-records", jsonAnswer(Json{{"message", "Сбой"}}, 503));
    rig.controller->flushNotifications();
    QSignalSpy spy(rig.controller.get(), &AppController::changed);
    // Unlike the feed and news, this loader passes the service's failure on to its caller.
    QVERIFY_THROWS_EXCEPTION(ApiException, runTask(rig.controller->loadWeldingRecords()));
    rig.controller->flushNotifications();
    // A failed load still raises changed twice, and the loading flag is down at the end although
    // an exception left the loader.
    QCOMPARE(spy.size(), 2);
    QVERIFY(!rig.controller->recordsLoading());
    // Id 41 was loaded during signIn, from the answers of scriptUserLoads.
    QCOMPARE(dump(rig.controller->weldingRecords()), dump(R"([{"id":41}])"));
}

// The argument true makes the load silent: the same 500 answer is swallowed in the first call and
// thrown as ApiException in the second. Neither call touches the one application loaded at
// sign-in.
void AppControllerLoadersTest::applicationsFailLoudlyUnlessSilent() {
    ControllerRig rig;
    rig.signIn(userRecord(7));
    rig.script.answer("GET", "/api/me/applications", jsonAnswer(Json{{"message", "Сбой"}}, 500));
    runTask(rig.controller->loadMyApplications(true));
    QVERIFY_THROWS_EXCEPTION(ApiException, runTask(rig.controller->loadMyApplications()));
    QCOMPARE(rig.controller->myApplications().size(), std::size_t(1));
}

void AppControllerLoadersTest::workgroupSelection_data() {
    QTest::addColumn<QString>("items");
    QTest::addColumn<int>("selectedId");  // 0: none given
    QTest::addColumn<QString>("expectedTarget");
    QTest::newRow("no groups") << QStringLiteral("[]") << 0 << QString();
    QTest::newRow("first group") << QStringLiteral(R"([{"id":3},{"id":5}])") << 0 << QStringLiteral("/api/workgroups/3");
    QTest::newRow("given id") << QStringLiteral(R"([{"id":3},{"id":5}])") << 5 << QStringLiteral("/api/workgroups/5");
    // An id missing from the list opens no group. It does not fall back to the first one, which
    // happens only when no id is given.
    QTest::newRow("given id not listed") << QStringLiteral(R"([{"id":3},{"id":5}])") << 7 << QString();
}

void AppControllerLoadersTest::workgroupSelection() {
    QFETCH(QString, items);
    QFETCH(int, selectedId);
    QFETCH(QString, expectedTarget);
    ControllerRig rig;
    rig.signIn(userRecord(7));
    // Two values have shapes the controller must tidy: the 1 among the invitations is dropped, and
    // group_types, a list here, is read as an empty object.
    Json answer = {{"items", Json::parse(items.toStdString())},
                   {"pending_invitations", {{{"id", 9}}, 1}},
                   {"role_catalog", {{"lead", {{"title", "Бригадир"}}}}},
                   {"group_types", Json::array()}};
    rig.script.answer("GET", "/api/workgroups", jsonAnswer(answer));
    rig.script.answer("GET", "/api/workgroups/3", jsonAnswer(Json{{"group", {{"id", 3}}}}));
    rig.script.answer("GET", "/api/workgroups/5", jsonAnswer(Json{{"group", {{"id", 5}}}}));
    // Sign-in has already loaded the workgroups once, and that request would break the exact
    // comparison below.
    rig.service.clearRequests();

    runTask(rig.controller->loadWorkgroups(selectedId ? std::optional<qint64>(selectedId) : std::nullopt));

    // The list must be requested before the group, since the list decides which group is opened.
    QStringList expected = {"/api/workgroups"};
    if (!expectedTarget.isEmpty()) expected << expectedTarget;
    QCOMPARE(rig.requestTargets(), expected);
    // The expected id is the last part of the target, so "/api/workgroups/5" gives 5. With no
    // group opened, the default 0 is read.
    QCOMPARE(rig.controller->workgroup().value("id", 0), expectedTarget.isEmpty() ? 0 : expectedTarget.section('/', -1).toInt());
    QCOMPARE(dump(rig.controller->workgroupInvitations()), dump(R"([{"id":9}])"));
    QCOMPARE(dump(rig.controller->workgroupRoleCatalog()), dump(R"({"lead":{"title":"Бригадир"}})"));
    QCOMPARE(dump(rig.controller->workgroupTypes()), dump("{}"));
    QVERIFY(!rig.controller->workgroupsLoading());
}

// Starts the tests with a QCoreApplication, which is enough for an event loop and network use
// without a GUI. The moc include has to follow because the Q_OBJECT class is defined in this
// source file.
QTEST_GUILESS_MAIN(AppControllerLoadersTest)
#include "app_controller_loaders_test.moc"
