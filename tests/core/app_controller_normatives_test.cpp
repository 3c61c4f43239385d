/*
 * Checks the controller's calls for normative documents, project profiles and knowledge resources,
 * which hand their result to the caller instead of storing it in the controller. The tests compare
 * the exact method and target of the requests sent, the JSON bodies in canonical text, and the
 * value returned or the ApiException thrown. Tables cover query building and path encoding, and
 * pathCalls with kPathSuffixes runs the same text through the operations that place it in a path.
 * Some operations refuse to run without a signed-in user and others send regardless, so whether a
 * test signs in is part of what it checks.
 */
#include "core/app_controller_fixture.h"
#include "core/knowledge_resource_query.h"
#include "core/normative_document_query.h"
#include "support/expect_api_error.h"
#include "support/json_compare.h"

#include <QTest>

using namespace torvan;
using namespace torvan::test;

namespace {

using Call = std::function<QCoro::Task<Json>(AppController&)>;
using NormativeQuery = AppController::NormativeDocumentQuery;
using KnowledgeQuery = AppController::KnowledgeResourceQuery;

// The five operations that put a text into the path, each with `value` there.
QList<std::pair<QString, Call>> pathCalls(const QString& value) {
    // The order matters: entry i is completed by kPathSuffixes[i]. The text is captured by copy
    // because the calls run after this function has returned.
    return {
        {"GET /api/knowledge/paths/", [value](AppController& c) { return c.loadKnowledgePath(value); }},
        {"GET /api/normative/documents/",
         [value](AppController& c) { return c.loadNormativeDocument(value, QStringLiteral("2026-12-17")); }},
        {"GET /api/normative/project-profiles/",
         [value](AppController& c) { return c.loadNormativeProfileDossier(value); }},
        {"POST /api/normative/project-profiles/",
         [value](AppController& c) {
             return c.decideNormativeProfile(QStringLiteral("approve"), QString(), value);
         }},
        {"POST /api/normative/project-profiles/",
         [value](AppController& c) {
             return c.saveNormativeProfileDocument(QStringLiteral("required"), QStringLiteral("gost-1"), value);
         }},
    };
}

// What follows the encoded text in the target, by index into pathCalls. Adding or moving an
// operation there needs the same change here, or the expected targets are put together wrongly.
const QStringList kPathSuffixes = {"", "?as_of=2026-12-17", "", "/decision", "/documents"};

// Drops the requests made by signing in, so that sentRequests then lists only what the test itself
// caused.
void signIn(ControllerRig& rig) {
    rig.signIn(userRecord(7));
    rig.service.clearRequests();
}

}  // namespace

// Test tables keep their columns in QVariant, so both query types have to be known to the
// meta-type system. The declarations must stand outside any namespace and before the first
// addColumn or QFETCH that uses them.
Q_DECLARE_METATYPE(AppController::NormativeDocumentQuery)
Q_DECLARE_METATYPE(AppController::KnowledgeResourceQuery)

class AppControllerNormativesTest : public QObject {
    Q_OBJECT
private slots:
    void rawAnswersComeBackAsTheyCame_data();
    void rawAnswersComeBackAsTheyCame();
    void normativeDocumentsQuery_data();
    void normativeDocumentsQuery();
    void knowledgeResourcesQuery_data();
    void knowledgeResourcesQuery();
    void textsArePathEncoded_data();
    void textsArePathEncoded();
    void dotSegmentsNeverLeaveTheirPlace_data();
    void dotSegmentsNeverLeaveTheirPlace();
    void profilesNeedSignInButNoRequestWhenSignedOut();
    void profilesAreMappedFromTheirList();
    void profileCreation_data();
    void profileCreation();
    void signedOutRefusals_data();
    void signedOutRefusals();
    void evaluationSendsWithoutSignIn_data();
    void evaluationSendsWithoutSignIn();
    void profileDecisionKeepsTheComment();
    void profileDocumentBody_data();
    void profileDocumentBody();
    void knowledgePathsAndResourcesAreRead();
    void knowledgeItemMissingIsMalformed_data();
    void knowledgeItemMissingIsMalformed();
    void serviceErrorsArePassedOn();
};

