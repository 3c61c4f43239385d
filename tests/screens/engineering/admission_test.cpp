// The admission tab of the engineering center against the fake service: the
// sign-in hint, readiness and the document button, the qualification and
// competency sheets with what they send, deleting, and the document upload.

#include "center_rig.h"

#include "screens/publication/publication_test_support.h"

#include "screens/engineering/competency_tile.h"
#include "screens/engineering/status_banner.h"
#include "widgets/common/choice_field.h"
#include "widgets/common/empty_state.h"
#include "widgets/common/photo_picker.h"
#include "widgets/common/section_header.h"
#include "widgets/kit/button.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/text_field.h"

#include <QFile>

using namespace torvan;
using namespace torvan::test;
using engineering::EngineeringScreen;

namespace {

// Fits requests with a JSON body; parsing throws on anything else, so the multipart upload is
// examined through its parts instead.
Json bodyOf(const RecordedRequest& request) { return Json::parse(request.body.toStdString()); }

// Its title and id differ from the other verified document in competencySendsTypedThickness, so
// that test can tell which of the two was chosen.
Json verifiedDocument() { return Json{{"id", 9}, {"status", "verified"}, {"title", "Удостоверение НАКС"}}; }

// A click on a hidden or disabled button would do nothing and leave a later check to fail with no
// clue, so the state is checked first and the button's name is reported. A failed check returns
// from this helper only: the test is marked as failed, but its body carries on after the call.
void press(QWidget* root, const QString& name) {
    auto* button = findNamed<QAbstractButton>(root, name);
    QVERIFY2(button, qPrintable(name));
    QVERIFY2(button->isVisible() && button->isEnabled(), qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

}  // namespace

// Each test follows the same order. It builds its own CenterRig, sets the served data before
// open(), because opening is what loads it, and selects the admission tab when it needs clicks or
// visibility. Recorded requests are cleared just before the action under test, so the counts that
// follow leave out the requests of the opening load. Tests that look at a state in the middle of a
// request hold the answer behind an AnswerGate and open it once the state has been checked.
class AdmissionTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once before the first test, so the theme is in place before any widget is
    // built.
    void initTestCase() { theme::apply(*qApp, theme::Brightness::Light); }
    void unknownViewerSeesTheHintOnly();
    void readinessAndDocumentButtonFollowTheService_data();
    void readinessAndDocumentButtonFollowTheService();
    void qualificationSendsFiveTrimmedSpecializations_data();
    void qualificationSendsFiveTrimmedSpecializations();
    void blankHeadlineKeepsTheSheet();
    void competencyNeedsAVerifiedDocument();
    void competencySendsTypedThickness_data();
    void competencySendsTypedThickness();
    void competencyLines_data();
    void competencyLines();
    void deleteWaitsWhileItRuns();
    void uploadSendsOnlyThePickedImage();
    void unreadableImageIsReported();
    void cancelledChoiceUploadsNothing_data();
    void cancelledChoiceUploadsNothing();
};

// The controller is signed in here while the service answers that the viewer is not, so the test
// shows that the hint follows the service's viewer status and not the local session.
void AdmissionTest::unknownViewerSeesTheHintOnly() {
    CenterRig t(true);
    t.viewerStatus = Json{{"authenticated", false}};
    t.open();
    engineering::AdmissionTab* tab = t.screen->admission();
    // isVisible() is true only when every parent is shown too, so the tab has to be the current
    // one before the checks below mean anything.
    t.screen->tabBar()->setCurrentIndex(EngineeringScreen::kAdmissionTab);
    QVERIFY(tab->signInHint()->isVisible());
    QCOMPARE(tab->signInHint()->title(), QStringLiteral("Войдите в аккаунт"));
    QVERIFY(!tab->content()->isVisible());
    QCOMPARE(tab->banner()->line(), QStringLiteral("Войдите, чтобы проверить свой статус."));
}

// The marks column holds the three readiness icons in the order the tab shows them. The line
// column covers both sources of the banner's text: the service's own message when there is one,
// otherwise a default sentence.
void AdmissionTest::readinessAndDocumentButtonFollowTheService_data() {
    QTest::addColumn<Json>("status");
    QTest::addColumn<QStringList>("marks");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("line");
    const QString met = QStringLiteral("check_circle");
    const QString open = QStringLiteral("radio_button_unchecked");
    // Being eligible does not change the default line: without a message an authenticated viewer
    // still gets the sentence about finishing the confirmation.
    QTest::newRow("admitted") << Json{{"authenticated", true}, {"eligible", true},
                                       {"specialist", {{"headline", "Инженер"}, {"specializations", {"НК"}},
                                                       {"verified_document_count", 2}}}}
                              << QStringList{met, met, met} << "Добавить документ" << "Завершите подтверждение квалификации.";
    // Every value is present but counts as missing: the headline is only blanks, the
    // specializations are a string instead of a list, and the document count is zero. All three
    // marks therefore stay open.
    QTest::newRow("blank headline, no list") << Json{{"authenticated", true}, {"message", "Ждём документ"},
                                                      {"specialist", {{"headline", "  "}, {"specializations", "НК"},
                                                                      {"verified_document_count", 0}}}}
                                             << QStringList{open, open, open} << "Отправить документ на проверку"
                                             << "Ждём документ";
    // Without a specialist object the marks must come out open, the same as for empty values.
    QTest::newRow("no specialist") << Json{{"authenticated", true}, {"eligible", "true"}} << QStringList{open, open, open}
                                   << "Отправить документ на проверку" << "Завершите подтверждение квалификации.";
}

// Only texts and icon names are read, not visibility, so the admission tab need not be selected.
void AdmissionTest::readinessAndDocumentButtonFollowTheService() {
    QFETCH(Json, status);
    QFETCH(QStringList, marks);
    QFETCH(QString, button);
    QFETCH(QString, line);
    CenterRig t(true);
    t.viewerStatus = status;
    t.open();
    QCOMPARE(t.screen->admission()->readinessMarks(), marks);
    QCOMPARE(t.screen->admission()->documentButton()->text(), button);
    QCOMPARE(t.screen->admission()->banner()->line(), line);
}

// The sent column is the whole expected body, so a key that is added, dropped or renamed fails the
// row as well.
void AdmissionTest::qualificationSendsFiveTrimmedSpecializations_data() {
    QTest::addColumn<QString>("specializations");
    QTest::addColumn<QString>("experience");
    QTest::addColumn<Json>("sent");
    // Splitting at the commas gives nine parts, two of them blank. Blanks have to go before the
    // limit of five is applied: cutting first would leave only НК, Аудит and WPS, while the
    // expected list runs on to Сварка and drops Пайка and Резка. The experience is trimmed and
    // sent as the number 12, not as text.
    QTest::newRow("seven, empty parts") << " НК , ,Аудит,WPS,, Расчёты ,Сварка,Пайка,Резка " << " 12 "
                                        << Json{{"headline", "Инженер-технолог"},
                                                {"specializations", {"НК", "Аудит", "WPS", "Расчёты", "Сварка"}},
                                                {"experience_years", 12}};
    // Text that is no number is sent as an explicit null; it does not block the save, become 0 or
    // leave the key out. The empty field in the next row gives the same result.
    QTest::newRow("experience in letters") << "НК" << "много"
                                           << Json{{"headline", "Инженер-технолог"},
                                                   {"specializations", {"НК"}},
                                                   {"experience_years", nullptr}};
    QTest::newRow("experience empty") << "НК" << ""
                                      << Json{{"headline", "Инженер-технолог"},
                                              {"specializations", {"НК"}},
                                              {"experience_years", nullptr}};
}

void AdmissionTest::qualificationSendsFiveTrimmedSpecializations() {
    QFETCH(QString, specializations);
    QFETCH(QString, experience);
    QFETCH(Json, sent);
    CenterRig t(true);
    t.open();
    auto gate = std::make_shared<AnswerGate>();
    // The answer is held back so that the test can look at the sheet while the save is still
    // running; with an immediate answer the disabled button could be missed.
    t.rig.script.answer("PATCH", "/api/profile", FakeAnswer::held(jsonAnswer(Json{{"user", userRecord(3)}}), gate));
    t.screen->tabBar()->setCurrentIndex(EngineeringScreen::kAdmissionTab);
    QTest::mouseClick(t.screen->admission()->qualificationButton(), Qt::LeftButton);
    kit::BottomSheet* sheet = t.sheet(QStringLiteral("engineering-qualification-sheet"));
    QVERIFY(sheet);
    typeInto(sheet, "engineering-qualification-headline", QStringLiteral("  Инженер-технолог "));
    typeInto(sheet, "engineering-qualification-specializations", specializations);
    typeInto(sheet, "engineering-qualification-experience", experience);
    // Opening the screen has already made requests. Clearing them here makes the PATCH the first
    // one counted by waitForRequests(1) and the last one recorded when its body is read.
    t.rig.service.clearRequests();
    press(sheet, "engineering-qualification-save");
    // The save waits while its request runs.
    QVERIFY(!findNamed<QAbstractButton>(sheet, "engineering-qualification-save")->isEnabled());
    QVERIFY(t.rig.service.waitForRequests(1));
    // The dumped texts are compared because they also tell 12 from 12.0, which a comparison of
    // JSON numbers would treat as equal.
    QCOMPARE(bodyOf(t.rig.service.lastRequest()).dump(), sent.dump());
    gate->open();
    // Saved: the sheet closes and the screen loads again.
    QTRY_VERIFY(!t.sheet(QStringLiteral("engineering-qualification-sheet")));
    // The list was cleared before the save, so this single request for the specialists can only be
    // the reload that follows it.
    QTRY_COMPARE(t.rig.service.requestsTo(QStringLiteral("/api/engineering/specialists")).size(), 1);
    // The reload is still running at this point; waiting for it keeps the rig from being torn down
    // in the middle of a request.
    t.settle();
}

// Validation runs before anything is sent: a headline of blanks counts as empty even though the
// specializations are filled in. The sheet stays open with the typed text, so the user can correct
// one field without entering the rest again.
void AdmissionTest::blankHeadlineKeepsTheSheet() {
    CenterRig t(true);
    t.open();
    t.screen->tabBar()->setCurrentIndex(EngineeringScreen::kAdmissionTab);
    QTest::mouseClick(t.screen->admission()->qualificationButton(), Qt::LeftButton);
    kit::BottomSheet* sheet = t.sheet(QStringLiteral("engineering-qualification-sheet"));
    QVERIFY(sheet);
    typeInto(sheet, "engineering-qualification-headline", QStringLiteral("   "));
    typeInto(sheet, "engineering-qualification-specializations", QStringLiteral("НК, Аудит"));
    t.rig.service.clearRequests();
    press(sheet, "engineering-qualification-save");
    // The message is looked up inside the sheet, not through t.message(), which searches from the
    // navigator.
    QTRY_COMPARE(shownMessage(sheet), QStringLiteral("Заполните заголовок и хотя бы одну специализацию."));
    QCOMPARE(t.rig.onTheWire(), 0);
    QVERIFY(t.rig.service.requests().isEmpty());
    QVERIFY(t.sheet(QStringLiteral("engineering-qualification-sheet")));
    QCOMPARE(fieldText(sheet, "engineering-qualification-specializations"), QStringLiteral("НК, Аудит"));
}

// A document that is still pending does not open the way to a competency. The refusal must come at
// once, with no request and no sheet, so the checks after the click do not wait.
void AdmissionTest::competencyNeedsAVerifiedDocument() {
    CenterRig t(true);
    t.documents = {Json{{"id", 8}, {"status", "pending"}, {"title", "Диплом"}}};
    t.open();
    t.screen->tabBar()->setCurrentIndex(EngineeringScreen::kAdmissionTab);
    t.rig.service.clearRequests();
    QTest::mouseClick(t.screen->admission()->competencyButton(), Qt::LeftButton);
    QCOMPARE(t.rig.onTheWire(), 0);
    QCOMPARE(t.message(), QStringLiteral("Сначала подтвердите действующий профессиональный документ."));
    QVERIFY(t.messageIsError());
    QVERIFY(!t.sheet(QStringLiteral("engineering-competency-sheet")));
}

// The sent column is a raw piece of the JSON text and not a parsed value, which pins the order of
// the keys and the form of the numbers: 4 must not turn into 4.0. The shown column is the range on
// the resulting tile, where a missing lower bound reads as 0 and a missing upper bound as ∞.
void AdmissionTest::competencySendsTypedThickness_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("shown");
    // The decimal comma becomes a point: "1,5" is sent as 1.5, and the empty upper field is sent
    // as null.
    QTest::newRow("decimal comma, open top") << "1,5" << "" << R"("thickness_min_mm":1.5,"thickness_max_mm":null)"
                                             << "1.5–∞ мм";
    QTest::newRow("whole numbers") << " 4 " << "20" << R"("thickness_min_mm":4,"thickness_max_mm":20)" << "4–20 мм";
    // Letters in one field give null for that bound only; the other bound is still sent as typed.
    QTest::newRow("letters") << "тонко" << "2.25" << R"("thickness_min_mm":null,"thickness_max_mm":2.25)" << "0–2.25 мм";
}

