/*
 * Drives the discussion block of a question page against a scripted service and checks what the
 * user sees and which requests go out. Each test builds a DiscussionRig, sets its status, delay
 * and photo fields where needed, and works the page through widgets found by object name. The
 * rig's handlers read those fields when a request arrives, so a test can change the service's
 * behaviour between two loads. Posted answers and uploaded photos go into the same list that the
 * next load returns, which lets a test follow a message from the form back to the screen.
 */
#include "screens/publication/publication_discussion.h"

#include "widgets/nav/navigator.h"
#include "screens/publication/answer_item.h"
#include "screens/publication/horizontal_strip.h"
#include "widgets/common/photo_thumbnail.h"
#include "widgets/common/empty_state.h"
#include "widgets/kit/button.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/progress_ring.h"
#include "widgets/kit/text_field.h"
#include "widgets/network_image.h"

#include "support/in_flight.h"
#include "publication_test_support.h"

#include <QTextEdit>

using torvan::Json;
using torvan::publication::PublicationDetailScreen;
using torvan::publication::AnswerItem;
using torvan::publication::PublicationDiscussion;
using namespace torvan::test;

namespace {

// Question 5 on a page; its answers as the service holds them, each new
// answer gets id 31, uploads fail from the `failUploadFrom`-th one on.
struct DiscussionRig {
    DiscussionRig() {
        // The lambda captures the rig and looks at loadStatus, held and loadDelayMs on every
        // request, so values set after construction still count. The delay applies to the
        // successful answer; an error is returned without it.
        rig.script.answer("GET", "/api/questions/5/answers", [this](const RecordedRequest&) {
            if (loadStatus != 200) return jsonAnswer(Json{{"message", "Обсуждение недоступно."}}, loadStatus);
            Json list = listOf({});
            for (const Json& answer : held) list["items"].push_back(answer);
            return jsonAnswer(list, 200, loadDelayMs);
        });
        // Stores the posted text as the last answer, so the reload after a send finds it. A status
        // other than 200 rejects the post before anything is stored.
        rig.script.answer("POST", "/api/questions/5/answers", [this](const RecordedRequest& request) {
            if (postStatus != 200) return jsonAnswer(Json{{"message", "Сообщение отклонено."}}, postStatus);
            const Json body = Json::parse(request.body.toStdString());
            held.push_back(answerRecord(31, body.value("body", "").c_str(), "2026-12-17T01:00:00Z"));
            return jsonAnswer(Json{{"id", 31}}, 201);
        });
        rig.script.answer("POST", "/api/answers/31/media", [this](const RecordedRequest&) {
            ++uploads;
            // uploads is raised before this check, so the count is one-based: with failUploadFrom
            // at 2, the first upload sees 1 and passes, the second sees 2 and gets 413. Zero
            // switches failures off.
            if (failUploadFrom && uploads >= failUploadFrom) {
                return jsonAnswer(Json{{"message", "Файл слишком большой."}}, 413);
            }
            // The photo goes to the last answer in the list, so this handler relies on the answer
            // having been posted before its photos arrive.
            held.back()["media"].push_back(Json{{"url", uploadedUrl.toStdString()}});
            return jsonAnswer(Json{{"id", 900 + uploads}});
        });
    }
    ~DiscussionRig() {
        // Lets a running load or send finish while the members the handlers use are still alive.
        // page is null when a test has not opened it, and discussion() would dereference it.
        if (page) QTRY_VERIFY(!discussion()->loadingAnswers() && !discussion()->sending());
    }