// The target serves both as the scripted address and as the key by which the test picks the
// loader, so a new row also needs a branch there.
void AppControllerNormativesTest::rawAnswersComeBackAsTheyCame_data() {
    QTest::addColumn<QString>("target");
    QTest::newRow("overview") << "/api/normative/overview";
    QTest::newRow("classifiers") << "/api/normative/classifiers";
    QTest::newRow("knowledge catalog") << "/api/knowledge/catalog";
}

void AppControllerNormativesTest::rawAnswersComeBackAsTheyCame() {
    QFETCH(QString, target);
    ControllerRig rig;
    // The mixed list [1, "x"] shows that the answer is returned whole. The list loaders tested
    // further down would drop both entries because they are not objects.
    const Json answer = {{"stats", {{"documents", 120}}}, {"items", Json::array({1, "x"})}};
    rig.script.answer("GET", target, jsonAnswer(answer));
    rig.controller->flushNotifications();
    QSignalSpy spy(rig.controller.get(), &AppController::changed);
    Json returned;
    // The end of the target selects the loader, and whatever matches neither ending goes to the
    // knowledge catalog.
    if (target.endsWith(u"overview")) {
        returned = runTask(rig.controller->loadNormativeOverview());
    } else if (target.endsWith(u"classifiers")) {
        returned = runTask(rig.controller->loadNormativeClassifiers());
    } else {
        returned = runTask(rig.controller->loadKnowledgeCatalog());
    }
    QCOMPARE(sentRequests(rig), QStringList({"GET " + target}));
    QCOMPARE(dump(returned), dump(answer));
    rig.controller->flushNotifications();
    // The result goes to the caller only, so nothing the controller holds has changed and nothing
    // may be notified.
    QCOMPARE(spy.size(), 0);
}

// The date, page and page size are sent in each row. The other filters are trimmed and left out
// when nothing remains, and a type displaces the type group.
void AppControllerNormativesTest::normativeDocumentsQuery_data() {
    QTest::addColumn<NormativeQuery>("query");
    QTest::addColumn<QString>("target");
    const QString base = QStringLiteral("/api/normative/documents?");
    QTest::newRow("date only") << NormativeQuery{.asOf = "2026-12-17"}
                               << base + "as_of=2026-12-17&page=1&per_page=30";
    // An empty date goes out as "as_of=" and is not left out the way an empty filter is.
    QTest::newRow("empty date is still sent") << NormativeQuery{}
                                              << base + "as_of=&page=1&per_page=30";
    // The date is the one text passed on as it stands, so its leading blank reaches the query as a
    // plus.
    QTest::newRow("date untrimmed") << NormativeQuery{.asOf = " 2026-12-17"}
                                    << base + "as_of=+2026-12-17&page=1&per_page=30";
    QTest::newRow("type wins over type group")
        << NormativeQuery{.asOf = "2026-12-17", .type = " gost ", .typeGroup = "standards"}
        << base + "as_of=2026-12-17&page=1&per_page=30&type=gost";
    // A type made of blanks counts as absent, which lets the type group through, itself trimmed.
    QTest::newRow("type group without a type")
        << NormativeQuery{.asOf = "2026-12-17", .type = "  ", .typeGroup = " standards "}
        << base + "as_of=2026-12-17&page=1&per_page=30&type_group=standards";
    QTest::newRow("search of blanks sends no q")
        << NormativeQuery{.asOf = "2026-12-17", .search = " \t "} << base + "as_of=2026-12-17&page=1&per_page=30";
    // Fixes the order of the parameters: q, type, subject, source. The initializers follow a
    // different order because designated initializers must keep the order in which the fields are
    // declared. The type group is missing from the target since a type is given.
    QTest::newRow("every filter in order")
        << NormativeQuery{.asOf = "2026-12-17",
                          .page = 3,
                          .search = "  сварка труб ",
                          .source = " Росстандарт ",
                          .subject = "welding",
                          .type = "ГОСТ Р",
                          .typeGroup = "ignored"}
        << base
               + "as_of=2026-12-17&page=3&per_page=30"
                 "&q=%D1%81%D0%B2%D0%B0%D1%80%D0%BA%D0%B0+%D1%82%D1%80%D1%83%D0%B1"
                 "&type=%D0%93%D0%9E%D0%A1%D0%A2+%D0%A0&subject=welding"
                 "&source=%D0%A0%D0%BE%D1%81%D1%81%D1%82%D0%B0%D0%BD%D0%B4%D0%B0%D1%80%D1%82";
    // Unescaped, the text "a&b=c/d" would end the q value at the ampersand and add a parameter
    // named b.
    QTest::newRow("reserved characters stay inside their value")
        << NormativeQuery{.asOf = "2026-12-17", .search = "a&b=c/d"}
        << base + "as_of=2026-12-17&page=1&per_page=30&q=a%26b%3Dc%2Fd";
}

