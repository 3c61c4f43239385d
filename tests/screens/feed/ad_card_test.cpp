/*
 * Shows AdvertisingCard in a real window over a fake service and checks its texts, its picture
 * address, the moment an impression is posted and what a tap does. An AdRig supplies the
 * controller, the window and the answers to ad events; a test gives the card an ad record, then
 * reads the card's getters and the requests the service has recorded. Time matters here:
 * initTestCase() sets the default impression delay to kDelay, and waitPastDelay() leaves room for
 * an unwanted report to turn up.
 */
#include "widgets/common/ad_card.h"

#include "widgets/common/ad_picture.h"
#include "widgets/kit/kit_style.h"

#include "feed_test_support.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using torvan::AdvertisingCard;
using torvan::Json;
using namespace torvan::test;
using namespace std::chrono_literals;

namespace {

// Has to outlast the settle() inside AdRig::show(), because several tests expect the impression to
// be still pending when show() returns. waitPastDelay() grows with it: 250 ms here means a wait of
// 500 ms.
constexpr auto kDelay = 250ms;

// A controller and a window to show cards in; ad events are answered.
struct AdRig {
    AdRig() {
        rig.service.on("POST", QStringLiteral("/api/ads/7/events"), FakeAnswer::json("{}"));
        rig.service.on("POST", QStringLiteral("/api/ads/8/events"), FakeAnswer::json("{}"));
        host.resize(420, 600);
        auto* layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        column = layout;
    }
    // The card is a child of host, so the returned pointer is good for as long as the rig lives,
    // unless the test deletes the card. The stretch after it takes up the spare height.
    AdvertisingCard* show(const Json& ad) {
        auto* card = new AdvertisingCard(*rig.controller, ad, &host);
        column->addWidget(card);
        column->addStretch(1);
        host.show();
        settle();
        return card;
    }
    Json houseAd() const { return rig.controller->adForPlacement(QStringLiteral("feed_top")); }

    // Declared before host and therefore destroyed after it: the cards under host were given a
    // reference to this controller and must go first.
    ControllerRig rig;
    QWidget host;
    QVBoxLayout* column = nullptr;
};

// qWait() keeps the event loop running, so timers fire and requests go out meanwhile. With a plain
// sleep the "nothing was reported" checks would prove nothing.
void waitPastDelay() { QTest::qWait(int(kDelay.count()) * 2); }


}  // namespace

class AdCardTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        qRegisterMetaType<Json>();
        torvan::theme::apply(*qApp, torvan::theme::Brightness::Light);
        AdvertisingCard::setDefaultImpressionDelay(kDelay);
        // The first window of the process loads fonts; later shows are quick.
        AdRig warm;
        warm.show(warm.houseAd());
    }
    void houseAdvertisementIsNeverCounted();
    void bookedMarkingJoinsTheFilledParts_data();
    void bookedMarkingJoinsTheFilledParts();
    void callToAction_data();
    void callToAction();
    void pictureAddress_data();
    void pictureAddress();
    void impressionAfterTheDelayOncePerToken();
    void cardGoneBeforeTheDelayReportsNothing_data();
    void cardGoneBeforeTheDelayReportsNothing();
    void cardBelowTheFoldCountsOnlyOnceSeen();
    void tapReportsAClickThenOpensTheTarget_data();
    void tapReportsAClickThenOpensTheTarget();
    void screenshots();
};

void AdCardTest::houseAdvertisementIsNeverCounted() {
    AdRig s;
    OpenedLinks links;
    AdvertisingCard* card = s.show(s.houseAd());
    QVERIFY(card->isHouse());
    QCOMPARE(card->labelText(), QStringLiteral("РЕКЛАМНОЕ МЕСТО"));
    QCOMPARE(card->markingText(), QStringLiteral("Torvan"));
    QCOMPARE(card->titleText(), QStringLiteral("Место для рекламы"));
    QCOMPARE(card->callToActionText(), QStringLiteral("Разместить рекламу"));
    QVERIFY(card->houseStrip()->isVisible());
    QVERIFY(!card->picture()->isVisible());
    QVERIFY(!card->impressionPending());
    waitPastDelay();

    QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
    settle();
    QCOMPARE(links.urls, QList<QUrl>{QUrl(QStringLiteral("https://torvan.example/?support=1"))});
    // Counts requests of every kind, not just ad events, so one figure rules out both an
    // impression and a click report.
    QCOMPARE(s.rig.service.requests().size(), 0);
}

