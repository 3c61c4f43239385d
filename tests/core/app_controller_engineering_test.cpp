/*
 * Checks the controller's engineering calls (order workflow, competencies, professional documents
 * and profile trust) by scripting HTTP answers and comparing what was sent and what came back. The
 * workflow operations share one table-driven test: a row names a call, workflowCalls supplies the
 * lambda for it, and the row's request text both scripts the answer and serves as the expected
 * request. Uploads go through writeFile and are checked part by part. Failures are caught with
 * expectApiError, whose exception is compared by message and status. Tests that count requests
 * after signing in clear the recorded ones first.
 */
#include "core/app_controller_fixture.h"
#include "support/expect_api_error.h"
#include "support/json_compare.h"

#include <QFile>
#include <QTest>

using namespace torvan;
using namespace torvan::test;

namespace {

using WorkflowCall = std::function<QCoro::Task<Json>(AppController&)>;

// Maps the text in a data row to the controller call it stands for, so rows need to carry only
// strings. A row's "call" column must match a key here exactly: QHash::value returns an empty
// std::function for an unknown key, and calling that throws std::bad_function_call. The table is
// built on first use and shared by the rows that follow.
const QHash<QString, WorkflowCall>& workflowCalls() {
    static const QHash<QString, WorkflowCall> all = {
        {"load", [](AppController& c) { return c.loadEngineeringWorkflow(31); }},
        {"update", [](AppController& c) {
             return c.updateEngineeringWorkflow(31, Json{{"stage", "in_progress"}, {"escrow_status", "funded"}});
         }},
        {"bid with a fraction", [](AppController& c) {
             // The message has spaces in front and a space and newline behind, all of which must
             // be gone from the body. The absent duration has to arrive as null.
             return c.submitEngineeringBid(31, 1500.5, std::nullopt, QStringLiteral("  Сделаю за неделю \n"));
         }},
        {"bid with both numbers", [](AppController& c) {
             return c.submitEngineeringBid(31, 20000.0, 14, QStringLiteral("WPS и PQR"));
         }},
        {"bid without numbers", [](AppController& c) {
             // A null QString message is expected as "" in the body, while absent numbers are
             // expected as null.
             return c.submitEngineeringBid(31, std::nullopt, std::nullopt, QString());
         }},
        {"review bid", [](AppController& c) { return c.reviewEngineeringBid(31, 8, QStringLiteral("accepted")); }},
        {"decide deliverable", [](AppController& c) {
             // The comment comes before the decision here, the reverse of the body. Both are
             // QString, so swapped arguments would still compile and only the body comparison
             // would show it.
             return c.decideEngineeringDeliverable(31, 5, QStringLiteral("  Без замечаний "), QStringLiteral("accepted"));
         }},
        {"dispute", [](AppController& c) {
             // Details come first and the reason second, again the reverse of the body's order.
             return c.openEngineeringDispute(31, QStringLiteral(" Сроки сорваны "), QStringLiteral("deadline"));
         }},
        {"review", [](AppController& c) {
             return c.submitEngineeringReview(31, QStringLiteral("\tОтличная работа  "), 5);
         }},
    };
    return all;
}

// Puts an upload source into the rig's directory and returns its path. The local QFile closes when
// the function returns, which flushes the content, so the upload that follows reads complete
// bytes. A file that can't be opened ends the whole run through qFatal instead of failing one
// test.
QString writeFile(ControllerRig& rig, const QString& name, const QByteArray& content) {
    const QString path = rig.dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write a test file");
    file.write(content);
    return path;
}

// Keeps the parts in the order they were recorded, so comparing the list checks the order of the
// form fields as well as their names.
QStringList partNames(const RecordedRequest& request) {
    QStringList names;
    for (const auto& part : request.parts) names << part.name();
    return names;
}

// Serves both as the project inside scripted answers and as the value expected back. The nested
// bid lets the comparison notice a change below the top level.
const Json kWorkflow = {{"stage", "bidding"}, {"bids", Json::array({Json{{"id", 8}}})}};

}  // namespace

