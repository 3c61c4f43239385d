// Sending forms to a stalled or failing service: the busy button becomes
// usable again, the failure is said, everything typed and attached is still
// there, and sending again goes through.

#include "app/fault_table.h"
#include "screens/compose/compose_test_support.h"
#include "screens/profile/account_view.h"
#include "screens/publication/publication_test_support.h"
#include "screens/profile/auth_panel.h"
#include "screens/profile/profile_screen.h"
#include "screens/profile/user_card.h"
#include "screens/publication/publication_detail_screen.h"
#include "screens/publication/publication_discussion.h"
#include "widgets/common/photo_thumbnail.h"
#include "widgets/kit/button.h"
#include "widgets/kit/text_field.h"
#include "widgets/nav/navigator.h"
#include "widgets/theme_widgets.h"

#include <QPointer>
#include <QTextEdit>
#include <QTest>

using namespace torvan;
using namespace torvan::test;

namespace {

// The same text as in the connection rows of addFaultRows; uploadText compares against it to
// recognise those rows.
const QString kNoConnection = QStringLiteral("Нет соединения с сервером.");

// A button that cannot be found counts as not usable. Busy is asked apart from enabled, so a
// button left with its busy state after a failure does not pass.
bool usable(QWidget* root, const char* name) {
    auto* button = findNamed<kit::Button>(root, QString::fromLatin1(name));
    return button && button->isEnabled() && !button->isBusy();
}

// Paths come in the order findChildren meets the thumbnails, so comparing them with the picked
// list checks the order of the photos as well as their presence.
QStringList thumbnailPaths(QWidget* root) {
    QStringList paths;
    for (auto* thumbnail : root->findChildren<common::PhotoThumbnail*>()) paths << thumbnail->path();
    return paths;
}

// What an upload says for the same fault as a JSON request.
QString uploadText(const QString& shown) {
    // Only these two texts have an upload wording of their own; whatever else the row holds, such
    // as the service's own message for a 500, is expected unchanged.
    if (shown == kNoConnection) return ApiException::kUploadNoConnection;
    if (shown == ApiException::kRequestFailed) return ApiException::kUploadFailed;
    return shown;
}

}  // namespace

// Each test with a _data slot runs once per row of addFaultRows and follows the same course: fill
// the form, injectFault, send, wait for the busy state to end, compare the message and the
// contents, healFault, send again. The fault goes in only after the form is filled, so that the
// set-up itself runs against a working service.
class FormFaultsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { theme::apply(*qApp, theme::Brightness::Light); }

    void answerKeepsItsTextAndPhotos_data() { addFaultRows(); }
    void answerKeepsItsTextAndPhotos();
    void composerKeepsWhatWasTyped_data() { addFaultRows(); }
    void composerKeepsWhatWasTyped();
    void composerKeepsThePhotosThatDidNotGoUp_data() { addFaultRows(); }
    void composerKeepsThePhotosThatDidNotGoUp();
    void signInKeepsWhatWasTyped_data() { addFaultRows(); }
    void signInKeepsWhatWasTyped();
    void profileSaveKeepsTheForm_data() { addFaultRows(); }
    void profileSaveKeepsTheForm();
    void publishingThroughAStormCreatesOnePublication();
};

