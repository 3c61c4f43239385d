/*
 * Checks how the controller reads, updates and rotates specialist passports, by comparing the
 * requests that reach a scripted service with the expected ones. A passport code is trimmed,
 * refused if it is a dot segment, and otherwise percent-encoded into a single path segment.
 * Answers and server errors go straight back to the caller, and reading a passport raises no
 * change notification. Each test builds its own rig and scripts the reply before running the task;
 * where signing in comes first, the recorded requests are cleared before the call under test.
 */
#include "core/app_controller_fixture.h"
#include "support/expect_api_error.h"

#include <QTest>

using namespace torvan;
using namespace torvan::test;

class AppControllerPassportTest : public QObject {
    Q_OBJECT
private slots:
    void passportCodeStaysInItsSegment_data();
    void passportCodeStaysInItsSegment();
    void dotCodesAreNeverSent_data();
    void dotCodesAreNeverSent();
    void passportAnswerComesBackAsItCame();
    void settingsGoOutInTheirOrder();
    void rotateSendsAnEmptyObject();
};

void AppControllerPassportTest::passportCodeStaysInItsSegment_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("target");
    // Qt Test turns these narrow literals into QString as UTF-8, which the Cyrillic row depends
    // on.
    QTest::newRow("plain") << "SP-7F3K" << "/api/specialist-passports/SP-7F3K";
    QTest::newRow("blanks around are trimmed") << "  SP-7F3K \n" << "/api/specialist-passports/SP-7F3K";
    QTest::newRow("unreserved kept") << "a.b_c~d-9" << "/api/specialist-passports/a.b_c~d-9";
    QTest::newRow("inner blank") << "SP 7" << "/api/specialist-passports/SP%207";
    QTest::newRow("slash") << "a/b" << "/api/specialist-passports/a%2Fb";
    // Dots are unreserved and stay as they are; encoding the slash is what keeps this one segment,
    // so nothing climbs out of the passports path.
    QTest::newRow("climbing with slashes") << "../admin" << "/api/specialist-passports/..%2Fadmin";
    // Each letter is two bytes in UTF-8 and each byte gets its own escape: И is D0 98, so six
    // letters give twelve escapes.
    QTest::newRow("cyrillic") << "Иванов" << "/api/specialist-passports/%D0%98%D0%B2%D0%B0%D0%BD%D0%BE%D0%B2";
    QTest::newRow("query and fragment signs") << "a?b#c&d" << "/api/specialist-passports/a%3Fb%23c%26d";
    // The percent sign itself must become %25, or the server would decode something other than the
    // code that was typed.
    QTest::newRow("percent and plus") << "50%+1" << "/api/specialist-passports/50%25%2B1";
    // Only one or two dots have a special meaning in a path, so three are sent like any other
    // code.
    QTest::newRow("three points") << "..." << "/api/specialist-passports/...";
}

void AppControllerPassportTest::passportCodeStaysInItsSegment() {
    QFETCH(QString, code);
    QFETCH(QString, target);
    ControllerRig rig;
    rig.service.setFallback(jsonAnswer(Json{{"passport", {{"public_id", "x"}}}}));

    runTask(rig.controller->loadSpecialistPassport(code));

    // Comparing the whole list also proves that exactly one request went out.
    QCOMPARE(sentRequests(rig), QStringList({"GET " + target}));
}

void AppControllerPassportTest::dotCodesAreNeverSent_data() {
    QTest::addColumn<QString>("code");
    QTest::newRow("point") << ".";
    QTest::newRow("two points") << "..";
    // Becomes two dots once trimmed, so the refusal has to look at the trimmed code. Encoding
    // can't help with such codes: URL handling resolves dot segments, and the request would end up
    // at /api/.
    QTest::newRow("two points with blanks") << " .. ";
}

void AppControllerPassportTest::dotCodesAreNeverSent() {
    QFETCH(QString, code);
    ControllerRig rig;
    // Any request would get a good answer, so the error below can only come from the controller
    // itself.
    rig.service.setFallback(jsonAnswer(Json::object()));

    const ApiException e = expectApiError(rig.controller->loadSpecialistPassport(code));

    // Status 0 marks an error with no HTTP status behind it.
    QCOMPARE(e.statusCode, 0);
    QCOMPARE(e.message, QStringLiteral("Не удалось выполнить запрос."));
    QVERIFY(rig.service.requests().isEmpty());
}

