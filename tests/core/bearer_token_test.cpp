// Only the token characters of the bearer scheme are ever stored or sent: a
// token with line breaks would add header lines to every request.

#include "core/app_controller_fixture.h"
#include "support/expect_api_error.h"

using namespace torvan;
using namespace torvan::test;

// The table checks isBearerToken directly. The other two tests check the two ways a token comes
// in: from a login answer and from the store at start.
class BearerTokenTest : public QObject {
    Q_OBJECT
private slots:
    void tokenCharacters_data();
    void tokenCharacters();
    void signInWithABadTokenStoresNothing();
    void aStoredBadTokenIsNeverSent();
};

void BearerTokenTest::tokenCharacters_data() {
    QTest::addColumn<QString>("token");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("letters and digits") << "abcXYZ019" << true;
    QTest::newRow("every allowed mark") << "a-b.c_d~e+f/g" << true;
    QTest::newRow("padding") << "abc==" << true;
    QTest::newRow("JWT") << "eyJhbGciOi.eyJzdWIiOjF9.c2lnbmF0dXJl" << true;
    QTest::newRow("empty") << "" << false;
    // Padding counts only at the end and after at least one token character: "abc==" passes, "=="
    // and "ab=c" do not.
    QTest::newRow("padding only") << "==" << false;
    QTest::newRow("padding inside") << "ab=c" << false;
    QTest::newRow("CR LF and a header") << "abc\r\nX-Evil: 1" << false;
    // A pattern that ends in a plain $ would accept this one, since $ also matches before a final
    // line feed.
    QTest::newRow("LF") << "abc\n" << false;
    QTest::newRow("blank") << "ab c" << false;
    QTest::newRow("colon") << "ab:c" << false;
    QTest::newRow("Cyrillic") << "токен" << false;
    // Built from pieces because a plain C string literal would end at the NUL and test only "ab".
    QTest::newRow("NUL") << QString(QStringLiteral("ab") + QChar(0) + QStringLiteral("c")) << false;
}

void BearerTokenTest::tokenCharacters() {
    QFETCH(QString, token);
    QFETCH(bool, accepted);
    QCOMPARE(ApiClient::isBearerToken(token), accepted);
}

void BearerTokenTest::signInWithABadTokenStoresNothing() {
    ControllerRig rig;
    scriptUserLoads(rig.script);
    rig.script.answer("POST", "/api/auth/login",
                      jsonAnswer(Json{{"access_token", "abc\r\nX-Evil: 1"}, {"user", userRecord(7)}}));
    const ApiException error = expectApiError(rig.controller->login(QStringLiteral("a@b.ru"), QStringLiteral("pw")));
    // The answer is well formed apart from its token, and the whole sign-in fails: no session, no
    // token in memory, nothing in the store.
    QCOMPARE(error.message, ApiException::kMalformedAnswer);
    QVERIFY(!rig.controller->isSignedIn());
    QVERIFY(!rig.controller->api().accessToken());
    QVERIFY(rig.store.entries().isEmpty());
    QCOMPARE(rig.service.requests().size(), 1);  // no list was asked for
}

void BearerTokenTest::aStoredBadTokenIsNeverSent() {
    ControllerRig rig;
    scriptPublicLoads(rig.script);
    // The entry must be in place before initialize() runs, as if left by an earlier session.
    rig.store.setEntry(ApiClient::kTokenKey, QStringLiteral("abc\r\nX-Evil: 1"));
    runTask(rig.controller->initialize());
    QVERIFY(!rig.controller->api().accessToken());
    // The bad entry is also deleted, so the next start does not meet it again.
    QVERIFY(!rig.store.entries().contains(ApiClient::kTokenKey));
    for (const auto& request : rig.service.requests()) {
        QVERIFY(!request.hasHeader("Authorization"));
        // This is the header that the line break inside the stored token would have produced.
        QVERIFY(!request.hasHeader("X-Evil"));
    }
    // With the token dropped, the start goes on as signed out and does not ask who the user is.
    QVERIFY(rig.requestTargets().filter(QStringLiteral("/auth/me")).isEmpty());
}

QTEST_GUILESS_MAIN(BearerTokenTest)
#include "bearer_token_test.moc"