void AdmissionTest::competencySendsTypedThickness() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, sent);
    QFETCH(QString, shown);
    CenterRig t(true);
    // One pending and two verified documents are served. The test picks the second verified one,
    // so a sheet that just sent the first verified document would give 9 instead of the expected
    // 10.
    t.documents = {Json{{"id", 8}, {"status", "pending"}}, verifiedDocument(),
                   Json{{"id", 10}, {"status", "verified"}, {"title", "Диплом"}}};
    t.open();
    t.screen->tabBar()->setCurrentIndex(EngineeringScreen::kAdmissionTab);
    // The service answers with what it was sent, as its whole list.
    t.rig.script.answer("POST", "/api/engineering/competencies", [](const RecordedRequest& request) {
        Json made = Json::parse(request.body.toStdString());
        made["id"] = 40;
        made["status"] = "pending";
        return jsonAnswer(Json{{"items", Json::array({made})}});
    });
    QTest::mouseClick(t.screen->admission()->competencyButton(), Qt::LeftButton);
    kit::BottomSheet* sheet = t.sheet(QStringLiteral("engineering-competency-sheet"));
    QVERIFY(sheet);
    // Choices are made by their visible labels, while the body carries codes: this label is sent
    // as "TIG", and the document's title below is sent as its id.
    QVERIFY(pick(findNamed<common::ChoiceField>(sheet, "engineering-competency-process"), QStringLiteral("TIG / РАД")));
    QVERIFY(pick(findNamed<common::ChoiceField>(sheet, "engineering-competency-document"), QStringLiteral("Диплом")));
    typeInto(sheet, "engineering-competency-material", QStringLiteral(" М01 "));
    typeInto(sheet, "engineering-competency-from", from);
    typeInto(sheet, "engineering-competency-to", to);
    // The blank part between the commas must be dropped, leaving two groups in the body.
    typeInto(sheet, "engineering-competency-naks", QStringLiteral("НГДО, , ОХНВП"));
    t.rig.service.clearRequests();
    press(sheet, "engineering-competency-send");
    QTRY_VERIFY(!t.sheet(QStringLiteral("engineering-competency-sheet")));
    QCOMPARE(t.rig.service.requests().size(), 1);  // no reload after a new competency
    // The body is compared as exact text. The welding positions PA and PB were not touched by the
    // test, so they are what the sheet starts with, and the material has lost the blanks around
    // it.
    QCOMPARE(QString::fromUtf8(t.rig.service.lastRequest().body),
             QStringLiteral(R"({"process_code":"TIG","material_group":"М01",)") + sent
                 + QStringLiteral(R"(,"welding_positions":["PA","PB"],"naks_groups":["НГДО","ОХНВП"],"supporting_document_id":10})"));
    // The rig serves no competencies at first, so the single tile can only come from the answer to
    // the POST.
    const QList<engineering::CompetencyTile*> tiles = t.screen->admission()->competencyTiles();
    QCOMPARE(tiles.size(), 1);
    // Only the beginning is compared, because the subtitle goes on with a line for the NAKS
    // groups.
    QVERIFY(tiles.first()->subtitleText().startsWith(shown + QStringLiteral(" · PA, PB")));
}

