/*
 * Checks that a search text is trimmed and measured before anything is sent, then encoded into the
 * request target, and that the service's answer or error reaches the caller unchanged. The table
 * drives both outcomes: an empty target selects the refusal branch, another one the comparison
 * with the request actually sent.
 */
#include "core/app_controller_fixture.h"
#include "support/json_compare.h"

#include <QTest>

using namespace torvan;
using namespace torvan::test;

class AppControllerSearchTest : public QObject {
    Q_OBJECT
private slots:
    void query_data();
    void query();
    void failurePassesOn();
};

void AppControllerSearchTest::query_data() {
    QTest::addColumn<QString>("q");
    QTest::addColumn<QByteArray>("target");  // empty: refused before any request
    QTest::newRow("one letter between blanks") << QStringLiteral("  ш  ") << QByteArray();
    QTest::newRow("blanks") << QStringLiteral("    ") << QByteArray();
    // The emoji takes two UTF-16 units, so QString::size() is 2 after trimming; the row passes
    // only if characters are counted by code point.
    QTest::newRow("one character outside the basic plane") << QStringLiteral(" 🔥 ") << QByteArray();
    // The blanks are trimmed, and each Cyrillic letter becomes two percent-encoded UTF-8 bytes:
    // "м" is %D0%BC.
    QTest::newRow("two letters") << QStringLiteral(" ми ") << QByteArray("/api/search?q=%D0%BC%D0%B8&limit=12");
    // Inner blanks turn into "+", while "&" and "/" are escaped; a bare "&" would end the q
    // parameter after "TIG".
    QTest::newRow("words and signs") << QStringLiteral("TIG & MIG/MAG")
                                     << QByteArray("/api/search?q=TIG+%26+MIG%2FMAG&limit=12");
}

void AppControllerSearchTest::query() {
    QFETCH(QString, q);
    QFETCH(QByteArray, target);
    ControllerRig rig;
    const Json results = Json{{"publications", Json::array()}, {"users", Json::array()}};
    rig.script.answer("GET", "/api/search", jsonAnswer(results));
    if (target.isEmpty()) {
        try {
            runTask(rig.controller->searchAll(q));
            QFAIL("no error");
        } catch (const ApiException& e) {
            QCOMPARE(e.message, QStringLiteral("Введите минимум два символа для поиска."));
            QCOMPARE(e.statusCode, 0);
        }
        // The refusal comes from the controller itself, which is why its status is 0.
        QVERIFY(rig.service.requests().isEmpty());
        return;
    }
    QCOMPARE(dump(runTask(rig.controller->searchAll(q))), dump(results));
    QCOMPARE(rig.service.lastRequest().target, target);
}

void AppControllerSearchTest::failurePassesOn() {
    ControllerRig rig;
    rig.script.answer("GET", "/api/search", jsonAnswer(Json{{"message", "Поиск недоступен."}}, 503));
    try {
        runTask(rig.controller->searchAll(QStringLiteral("стык")));
        QFAIL("no error");
    } catch (const ApiException& e) {
        QCOMPARE(e.message, QStringLiteral("Поиск недоступен."));
        QCOMPARE(e.statusCode, 503);
    }
}

QTEST_GUILESS_MAIN(AppControllerSearchTest)
#include "app_controller_search_test.moc"
