/*
 * Checks the controller's calls for professional tests: browsing the catalogue, starting an
 * attempt, submitting answers, and reading progress and history. A catalogue load sends the same
 * query to two endpoints at once and joins both answers into one result, failing if the facets
 * fail. Starting and submitting unwrap the attempt from the reply and treat a reply without an
 * attempt object as malformed. Results go to the caller, and the catalogue load raises no change
 * notification. Each test scripts its replies on a fresh rig first, then runs the task and
 * inspects the result or the recorded requests.
 */
#include "core/app_controller_fixture.h"
#include "core/professional_test_answers.h"
#include "core/professional_test_query.h"
#include "support/expect_api_error.h"

#include <QElapsedTimer>
#include <QTest>

using namespace torvan;
using namespace torvan::test;

class AppControllerProfessionalTestsTest : public QObject {
    Q_OBJECT
private slots:
    void catalogueQuery_data();
    void catalogueQuery();
    void catalogueResultKeepsTestsFacetsAndPagination_data();
    void catalogueResultKeepsTestsFacetsAndPagination();
    void catalogueAndFacetsLoadTogether();
    void failedFacetsFailTheCatalogue();
    void startSendsNoBodyAndReturnsTheAttempt();
    void answerWithoutAnAttemptIsMalformed_data();
    void answerWithoutAnAttemptIsMalformed();
    void answersKeepTheOrderInWhichTheyWereFirstGiven();
    void progressAndHistory();
};

void AppControllerProfessionalTestsTest::catalogueQuery_data() {
    QTest::addColumn<QString>("grade");
    QTest::addColumn<QString>("group");
    QTest::addColumn<qint64>("page");
    QTest::addColumn<QString>("process");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("specialty");
    QTest::addColumn<QString>("query");

    // A filter set to all is left out of the query, while page and per_page are always sent. Page
    // 0 is raised to 1.
    QTest::newRow("every filter all, page 0")
        << "all" << "all" << qint64(0) << "all" << "all" << "" << "all" << "page=1&per_page=30";
    // An empty filter counts as all, a search of blanks trims down to nothing, and page -3 is
    // raised to 1 as well.
    QTest::newRow("empty filters, blank search, negative page")
        << "" << "" << qint64(-3) << "" << "" << "  \t " << "" << "page=1&per_page=30";
    // The columns are in alphabetical order but the query is not: it goes program, search, group,
    // specialty, grade, process, page, per_page.
    QTest::newRow("every filter, in the stated order")
        << "4" << "naks" << qint64(2) << "TIG" << "attestation" << "шов" << "welder"
        << "program=attestation&search=%D1%88%D0%BE%D0%B2&group=naks&specialty=welder&grade=4&process=TIG"
           "&page=2&per_page=30";
    // Outer blanks go and inner ones become plus signs. The ampersand must be escaped as %26, or
    // it would end the search parameter and start another.
    QTest::newRow("search trimmed and encoded")
        << "all" << "all" << qint64(1) << "all" << "all" << "  TIG/MIG 141 & 135? " << "all"
        << "search=TIG%2FMIG+141+%26+135%3F&page=1&per_page=30";
    // Only the search is trimmed. The grade keeps its blanks, so " 5 " is sent as +5+.
    QTest::newRow("values encoded, not trimmed")
        << " 5 " << "all" << qint64(3) << "MIG/MAG" << "all" << "" << "сварщик НАКС"
        << "specialty=%D1%81%D0%B2%D0%B0%D1%80%D1%89%D0%B8%D0%BA+%D0%9D%D0%90%D0%9A%D0%A1&grade=+5+"
           "&process=MIG%2FMAG&page=3&per_page=30";
    QTest::newRow("unreserved kept") << "a-b.c_d~e" << "all" << qint64(1) << "" << "" << "" << ""
                                     << "grade=a-b.c_d~e&page=1&per_page=30";
}