void AppControllerNormativesTest::normativeDocumentsQuery() {
    QFETCH(NormativeQuery, query);
    QFETCH(QString, target);
    ControllerRig rig;
    const Json answer = {{"items", Json::array({Json{{"public_id", "gost-1"}}})}, {"pagination", {{"page", 1}}}};
    // A fallback answers whatever target is requested, so a wrongly built query shows up as a
    // difference in the comparison below and not as a failed load.
    rig.service.setFallback(jsonAnswer(answer));
    const Json returned = runTask(rig.controller->loadNormativeDocuments(query));
    QCOMPARE(sentRequests(rig), QStringList({"GET " + target}));
    QCOMPARE(dump(returned), dump(answer));
}

// Here the filters come before the page, the reverse of the document query, and the page size is
// 24 instead of 30. Both orders are compared literally.
void AppControllerNormativesTest::knowledgeResourcesQuery_data() {
    QTest::addColumn<KnowledgeQuery>("query");
    QTest::addColumn<QString>("target");
    const QString base = QStringLiteral("/api/professional-resources?");
    QTest::newRow("nothing chosen") << KnowledgeQuery{} << base + "page=1&per_page=24";
    // The type "all" means no restriction and is left out, just like an empty type.
    QTest::newRow("type all sends no type") << KnowledgeQuery{.page = 2, .type = "all"} << base + "page=2&per_page=24";
    QTest::newRow("course, basic, 135, page 2")
        << KnowledgeQuery{.difficulty = "basic", .page = 2, .process = "135", .type = "course"}
        << base + "type=course&difficulty=basic&process=135&page=2&per_page=24";
    // The search is trimmed outside but keeps its inner blank as a plus, and the slash in
    // "TIG/MIG" is escaped to stay inside the value.
    QTest::newRow("every filter in order")
        << KnowledgeQuery{.audience = "engineer",
                          .category = "Контроль качества",
                          .difficulty = "advanced",
                          .page = 4,
                          .process = "TIG/MIG",
                          .search = "  пористость шва ",
                          .type = "article"}
        << base
               + "type=article&search=%D0%BF%D0%BE%D1%80%D0%B8%D1%81%D1%82%D0%BE%D1%81%D1%82%D1%8C+%D1%88%D0%B2%D0%B0"
                 "&category=%D0%9A%D0%BE%D0%BD%D1%82%D1%80%D0%BE%D0%BB%D1%8C+%D0%BA%D0%B0%D1%87%D0%B5%D1%81%D1%82%D0%B2%D0%B0"
                 "&difficulty=advanced&audience=engineer&process=TIG%2FMIG&page=4&per_page=24";
    QTest::newRow("search of blanks is left out") << KnowledgeQuery{.search = "   "} << base + "page=1&per_page=24";
    // The page is neither checked nor raised to 1: 0 goes out as 0.
    QTest::newRow("page sent unchanged") << KnowledgeQuery{.page = 0} << base + "page=0&per_page=24";
}

void AppControllerNormativesTest::knowledgeResourcesQuery() {
    QFETCH(KnowledgeQuery, query);
    QFETCH(QString, target);
    ControllerRig rig;
    const Json answer = {{"items", Json::array()}, {"total", 0}, {"pagination", {{"page", 1}, {"pages", 1}}}};
    rig.service.setFallback(jsonAnswer(answer));
    const Json returned = runTask(rig.controller->loadKnowledgeResources(query));
    QCOMPARE(sentRequests(rig), QStringList({"GET " + target}));
    // The answer comes back with its total and pagination, not just its items, so the caller can
    // page by it.
    QCOMPARE(dump(returned), dump(answer));
}