class AppControllerEngineeringTest : public QObject {
    Q_OBJECT
private slots:
    void workflowOperationsSendAndReturnTheProject_data();
    void workflowOperationsSendAndReturnTheProject();
    void deliverableUploadSendsTrimmedFieldsBeforeTheFile();
    void workflowAnswerWithoutProjectIsMalformed_data();
    void workflowAnswerWithoutProjectIsMalformed();
    void workflowRefusalIsPassedOn();
    void engineeringCenterReturnsTheAnswerAsItCame();
    void competenciesAreMappedFromItems();
    void competencyCreationSendsTheBodyInOrder_data();
    void competencyCreationSendsTheBodyInOrder();
    void competencyDeletionReturnsTheAnsweredList();
    void professionalDocumentUpload_data();
    void professionalDocumentUpload();
    void professionalDocumentUploadNeedsSignIn_data();
    void professionalDocumentUploadNeedsSignIn();
    void profileTrustIsAskedWithoutASignInTest();
};

// Rows hold a key of workflowCalls, the request as "METHOD target", and the expected body. An
// empty body column means that nothing was sent, as for the plain GET. Expected bodies go through
// dump just like the sent ones, so spacing in the literals doesn't matter but key order does.
void AppControllerEngineeringTest::workflowOperationsSendAndReturnTheProject_data() {
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("body");
    QTest::newRow("load") << "load" << "GET /api/orders/31/workflow" << "";
    QTest::newRow("update") << "update" << "PATCH /api/orders/31/workflow"
                            << dump(R"({"stage":"in_progress","escrow_status":"funded"})");
    // A missing number keeps its key with a null value; leaving duration_days out would fail this
    // row.
    QTest::newRow("bid 1500,50 typed, no duration")
        << "bid with a fraction" << "POST /api/orders/31/bids"
        << dump(R"({"message":"Сделаю за неделю","amount":1500.5,"duration_days":null})");
    QTest::newRow("bid with both numbers") << "bid with both numbers" << "POST /api/orders/31/bids"
                                           << dump(R"({"message":"WPS и PQR","amount":20000.0,"duration_days":14})");
    QTest::newRow("bid without numbers") << "bid without numbers" << "POST /api/orders/31/bids"
                                         << dump(R"({"message":"","amount":null,"duration_days":null})");
    QTest::newRow("review bid") << "review bid" << "PATCH /api/orders/31/bids/8" << dump(R"({"status":"accepted"})");
    QTest::newRow("decide deliverable") << "decide deliverable" << "POST /api/orders/31/deliverables/5/decision"
                                        << dump(R"({"decision":"accepted","comment":"Без замечаний"})");
    QTest::newRow("dispute") << "dispute" << "POST /api/orders/31/disputes"
                             << dump(R"({"reason":"deadline","details":"Сроки сорваны"})");
    QTest::newRow("review") << "review" << "POST /api/orders/31/reviews"
                            << dump(R"({"rating":5,"body":"Отличная работа"})");
}

void AppControllerEngineeringTest::workflowOperationsSendAndReturnTheProject() {
    QFETCH(QString, call);
    QFETCH(QString, request);
    QFETCH(QString, body);
    ControllerRig rig;
    // Splits the row's text at the first space: "PATCH /api/orders/31/bids/8" gives the method
    // "PATCH" and the target "/api/orders/31/bids/8". The extra "ok" in the answer must not reach
    // the result, which is the project alone.
    rig.script.answer(request.section(u' ', 0, 0).toLatin1(), request.section(u' ', 1),
                      jsonAnswer(Json{{"project", kWorkflow}, {"ok", true}}));
    rig.controller->flushNotifications();
    QSignalSpy spy(rig.controller.get(), &AppController::changed);

    // value() returns a copy of the std::function, and that temporary lives until the end of the
    // full expression, so it outlasts the run of the task.
    const Json workflow = runTask(workflowCalls().value(call)(*rig.controller));

    // The list covers everything sent so far, so an operation that reloaded the workflow with a
    // second request would fail here.
    QCOMPARE(sentRequests(rig), QStringList({request}));
    // Key order is part of the request: compare the text as sent.
    const QByteArray sent = rig.service.lastRequest().body;
    // Parsing empty text would throw, so a request without a body is turned into the empty string
    // that the "load" row expects.
    QCOMPARE(sent.isEmpty() ? QString() : dump(Json::parse(sent.toStdString())), body);
    QCOMPARE(dump(workflow), dump(kWorkflow));
    // A pending change notification would be delivered by this flush. None may come: the workflow
    // goes to the caller as a return value and the controller announces no change.
    rig.controller->flushNotifications();
    QCOMPARE(spy.size(), 0);
}