// Covers the icon for each kind of status and the way the subtitle is put together. The first line
// has the thickness and the positions; the groups and the rejection reason each add a line only
// when present.
void AdmissionTest::competencyLines_data() {
    QTest::addColumn<Json>("competency");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("subtitle");
    QTest::newRow("no bounds") << Json{{"status", "verified"}, {"welding_positions", {"PA"}}} << "verified"
                               << "толщина без ограничения · PA";
    // The bound keeps the number form it has in the JSON: 12.0 is shown as "12.0", while the whole
    // number 3 in the next row is shown as "3".
    QTest::newRow("rejected, three lines") << Json{{"status", "rejected"}, {"thickness_max_mm", 12.0},
                                                   {"welding_positions", {"PA", "PF"}}, {"naks_groups", {"НГДО"}},
                                                   {"rejection_reason", "Нет группы"}}
                                           << "cancel" << "0–12.0 мм · PA, PF\nНАКС: НГДО\nНет группы";
    // The positions are missing altogether here, so the first line ends right after its separator.
    QTest::newRow("awaiting") << Json{{"status", "new"}, {"thickness_min_mm", 3}} << "schedule" << "3–∞ мм · ";
}

// The tile is built directly from a record, with no screen or service. The keys shared by all rows
// are added here, so each row lists only what matters to it.
void AdmissionTest::competencyLines() {
    QFETCH(Json, competency);
    QFETCH(QString, icon);
    QFETCH(QString, subtitle);
    competency["id"] = 1;
    competency["process_code"] = "MMA";
    competency["material_group"] = "М01";
    engineering::CompetencyTile tile(competency);
    QCOMPARE(tile.statusIcon(), icon);
    QCOMPARE(tile.titleText(), QStringLiteral("MMA · М01"));
    QCOMPARE(tile.subtitleText(), subtitle);
}