void AppControllerProfessionalTestsTest::catalogueQuery() {
    QFETCH(QString, grade);
    QFETCH(QString, group);
    QFETCH(qint64, page);
    QFETCH(QString, process);
    QFETCH(QString, program);
    QFETCH(QString, search);
    QFETCH(QString, specialty);
    QFETCH(QString, query);
    ControllerRig rig;
    rig.script.answer("GET", "/api/professional-tests", jsonAnswer(listOf({})));
    rig.script.answer("GET", "/api/professional-test-facets", jsonAnswer(Json::object()));

    // Designated initializers must follow the order in which the struct declares its fields, so
    // reordering them there breaks this call.
    runTask(rig.controller->loadProfessionalTests({.grade = grade,
                                                   .group = group,
                                                   .page = page,
                                                   .process = process,
                                                   .program = program,
                                                   .search = search,
                                                   .specialty = specialty}));

    QStringList sent = sentRequests(rig);
    // The two requests go out together and their order is not part of the contract. Sorting puts
    // the facets first, because the hyphen in test-facets sorts before the s of tests.
    sent.sort();
    // The facets get the full query too, page and per_page included.
    QCOMPARE(sent, QStringList({"GET /api/professional-test-facets?" + query,
                                "GET /api/professional-tests?" + query}));
}

void AppControllerProfessionalTestsTest::catalogueResultKeepsTestsFacetsAndPagination_data() {
    QTest::addColumn<QString>("tests");
    QTest::addColumn<QString>("facets");
    QTest::addColumn<QString>("expected");
    // The 7 is not an object and is dropped, while the tests around it keep their order. items is
    // renamed to tests; facets and pagination pass through whole.
    QTest::newRow("full answers")
        << R"({"items":[{"id":1,"title":"НАКС I"},7,{"id":2}],"pagination":{"page":1,"pages":4,"total":95}})"
        << R"({"groups":[{"value":"naks","count":3}],"grades":[]})"
        << R"({"tests":[{"id":1,"title":"НАКС I"},{"id":2}],)"
           R"("facets":{"groups":[{"value":"naks","count":3}],"grades":[]},)"
           R"("pagination":{"page":1,"pages":4,"total":95}})";
    // Callers can rely on the types: null items become an empty list, and a pagination that is a
    // list becomes an empty object.
    QTest::newRow("no items, pagination not an object")
        << R"({"items":null,"pagination":[1,2]})" << "{}" << R"({"tests":[],"facets":{},"pagination":{}})";
}

void AppControllerProfessionalTestsTest::catalogueResultKeepsTestsFacetsAndPagination() {
    QFETCH(QString, tests);
    QFETCH(QString, facets);
    QFETCH(QString, expected);
    ControllerRig rig;
    rig.script.answer("GET", "/api/professional-tests", jsonAnswer(Json::parse(tests.toStdString())));
    rig.script.answer("GET", "/api/professional-test-facets", jsonAnswer(Json::parse(facets.toStdString())));
    // Clears pending notifications before the spy attaches, so the final count of 0 speaks for the
    // catalogue load alone.
    rig.controller->flushNotifications();
    QSignalSpy spy(rig.controller.get(), &AppController::changed);

    const Json result = runTask(rig.controller->loadProfessionalTests({}));

    QCOMPARE(dump(result), dump(expected.toUtf8().constData()));
    rig.controller->flushNotifications();
    QCOMPARE(spy.size(), 0);
}

void AppControllerProfessionalTestsTest::catalogueAndFacetsLoadTogether() {
    ControllerRig rig;
    QElapsedTimer clock;
    // elapsed() never gives a negative number, so -1 still standing at the end means that the
    // endpoint was never asked.
    qint64 testsAt = -1;
    qint64 facetsAt = -1;
    // The handler runs when the request arrives, so it records the time of asking, not of
    // answering.
    rig.script.answer("GET", "/api/professional-tests", [&](const RecordedRequest&) {
        testsAt = clock.elapsed();
        return jsonAnswer(listOf({}), 200, 600);
    });
    rig.script.answer("GET", "/api/professional-test-facets", [&](const RecordedRequest&) {
        facetsAt = clock.elapsed();
        return jsonAnswer(Json::object(), 200, 600);
    });
    // Must come before the load, since the handlers read this clock and an unstarted QElapsedTimer
    // has no defined elapsed time.
    clock.start();
    runTask(rig.controller->loadProfessionalTests({}));
    // The second request goes out before the first one is answered.
    QVERIFY(testsAt >= 0 && facetsAt >= 0);
    // Either request may come first, hence qAbs. The bound of 500 ms has to stay below the 600
    // given to each answer: loading one after the other would show a gap of at least that much.
    QVERIFY2(qAbs(facetsAt - testsAt) < 500, qPrintable(QString::number(facetsAt - testsAt)));
}