void AppControllerEngineeringTest::deliverableUploadSendsTrimmedFieldsBeforeTheFile() {
    ControllerRig rig;
    const QString path = writeFile(rig, QStringLiteral("отчёт.pdf"), "pdf-bytes");
    rig.script.answer("POST", "/api/orders/31/deliverables", jsonAnswer(Json{{"project", kWorkflow}}));

    // The description precedes the title in the arguments, while the form sends the title first.
    // The two texts differ, so mixing them up would show in the part bodies.
    const Json workflow = runTask(rig.controller->uploadEngineeringDeliverable(
        31, path, QStringLiteral("  Пакет WPS для узла  "), QStringLiteral(" Итоговый отчёт\n")));

    const RecordedRequest request = rig.service.lastRequest();
    QCOMPARE(methodAndTarget(request), QStringLiteral("POST /api/orders/31/deliverables"));
    // Comparing the names first also guards the indexed access below: QCOMPARE leaves the test on
    // a mismatch, so at(2) is reached only when there are three parts.
    QCOMPARE(partNames(request), QStringList({"title", "description", "file"}));
    QCOMPARE(QString::fromUtf8(request.parts.at(0).body), QStringLiteral("Итоговый отчёт"));
    QCOMPARE(QString::fromUtf8(request.parts.at(1).body), QStringLiteral("Пакет WPS для узла"));
    QCOMPARE(request.parts.at(2).body, QByteArray("pdf-bytes"));
    QCOMPARE(dump(workflow), dump(kWorkflow));
}

// The three rows cover a project key that is absent, one that holds an array and one that holds
// null. All must be refused alike, because callers expect an object.
void AppControllerEngineeringTest::workflowAnswerWithoutProjectIsMalformed_data() {
    QTest::addColumn<QString>("answer");
    QTest::newRow("no project") << R"({"workflow":{"stage":"bidding"}})";
    QTest::newRow("project not an object") << R"({"project":[1]})";
    QTest::newRow("project null") << R"({"project":null})";
}

void AppControllerEngineeringTest::workflowAnswerWithoutProjectIsMalformed() {
    QFETCH(QString, answer);
    ControllerRig rig;
    rig.script.answer("GET", "/api/orders/31/workflow", jsonAnswer(Json::parse(answer.toStdString())));
    const ApiException e = expectApiError(rig.controller->loadEngineeringWorkflow(31));
    QCOMPARE(e.message, ApiException::kMalformedAnswer);
    // The service did answer, but the error arises from reading that answer, so it carries 0 and
    // not an HTTP status.
    QCOMPARE(e.statusCode, 0);
}

void AppControllerEngineeringTest::workflowRefusalIsPassedOn() {
    ControllerRig rig;
    // The three facts of the refusal end up in separate fields: the answer's message in message,
    // its error in errorCode, and the HTTP status 403 in statusCode.
    rig.script.answer("PATCH", "/api/orders/31/bids/8",
                      jsonAnswer(Json{{"message", "Только заказчик выбирает исполнителя"}, {"error", "forbidden"}}, 403));
    const ApiException e = expectApiError(rig.controller->reviewEngineeringBid(31, 8, QStringLiteral("rejected")));
    QCOMPARE(e.message, QStringLiteral("Только заказчик выбирает исполнителя"));
    QCOMPARE(e.statusCode, 403);
    QCOMPARE(e.errorCode, std::optional<QString>(QStringLiteral("forbidden")));
}

void AppControllerEngineeringTest::engineeringCenterReturnsTheAnswerAsItCame() {
    ControllerRig rig;
    // The stray 7 has to survive, because this call hands back the raw answer.
    // loadEngineeringCompetencies, in contrast, filters its items.
    const Json answer = {{"items", Json::array({Json{{"id", 3}, {"display_name", "Инженер"}}, 7})},
                         {"viewer_status", "pending"}};
    rig.script.answer("GET", "/api/engineering/specialists?per_page=48", jsonAnswer(answer));
    const Json returned = runTask(rig.controller->loadEngineeringCenter());
    QCOMPARE(sentRequests(rig), QStringList({"GET /api/engineering/specialists?per_page=48"}));
    QCOMPARE(dump(returned), dump(answer));
}