// Path encoding differs from the query encoding above: a blank becomes %20 and not a plus, since a
// plus in a path is a literal character. Letters, digits, hyphen, dot, underscore and tilde stay
// as they are.
void AppControllerNormativesTest::textsArePathEncoded_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("segment");
    QTest::newRow("plain") << "gost-14771_v2.1~a" << "gost-14771_v2.1~a";
    QTest::newRow("blank") << "my profile" << "my%20profile";
    QTest::newRow("slash") << "a/b" << "a%2Fb";
    // Escaping the slash keeps the text a single segment. The dots may stay, because "..%2Fadmin"
    // as a whole is not a dot segment.
    QTest::newRow("climbing text") << "../admin" << "..%2Fadmin";
    // Only one or two dots have a special meaning in a path, so three are an ordinary name and
    // must be sent.
    QTest::newRow("three dots") << "..." << "...";
    QTest::newRow("cyrillic") << "сварка" << "%D1%81%D0%B2%D0%B0%D1%80%D0%BA%D0%B0";
    QTest::newRow("query and fragment marks") << "a?b#c&d" << "a%3Fb%23c%26d";
    QTest::newRow("marks") << "!*'()+" << "%21%2A%27%28%29%2B";
}

void AppControllerNormativesTest::textsArePathEncoded() {
    QFETCH(QString, value);
    QFETCH(QString, segment);
    ControllerRig rig;
    // The dossier call refuses to run without a signed-in user, so all five calls are made signed
    // in.
    signIn(rig);
    // loadKnowledgePath accepts only an answer with an object under "item". An empty object would
    // make that call throw before the targets are compared.
    rig.service.setFallback(jsonAnswer(Json{{"item", {{"slug", "x"}}}}));
    QStringList expected;
    const auto calls = pathCalls(value);
    for (int i = 0; i < calls.size(); ++i) {
        runTask(calls.at(i).second(*rig.controller));
        // For "a/b" and i = 3 this gives "POST /api/normative/project-profiles/" + "a%2Fb" +
        // "/decision".
        expected << calls.at(i).first + segment + kPathSuffixes.at(i);
    }
    QCOMPARE(sentRequests(rig), expected);
}

// Escaping can't help with these two values: a dot needs no escape, and %2E means the same as a
// dot when a URL is normalised. That is why they are refused while other texts are encoded.
void AppControllerNormativesTest::dotSegmentsNeverLeaveTheirPlace_data() {
    QTest::addColumn<QString>("value");
    QTest::newRow("dot") << ".";
    QTest::newRow("dot dot") << "..";
}

void AppControllerNormativesTest::dotSegmentsNeverLeaveTheirPlace() {
    QFETCH(QString, value);
    ControllerRig rig;
    // Without this the dossier call would fail for lack of a user, with another message than the
    // one expected below.
    signIn(rig);
    rig.service.setFallback(jsonAnswer(Json{{"item", {{"slug", "x"}}}}));
    // The value would name the parent resource: the request is refused unsent.
    for (const auto& [name, call] : pathCalls(value)) {
        const ApiException e = expectApiError(call(*rig.controller));
        // Status 0 marks an error raised without a service answer, which fits a request that was
        // not sent.
        QCOMPARE(e.statusCode, 0);
        QCOMPARE(e.message, ApiException::kRequestFailed);
    }
    QVERIFY(rig.service.requests().isEmpty());
}

// Listing profiles while signed out gives an empty list with no request and no signal. Creating a
// profile or opening a dossier in the same state throws instead.
void AppControllerNormativesTest::profilesNeedSignInButNoRequestWhenSignedOut() {
    ControllerRig rig;
    rig.controller->flushNotifications();
    QSignalSpy spy(rig.controller.get(), &AppController::changed);
    QVERIFY(runTask(rig.controller->loadNormativeProfiles()).empty());
    QVERIFY(rig.service.requests().isEmpty());
    rig.controller->flushNotifications();
    QCOMPARE(spy.size(), 0);
}

