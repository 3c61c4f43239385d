/*
 * Checks how the controller handles job applications: loading a vacancy's applicants, applying,
 * answering a resume and changing an application's status. Scripted answers stand in for the
 * server, a controller call is run to its end, and then three things are compared: the requests
 * sent, the value or error returned, and the lists the controller now holds. A script entry has to
 * be in place before the call that uses it. Sign-in comes first wherever an operation needs a
 * user, and the request log is cleared after it where a test reads that log by position.
 */
#include "core/app_controller_fixture.h"
#include "support/expect_api_error.h"

#include <QTest>

using namespace torvan;
using namespace torvan::test;

namespace {

using Operation = std::function<QCoro::Task<>(AppController&)>;

// Turns a task of any result type into a plain one, so that operations returning lists, ids or
// JSON fit the single Operation signature. An exception from the inner task passes through the
// co_await, which lets the caller still see the ApiException.
template <typename T>
QCoro::Task<> ignoreResult(QCoro::Task<T> task) {
    co_await std::move(task);
}

// Operations that refuse a signed-out user before any request.
const QHash<QString, Operation>& guardedOperations() {
    // The keys serve twice: as row names in the data function and as lookup keys in the test, so
    // adding an entry here adds a test row. Row order follows the hash and is not fixed.
    static const QHash<QString, Operation> all = {
        {"vacancyApplications", [](AppController& c) { return ignoreResult(c.loadVacancyApplications(42)); }},
        {"sendApplication", [](AppController& c) { return ignoreResult(c.sendVacancyApplication(42, "Готов")); }},
        {"apply", [](AppController& c) { return ignoreResult(c.applyToVacancy(42, "Готов")); }},
        {"respond", [](AppController& c) { return ignoreResult(c.respondToResume(9, "Есть работа")); }},
        {"updatePassport", [](AppController& c) { return ignoreResult(c.updateSpecialistPassport(Json::object())); }},
        {"rotatePassport", [](AppController& c) { return ignoreResult(c.rotateSpecialistPassport()); }},
    };
    return all;
}

// Gives both branches of a conditional the same optional type when a table row uses 0 for "no id".
std::optional<qint64> noId() { return std::nullopt; }

}  // namespace

// Every test builds its own rig, so no session, script or list carries over from one to the next.
// A slot ending in _data fills the rows for the slot of the same name, which then runs once per
// row.
class AppControllerCareersTest : public QObject {
    Q_OBJECT
private slots:
    void signedOutIsRefusedWithoutRequest_data();
    void signedOutIsRefusedWithoutRequest();
    void vacancyApplicationsReplaceTheVacancysList();
    void vacancyApplicationsOfAnEndedSessionAreNotKept();
    void sendApplicationSendsTheChosenFieldsThenRefreshes_data();
    void sendApplicationSendsTheChosenFieldsThenRefreshes();
    void sendApplicationFailureRefreshesNothing();
    void applyReturnsTheConversationId_data();
    void applyReturnsTheConversationId();
    void respondToResumeSendsTheTrimmedMessage();
    void statusChangeRefreshesTheRightList_data();
    void statusChangeRefreshesTheRightList();
    void statusChangeNeedsNoSignIn();
};

void AppControllerCareersTest::signedOutIsRefusedWithoutRequest_data() {
    QTest::addColumn<QString>("operation");
    // Only the key travels through the table; the test fetches the callable again by that name.
    for (const QString& name : guardedOperations().keys()) QTest::newRow(qPrintable(name)) << name;
}

void AppControllerCareersTest::signedOutIsRefusedWithoutRequest() {
    QFETCH(QString, operation);
    ControllerRig rig;
    // The name must exist in the table: a missing key would give an empty std::function, and
    // calling that throws std::bad_function_call rather than the expected error.
    const ApiException e = expectApiError(guardedOperations().value(operation)(*rig.controller));
    QCOMPARE(e.message, QStringLiteral("Войдите в аккаунт."));
    // Zero marks an error raised by the controller itself, as opposed to the 403 or 409 of a
    // server answer.
    QCOMPARE(e.statusCode, 0);
    QVERIFY(rig.service.requests().isEmpty());
}