// One deletion blocks the delete buttons of all tiles, not just the one clicked, until its answer
// arrives. The click sends the request directly, with no question in between.
void AdmissionTest::deleteWaitsWhileItRuns() {
    CenterRig t(true);
    t.competencies = {Json{{"id", 5}, {"status", "verified"}}, Json{{"id", 6}, {"status", "new"}}};
    t.open();
    t.screen->tabBar()->setCurrentIndex(EngineeringScreen::kAdmissionTab);
    auto gate = std::make_shared<AnswerGate>();
    // The service answers a deletion with the competencies that are left, and the tab takes its
    // new list from that answer.
    t.rig.script.answer("DELETE", "/api/engineering/competencies/5",
                        FakeAnswer::held(jsonAnswer(listOf({Json{{"id", 6}, {"status", "new"}}})), gate));
    // These pointers are meant for the time before the answer only. Once the gate opens the list
    // changes, so the later checks ask the tab for its tiles again.
    const QList<engineering::CompetencyTile*> tiles = t.screen->admission()->competencyTiles();
    t.rig.service.clearRequests();
    QTest::mouseClick(tiles[0]->deleteButton(), Qt::LeftButton);
    for (engineering::CompetencyTile* tile : tiles) QVERIFY(!tile->deleteButton()->isEnabled());
    QVERIFY(t.rig.service.waitForRequests(1));
    gate->open();
    QTRY_COMPARE(t.screen->admission()->competencyTiles().size(), 1);
    // The header counts verified competencies, not tiles: the one that remains has the status
    // "new", which gives 0.
    QCOMPARE(t.screen->admission()->competencyHeader()->count(), QStringLiteral("0 подтверждено"));
    QVERIFY(t.screen->admission()->competencyTiles().first()->deleteButton()->isEnabled());
    // The deletion is the only request, which shows that the tab was updated from the answer
    // without loading again.
    QCOMPARE(t.rig.requestTargets(), QStringList({"/api/engineering/competencies/5"}));
}