void AppControllerNormativesTest::profilesAreMappedFromTheirList() {
    ControllerRig rig;
    signIn(rig);
    rig.script.answer("GET", "/api/normative/project-profiles",
                      jsonAnswer(Json{{"profiles", Json::array({Json{{"public_id", "p1"}}, 5, Json{{"public_id", "p2"}}})},
                                      {"items", Json::array({Json{{"public_id", "other"}}})}}));
    const JsonList profiles = runTask(rig.controller->loadNormativeProfiles());
    QCOMPARE(sentRequests(rig), QStringList({"GET /api/normative/project-profiles"}));
    QCOMPARE(dump(Json(profiles)), dump(R"([{"public_id":"p1"},{"public_id":"p2"}])"));

    // A null in place of the list is read as no profiles, not as a malformed answer.
    rig.script.answer("GET", "/api/normative/project-profiles", jsonAnswer(Json{{"profiles", nullptr}}));
    QVERIFY(runTask(rig.controller->loadNormativeProfiles()).empty());
}

// The expected bodies pass through dump, as bodyText does with the real one, so layout doesn't
// affect the comparison. The 30-day check interval is not an argument of the call in the test: the
// controller adds it. On its own, a profile has no welding_project_id key at all, not a null one.
void AppControllerNormativesTest::profileCreation_data() {
    QTest::addColumn<bool>("withProject");
    QTest::addColumn<QString>("body");
    QTest::newRow("with a welding project")
        << true
        << dump(R"({"name":"Котельная №2","as_of":"2026-12-17","context":{"industry":"energy","pressure_mpa":1.6},)"
                R"("check_interval_days":30,"welding_project_id":51})");
    QTest::newRow("on its own")
        << false
        << dump(R"({"name":"Котельная №2","as_of":"2026-12-17","context":{"industry":"energy","pressure_mpa":1.6},)"
                R"("check_interval_days":30})");
}

void AppControllerNormativesTest::profileCreation() {
    QFETCH(bool, withProject);
    QFETCH(QString, body);
    ControllerRig rig;
    signIn(rig);
    const Json answer = {{"profile", {{"public_id", "p9"}}}, {"evaluation", {{"score", 0.75}}}};
    // The 201 shows that a success status other than 200 is accepted and its body returned.
    rig.script.answer("POST", "/api/normative/project-profiles", jsonAnswer(answer, 201));
    const Json context = {{"industry", "energy"}, {"pressure_mpa", 1.6}};
    const std::optional<qint64> project = withProject ? std::optional<qint64>(51) : std::nullopt;
    // The name is passed with blanks around it and must arrive trimmed as "Котельная №2". The
    // context travels unchanged, with its number still a number.
    const Json returned = runTask(rig.controller->createNormativeProfile(
        QStringLiteral("2026-12-17"), context, QStringLiteral("  Котельная №2 "), project));
    QCOMPARE(sentRequests(rig), QStringList({"POST /api/normative/project-profiles"}));
    QCOMPARE(bodyText(rig.service.lastRequest()), body);
    QCOMPARE(dump(returned), dump(answer));
}

// The flag picks the call in the test: false creates a profile, true opens a dossier.
void AppControllerNormativesTest::signedOutRefusals_data() {
    QTest::addColumn<bool>("dossier");
    QTest::newRow("create profile") << false;
    QTest::newRow("open dossier") << true;
}

void AppControllerNormativesTest::signedOutRefusals() {
    QFETCH(bool, dossier);
    ControllerRig rig;
    // The service would answer both calls with success, so the error can only come from the
    // controller itself.
    rig.service.setFallback(jsonAnswer(Json::object()));
    const ApiException e = expectApiError(
        dossier ? rig.controller->loadNormativeProfileDossier(QStringLiteral("p1"))
                : rig.controller->createNormativeProfile(QStringLiteral("2026-12-17"), Json::object(),
                                                         QStringLiteral("Профиль"), std::nullopt));
    QCOMPARE(e.message, QStringLiteral("Войдите в аккаунт."));
    // Status 0 again: the refusal is made locally, and the empty request list below confirms that
    // the service was not asked.
    QCOMPARE(e.statusCode, 0);
    QVERIFY(rig.service.requests().isEmpty());
}

// As with the welding project, a missing profile leaves profile_id out of the body instead of
// sending null.
void AppControllerNormativesTest::evaluationSendsWithoutSignIn_data() {
    QTest::addColumn<bool>("withProfile");
    QTest::addColumn<QString>("body");
    QTest::newRow("for a profile")
        << true << dump(R"({"as_of":"2026-12-17","context":{"object_type":"pipeline"},"profile_id":12})");
    QTest::newRow("without a profile") << false << dump(R"({"as_of":"2026-12-17","context":{"object_type":"pipeline"}})");
}