void AppControllerCareersTest::vacancyApplicationsReplaceTheVacancysList() {
    ControllerRig rig;
    rig.signIn(userRecord(7));
    // The records sit under "items" with a bare 5 between them. The expected result holds just the
    // two objects, in their original order, so an entry that is not an object is skipped without
    // failing the load.
    rig.script.answer("GET", "/api/publications/42/applications",
                      jsonAnswer(Json{{"items", {{{"id", 1}, {"status", "new"}}, 5, {{"id", 2}}}}}));
    rig.script.answer("GET", "/api/publications/43/applications", jsonAnswer(listOf({Json{{"id", 9}}})));
    // A second vacancy is loaded first, so that the later checks can show that replacing the list
    // of 42 leaves the list of 43 alone.
    runTask(rig.controller->loadVacancyApplications(43));
    rig.service.clearRequests();
    // Notifications still pending from sign-in and the first load are delivered before the spy
    // exists; otherwise they would add to its count.
    rig.controller->flushNotifications();
    QSignalSpy spy(rig.controller.get(), &AppController::changed);

    const JsonList first = runTask(rig.controller->loadVacancyApplications(42));
    QCOMPARE(dump(first), dump(R"([{"id":1,"status":"new"},{"id":2}])"));

    rig.script.answer("GET", "/api/publications/42/applications", jsonAnswer(listOf({Json{{"id", 3}}})));
    const JsonList second = runTask(rig.controller->loadVacancyApplications(42));

    // Two identical requests show that a list already held does not stop a new load from asking
    // the server.
    QCOMPARE(sentRequests(rig), QStringList({"GET /api/publications/42/applications",
                                             "GET /api/publications/42/applications"}));
    // The last change may still be pending, so it is flushed before counting. Two loads must give
    // exactly two signals.
    rig.controller->flushNotifications();
    QCOMPARE(spy.size(), 2);
    QCOMPARE(dump(second), dump(R"([{"id":3}])"));
    // The second answer replaces the first: [1, 2] becomes [3], not [1, 2, 3].
    QCOMPARE(dump(rig.controller->vacancyApplications().value(42)), dump(R"([{"id":3}])"));
    QCOMPARE(dump(rig.controller->vacancyApplications().value(43)), dump(R"([{"id":9}])"));

    // A failed load keeps the held list and reaches the caller.
    rig.script.answer("GET", "/api/publications/42/applications", jsonAnswer(Json{{"message", "Нет доступа"}}, 403));
    const ApiException e = expectApiError(rig.controller->loadVacancyApplications(42));
    QCOMPARE(e.message, QStringLiteral("Нет доступа"));
    QCOMPARE(dump(rig.controller->vacancyApplications().value(42)), dump(R"([{"id":3}])"));

    // Lists for 42 and 43 are both held here, and logging out has to drop the two together.
    runTask(rig.controller->logout());
    QVERIFY(rig.controller->vacancyApplications().isEmpty());
    QVERIFY(rig.controller->myApplications().empty());
}

void AppControllerCareersTest::vacancyApplicationsOfAnEndedSessionAreNotKept() {
    ControllerRig rig;
    rig.signIn(userRecord(7));
    // This answer has to arrive after the logout has finished, hence the extra 300 that the logout
    // answer below does without.
    rig.script.answer("GET", "/api/publications/42/applications", jsonAnswer(listOf({Json{{"id", 1}}}), 200, 300));
    rig.script.answer("POST", "/api/auth/logout", jsonAnswer(Json::object()));
    // A QCoro task starts running when it is called, so the load is already under way, under the
    // old session, before the logout begins.
    auto load = rig.controller->loadVacancyApplications(42);
    runTask(rig.controller->logout());

    // The caller still receives the one loaded item; what the ended session must not do is write
    // it into the controller's lists.
    const JsonList items = runTask(std::move(load));
    QCOMPARE(items.size(), std::size_t(1));
    QVERIFY(rig.controller->vacancyApplications().isEmpty());
}

void AppControllerCareersTest::sendApplicationSendsTheChosenFieldsThenRefreshes_data() {
    QTest::addColumn<qint64>("resumeId");      // 0: none chosen
    QTest::addColumn<QString>("token");        // "-": none chosen
    QTest::addColumn<QString>("body");
    // The body column is the exact JSON text expected. A field that was not chosen must be absent,
    // not null, and the last row fixes the key order.
    QTest::newRow("cover letter only") << qint64(0) << "-" << R"({"cover_letter":"Опыт 10 лет"})";
    QTest::newRow("with a resume") << qint64(77) << "-" << R"({"cover_letter":"Опыт 10 лет","resume_id":77})";
    // The slash, plus and equals signs have to reach the body unchanged.
    QTest::newRow("with a recipient")
        << qint64(0) << "tok/+=" << R"({"cover_letter":"Опыт 10 лет","recipient_token":"tok/+="})";
    QTest::newRow("with both, in order")
        << qint64(77) << "tok"
        << R"({"cover_letter":"Опыт 10 лет","resume_id":77,"recipient_token":"tok"})";
}