// An empty or null part drops out together with its separator: with inn "" and erid "abc" the name
// is followed directly by "· ERID abc".
void AdCardTest::bookedMarkingJoinsTheFilledParts_data() {
    QTest::addColumn<Json>("inn");
    QTest::addColumn<Json>("erid");
    QTest::addColumn<QString>("marking");
    QTest::newRow("empty inn") << Json("") << Json("abc") << QStringLiteral("ООО Свар · ERID abc");
    QTest::newRow("both") << Json("7701") << Json("abc") << QStringLiteral("ООО Свар · ИНН 7701 · ERID abc");
    QTest::newRow("null erid") << Json("7701") << Json() << QStringLiteral("ООО Свар · ИНН 7701");
}

void AdCardTest::bookedMarkingJoinsTheFilledParts() {
    QFETCH(Json, inn);
    QFETCH(Json, erid);
    QFETCH(QString, marking);
    Json ad = bookedAd(7, "feed_top", "");
    ad["advertiser_inn"] = inn;
    ad["erid"] = erid;
    AdRig s;
    AdvertisingCard* card = s.show(ad);
    QCOMPARE(card->labelText(), QStringLiteral("РЕКЛАМА"));
    QCOMPARE(card->markingText(), marking);
    QVERIFY(!card->houseStrip()->isVisible());
    QVERIFY(!card->picture()->isVisible());
}

// A missing label and an empty one are different cases: the first gets the default text, the
// second stays empty. Json() stands for the missing key and is erased from the record.
void AdCardTest::callToAction_data() {
    QTest::addColumn<Json>("label");
    QTest::addColumn<QString>("shown");
    QTest::newRow("missing") << Json() << QStringLiteral("Подробнее");
    QTest::newRow("empty") << Json("") << QString();
    QTest::newRow("given") << Json("Купить") << QStringLiteral("Купить");
}

void AdCardTest::callToAction() {
    QFETCH(Json, label);
    QFETCH(QString, shown);
    Json ad = bookedAd(7, "feed_top", "");
    if (label.is_null()) ad.erase("cta_label");
    else ad["cta_label"] = label;
    AdRig s;
    AdvertisingCard* card = s.show(ad);
    QCOMPARE(card->callToActionText(), shown);
    QVERIFY(torvan::test::findNamed(card, QStringLiteral("ad-cta-icon"))->isVisible());
}

// Addresses without a scheme are resolved against the service's host, and "banners/a.png" and
// "/banners/a.png" must end up the same, with no slash lost or doubled. An empty address stays
// empty instead of becoming the host's root.
void AdCardTest::pictureAddress_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("absolute");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("relative") << QStringLiteral("banners/a.png") << QStringLiteral("https://torvan.example/banners/a.png");
    QTest::newRow("rooted") << QStringLiteral("/banners/a.png") << QStringLiteral("https://torvan.example/banners/a.png");
    QTest::newRow("http") << QStringLiteral("http://cdn.example/a.png") << QStringLiteral("http://cdn.example/a.png");
    QTest::newRow("https") << QStringLiteral("https://cdn.example/a.png") << QStringLiteral("https://cdn.example/a.png");
}

void AdCardTest::pictureAddress() {
    QFETCH(QString, address);
    QFETCH(QString, absolute);
    QCOMPARE(AdvertisingCard::absoluteAdUrl(address), absolute);
    // The card asks for the picture only when it has an address; the widget is not shown, so nothing is fetched.
    Json ad = bookedAd(7, "feed_top", "");
    ad["image_url"] = address.toStdString();
    AdRig s;
    AdvertisingCard card(*s.rig.controller, ad);
    // isHidden() tells the picture's own state. isVisible() would be false in every row, since the
    // card around it is not shown.
    QCOMPARE(!card.picture()->isHidden(), !absolute.isEmpty());
    QCOMPARE(card.picture()->url().toString(), absolute);
}