// The rig is deliberately not signed in: an evaluation is open to anyone, so the request must go
// out and carry no Authorization header.
void AppControllerNormativesTest::evaluationSendsWithoutSignIn() {
    QFETCH(bool, withProfile);
    QFETCH(QString, body);
    ControllerRig rig;
    const Json answer = {{"evaluation", {{"documents", Json::array()}}}};
    rig.script.answer("POST", "/api/normative/evaluate", jsonAnswer(answer));
    const std::optional<qint64> profile = withProfile ? std::optional<qint64>(12) : std::nullopt;
    const Json returned = runTask(rig.controller->evaluateNormative(
        QStringLiteral("2026-12-17"), Json{{"object_type", "pipeline"}}, profile));
    QCOMPARE(sentRequests(rig), QStringList({"POST /api/normative/evaluate"}));
    QCOMPARE(bodyText(rig.service.lastRequest()), body);
    QVERIFY(!rig.service.lastRequest().hasHeader("Authorization"));
    QCOMPARE(dump(returned), dump(answer));
}

// The comment is the user's own text and is sent exactly as typed, with its leading blanks and
// line break, unlike a profile name. No one is signed in, so the controller leaves it to the
// service to accept or refuse the decision.
void AppControllerNormativesTest::profileDecisionKeepsTheComment() {
    ControllerRig rig;
    const Json answer = {{"profile", {{"state", "approved"}}}};
    rig.script.answer("POST", "/api/normative/project-profiles/p1/decision", jsonAnswer(answer));
    const Json returned = runTask(rig.controller->decideNormativeProfile(
        QStringLiteral("approve"), QStringLiteral("  Замечаний нет\n"), QStringLiteral("p1")));
    QCOMPARE(sentRequests(rig), QStringList({"POST /api/normative/project-profiles/p1/decision"}));
    QCOMPARE(bodyText(rig.service.lastRequest()), dump(Json{{"action", "approve"}, {"comment", "  Замечаний нет\n"}}));
    QCOMPARE(dump(returned), dump(answer));
}

// Purpose and note are part of the body in both rows. When the caller leaves them out they are
// sent as empty text, and when given they are not trimmed, as " Сварка стыков " shows.
void AppControllerNormativesTest::profileDocumentBody_data() {
    QTest::addColumn<bool>("withNotes");
    QTest::addColumn<QString>("body");
    QTest::newRow("from the document card")
        << false << dump(R"({"document_id":"gost-14771","decision":"review_required","purpose":"","note":""})");
    QTest::newRow("from the dossier")
        << true
        << dump(R"({"document_id":"gost-14771","decision":"required","purpose":" Сварка стыков ","note":"до 1 марта"})");
}

void AppControllerNormativesTest::profileDocumentBody() {
    QFETCH(bool, withNotes);
    QFETCH(QString, body);
    ControllerRig rig;
    rig.script.answer("POST", "/api/normative/project-profiles/p1/documents", jsonAnswer(Json{{"ok", true}}));
    // The optional texts are passed with the note before the purpose, while the body names the
    // purpose first. Both are plain strings, so swapping them would compile and only the body
    // comparison would catch it.
    const Json returned = withNotes
        ? runTask(rig.controller->saveNormativeProfileDocument(
              QStringLiteral("required"), QStringLiteral("gost-14771"), QStringLiteral("p1"),
              QStringLiteral("до 1 марта"), QStringLiteral(" Сварка стыков ")))
        : runTask(rig.controller->saveNormativeProfileDocument(
              QStringLiteral("review_required"), QStringLiteral("gost-14771"), QStringLiteral("p1")));
    QCOMPARE(sentRequests(rig), QStringList({"POST /api/normative/project-profiles/p1/documents"}));
    QCOMPARE(bodyText(rig.service.lastRequest()), body);
    QCOMPARE(dump(returned), dump(R"({"ok":true})"));
}