void AppControllerEngineeringTest::competenciesAreMappedFromItems() {
    ControllerRig rig;
    // Of the four items only the two objects are kept, in their order: the text and the null are
    // skipped without an error.
    rig.script.answer("GET", "/api/engineering/competencies",
                      jsonAnswer(Json{{"items", Json::array({Json{{"id", 1}}, "x", nullptr, Json{{"id", 2}}})}}));
    const JsonList competencies = runTask(rig.controller->loadEngineeringCompetencies());
    QCOMPARE(sentRequests(rig), QStringList({"GET /api/engineering/competencies"}));
    QCOMPARE(dump(Json(competencies)), dump(R"([{"id":1},{"id":2}])"));

    // Scripting the same request again gives the second load a new answer. Items that are text and
    // not an array yield an empty list, not the malformed-answer error that a wrong project
    // causes.
    rig.script.answer("GET", "/api/engineering/competencies", jsonAnswer(Json{{"items", "none"}}));
    QVERIFY(runTask(rig.controller->loadEngineeringCompetencies()).empty());
}

void AppControllerEngineeringTest::competencyCreationSendsTheBodyInOrder_data() {
    QTest::addColumn<bool>("withThickness");
    QTest::addColumn<QString>("body");
    QTest::newRow("with thickness")
        << true
        << dump(R"({"process_code":"MMA","material_group":"М01","thickness_min_mm":4.5,"thickness_max_mm":20.0,)"
                R"("welding_positions":["PA","PB"],"naks_groups":["НГДО","ОХНВП"],"supporting_document_id":17})");
    // Both limits stay in the body as null. Rows are compared as text, so omitting the keys or
    // moving them would fail.
    QTest::newRow("without thickness")
        << false
        << dump(R"({"process_code":"MMA","material_group":"М01","thickness_min_mm":null,"thickness_max_mm":null,)"
                R"("welding_positions":["PA","PB"],"naks_groups":["НГДО","ОХНВП"],"supporting_document_id":17})");
}

void AppControllerEngineeringTest::competencyCreationSendsTheBodyInOrder() {
    QFETCH(bool, withThickness);
    QFETCH(QString, body);
    ControllerRig rig;
    // listOf puts the entries under "items", which the last comparison reads back. Two entries
    // with different states show that the call returns the full list from the answer and not just
    // the new competency.
    const Json answer = listOf({Json{{"id", 1}, {"status", "verified"}}, Json{{"id", 2}, {"status", "pending"}}});
    rig.script.answer("POST", "/api/engineering/competencies", jsonAnswer(answer));

    // The limits are passed as Json so that one argument can hold either a number or null.
    const Json max = withThickness ? Json(20.0) : Json(nullptr);
    const Json min = withThickness ? Json(4.5) : Json(nullptr);
    // The maximum goes before the minimum here, but the body has thickness_min_mm first. With 20.0
    // and 4.5 a swap would be visible. The material group loses its outer spaces on the way.
    const JsonList competencies = runTask(rig.controller->createEngineeringCompetency(
        QStringLiteral("  М01 "), {QStringLiteral("НГДО"), QStringLiteral("ОХНВП")}, QStringLiteral("MMA"), 17,
        max, min, {QStringLiteral("PA"), QStringLiteral("PB")}));

    QCOMPARE(sentRequests(rig), QStringList({"POST /api/engineering/competencies"}));
    QCOMPARE(bodyText(rig.service.lastRequest()), body);
    QCOMPARE(dump(Json(competencies)), dump(answer["items"]));
}

void AppControllerEngineeringTest::competencyDeletionReturnsTheAnsweredList() {
    ControllerRig rig;
    // The answer is taken as it is, even when it still lists the deleted entry.
    const Json answer = listOf({Json{{"id", 4}}, Json{{"id", 9}}});
    rig.script.answer("DELETE", "/api/engineering/competencies/9", jsonAnswer(answer));
    const JsonList remaining = runTask(rig.controller->deleteEngineeringCompetency(9));
    // One DELETE is all that may be sent: the remaining list is read from its answer, without a
    // GET afterwards.
    QCOMPARE(sentRequests(rig), QStringList({"DELETE /api/engineering/competencies/9"}));
    QCOMPARE(dump(Json(remaining)), dump(R"([{"id":4},{"id":9}])"));
}

void AppControllerEngineeringTest::professionalDocumentUpload_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("sentTitle");
    QTest::newRow("trimmed") << "  Удостоверение НАКС  " << "Удостоверение НАКС";
    // Three spaces trim to nothing, and the fixed title is sent in their place, so the title part
    // is not left empty.
    QTest::newRow("blank falls back") << "   " << "Документ квалификации";
}