    // Brings the page up and waits for its first load to end, whether in answers or in an error.
    // Values that shape this load, such as held and loadStatus, must be set before the call.
    void open(QSize size = {520, 900}) {
        navigator.resize(size);
        navigator.setRoot(new QWidget);
        page = new PublicationDetailScreen(*rig.controller, questionRecord());
        navigator.push(page);
        // Replaces the image picker with one that hands out the next entry of picks per press. An
        // exhausted list gives an empty selection, the same as a cancelled pick.
        discussion()->setImagePicker([this](QWidget*) { return picks.isEmpty() ? QStringList() : picks.takeFirst(); });
        navigator.show();
        QTRY_VERIFY(!discussion()->loadingAnswers());
    }
    PublicationDiscussion* discussion() const { return page->discussion(); }
    torvan::kit::TextField* field() const { return discussion()->answerField(); }
    void type(const QString& text) {
        field()->textEdit()->setFocus();
        typeText(field()->textEdit(), text);
    }
    // Presses the button and waits for sending() to drop. When the press is ignored, as with a
    // blank form, the condition already holds and the wait ends at once.
    void send() {
        clickNamed(page, QStringLiteral("answer-send"));
        QTRY_VERIFY(!discussion()->sending());
    }
    QStringList thumbnails() const {
        QStringList paths;
        for (auto* t : page->findChildren<torvan::common::PhotoThumbnail*>()) paths << t->path();
        return paths;
    }
    // The requests of the discussion, leaving out the sign-in's own loads.
    QStringList sent() const {
        QStringList targets;
        for (const QString& t : sentRequests(rig)) {
            if (t.contains(QStringLiteral("/api/questions/")) || t.contains(QStringLiteral("/api/answers/"))) targets << t;
        }
        return targets;
    }

    // Declared first because uploadedUrl below needs it during initialisation, and because members
    // are destroyed in reverse: the navigator goes before the controller that its page refers to.
    ControllerRig rig;
    torvan::Navigator navigator;
    PublicationDetailScreen* page = nullptr;
    torvan::JsonList held;
    int loadStatus = 200;
    int loadDelayMs = 0;
    int postStatus = 200;
    int uploads = 0;
    int failUploadFrom = 0;
    QList<QStringList> picks;
    // Every upload yields this one address, so an answer with two photos lists the same URL twice.
    QString uploadedUrl = servePicture(rig, QStringLiteral("uploaded"), QColor(0x88, 0x99, 0xAA));
};

}  // namespace

class PublicationDiscussionTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        qRegisterMetaType<Json>();
        torvan::theme::apply(*qApp, torvan::theme::Brightness::Light);
    }
    void countAndEmptyState_data();
    void countAndEmptyState();
    void answersShowInTheControllersOrder();
    void loadingShowsARing();
    void loadErrorIsShownInPlaceOfTheAnswers();
    void blankAnswerDoesNothing();
    void signedOutAnswerIsRefused();
    void picksAreCutToThree();
    void successfulSendClearsTheForm();
    void loadErrorStaysAfterASuccessfulSend();
    void refusedAnswerKeepsTextAndPhotos();
    void storedAnswerWithFailedPhotoClearsTheForm();
    void sendingDisablesBothButtons();
    void screenshots_data();
    void screenshots();
};

void PublicationDiscussionTest::countAndEmptyState_data() {
    QTest::addColumn<int>("answers");
    QTest::addColumn<QString>("count");
    QTest::newRow("none") << 0 << "0 сообщений";
    QTest::newRow("one") << 1 << "1 сообщений";
    QTest::newRow("two") << 2 << "2 сообщений";
}

void PublicationDiscussionTest::countAndEmptyState() {
    QFETCH(int, answers);
    QFETCH(QString, count);
    DiscussionRig d;
    for (int i = 0; i < answers; ++i) d.held.push_back(answerRecord(i + 1, "Ответ", "2026-12-16T10:00:00Z"));
    d.open();
    QCOMPARE(d.discussion()->countText(), count);
    auto* empty = findNamed<torvan::common::EmptyState>(d.page, QStringLiteral("discussion-empty"));
    QCOMPARE(empty->isVisible(), answers == 0);
    QCOMPARE(empty->title(), QStringLiteral("Сообщений пока нет"));
    QCOMPARE(empty->message().value_or(QString()), QStringLiteral("Начните обсуждение по теме вопроса."));
    QCOMPARE(d.discussion()->answerItems().size(), answers);
}

