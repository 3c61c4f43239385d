/*
 * Checks which advertisement AppController offers for a placement and which advertisement events
 * it reports. loadAds fetches the booked ones, and adForPlacement then picks from them or falls
 * back to a built-in house advertisement when the placement has none or the last load failed.
 * trackAdEvent posts an event for an advertisement with a positive numeric id and a non-empty
 * token. Failures of loading and of reporting stay silent: they reach the caller neither as
 * exceptions nor, for events, as a changed signal.
 */
#include "core/app_controller_fixture.h"
#include "support/json_compare.h"

#include <QTest>
#include <QUrl>

using namespace torvan;
using namespace torvan::test;

namespace {
// One request covers three placements. The scripted route has to match this target to the letter,
// including the order of the placements.
const QString kAds = QStringLiteral("/api/ads?platform=windows&placements=feed_top,feed_inline,section_top");
}  // namespace

class AppControllerAdvertisingTest : public QObject {
    Q_OBJECT
private slots:
    void failedLoadShowsHouseAdvertisementEverywhere_data();
    void failedLoadShowsHouseAdvertisementEverywhere();
    void bookedAdvertisementWins();
    void adEvents_data();
    void adEvents();
    void failedAdEventRaisesNothing_data();
    void failedAdEventRaisesNothing();
};

void AppControllerAdvertisingTest::failedLoadShowsHouseAdvertisementEverywhere_data() {
    QTest::addColumn<QString>("placement");
    // This placement had a booked advertisement before the failed load, while feed_inline had
    // none; both must end up with the house one.
    QTest::newRow("feed_top") << QStringLiteral("feed_top");
    QTest::newRow("feed_inline") << QStringLiteral("feed_inline");
}

void AppControllerAdvertisingTest::failedLoadShowsHouseAdvertisementEverywhere() {
    QFETCH(QString, placement);
    ControllerRig rig;
    // The first load succeeds and books id 4 for feed_top. The second is cut off, so a controller
    // that kept its old list would still show id 4.
    rig.script.answer("GET", kAds, jsonAnswer(listOf({Json{{"id", 4}, {"placement", "feed_top"}}})));
    runTask(rig.controller->loadAds());
    rig.script.answer("GET", kAds, FakeAnswer::dropped());
    // Not wrapped in a try: a load that threw would fail the test here.
    runTask(rig.controller->loadAds());

    rig.controller->flushNotifications();

    // Attached after the flush, so it sees nothing of the two loads. Picking an advertisement is a
    // plain read and must not announce a change.
    QSignalSpy spy(rig.controller.get(), &AppController::changed);
    const Json ad = rig.controller->adForPlacement(placement);
    // Always the secure scheme, whatever the built-in origin says.
    const QString siteAddress =
        "https://" + QUrl(ApiClient::siteOrigin()).authority() + "/?support=1";
    // The id of 0 and the empty token also keep the house advertisement out of the event reports,
    // as the rows of adEvents show. The placement is the one asked for, so the result differs from
    // row to row.
    Json expected = {{"id", 0},
                     {"is_house", true},
                     {"placement", placement.toStdString()},
                     {"advertiser_name", "Torvan"},
                     {"title", "Место для рекламы"},
                     {"description", "Покажите оборудование, материалы или услуги профессиональной "
                                     "аудитории сварочной отрасли."},
                     {"image_url", ""},
                     {"target_url", siteAddress.toStdString()},
                     {"cta_label", "Разместить рекламу"},
                     {"tracking_token", ""}};
    QCOMPARE(dump(ad), dump(expected));
    rig.controller->flushNotifications();
    QCOMPARE(spy.size(), 0);
}

void AppControllerAdvertisingTest::bookedAdvertisementWins() {
    ControllerRig rig;
    // Two bookings compete for feed_top, and the later one in the list is expected: id 2, not id
    // 1.
    rig.script.answer("GET", kAds,
                      jsonAnswer(listOf({Json{{"id", 1}, {"placement", "feed_top"}},
                                         Json{{"id", 2}, {"placement", "feed_top"}, {"title", "Электроды"}}})));
    runTask(rig.controller->loadAds());
    QCOMPARE(dump(rig.controller->adForPlacement("feed_top")),
             dump(R"({"id":2,"placement":"feed_top","title":"Электроды"})"));
    // The fallback is decided per placement: feed_inline has no booking, so it shows the house
    // advertisement although the load succeeded.
    QVERIFY(json::isTrue(rig.controller->adForPlacement("feed_inline"), "is_house"));
}