void AppControllerProfessionalTestsTest::failedFacetsFailTheCatalogue() {
    ControllerRig rig;
    // This half succeeds on purpose, so the error can only stem from the facets. The caller gets
    // no partial catalogue.
    rig.script.answer("GET", "/api/professional-tests", jsonAnswer(listOf({Json{{"id", 1}}})));
    rig.script.answer("GET", "/api/professional-test-facets",
                      jsonAnswer(Json{{"message", "Фильтры недоступны"}}, 503));
    const ApiException e = expectApiError(rig.controller->loadProfessionalTests({}));
    // The server's own message and status reach the caller, not a general text.
    QCOMPARE(e.message, QStringLiteral("Фильтры недоступны"));
    QCOMPARE(e.statusCode, 503);
}

void AppControllerProfessionalTestsTest::startSendsNoBodyAndReturnsTheAttempt() {
    ControllerRig rig;
    // The 201 must count as success, and the extra key beside attempt shows that only the attempt
    // is handed back.
    rig.script.answer("POST", "/api/professional-tests/14/attempts",
                      jsonAnswer(Json{{"attempt",
                                       {{"id", 301},
                                        {"expires_at", "2026-12-17T03:00:00Z"},
                                        {"questions", {{{"id", "q1"}, {"options", Json::array()}}}}}},
                                      {"other", 1}},
                                 201));

    const Json attempt = runTask(rig.controller->startProfessionalTest(14));

    QCOMPARE(dump(attempt),
             dump(R"({"id":301,"expires_at":"2026-12-17T03:00:00Z","questions":[{"id":"q1","options":[]}]})"));
    const RecordedRequest& sent = rig.service.lastRequest();
    QCOMPARE(methodAndTarget(sent), QStringLiteral("POST /api/professional-tests/14/attempts"));
    QVERIFY(sent.body.isEmpty());
    // With no body there must be no content type either, unlike calls that send an empty JSON
    // object.
    QVERIFY(!sent.hasHeader("Content-Type"));
}

void AppControllerProfessionalTestsTest::answerWithoutAnAttemptIsMalformed_data() {
    QTest::addColumn<bool>("submit");
    QTest::addColumn<QString>("answer");
    // The rows cover four ways to lack an attempt object: no key, a list, null and a text. The
    // flag picks the call that receives the answer.
    QTest::newRow("start, missing") << false << "{}";
    QTest::newRow("start, a list") << false << R"({"attempt":[1]})";
    QTest::newRow("submit, null") << true << R"({"attempt":null})";
    QTest::newRow("submit, a text") << true << R"({"attempt":"done"})";
}

void AppControllerProfessionalTestsTest::answerWithoutAnAttemptIsMalformed() {
    QFETCH(bool, submit);
    QFETCH(QString, answer);
    ControllerRig rig;
    const Json body = Json::parse(answer.toStdString());
    // Both endpoints get the same body, so a row's flag alone decides which one is used.
    rig.script.answer("POST", "/api/professional-tests/14/attempts", jsonAnswer(body));
    rig.script.answer("POST", "/api/professional-test-attempts/301/submit", jsonAnswer(body));

    // Only the chosen branch is evaluated, so each row makes a single call.
    const ApiException e = submit ? expectApiError(rig.controller->submitProfessionalTest(301, {}))
                                  : expectApiError(rig.controller->startProfessionalTest(14));
    QCOMPARE(e.message, QStringLiteral("Сервер вернул некорректный ответ."));
    // The server did answer, but a reply of the wrong shape is reported with status 0 and not with
    // the reply's HTTP status.
    QCOMPARE(e.statusCode, 0);
}