void FormFaultsTest::answerKeepsItsTextAndPhotos() {
    QFETCH(Fault, fault);
    QFETCH(QString, shown);
    ControllerRig rig;
    rig.signIn(userRecord(7));
    const QString answers = QStringLiteral("/api/questions/5/answers");
    rig.script.answer("GET", answers, jsonAnswer(listOf({})));
    Navigator navigator;
    navigator.resize(520, 900);
    navigator.setRoot(new QWidget);
    auto* page = new publication::PublicationDetailScreen(
        *rig.controller, Json{{"id", 5}, {"type", "question"}, {"title", "Чем варить нержавейку?"}});
    navigator.push(page);
    navigator.show();
    publication::PublicationDiscussion* discussion = page->discussion();
    // The first load of the answers has to end before the fault goes in, because the Refused row
    // turns away every request and not just the POST.
    QTRY_VERIFY(!discussion->loadingAnswers());
    const QStringList photos{photoFile(rig, QStringLiteral("шов-1"), Qt::darkCyan),
                             photoFile(rig, QStringLiteral("шов-2"), Qt::darkYellow)};
    // Stands in for the file dialog, which would otherwise block the test; the attach button then
    // receives both photos at once.
    discussion->setImagePicker([photos](QWidget*) { return photos; });
    clickNamed(page, QStringLiteral("answer-attach"));
    const QString text = QStringLiteral("Варите аргоном, присадка 308LSi");
    discussion->answerField()->textEdit()->setFocus();
    typeText(discussion->answerField()->textEdit(), text);

    injectFault(rig, fault, "POST", answers);
    clickNamed(page, QStringLiteral("answer-send"));
    // The state must change within the click itself, so that a second click finds the button
    // already blocked.
    QVERIFY(discussion->sending());
    QVERIFY(!usable(page, "answer-send"));
    // The slowest row is NoHead: its answer is due after 60000 ms, but injectFault has cut the
    // client's limits to 400 ms, so the failure comes well within 5 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!discussion->sending(), 5000);
    QVERIFY(usable(page, "answer-send"));
    QVERIFY(findNamed<QWidget>(page, "answer-attach")->isEnabled());
    QCOMPARE(shownMessage(page), shown);
    QCOMPARE(discussion->answerField()->text(), text);
    // Both photos must still be attached, in the picked order, because the next send uploads
    // whatever the form holds.
    QCOMPARE(thumbnailPaths(page), photos);

    healFault(rig, "POST", answers, jsonAnswer(Json{{"id", 31}}, 201));
    // The upload address is built from the id in the reply to the POST: 31 there leads to
    // /api/answers/31/media here.
    rig.script.answer("POST", QStringLiteral("/api/answers/31/media"), jsonAnswer(Json{{"id", 901}}));
    // Forgets the failed attempt, so that the checks below count the second send alone.
    rig.service.clearRequests();
    clickNamed(page, QStringLiteral("answer-send"));
    QTRY_COMPARE(shownMessage(page), QStringLiteral("Сообщение опубликовано"));
    QVERIFY(discussion->answerField()->text().isEmpty());
    QVERIFY(thumbnailPaths(page).isEmpty());
    // The list of answers is read from the same target with GET, so the first request is the one
    // checked to be the POST.
    QCOMPARE(rig.service.requestsTo(answers).first().method, QByteArray("POST"));
    // Each photo goes up in a request of its own, hence two for two photos.
    QCOMPARE(rig.service.requestsTo(QStringLiteral("/api/answers/31/media")).size(), 2);
}

void FormFaultsTest::composerKeepsWhatWasTyped() {
    QFETCH(Fault, fault);
    QFETCH(QString, shown);
    ComposeRig c;
    // The screen is deleted once publishing succeeds. The QPointer turns null at that moment,
    // which is what the final wait on !screen looks for.
    QPointer<compose::ComposeScreen> screen = c.open();
    fillValid(screen);
    const QStringList photos = c.pictures(2);
    c.nextPick = photos;
    clickNamed(screen, QStringLiteral("compose-gallery"));

    injectFault(c.rig, fault, "POST", QStringLiteral("/api/publications"));
    clickNamed(screen, QStringLiteral("compose-submit"));
    QVERIFY(screen->submitting());
    QVERIFY(!usable(screen, "compose-submit"));
    QTRY_VERIFY_WITH_TIMEOUT(!screen->submitting(), 5000);
    QVERIFY(usable(screen, "compose-submit"));
    QCOMPARE(shownMessage(screen), shown);
    QVERIFY(shownMessageIsError(screen));
    QCOMPARE(c.navigator->currentPage(), screen.data());
    QCOMPARE(field(screen, "compose-title")->text(), QStringLiteral("Продам инвертор"));
    QCOMPARE(field(screen, "compose-body")->text(), QStringLiteral("Почти новый, с кабелями"));
    QCOMPARE(screen->photos(), photos);
    // Nothing was created, so the screen must stay in its create mode; in edit mode the next
    // submit would address a publication that does not exist.
    QVERIFY(!screen->editing());

    healFault(c.rig, "POST", QStringLiteral("/api/publications"),
              jsonAnswer(Json{{"item", Json{{"id", 55}, {"type", "question"}, {"title", "Продам инвертор"}}}}));
    c.rig.script.answer("POST", QStringLiteral("/api/publications/55/media"), jsonAnswer(Json{{"item", Json{{"id", 1}}}}));
    clickNamed(screen, QStringLiteral("compose-submit"));
    QTRY_VERIFY(!screen);
    QCOMPARE(c.rig.service.requestsTo(QStringLiteral("/api/publications/55/media")).size(), 2);
}