void AppControllerNormativesTest::knowledgePathsAndResourcesAreRead() {
    ControllerRig rig;
    rig.script.answer("GET", "/api/knowledge/paths",
                      jsonAnswer(Json{{"items", Json::array({Json{{"slug", "tig"}}, "x", Json{{"slug", "mma"}}})}}));
    const Json path = {{"slug", "tig"}, {"resources", Json::array({Json{{"id", 3}}})}};
    // A single path or resource is unwrapped: the caller receives what is under "item", and
    // "extra" beside it is discarded.
    rig.script.answer("GET", "/api/knowledge/paths/tig", jsonAnswer(Json{{"item", path}, {"extra", 1}}));
    const Json resource = {{"id", 42}, {"title", "Пористость"}, {"body", "Текст"}};
    rig.script.answer("GET", "/api/professional-resources/42", jsonAnswer(Json{{"item", resource}}));

    QCOMPARE(dump(Json(runTask(rig.controller->loadKnowledgePaths()))), dump(R"([{"slug":"tig"},{"slug":"mma"}])"));
    QCOMPARE(dump(runTask(rig.controller->loadKnowledgePath(QStringLiteral("tig")))), dump(path));
    QCOMPARE(dump(runTask(rig.controller->loadProfessionalResource(42))), dump(resource));
    QCOMPARE(sentRequests(rig), QStringList({"GET /api/knowledge/paths", "GET /api/knowledge/paths/tig",
                                             "GET /api/professional-resources/42"}));

    // An object where a list is expected gives an empty list without an error. Single items are
    // stricter, as knowledgeItemMissingIsMalformed shows.
    rig.script.answer("GET", "/api/knowledge/paths", jsonAnswer(Json{{"items", Json::object()}}));
    QVERIFY(runTask(rig.controller->loadKnowledgePaths()).empty());
}

// The rows cover a missing item and an item of the wrong type, a list or null. Data under another
// key such as "path" or "resource" is not accepted in its place.
void AppControllerNormativesTest::knowledgeItemMissingIsMalformed_data() {
    QTest::addColumn<bool>("resource");
    QTest::addColumn<QString>("answer");
    QTest::newRow("path without item") << false << R"({"path":{"slug":"tig"}})";
    QTest::newRow("path item a list") << false << R"({"item":[1]})";
    QTest::newRow("resource without item") << true << R"({"resource":{"id":42}})";
    QTest::newRow("resource item null") << true << R"({"item":null})";
}

void AppControllerNormativesTest::knowledgeItemMissingIsMalformed() {
    QFETCH(bool, resource);
    QFETCH(QString, answer);
    ControllerRig rig;
    // The fallback answers with status 200 and valid JSON, so only the shape of the content can
    // cause the error.
    rig.service.setFallback(jsonAnswer(Json::parse(answer.toStdString())));
    const ApiException e = expectApiError(resource ? rig.controller->loadProfessionalResource(42)
                                                   : rig.controller->loadKnowledgePath(QStringLiteral("tig")));
    QCOMPARE(e.message, ApiException::kMalformedAnswer);
    // The status stays 0 although the service did answer: a malformed answer is the controller's
    // finding, and the 200 would be misleading in an error.
    QCOMPARE(e.statusCode, 0);
}

void AppControllerNormativesTest::serviceErrorsArePassedOn() {
    ControllerRig rig;
    // The text under "message" becomes the exception's message and the HTTP status its code. The
    // identifier under "error" must not take the message's place.
    rig.service.setFallback(jsonAnswer(Json{{"message", "Документ не найден"}, {"error", "not_found"}}, 404));
    const ApiException e = expectApiError(
        rig.controller->loadNormativeDocument(QStringLiteral("gost-0"), QStringLiteral("2026-12-17")));
    QCOMPARE(e.message, QStringLiteral("Документ не найден"));
    QCOMPARE(e.statusCode, 404);
    // The fallback still stands, so a call that builds a query gets the same 404 and must pass it
    // on instead of returning an empty result.
    const ApiException search = expectApiError(rig.controller->loadKnowledgeResources(KnowledgeQuery{}));
    QCOMPARE(search.statusCode, 404);
}

// The tests need an event loop for the coroutines and the network but no GUI, and the generated
// moc code is included last, after the class it describes.
QTEST_GUILESS_MAIN(AppControllerNormativesTest)
#include "app_controller_normatives_test.moc"
