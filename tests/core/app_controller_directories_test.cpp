/*
 * Runs the controller's city directory and service center loads against scripted HTTP answers,
 * checking both the exact request target and the value handed back. A test builds its own
 * ControllerRig, scripts an answer, drives the load to its end with runTask and then reads the
 * request the rig's service recorded. The answer has to be scripted before the load starts. The
 * _data slots supply the rows that the slots of the same name fetch.
 */
#include "core/app_controller_fixture.h"
#include "support/json_compare.h"

#include <QTest>

using namespace torvan;
using namespace torvan::test;

class AppControllerDirectoriesTest : public QObject {
    Q_OBJECT
private slots:
    void cities_data();
    void cities();
    void serviceCenters_data();
    void serviceCenters();
    void failurePassesOn();
};

void AppControllerDirectoriesTest::cities_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("target");
    // An empty type keeps its parameter, whereas an empty city or search in loadServiceCenters is
    // left out of the query.
    QTest::newRow("empty type still sent") << QString() << QByteArray("/api/map-directory?type=");
    QTest::newRow("jobs") << QStringLiteral("jobs") << QByteArray("/api/map-directory?type=jobs");
    // Form encoding turns the space into + and & into %26; a raw & would end the value and start
    // another parameter.
    QTest::newRow("encoded") << QStringLiteral("a b&c") << QByteArray("/api/map-directory?type=a+b%26c");
}

void AppControllerDirectoriesTest::cities() {
    QFETCH(QString, type);
    QFETCH(QByteArray, target);
    ControllerRig rig;
    // The 7 among the items is not an object and has to be dropped, leaving a list of one city.
    rig.script.answer("GET", "/api/map-directory",
                      jsonAnswer(Json{{"items", {{{"city", "Омск"}, {"count", 4}, {"vacancies", 2}}, 7}}}));
    // Flushing before the spy exists keeps earlier notifications out of its count; the flush at
    // the end makes a pending one show up.
    rig.controller->flushNotifications();
    QSignalSpy spy(rig.controller.get(), &AppController::changed);
    const JsonList cities = runTask(rig.controller->loadDirectoryCities(type));
    QCOMPARE(rig.service.lastRequest().target, target);
    QCOMPARE(dump(Json(cities)), dump(R"([{"city":"Омск","count":4,"vacancies":2}])"));
    rig.controller->flushNotifications();
    QCOMPARE(spy.size(), 0);
}

void AppControllerDirectoriesTest::serviceCenters_data() {
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QByteArray>("target");
    QTest::newRow("nothing") << QString() << QString() << QByteArray("/api/service-centers?per_page=100");
    QTest::newRow("blank search") << QString() << QStringLiteral("   ") << QByteArray("/api/service-centers?per_page=100");
    QTest::newRow("blank search and a city")
        << QStringLiteral("Омск") << QStringLiteral("  ")
        << QByteArray("/api/service-centers?per_page=100&city=%D0%9E%D0%BC%D1%81%D0%BA");
    // Only the search is trimmed, so the city's outer spaces survive as a + at both ends.
    QTest::newRow("search trimmed, city not")
        << QStringLiteral(" Омск ") << QStringLiteral(" ремонт Kemppi ")
        << QByteArray("/api/service-centers?per_page=100&search=%D1%80%D0%B5%D0%BC%D0%BE%D0%BD%D1%82+Kemppi"
                      "&city=+%D0%9E%D0%BC%D1%81%D0%BA+");
}

void AppControllerDirectoriesTest::serviceCenters() {
    QFETCH(QString, city);
    QFETCH(QString, search);
    QFETCH(QByteArray, target);
    ControllerRig rig;
    const Json answer = {{"items", Json::array()}, {"markers", Json::array()}, {"cities", {"Омск"}}};
    rig.script.answer("GET", "/api/service-centers", jsonAnswer(answer));
    const Json result = runTask(rig.controller->loadServiceCenters(city, search));
    QCOMPARE(rig.service.lastRequest().target, target);
    // The whole answer comes back, markers and cities included, not just its items.
    QCOMPARE(dump(result), dump(answer));
}

void AppControllerDirectoriesTest::failurePassesOn() {
    ControllerRig rig;
    rig.script.answer("GET", "/api/service-centers", jsonAnswer(Json{{"message", "Сбой"}}, 500));
    QVERIFY_THROWS_EXCEPTION(ApiException, runTask(rig.controller->loadServiceCenters({}, {})));
    // A dropped answer brings no status or message, yet has to surface as the same exception type
    // as the 500 above.
    rig.script.answer("GET", "/api/map-directory", FakeAnswer::dropped());
    QVERIFY_THROWS_EXCEPTION(ApiException, runTask(rig.controller->loadDirectoryCities(QStringLiteral("all"))));
}

QTEST_GUILESS_MAIN(AppControllerDirectoriesTest)
#include "app_controller_directories_test.moc"