// Takes one card through three ads: token t1 is reported once, the same token under a new title
// starts nothing, and t2 starts a new delay. The token decides, not the rest of the record.
void AdCardTest::impressionAfterTheDelayOncePerToken() {
    AdRig s;
    AdvertisingCard* card = s.show(bookedAd(7, "feed_top", "t1"));
    QVERIFY(card->impressionPending());
    QVERIFY(s.rig.service.waitForRequests(1));
    QCOMPARE(adEvents(s.rig).size(), 1);
    QCOMPARE(methodAndTarget(adEvents(s.rig)[0]), QStringLiteral("POST /api/ads/7/events"));
    QCOMPARE(bodyText(adEvents(s.rig)[0]), dump(Json{{"event", "impression"}, {"tracking_token", "t1"}}));
    QCOMPARE(card->trackedToken(), QStringLiteral("t1"));

    // Rebuilt with the same token (another title): nothing more.
    Json same = bookedAd(7, "feed_top", "t1");
    same["title"] = "Новый заголовок";
    card->setAd(same);
    QVERIFY(!card->impressionPending());
    waitPastDelay();
    QCOMPARE(adEvents(s.rig).size(), 1);

    // A new token is counted after another delay.
    card->setAd(bookedAd(8, "feed_top", "t2"));
    QVERIFY(card->impressionPending());
    QVERIFY(s.rig.service.waitForRequests(2));
    QCOMPARE(methodAndTarget(adEvents(s.rig)[1]), QStringLiteral("POST /api/ads/8/events"));
    QCOMPARE(bodyText(adEvents(s.rig)[1]), dump(Json{{"event", "impression"}, {"tracking_token", "t2"}}));
    // The second report is already in; this further wait gives a repeated one time to appear.
    waitPastDelay();
    QCOMPARE(adEvents(s.rig).size(), 2);
}

void AdCardTest::cardGoneBeforeTheDelayReportsNothing_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("removed") << QStringLiteral("removed");
    QTest::newRow("hidden") << QStringLiteral("hidden");
    QTest::newRow("window hidden") << QStringLiteral("window hidden");
}

void AdCardTest::cardGoneBeforeTheDelayReportsNothing() {
    QFETCH(QString, how);
    AdRig s;
    AdvertisingCard* card = s.show(bookedAd(7, "feed_top", "t1"));
    QVERIFY(card->impressionPending());
    // In the "removed" row the pointer dangles from here on. The code below uses card again in the
    // "hidden" row alone.
    if (how == u"removed") delete card;
    else if (how == u"hidden") card->hide();
    else s.host.hide();
    waitPastDelay();
    QCOMPARE(adEvents(s.rig).size(), 0);
    if (how == u"hidden") {
        // Back on screen: a full delay again, then one report.
        card->show();
        QVERIFY(card->impressionPending());
        QVERIFY(s.rig.service.waitForRequests(1));
        QCOMPARE(adEvents(s.rig).size(), 1);
    }
}

void AdCardTest::cardBelowTheFoldCountsOnlyOnceSeen() {
    AdRig s;
    auto* area = new QScrollArea(&s.host);
    area->setWidgetResizable(true);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    auto* spacer = new QWidget(content);
    // The rig's window is 600 high, so 1500 puts the card at least 900 pixels below the visible
    // part while the scroll bar is at 0.
    spacer->setFixedHeight(1500);
    column->addWidget(spacer);
    auto* card = new AdvertisingCard(*s.rig.controller, bookedAd(7, "feed_inline", "t1"), content);
    column->addWidget(card);
    area->setWidget(content);
    s.column->addWidget(area);
    s.host.show();
    settle();

    // isVisible() is true although the card is scrolled out, because Qt does not count clipping by
    // a scroll area as hiding. The impression has to depend on isOnScreen() instead.
    QVERIFY(card->isVisible());
    QVERIFY(!card->isOnScreen());
    QVERIFY(!card->impressionPending());
    waitPastDelay();
    QCOMPARE(adEvents(s.rig).size(), 0);

    // Scrolled into view briefly, then out again before the delay: still nothing.
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    QVERIFY(card->isOnScreen());
    QVERIFY(card->impressionPending());
    // No event loop turn lies between the two scrolls, so the pending state must follow the scroll
    // position at once, in both directions.
    area->verticalScrollBar()->setValue(0);
    QVERIFY(!card->impressionPending());
    waitPastDelay();
    QCOMPARE(adEvents(s.rig).size(), 0);

    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    QVERIFY(s.rig.service.waitForRequests(1));
    QCOMPARE(bodyText(adEvents(s.rig)[0]), dump(Json{{"event", "impression"}, {"tracking_token", "t1"}}));
    // Scrolling away and back does not count the token again.
    area->verticalScrollBar()->setValue(0);
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    QVERIFY(!card->impressionPending());
    waitPastDelay();
    QCOMPARE(adEvents(s.rig).size(), 1);
}