void AppControllerProfessionalTestsTest::answersKeepTheOrderInWhichTheyWereFirstGiven() {
    ProfessionalTestAnswers answers;
    answers.choose(QStringLiteral("q9"), QStringLiteral("a"));
    // A key that looks like a number must not jump ahead: sorted keys would put 12 first, but it
    // stays between q9 and q1.
    answers.choose(QStringLiteral("12"), QStringLiteral("7"));
    answers.choose(QStringLiteral("q1"), QStringLiteral("b"));
    answers.choose(QStringLiteral("q9"), QStringLiteral("c"));  // changed, keeps its place
    QCOMPARE(answers.size(), 3);
    // The later choice replaces the earlier one, and the size of 3 above shows that no second
    // entry for q9 was added.
    QCOMPARE(answers.optionFor(QStringLiteral("q9")), std::optional<QString>(QStringLiteral("c")));
    // A question without a choice gives an empty optional, which keeps it apart from an empty
    // option text.
    QVERIFY(!answers.optionFor(QStringLiteral("q2")).has_value());

    ControllerRig rig;
    rig.script.answer("POST", "/api/professional-test-attempts/301/submit",
                      jsonAnswer(Json{{"attempt", {{"id", 301}, {"score", 67}, {"review", Json::array()}}}}));

    const Json attempt = runTask(rig.controller->submitProfessionalTest(301, answers));

    QCOMPARE(dump(attempt), dump(R"({"id":301,"score":67,"review":[]})"));
    const RecordedRequest& sent = rig.service.lastRequest();
    QCOMPARE(methodAndTarget(sent), QStringLiteral("POST /api/professional-test-attempts/301/submit"));
    // q9 was chosen first with a and later changed to c, so it leads the list with c. The exact
    // text also fixes question_id before option_id.
    QCOMPARE(QString::fromUtf8(sent.body),
             QStringLiteral(R"({"answers":[{"question_id":"q9","option_id":"c"},)"
                            R"({"question_id":"12","option_id":"7"},{"question_id":"q1","option_id":"b"}]})"));

    // No answers at all still submit, as an empty list.
    runTask(rig.controller->submitProfessionalTest(301, {}));
    QCOMPARE(QString::fromUtf8(rig.service.lastRequest().body), QStringLiteral(R"({"answers":[]})"));
}

void AppControllerProfessionalTestsTest::progressAndHistory() {
    ControllerRig rig;
    const Json progress = {{"knowledge_profile", {{"level", "B"}}}, {"mastery", 0.5}, {"recommended", Json::array()}};
    rig.script.answer("GET", "/api/me/professional-test-progress", jsonAnswer(progress));
    // The text among the items is there to be skipped, as the catalogue does with entries that are
    // not objects.
    rig.script.answer("GET", "/api/me/professional-test-attempts?limit=50",
                      jsonAnswer(Json{{"items", {{{"id", 3}}, "x", {{"id", 2}}}}}));

    QCOMPARE(dump(runTask(rig.controller->loadProfessionalTestProgress())), dump(progress));
    // History comes back as the bare list, without its items wrapper and in the server's order: 3
    // stays before 2. Progress is returned whole.
    QCOMPARE(dump(runTask(rig.controller->loadProfessionalTestHistory())), dump(R"([{"id":3},{"id":2}])"));
    // The two loads ran one after the other, so their order is fixed and no sorting is needed
    // here.
    QCOMPARE(sentRequests(rig), QStringList({"GET /api/me/professional-test-progress",
                                             "GET /api/me/professional-test-attempts?limit=50"}));

    rig.script.answer("GET", "/api/me/professional-test-attempts?limit=50", jsonAnswer(Json{{"message", "Войдите"}}, 401));
    // A refused history has to surface as an error; an empty list would look like a user with no
    // attempts.
    QCOMPARE(expectApiError(rig.controller->loadProfessionalTestHistory()).statusCode, 401);
}

QTEST_GUILESS_MAIN(AppControllerProfessionalTestsTest)
#include "app_controller_professional_tests_test.moc"