void FormFaultsTest::composerKeepsThePhotosThatDidNotGoUp() {
    QFETCH(Fault, fault);
    QFETCH(QString, shown);
    ComposeRig c;
    // Creation works in this test and only the photo uploads fail, which leaves a publication
    // without its photos, a state the previous test does not reach.
    c.rig.script.answer("POST", QStringLiteral("/api/publications"),
                        jsonAnswer(Json{{"item", Json{{"id", 55}, {"type", "question"}, {"title", "Продам инвертор"}}}}));
    QPointer<compose::ComposeScreen> screen = c.open();
    fillValid(screen);
    const QStringList photos = c.pictures(2);
    c.nextPick = photos;
    clickNamed(screen, QStringLiteral("compose-gallery"));

    injectFault(c.rig, fault, "POST", QStringLiteral("/api/publications/55/media"));
    if (fault == Fault::Refused) {
        // Nothing at all gets through: the publication is not created either.
        clickNamed(screen, QStringLiteral("compose-submit"));
        QTRY_VERIFY_WITH_TIMEOUT(!screen->submitting(), 5000);
        QCOMPARE(shownMessage(screen), shown);
        QCOMPARE(screen->photos(), photos);
        return;
    }
    clickNamed(screen, QStringLiteral("compose-submit"));
    QTRY_VERIFY_WITH_TIMEOUT(!screen->submitting(), 5000);
    // The publication exists now; the page edits it and keeps every photo still to send.
    QVERIFY(screen->editing());
    QVERIFY(usable(screen, "compose-submit"));
    // The composer puts the reason inside a longer message, so the test looks for the upload
    // wording within it instead of comparing the whole text.
    QVERIFY2(shownMessage(screen).contains(uploadText(shown)), qPrintable(shownMessage(screen)));
    QCOMPARE(screen->photos(), photos);
    QCOMPARE(field(screen, "compose-title")->text(), QStringLiteral("Продам инвертор"));

    healFault(c.rig, "POST", QStringLiteral("/api/publications/55/media"), jsonAnswer(Json{{"item", Json{{"id", 1}}}}));
    // Publication 55 already exists, so the second submit sends a PATCH for it before the photos
    // and needs an answer scripted for that.
    c.rig.script.answer("PATCH", QStringLiteral("/api/publications/55"),
                        jsonAnswer(Json{{"item", Json{{"id", 55}, {"type", "question"}}}}));
    c.rig.service.clearRequests();
    clickNamed(screen, QStringLiteral("compose-submit"));
    QTRY_VERIFY(!screen);
    // The full list in order: one edit, then one upload per photo. A POST to /api/publications in
    // it would mean that sending again had made a second publication.
    QCOMPARE(sentWrites(c.rig), (QStringList{"PATCH /api/publications/55", "POST /api/publications/55/media",
                                             "POST /api/publications/55/media"}));
}

void FormFaultsTest::signInKeepsWhatWasTyped() {
    QFETCH(Fault, fault);
    QFETCH(QString, shown);
    ControllerRig rig;
    scriptUserLoads(rig.script);
    profile::AuthPanel panel(*rig.controller);
    panel.resize(460, 900);
    showActive(&panel);
    retype(findNamed<QWidget>(&panel, "auth-email"), QStringLiteral("svarshik@example.ru"));
    retype(findNamed<QWidget>(&panel, "auth-password"), QStringLiteral("пароль-2026"));

    injectFault(rig, fault, "POST", QStringLiteral("/api/auth/login"));
    clickNamed(&panel, QStringLiteral("auth-submit"));
    QVERIFY(panel.busy());
    QTRY_VERIFY_WITH_TIMEOUT(!panel.busy(), 5000);
    QVERIFY(usable(&panel, "auth-submit"));
    // The mode switch is locked along with the form while signing in, so it has to come back
    // together with the submit button.
    QVERIFY(findNamed<QWidget>(&panel, "auth-mode")->isEnabled());
    QCOMPARE(shownMessage(&panel), shown);
    QCOMPARE(fieldText(&panel, QStringLiteral("auth-email")), QStringLiteral("svarshik@example.ru"));
    QCOMPARE(fieldText(&panel, QStringLiteral("auth-password")), QStringLiteral("пароль-2026"));
    // A failed login must leave no session behind, whatever part of an answer arrived.
    QVERIFY(!rig.controller->isSignedIn());

    healFault(rig, "POST", QStringLiteral("/api/auth/login"),
              jsonAnswer(Json{{"access_token", "token-1"}, {"user", userRecord(7)}}));
    clickNamed(&panel, QStringLiteral("auth-submit"));
    QTRY_VERIFY(rig.controller->isSignedIn());
}