void PublicationDiscussionTest::answersShowInTheControllersOrder() {
    DiscussionRig d;
    const QString a = servePicture(d.rig, QStringLiteral("a"), Qt::gray);
    const QString b = servePicture(d.rig, QStringLiteral("b"), Qt::darkGray);
    // The list is not in date order: ids 2, 1, 3 are dated 16 December 10:00, 15 December and 16
    // December 11:00, and must appear as 1, 2, 3, oldest first. The media array mixes a non-image
    // type, a plain string and an entry with no type.
    d.held.push_back(answerRecord(2, "Позже", "2026-12-16T10:00:00Z",
                                  Json::array({Json{{"url", a.toStdString()}, {"mime_type", "application/pdf"}},
                                               "не объект", Json{{"url", b.toStdString()}}})));
    d.held.push_back(answerRecord(1, "Раньше", "2026-12-15T10:00:00Z"));
    // An answer with neither author nor media keys must still yield an item, with an empty name
    // and no picture strip.
    d.held.push_back(Json{{"id", 3}, {"body", "Без автора"}, {"created_at", "2026-12-16T11:00:00Z"}});
    d.open();
    const auto items = d.discussion()->answerItems();
    QCOMPARE(items.size(), 3);
    QCOMPARE(items[0]->bodyText(), QStringLiteral("Раньше"));
    // answerRecord marks odd ids as official, hence the mark on answer 1 and none on answer 2.
    QVERIFY(items[0]->showsVerifiedMark());
    QCOMPARE(items[1]->bodyText(), QStringLiteral("Позже"));
    QVERIFY(!items[1]->showsVerifiedMark());
    QCOMPARE(items[1]->authorName(), QStringLiteral("Мастер участка"));
    auto* author = items[1]->findChild<QWidget*>(QStringLiteral("answer-author"));
    QVERIFY(author->width() >= author->sizeHint().width());
    // Every object element is a picture, whatever its type.
    QCOMPARE(items[1]->pictureUrls(), QStringList({a, b}));
    QCOMPARE(items[2]->authorName(), QString());
    QVERIFY(items[2]->pictureUrls().isEmpty());
    QVERIFY(!items[2]->findChild<QWidget*>(QStringLiteral("answer-pictures")));

    // A notification with the same answers keeps the items; a changed one is replaced.
    AnswerItem* first = items[0];
    // held[0] is answer 2, which is displayed second; editing it must change after[1] and leave
    // the item of answer 1 alone.
    d.held[0]["body"] = "Позже, исправлено";
    runTask(d.rig.controller->loadAnswers(5));
    d.rig.controller->flushNotifications();
    const auto after = d.discussion()->answerItems();
    // Compares pointers, so replacing the item by an equal one would fail here.
    QCOMPARE(after[0], first);
    QCOMPARE(after[1]->bodyText(), QStringLiteral("Позже, исправлено"));
}

void PublicationDiscussionTest::loadingShowsARing() {
    DiscussionRig d;
    // Spells out the steps of open(), which would wait until the load is over and miss the ring.
    // The 300 ms delay keeps the load running while the first checks are made.
    d.loadDelayMs = 300;
    d.navigator.resize(520, 900);
    d.navigator.setRoot(new QWidget);
    d.page = new PublicationDetailScreen(*d.rig.controller, questionRecord());
    d.navigator.push(d.page);
    d.navigator.show();
    QVERIFY(d.discussion()->loadingAnswers());
    QVERIFY(findNamed<QWidget>(d.page, QStringLiteral("discussion-loading"))->isVisible());
    QVERIFY(!findNamed<QWidget>(d.page, QStringLiteral("discussion-empty"))->isVisible());
    QTRY_VERIFY(!d.discussion()->loadingAnswers());
    QVERIFY(!findNamed<QWidget>(d.page, QStringLiteral("discussion-loading"))->isVisible());
    QVERIFY(findNamed<QWidget>(d.page, QStringLiteral("discussion-empty"))->isVisible());
}

void PublicationDiscussionTest::loadErrorIsShownInPlaceOfTheAnswers() {
    DiscussionRig d;
    // Set before open() so that the first load fails; the error title is then the message field of
    // the service's answer.
    d.loadStatus = 503;
    d.open();
    auto* error = findNamed<torvan::common::EmptyState>(d.page, QStringLiteral("discussion-error"));
    QVERIFY(error && error->isVisible());
    QCOMPARE(error->title(), QStringLiteral("Обсуждение недоступно."));
    QCOMPARE(error->iconName(), QStringLiteral("cloud_off"));
    QVERIFY(!findNamed<QWidget>(d.page, QStringLiteral("discussion-empty"))->isVisible());
    QCOMPARE(d.discussion()->countText(), QStringLiteral("0 сообщений"));
}