void AppControllerPassportTest::passportAnswerComesBackAsItCame() {
    ControllerRig rig;  // nobody signed in: public passports are open
    const Json answer = {{"passport", {{"public_id", "SP-1"}, {"availability", "open"}}},
                         {"user", {{"id", 5}}},
                         {"trust", {{"score", 80}}}};
    rig.script.answer("GET", "/api/specialist-passports/SP-1", jsonAnswer(answer));
    // Empties what the setup may have left pending, so that the spy counts only what the load
    // causes.
    rig.controller->flushNotifications();
    QSignalSpy spy(rig.controller.get(), &AppController::changed);

    QCOMPARE(dump(runTask(rig.controller->loadSpecialistPassport(QStringLiteral("SP-1")))), dump(answer));
    // Forces out anything the load left pending; without this a queued notification would escape
    // the count of 0.
    rig.controller->flushNotifications();
    QCOMPARE(spy.size(), 0);
    QVERIFY(!rig.service.lastRequest().hasHeader("Authorization"));

    // Same code, new answer: the 404 has to reach the caller, so the earlier passport must not be
    // served again from memory.
    rig.script.answer("GET", "/api/specialist-passports/SP-1", jsonAnswer(Json{{"message", "Паспорт скрыт"}}, 404));
    const ApiException e = expectApiError(rig.controller->loadSpecialistPassport(QStringLiteral("SP-1")));
    QCOMPARE(e.message, QStringLiteral("Паспорт скрыт"));
    QCOMPARE(e.statusCode, 404);
}

void AppControllerPassportTest::settingsGoOutInTheirOrder() {
    ControllerRig rig;
    rig.signIn(userRecord(7));
    rig.script.answer("PATCH", "/api/profile/passport", jsonAnswer(Json{{"passport", {{"public_id", "SP-1"}}}}));
    // Has to come after signIn, whose own requests would otherwise appear in the list compared
    // below.
    rig.service.clearRequests();
    const Json settings = {{"availability", "open"},
                           {"visibility", "public"},
                           {"work_formats", {"shift", "remote"}},
                           {"industries", {"энергетика"}},
                           {"preferred_regions", Json::array()},
                           {"languages", {"ru", "en"}},
                           {"travel_ready", true},
                           {"remote_ready", false},
                           {"accepts_expert_requests", true},
                           {"show_document_numbers", false}};

    const Json answer = runTask(rig.controller->updateSpecialistPassport(settings));

    QCOMPARE(dump(answer), dump(R"({"passport":{"public_id":"SP-1"}})"));
    QCOMPARE(sentRequests(rig), QStringList({"PATCH /api/profile/passport"}));
    // The body is compared as text, so the key order, the false values and the empty region list
    // must all be sent as given.
    QCOMPARE(QString::fromUtf8(rig.service.lastRequest().body), dump(settings));
}

void AppControllerPassportTest::rotateSendsAnEmptyObject() {
    ControllerRig rig;
    rig.signIn(userRecord(7));
    rig.script.answer("POST", "/api/profile/passport/rotate",
                      jsonAnswer(Json{{"passport", {{"public_id", "SP-2"}}}}));
    rig.service.clearRequests();

    const Json answer = runTask(rig.controller->rotateSpecialistPassport());

    QCOMPARE(dump(answer), dump(R"({"passport":{"public_id":"SP-2"}})"));
    const RecordedRequest& sent = rig.service.lastRequest();
    QCOMPARE(methodAndTarget(sent), QStringLiteral("POST /api/profile/passport/rotate"));
    // The call has no arguments, yet it sends an empty JSON object with its content type rather
    // than no body.
    QCOMPARE(sent.body, QByteArray("{}"));
    QCOMPARE(sent.header("Content-Type"), QByteArray("application/json"));
}

QTEST_GUILESS_MAIN(AppControllerPassportTest)
#include "app_controller_passport_test.moc"