void AppControllerCareersTest::sendApplicationSendsTheChosenFieldsThenRefreshes() {
    QFETCH(qint64, resumeId);
    QFETCH(QString, token);
    QFETCH(QString, body);
    ControllerRig rig;
    rig.signIn(userRecord(7));
    rig.script.answer("POST", "/api/publications/42/applications",
                      jsonAnswer(Json{{"id", 5}, {"status", "new"}, {"delivery_label", "Отправлено"}}, 201));
    rig.script.answer("GET", "/api/me/applications", jsonAnswer(listOf({Json{{"id", 5}}})));
    rig.script.answer("GET", "/api/conversations", jsonAnswer(listOf({Json{{"id", 31}}})));
    // Drops the sign-in requests so that first() below is the application itself.
    rig.service.clearRequests();

    // The letter is passed with outer spaces and a newline, while the expected body has them
    // trimmed and the inner spaces kept.
    const Json answer = runTask(rig.controller->sendVacancyApplication(
        42, QStringLiteral("  Опыт 10 лет \n"), resumeId ? std::optional<qint64>(resumeId) : noId(),
        token == u"-" ? std::nullopt : std::optional<QString>(token)));

    QCOMPARE(dump(answer), dump(R"({"id":5,"status":"new","delivery_label":"Отправлено"})"));
    const RecordedRequest sent = rig.service.requests().first();
    QCOMPARE(methodAndTarget(sent), QStringLiteral("POST /api/publications/42/applications"));
    QCOMPARE(QString::fromUtf8(sent.body), body);
    // The first request is the POST and is cut off. The two refreshes are sorted because their
    // relative order is not part of what is tested.
    QStringList refreshes = sentRequests(rig).mid(1);
    refreshes.sort();
    QCOMPARE(refreshes, QStringList({"GET /api/conversations", "GET /api/me/applications"}));
    QCOMPARE(dump(rig.controller->myApplications()), dump(R"([{"id":5}])"));
    QCOMPARE(dump(rig.controller->conversations()), dump(R"([{"id":31}])"));
}

void AppControllerCareersTest::sendApplicationFailureRefreshesNothing() {
    ControllerRig rig;
    rig.signIn(userRecord(7));
    rig.script.answer("POST", "/api/publications/42/applications",
                      jsonAnswer(Json{{"message", "Вы уже откликнулись"}}, 409));
    rig.service.clearRequests();

    // Goes through applyToVacancy, which posts to the same address as sendVacancyApplication, so
    // the refusal is checked through the wrapper that returns only an id.
    const ApiException e = expectApiError(rig.controller->applyToVacancy(42, QStringLiteral("Готов")));
    QCOMPARE(e.message, QStringLiteral("Вы уже откликнулись"));
    QCOMPARE(e.statusCode, 409);
    QCOMPARE(sentRequests(rig), QStringList({"POST /api/publications/42/applications"}));

    // A failed refresh of the sent list does not undo a sent application.
    rig.script.answer("POST", "/api/publications/42/applications", jsonAnswer(Json{{"id", 5}}, 201));
    rig.script.answer("GET", "/api/me/applications", jsonAnswer(Json{{"message", "Сбой"}}, 500));
    QCOMPARE(dump(runTask(rig.controller->sendVacancyApplication(42, QStringLiteral("Готов")))),
             dump(R"({"id":5})"));
}

void AppControllerCareersTest::applyReturnsTheConversationId_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<qint64>("expected");  // -1: none
    // Rows differ only in conversation_id. A whole number is read from 17, from 17.0 and from the
    // padded text " 17 ", all giving 17; a missing, null or non-numeric value gives no id rather
    // than an error.
    QTest::newRow("integer") << R"({"id":5,"conversation_id":17})" << qint64(17);
    QTest::newRow("missing") << R"({"id":5})" << qint64(-1);
    QTest::newRow("null") << R"({"id":5,"conversation_id":null})" << qint64(-1);
    QTest::newRow("fraction") << R"({"id":5,"conversation_id":17.0})" << qint64(17);
    QTest::newRow("text") << R"({"id":5,"conversation_id":" 17 "})" << qint64(17);
    QTest::newRow("unreadable text") << R"({"id":5,"conversation_id":"чат"})" << qint64(-1);
}

void AppControllerCareersTest::applyReturnsTheConversationId() {
    QFETCH(QString, answer);
    QFETCH(qint64, expected);
    ControllerRig rig;
    rig.signIn(userRecord(7));
    rig.script.answer("POST", "/api/publications/42/applications",
                      jsonAnswer(Json::parse(answer.toStdString()), 201));
    rig.service.clearRequests();

    const std::optional<qint64> id = runTask(rig.controller->applyToVacancy(42, QStringLiteral(" Готов ")));

    // An empty optional becomes -1 here, matching the table's mark for "none".
    QCOMPARE(id.value_or(-1), expected);
    const RecordedRequest sent = rig.service.requests().first();
    QCOMPARE(QString::fromUtf8(sent.body), QStringLiteral(R"({"cover_letter":"Готов"})"));
    // The POST plus two refreshes make three, in every row: an answer without a usable
    // conversation id still counts as a sent application.
    QCOMPARE(rig.service.requests().size(), 3);
}