void PublicationDiscussionTest::blankAnswerDoesNothing() {
    DiscussionRig d;
    d.rig.signIn(userRecord(7));
    d.open();
    d.type(QStringLiteral("   "));
    // Drops the requests of sign-in and page load, so the list checked below holds just what the
    // press caused.
    d.rig.service.clearRequests();
    clickNamed(d.page, QStringLiteral("answer-send"));
    // Looks at the client side as well: a request still under way might not have reached the
    // service's list yet.
    QCOMPARE(exchangesInFlight(&d.rig.controller->api()), 0);
    QVERIFY(!d.discussion()->sending());
    QVERIFY(d.rig.service.requests().isEmpty());
    QCOMPARE(shownMessage(d.page), QString());
}

void PublicationDiscussionTest::signedOutAnswerIsRefused() {
    DiscussionRig d;
    d.open();
    d.type(QStringLiteral("Попробуйте проволоку ER308"));
    d.send();
    QCOMPARE(shownMessage(d.page), QStringLiteral("Войдите в профиль, чтобы написать сообщение."));
    QVERIFY(shownMessageIsError(d.page));
    // Without a user the refusal is made locally: the one discussion request is the first load,
    // and the typed text stays for another attempt.
    QCOMPARE(d.sent(), QStringList{"GET /api/questions/5/answers"});
    QCOMPARE(d.field()->text(), QStringLiteral("Попробуйте проволоку ER308"));
}

void PublicationDiscussionTest::picksAreCutToThree() {
    DiscussionRig d;
    d.open();
    const QString a = photoFile(d.rig, QStringLiteral("a"), Qt::red);
    const QString b = photoFile(d.rig, QStringLiteral("b"), Qt::green);
    const QString c = photoFile(d.rig, QStringLiteral("c"), Qt::blue);
    const QString e = photoFile(d.rig, QStringLiteral("e"), Qt::yellow);
    // One entry per press: the first gives a and b; the second gives c and e, of which c fills the
    // last of three places and e is dropped; the third is empty; the fourth offers e to a full
    // form.
    d.picks = {{a, b}, {c, e}, {}, {e}};
    QVERIFY(!findNamed<QWidget>(d.page, QStringLiteral("answer-thumbnails"))->isVisible());
    clickNamed(d.page, QStringLiteral("answer-attach"));
    QCOMPARE(d.discussion()->answerImages(), QStringList({a, b}));
    clickNamed(d.page, QStringLiteral("answer-attach"));
    QCOMPARE(d.discussion()->answerImages(), QStringList({a, b, c}));
    QCOMPARE(d.thumbnails(), QStringList({a, b, c}));
    // A cancelled pick and a pick beyond three change nothing.
    clickNamed(d.page, QStringLiteral("answer-attach"));
    clickNamed(d.page, QStringLiteral("answer-attach"));
    QCOMPARE(d.discussion()->answerImages(), QStringList({a, b, c}));
    auto* strip = findNamed<QWidget>(d.page, QStringLiteral("answer-thumbnails"));
    QVERIFY(strip->isVisible());
    QCOMPARE(d.page->findChildren<torvan::common::PhotoThumbnail*>().first()->size(), QSize(72, 72));
}

void PublicationDiscussionTest::successfulSendClearsTheForm() {
    DiscussionRig d;
    d.rig.signIn(userRecord(7));
    d.open();
    d.picks = {{photoFile(d.rig, QStringLiteral("a"), Qt::red), photoFile(d.rig, QStringLiteral("b"), Qt::blue)}};
    clickNamed(d.page, QStringLiteral("answer-attach"));
    d.type(QStringLiteral("  Варите на постоянном токе  "));
    d.rig.service.clearRequests();
    d.send();
    // The answer goes first because the upload path contains its id, then one request per photo,
    // then a reload.
    QCOMPARE(d.sent(), QStringList({"POST /api/questions/5/answers", "POST /api/answers/31/media",
                                    "POST /api/answers/31/media", "GET /api/questions/5/answers"}));
    // first() is the POST, since the list was cleared before the press and the reload uses the
    // same path later.
    QCOMPARE(bodyText(d.rig.service.requestsTo(QStringLiteral("/api/questions/5/answers")).first()),
             dump(Json{{"body", "Варите на постоянном токе"}}));
    QCOMPARE(d.field()->text(), QString());
    QVERIFY(d.discussion()->answerImages().isEmpty());
    QVERIFY(d.thumbnails().isEmpty());
    QVERIFY(!findNamed<QWidget>(d.page, QStringLiteral("answer-thumbnails"))->isVisible());
    QCOMPARE(shownMessage(d.page), QStringLiteral("Сообщение опубликовано"));
    QVERIFY(!shownMessageIsError(d.page));
    QTRY_COMPARE(d.discussion()->answerItems().size(), 1);
    const auto items = d.discussion()->answerItems();
    QCOMPARE(items[0]->bodyText(), QStringLiteral("Варите на постоянном токе"));
    QCOMPARE(items[0]->pictureUrls().size(), 2);
    QCOMPARE(d.discussion()->countText(), QStringLiteral("1 сообщений"));
}