// Walks the whole upload: document type, source, picker, request, message, reload. The second
// sheet appears only after the first has been answered, so the test waits for it before pressing
// anything in it.
void AdmissionTest::uploadSendsOnlyThePickedImage() {
    CenterRig t(true);
    t.open();
    const QString picture = photoFile(t.rig, QStringLiteral("удостоверение"), Qt::darkCyan);
    common::PhotoPicker picker;
    // The path is captured by value, as the screen keeps using the picker after this statement;
    // the function stands in for the system's file dialog.
    picker.pickImages = [picture](QWidget*) { return QStringList{picture}; };
    t.screen->setPhotoPicker(picker);
    auto gate = std::make_shared<AnswerGate>();
    t.rig.script.answer("POST", "/api/professional-documents", FakeAnswer::held(jsonAnswer(Json{{"id", 3}}), gate));
    t.screen->tabBar()->setCurrentIndex(EngineeringScreen::kAdmissionTab);
    QTest::mouseClick(t.screen->admission()->documentButton(), Qt::LeftButton);
    QVERIFY(t.sheet(QStringLiteral("engineering-document-type")));
    press(t.sheet(QStringLiteral("engineering-document-type")), "engineering-document-type-qualification");
    QTRY_VERIFY(t.sheet(QStringLiteral("engineering-document-source")));
    t.rig.service.clearRequests();
    press(t.sheet(QStringLiteral("engineering-document-source")), "engineering-document-source-gallery");
    // The busy state lasts as long as the held answer, so it has to be checked before the gate
    // opens.
    QTRY_VERIFY(t.screen->admission()->documentButton()->isBusy());
    QVERIFY(t.rig.service.waitForRequests(1));
    gate->open();
    QTRY_COMPARE(t.message(), QStringLiteral("Документ отправлен на проверку"));
    // The message can appear while the reload is still running; the button and the request count
    // are checked after everything has finished.
    t.settle();
    QVERIFY(!t.screen->admission()->documentButton()->isBusy());
    const RecordedRequest upload = t.rig.service.requestsTo(QStringLiteral("/api/professional-documents")).first();
    // The three parts are the type's code, its readable title and the picture. The title is filled
    // in from the chosen type, as the user typed none.
    QCOMPARE(upload.parts.size(), 3);
    QCOMPARE(upload.parts[0].name(), QStringLiteral("document_type"));
    QCOMPARE(QString::fromUtf8(upload.parts[0].body), QStringLiteral("qualification"));
    QCOMPARE(QString::fromUtf8(upload.parts[1].body), QStringLiteral("Квалификационное удостоверение"));
    // The picture is read back from the disk and compared byte for byte, so re-encoding it on the
    // way would fail the test.
    QFile sentFile(picture);
    QVERIFY(sentFile.open(QIODevice::ReadOnly));
    QCOMPARE(upload.parts[2].body, sentFile.readAll());
    // Then the screen loads again.
    QCOMPARE(t.rig.service.requestsTo(QStringLiteral("/api/engineering/specialists")).size(), 1);
}