void AppControllerCareersTest::respondToResumeSendsTheTrimmedMessage() {
    ControllerRig rig;
    rig.signIn(userRecord(7));
    rig.script.answer("POST", "/api/publications/9/resume-responses",
                      jsonAnswer(Json{{"conversation_id", 12}}, 201));
    rig.script.answer("GET", "/api/conversations", jsonAnswer(listOf({Json{{"id", 12}}})));
    rig.service.clearRequests();

    const std::optional<qint64> id =
        runTask(rig.controller->respondToResume(9, QStringLiteral("\n Есть смена на заводе  ")));

    QCOMPARE(id.value_or(-1), qint64(12));
    // Only the conversations are reloaded here; a reply to a resume does not touch the list of
    // sent applications.
    QCOMPARE(sentRequests(rig),
             QStringList({"POST /api/publications/9/resume-responses", "GET /api/conversations"}));
    QCOMPARE(QString::fromUtf8(rig.service.requests().first().body),
             QStringLiteral(R"({"message":"Есть смена на заводе"})"));
    QCOMPARE(dump(rig.controller->conversations()), dump(R"([{"id":12}])"));

    // A success answer with no conversation_id yields an empty optional, not an exception.
    rig.script.answer("POST", "/api/publications/9/resume-responses", jsonAnswer(Json::object(), 201));
    QVERIFY(!runTask(rig.controller->respondToResume(9, QStringLiteral("Ещё"))).has_value());
}

void AppControllerCareersTest::statusChangeRefreshesTheRightList_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<qint64>("publicationId");  // 0: none given
    QTest::addColumn<QStringList>("refreshes");
    // The status decides first: "withdrawn" reloads the user's own applications even when a
    // vacancy is given. Other statuses reload that vacancy's applicants if its id is known, and
    // otherwise just the conversations. The lists are in the order the requests must be sent.
    QTest::newRow("withdrawn") << "withdrawn" << qint64(0)
                               << QStringList({"GET /api/me/applications", "GET /api/conversations"});
    QTest::newRow("withdrawn with a vacancy")
        << "withdrawn" << qint64(42) << QStringList({"GET /api/me/applications", "GET /api/conversations"});
    QTest::newRow("interview with a vacancy")
        << "interview" << qint64(42)
        << QStringList({"GET /api/publications/42/applications", "GET /api/conversations"});
    QTest::newRow("hired without a vacancy") << "hired" << qint64(0) << QStringList({"GET /api/conversations"});
}

void AppControllerCareersTest::statusChangeRefreshesTheRightList() {
    QFETCH(QString, status);
    QFETCH(qint64, publicationId);
    QFETCH(QStringList, refreshes);
    ControllerRig rig;
    rig.signIn(userRecord(7));
    rig.script.answer("PATCH", "/api/applications/8", jsonAnswer(Json{{"id", 8}, {"conversation_id", 21}}));
    rig.script.answer("GET", "/api/publications/42/applications", jsonAnswer(listOf({Json{{"id", 8}}})));
    rig.service.clearRequests();

    const std::optional<qint64> id = runTask(rig.controller->updateApplicationStatus(
        8, status, publicationId ? std::optional<qint64>(publicationId) : noId()));

    QCOMPARE(id.value_or(-1), qint64(21));
    // Compared unsorted, so the PATCH must come first and the refreshes must follow in the table's
    // order.
    QCOMPARE(sentRequests(rig), QStringList({"PATCH /api/applications/8"}) + refreshes);
    QCOMPARE(QString::fromUtf8(rig.service.requests().first().body),
             QStringLiteral(R"({"status":"%1"})").arg(status));
    // The vacancy's list may be held only if it was refreshed. For "interview" the first refresh
    // contains "/42/", so both sides are true; in the other rows both are false, including
    // "withdrawn" with vacancy 42.
    QCOMPARE(rig.controller->vacancyApplications().contains(42), refreshes.first().contains(u"/42/"));
}

// Unlike the guarded operations, this one sends its request without a user and leaves the refusal
// to the server, whose 401 reaches the caller. No refresh follows the failure.
void AppControllerCareersTest::statusChangeNeedsNoSignIn() {
    ControllerRig rig;
    rig.script.answer("PATCH", "/api/applications/8", jsonAnswer(Json{{"message", "Войдите"}}, 401));
    const ApiException e = expectApiError(rig.controller->updateApplicationStatus(8, QStringLiteral("withdrawn")));
    QCOMPARE(e.statusCode, 401);
    QCOMPARE(sentRequests(rig), QStringList({"PATCH /api/applications/8"}));
}

// Runs the tests on a QCoreApplication, with no GUI. The moc output is included below because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(AppControllerCareersTest)
#include "app_controller_careers_test.moc"