void PublicationDiscussionTest::loadErrorStaysAfterASuccessfulSend() {
    DiscussionRig d;
    d.rig.signIn(userRecord(7));
    d.loadStatus = 500;
    d.open();
    // From here the service works again, so the reload after the send succeeds; the error of the
    // first load must stay in place even so, with the answers hidden.
    d.loadStatus = 200;
    d.type(QStringLiteral("Ответ после сбоя"));
    d.send();
    QCOMPARE(shownMessage(d.page), QStringLiteral("Сообщение опубликовано"));
    auto* error = findNamed<torvan::common::EmptyState>(d.page, QStringLiteral("discussion-error"));
    QVERIFY(error->isVisible());
    QCOMPARE(error->title(), QStringLiteral("Обсуждение недоступно."));
    QVERIFY(!findNamed<QWidget>(d.page, QStringLiteral("discussion-answers"))->isVisible());
}

void PublicationDiscussionTest::refusedAnswerKeepsTextAndPhotos() {
    DiscussionRig d;
    d.rig.signIn(userRecord(7));
    d.postStatus = 422;
    d.open();
    const QString a = photoFile(d.rig, QStringLiteral("a"), Qt::red);
    d.picks = {{a}};
    clickNamed(d.page, QStringLiteral("answer-attach"));
    d.type(QStringLiteral("Текст ответа"));
    d.send();
    QCOMPARE(shownMessage(d.page), QStringLiteral("Сообщение отклонено."));
    QVERIFY(shownMessageIsError(d.page));
    // Text and photos both stay so that the user can send again without re-entering them. No
    // upload is made, because a refused answer has no id to attach photos to.
    QCOMPARE(d.field()->text(), QStringLiteral("Текст ответа"));
    QCOMPARE(d.discussion()->answerImages(), QStringList{a});
    QCOMPARE(d.uploads, 0);
    QVERIFY(findNamed<QWidget>(d.page, QStringLiteral("answer-send"))->isEnabled());
}

void PublicationDiscussionTest::storedAnswerWithFailedPhotoClearsTheForm() {
    DiscussionRig d;
    d.rig.signIn(userRecord(7));
    // Of three photos the first is stored, the second fails and the third is not tried, which
    // gives two media requests rather than three.
    d.failUploadFrom = 2;
    d.open();
    d.picks = {{photoFile(d.rig, QStringLiteral("a"), Qt::red), photoFile(d.rig, QStringLiteral("b"), Qt::blue),
                photoFile(d.rig, QStringLiteral("c"), Qt::green)}};
    clickNamed(d.page, QStringLiteral("answer-attach"));
    d.type(QStringLiteral("Ответ с фото"));
    d.rig.service.clearRequests();
    d.send();
    // The answer exists with its first photo: the form is emptied so that a
    // second press cannot post it again, and the failure is reported.
    QCOMPARE(d.sent(), QStringList({"POST /api/questions/5/answers", "POST /api/answers/31/media",
                                    "POST /api/answers/31/media", "GET /api/questions/5/answers"}));
    QVERIFY(shownMessage(d.page).startsWith(QStringLiteral("Ответ опубликован, но не все фото загружены.")));
    QVERIFY(shownMessage(d.page).contains(QStringLiteral("Файл слишком большой.")));
    QVERIFY(shownMessageIsError(d.page));
    QCOMPARE(d.field()->text(), QString());
    QVERIFY(d.discussion()->answerImages().isEmpty());
    QVERIFY(d.thumbnails().isEmpty());
    QTRY_COMPARE(d.discussion()->answerItems().size(), 1);
    QCOMPARE(d.discussion()->answerItems()[0]->pictureUrls().size(), 1);
    d.rig.service.clearRequests();
    d.send();
    QVERIFY(d.rig.service.requests().isEmpty());
}