void AdCardTest::tapReportsAClickThenOpensTheTarget_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("opened");
    QTest::newRow("https") << QStringLiteral("https://svar.example/promo?utm=feed") << true;
    QTest::newRow("http") << QStringLiteral("http://svar.example/") << true;
    QTest::newRow("mail") << QStringLiteral("mailto:sales@svar.example") << true;
    QTest::newRow("telephone") << QStringLiteral("tel:+78001234567") << true;
    QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << false;
    QTest::newRow("script") << QStringLiteral("javascript:alert(1)") << false;
    QTest::newRow("relative") << QStringLiteral("promo/page") << false;
    QTest::newRow("empty") << QString() << false;
}

// The click is reported in every row, also where the target must not be opened: the request check
// does not depend on "opened".
void AdCardTest::tapReportsAClickThenOpensTheTarget() {
    QFETCH(QString, target);
    QFETCH(bool, opened);
    Json ad = bookedAd(7, "feed_top", "t1");
    ad["target_url"] = target.toStdString();
    AdRig s;
    OpenedLinks links;
    AdvertisingCard* card = s.show(ad);
    // The first ad event is compared with the click body below, so an impression arriving earlier
    // would fail the test. An hour is far beyond its running time.
    card->setImpressionDelay(std::chrono::hours(1));
    QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
    // Checked before waiting for the report, so opening the link must not depend on the service's
    // answer.
    QCOMPARE(links.urls.size(), opened ? 1 : 0);
    if (opened) QCOMPARE(links.urls[0], QUrl(target));
    QVERIFY(s.rig.service.waitForRequests(1));
    QCOMPARE(bodyText(adEvents(s.rig)[0]), dump(Json{{"event", "click"}, {"tracking_token", "t1"}}));
}

void AdCardTest::screenshots() {
    for (const auto brightness : {torvan::theme::Brightness::Light, torvan::theme::Brightness::Dark}) {
        torvan::theme::apply(*qApp, brightness);
        AdRig s;
        Json withPicture = bookedAd(7, "feed_top", "");
        withPicture["image_url"] = "https://127.0.0.1:1/unreachable.png";
        s.show(s.houseAd());
        auto* booked = new AdvertisingCard(*s.rig.controller, bookedAd(8, "feed_inline", ""), &s.host);
        // show() left the house card at index 0 and the stretch at 1. Inserting at 1 and then at 2
        // gives house, booked, failed, stretch, so the stretch stays last.
        s.column->insertWidget(1, booked);
        auto* failed = new AdvertisingCard(*s.rig.controller, withPicture, &s.host);
        s.column->insertWidget(2, failed);
        s.host.resize(420, 900);
        settle();
        // The load fails asynchronously; waiting for the final state keeps a picture that is still
        // loading out of the screenshot.
        QTRY_VERIFY(failed->picture()->state() == torvan::NetworkImage::State::Failed);
        settle();
        const bool dark = brightness == torvan::theme::Brightness::Dark;
        saveScreenshot(&s.host, dark ? QStringLiteral("ad_cards_dark") : QStringLiteral("ad_cards_light"));
    }
    torvan::theme::apply(*qApp, torvan::theme::Brightness::Light);
}

QTEST_MAIN(AdCardTest)
#include "ad_card_test.moc"