void AppControllerAdvertisingTest::adEvents_data() {
    QTest::addColumn<QString>("ad");
    QTest::addColumn<QByteArray>("target");  // empty: nothing is sent
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("id and token") << QStringLiteral(R"({"id":12,"tracking_token":"tk-1"})")
                                  << QByteArray("/api/ads/12/events")
                                  << QByteArray(R"({"event":"click","tracking_token":"tk-1"})");
    // A fraction is cut off, not rounded: 12.7 is reported as 12.
    QTest::newRow("fractional id") << QStringLiteral(R"({"id":12.7,"tracking_token":"t"})")
                                   << QByteArray("/api/ads/12/events")
                                   << QByteArray(R"({"event":"click","tracking_token":"t"})");
    QTest::newRow("empty token") << QStringLiteral(R"({"id":12,"tracking_token":""})") << QByteArray() << QByteArray();
    QTest::newRow("no token") << QStringLiteral(R"({"id":12})") << QByteArray() << QByteArray();
    // A token alone is not enough; an id of 0 sends nothing.
    QTest::newRow("house") << QStringLiteral(R"({"id":0,"tracking_token":"t"})") << QByteArray() << QByteArray();
    // Text is not converted to a number, even when it reads as one.
    QTest::newRow("id as text") << QStringLiteral(R"({"id":"12","tracking_token":"t"})") << QByteArray() << QByteArray();
    QTest::newRow("negative id") << QStringLiteral(R"({"id":-3,"tracking_token":"t"})") << QByteArray() << QByteArray();
}

void AppControllerAdvertisingTest::adEvents() {
    QFETCH(QString, ad);
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, body);
    ControllerRig rig;
    rig.script.answer("POST", "/api/ads/12/events", FakeAnswer::empty());
    runTask(rig.controller->trackAdEvent(Json::parse(ad.toStdString()), QStringLiteral("click")));
    // The rows without a target end here, because the checks below need a recorded request to
    // read.
    if (target.isEmpty()) {
        QVERIFY(rig.service.requests().isEmpty());
        return;
    }
    QCOMPARE(rig.service.requests().size(), 1);
    QCOMPARE(rig.service.lastRequest().method, QByteArray("POST"));
    QCOMPARE(rig.service.lastRequest().target, target);
    QCOMPARE(rig.service.lastRequest().body, body);
}

void AppControllerAdvertisingTest::failedAdEventRaisesNothing_data() {
    QTest::addColumn<bool>("dropped");
    QTest::newRow("error status") << false;
    QTest::newRow("no connection") << true;
}

void AppControllerAdvertisingTest::failedAdEventRaisesNothing() {
    QFETCH(bool, dropped);
    ControllerRig rig;
    // One row gets an error status with a message, the other a closed connection, so both ways of
    // failing are covered.
    rig.script.answer("POST", "/api/ads/12/events",
                      dropped ? FakeAnswer::dropped() : jsonAnswer(Json{{"message", "Сбой"}}, 500));
    rig.controller->flushNotifications();
    QSignalSpy spy(rig.controller.get(), &AppController::changed);
    // Any exception from the report would leave runTask and fail the test.
    runTask(rig.controller->trackAdEvent(Json{{"id", 12}, {"tracking_token", "t"}}, QStringLiteral("impression")));
    // Proves that the event was really sent, so the silence is about its failure. At least one
    // request is asked for, not an exact count.
    QVERIFY(!rig.service.requestsTo("/api/ads/12/events").isEmpty());
    rig.controller->flushNotifications();
    QCOMPARE(spy.size(), 0);
}

QTEST_GUILESS_MAIN(AppControllerAdvertisingTest)
#include "app_controller_advertising_test.moc"