void PublicationDiscussionTest::sendingDisablesBothButtons() {
    DiscussionRig d;
    d.rig.signIn(userRecord(7));
    d.open();
    // Replaces the rig's handler for this path by a fixed answer delayed by 300 ms, which leaves
    // time to inspect the busy state. Nothing is added to held, so the reload returns an empty
    // list.
    d.rig.script.answer("POST", "/api/questions/5/answers", jsonAnswer(Json{{"id", 31}}, 201, 300));
    d.type(QStringLiteral("Медленный ответ"));
    clickNamed(d.page, QStringLiteral("answer-send"));
    QVERIFY(d.discussion()->sending());
    auto* send = findNamed<torvan::kit::Button>(d.page, QStringLiteral("answer-send"));
    QVERIFY(send->isBusy());
    QVERIFY(!send->isEnabled());
    QVERIFY(!findNamed<QWidget>(d.page, QStringLiteral("answer-attach"))->isEnabled());
    // A second press while sending posts nothing more.
    QMetaObject::invokeMethod(send, "click");
    QTRY_VERIFY(!d.discussion()->sending());
    // The three are the first load, the one POST and the reload, as the list was not cleared after
    // open(). A duplicate post would raise the number.
    QCOMPARE(d.rig.service.requestsTo(QStringLiteral("/api/questions/5/answers")).size(), 3);
    QVERIFY(send->isEnabled());
    QVERIFY(findNamed<QWidget>(d.page, QStringLiteral("answer-attach"))->isEnabled());
}

void PublicationDiscussionTest::screenshots_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void PublicationDiscussionTest::screenshots() {
    QFETCH(bool, dark);
    // The theme belongs to the whole application, so it is set before the widgets are built and
    // put back to light at the end for whatever runs next.
    torvan::theme::apply(*qApp, dark ? torvan::theme::Brightness::Dark : torvan::theme::Brightness::Light);
    const QString suffix = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
    DiscussionRig d;
    d.rig.signIn(userRecord(7));
    const QString weld = servePicture(d.rig, QStringLiteral("weld"), QColor(0x9A, 0x6B, 0x3C));
    const QString seam = servePicture(d.rig, QStringLiteral("seam"), QColor(0x5C, 0x6F, 0x82));
    d.held.push_back(answerRecord(1, "Для 3 мм хватит 70–80 А на постоянном токе, присадка ER308LSi 1,6 мм.",
                                  "2026-12-15T10:00:00Z"));
    d.held.push_back(answerRecord(2, "Вот так выглядит шов после травления пастой:", "2026-12-16T09:30:00Z",
                                  Json::array({Json{{"url", weld.toStdString()}}, Json{{"url", seam.toStdString()}}})));
    d.open({520, 1400});
    // The answers' pictures first: waiting for them after the photos are
    // picked would let the form settle only when they happen to be late.
    for (auto* image : d.page->findChildren<torvan::NetworkImage*>()) {
        QTRY_COMPARE(image->state(), torvan::NetworkImage::State::Loaded);
    }
    d.picks = {{photoFile(d.rig, QStringLiteral("a"), QColor(0xD9, 0x8C, 0x4A)),
                photoFile(d.rig, QStringLiteral("b"), QColor(0x4A, 0x8C, 0xD9))}};
    clickNamed(d.page, QStringLiteral("answer-attach"));
    d.type(QStringLiteral("Спасибо, попробую"));
    // Searches again, because attaching photos may have added images since the first pass, and a
    // screenshot could otherwise catch them half loaded.
    for (auto* image : d.page->findChildren<torvan::NetworkImage*>()) {
        QTRY_COMPARE(image->state(), torvan::NetworkImage::State::Loaded);
    }
    saveScreenshot(d.page, QStringLiteral("publication_question") + suffix);
    torvan::theme::apply(*qApp, torvan::theme::Brightness::Light);
}

QTEST_MAIN(PublicationDiscussionTest)
#include "publication_discussion_test.moc"