void FormFaultsTest::profileSaveKeepsTheForm() {
    QFETCH(Fault, fault);
    QFETCH(QString, shown);
    ControllerRig rig;
    // Kept in a variable because the same record, with the new name, is later sent back as the
    // service's reply to the save.
    Json user = userRecord(7);
    user["display_name"] = "Иван Сварщиков";
    rig.signIn(user);
    profile::ProfileScreen screen(*rig.controller);
    screen.resize(520, 1100);
    showActive(&screen);
    clickNamed(&screen, QStringLiteral("profile-edit"));
    retype(findNamed<QWidget>(&screen, "profile-name"), QStringLiteral("Пётр"));

    injectFault(rig, fault, "PATCH", QStringLiteral("/api/profile"));
    clickNamed(&screen, QStringLiteral("profile-save"));
    QVERIFY(screen.accountView()->saving());
    QTRY_VERIFY_WITH_TIMEOUT(!screen.accountView()->saving(), 5000);
    QVERIFY(usable(&screen, "profile-save"));
    QCOMPARE(shownMessage(&screen), shown);
    // The card must stay in editing after a failure, since leaving it would discard the typed
    // name; only the successful save below closes it.
    QVERIFY(screen.accountView()->userCard()->editing());
    QCOMPARE(fieldText(&screen, QStringLiteral("profile-name")), QStringLiteral("Пётр"));

    user["display_name"] = "Пётр";
    healFault(rig, "PATCH", QStringLiteral("/api/profile"), jsonAnswer(Json{{"user", user}}));
    clickNamed(&screen, QStringLiteral("profile-save"));
    QTRY_COMPARE(shownMessage(&screen), QStringLiteral("Профиль сохранён"));
    QVERIFY(!screen.accountView()->userCard()->editing());
}

void FormFaultsTest::publishingThroughAStormCreatesOnePublication() {
    ComposeRig c;
    const Json created{{"item", Json{{"id", 56}, {"type", "question"}, {"title", "Продам инвертор"}}}};
    // The first three requests get server errors and the fourth gets the created publication. Only
    // this target is scripted to fail, and the client keeps its usual time limits.
    c.rig.script.answer("POST", QStringLiteral("/api/publications"), serverErrorsThen(3, jsonAnswer(created)));
    QPointer<compose::ComposeScreen> screen = c.open();
    fillValid(screen);
    // The texts stand in the order of the errors: the 502 page, the empty 503, then the 500 with a
    // message. A request resent by the client on its own would use up an error and put the
    // messages out of step with the clicks.
    const QStringList expected{QStringLiteral("Сервер вернул некорректный ответ."),
                               QStringLiteral("Не удалось выполнить запрос."),
                               QStringLiteral("Внутренняя ошибка сервера.")};
    for (const QString& message : expected) {
        clickNamed(screen, QStringLiteral("compose-submit"));
        QTRY_VERIFY(!screen->submitting());
        QCOMPARE(shownMessage(screen), message);
        QCOMPARE(field(screen, "compose-title")->text(), QStringLiteral("Продам инвертор"));
    }
    clickNamed(screen, QStringLiteral("compose-submit"));
    QTRY_VERIFY(!screen);
    // Three failed clicks and one successful one make four POSTs, one per click, and only the last
    // of them was answered with a publication.
    QCOMPARE(sentWrites(c.rig).count(QStringLiteral("POST /api/publications")), 4);
}

QTEST_MAIN(FormFaultsTest)
#include "form_faults_test.moc"