// The file has a picture's extension but plain text inside, so only an attempt to read it as an
// image can find the problem. The message names the file without its folder, nothing is uploaded,
// and the button can be used again.
void AdmissionTest::unreadableImageIsReported() {
    CenterRig t(true);
    t.open();
    const QString notAPicture = t.rig.dir.filePath(QStringLiteral("скан.png"));
    QFile file(notAPicture);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    // Closing writes out the buffered text; until then another reader might find the file empty.
    file.close();
    common::PhotoPicker picker;
    picker.pickImages = [notAPicture](QWidget*) { return QStringList{notAPicture}; };
    picker.fit = common::PhotoFit{2400, 2400, 88};
    t.screen->setPhotoPicker(picker);
    t.screen->tabBar()->setCurrentIndex(EngineeringScreen::kAdmissionTab);
    QTest::mouseClick(t.screen->admission()->documentButton(), Qt::LeftButton);
    press(t.sheet(QStringLiteral("engineering-document-type")), "engineering-document-type-naks");
    QTRY_VERIFY(t.sheet(QStringLiteral("engineering-document-source")));
    t.rig.service.clearRequests();
    press(t.sheet(QStringLiteral("engineering-document-source")), "engineering-document-source-gallery");
    QTRY_COMPARE(t.message(), QStringLiteral("Файл «скан.png» не удалось открыть как фото."));
    QCOMPARE(t.rig.onTheWire(), 0);
    QVERIFY(t.rig.service.requests().isEmpty());
    QVERIFY(t.screen->admission()->documentButton()->isEnabled());
}