void AppControllerEngineeringTest::professionalDocumentUpload() {
    QFETCH(QString, title);
    QFETCH(QString, sentTitle);
    ControllerRig rig;
    // Signing in supplies the token checked in the Authorization header below. Clearing afterwards
    // leaves the upload as the only request that sentRequests can list.
    rig.signIn(userRecord(7));
    rig.service.clearRequests();
    const QString path = writeFile(rig, QStringLiteral("naks.jpg"), "jpeg-bytes");
    // The status is 201 here, which must count as success just like a plain 200.
    rig.script.answer("POST", "/api/professional-documents", jsonAnswer(Json{{"document", {{"id", 3}}}}, 201));
    rig.controller->flushNotifications();
    QSignalSpy spy(rig.controller.get(), &AppController::changed);

    // The arguments run path, title, type, while the form parts run type, title, file.
    runTask(rig.controller->uploadProfessionalDocument(path, title, QStringLiteral("naks")));

    const RecordedRequest request = rig.service.lastRequest();
    QCOMPARE(sentRequests(rig), QStringList({"POST /api/professional-documents"}));
    QCOMPARE(partNames(request), QStringList({"document_type", "title", "file"}));
    QCOMPARE(QString::fromUtf8(request.parts.at(0).body), QStringLiteral("naks"));
    QCOMPARE(QString::fromUtf8(request.parts.at(1).body), sentTitle);
    QCOMPARE(request.parts.at(2).body, QByteArray("jpeg-bytes"));
    QCOMPARE(request.header("Authorization"), QByteArray("Bearer token-1"));
    rig.controller->flushNotifications();
    QCOMPARE(spy.size(), 0);
}

// Covers two ways of lacking credentials: no sign-in at all, and a sign-in whose token was cleared
// afterwards. Both must end in the same message.
void AppControllerEngineeringTest::professionalDocumentUploadNeedsSignIn_data() {
    QTest::addColumn<bool>("userWithoutToken");
    QTest::newRow("nobody signed in") << false;
    QTest::newRow("user without a token") << true;
}

void AppControllerEngineeringTest::professionalDocumentUploadNeedsSignIn() {
    QFETCH(bool, userWithoutToken);
    ControllerRig rig;
    if (userWithoutToken) {
        rig.signIn(userRecord(7));
        // Clears the token on the API client itself and not through a sign-out of the controller,
        // so the upload has to notice a token that is gone.
        runTask(rig.controller->api().clearToken());
    }
    rig.service.clearRequests();
    // The file really exists, so the refusal can't come from a failure to read it.
    const QString path = writeFile(rig, QStringLiteral("naks.jpg"), "jpeg-bytes");
    const ApiException e = expectApiError(
        rig.controller->uploadProfessionalDocument(path, QStringLiteral("НАКС"), QStringLiteral("naks")));
    QCOMPARE(e.message, QStringLiteral("Войдите в аккаунт."));
    QCOMPARE(e.statusCode, 0);
    // The refusal comes before any traffic. That also explains the status 0 above: there was no
    // HTTP answer to take one from.
    QVERIFY(rig.service.requests().isEmpty());
}

// Unlike the document upload, this load has no sign-in check of its own. The request goes out
// without a user, and the service's 401 is what the caller gets.
void AppControllerEngineeringTest::profileTrustIsAskedWithoutASignInTest() {
    ControllerRig rig;
    rig.script.answer("GET", "/api/profile/trust",
                      jsonAnswer(Json{{"message", "Требуется авторизация"}}, 401));
    const ApiException e = expectApiError(rig.controller->loadProfileTrust());
    QCOMPARE(e.statusCode, 401);
    // Checked before the second load, which would add another entry to the list.
    QCOMPARE(sentRequests(rig), QStringList({"GET /api/profile/trust"}));

    const Json trust = {{"passport", {{"public_id", "ab12"}}}, {"documents", Json::array()},
                        {"engineering_status", "verified"}, {"passport_metrics", Json::object()}};
    // Still without a sign-in, a successful answer is returned whole, empty arrays and objects
    // included.
    rig.script.answer("GET", "/api/profile/trust", jsonAnswer(trust));
    QCOMPARE(dump(runTask(rig.controller->loadProfileTrust())), dump(trust));
}

QTEST_GUILESS_MAIN(AppControllerEngineeringTest)
#include "app_controller_engineering_test.moc"