// The stage tells where the user gives up: 0 dismisses the type sheet, 1 dismisses the source
// sheet, and 2 goes as far as the picker, which returns an empty list.
void AdmissionTest::cancelledChoiceUploadsNothing_data() {
    QTest::addColumn<int>("stage");
    QTest::newRow("type sheet") << 0;
    QTest::newRow("source sheet") << 1;
    QTest::newRow("picker") << 2;
}

void AdmissionTest::cancelledChoiceUploadsNothing() {
    QFETCH(int, stage);
    CenterRig t(true);
    t.open();
    common::PhotoPicker picker;
    // Records that the picker was really reached. Without it the last row would also pass if the
    // flow had stopped earlier.
    bool asked = false;
    picker.pickImages = [&asked](QWidget*) {
        asked = true;
        return QStringList();
    };
    t.screen->setPhotoPicker(picker);
    t.screen->tabBar()->setCurrentIndex(EngineeringScreen::kAdmissionTab);
    t.rig.service.clearRequests();
    QTest::mouseClick(t.screen->admission()->documentButton(), Qt::LeftButton);
    QVERIFY(t.sheet(QStringLiteral("engineering-document-type")));
    if (stage == 0) {
        t.sheet(QStringLiteral("engineering-document-type"))->dismiss();
    } else {
        press(t.sheet(QStringLiteral("engineering-document-type")), "engineering-document-type-diploma");
        QTRY_VERIFY(t.sheet(QStringLiteral("engineering-document-source")));
        if (stage == 1) {
            t.sheet(QStringLiteral("engineering-document-source"))->dismiss();
        } else {
            press(t.sheet(QStringLiteral("engineering-document-source")), "engineering-document-source-gallery");
            QTRY_VERIFY(asked);
        }
    }
    QTRY_VERIFY(kit::BottomSheet::openSheets(&t.navigator).isEmpty());
    // Runs whatever is still queued after the sheets have closed, so that a request started late
    // would show up in the checks below.
    QApplication::processEvents();
    QCOMPARE(t.rig.onTheWire(), 0);
    QVERIFY(t.rig.service.requests().isEmpty());
    QVERIFY(t.screen->admission()->documentButton()->isEnabled());
    QVERIFY(!t.screen->admission()->documentButton()->isBusy());
}

QTEST_MAIN(AdmissionTest)
#include "admission_test.moc"
