// The results section of the workflow card against the fake service:
// versions and their files, the upload, the decision and the act, the
// dispute, the reviews and the activity log.

#include "workflow_rig.h"

#include "screens/engineering/dispute_parts.h"
#include "screens/engineering/result_parts.h"
#include "widgets/common/choice_field.h"
#include "widgets/common/section_header.h"
#include "widgets/kit/button.h"
#include "widgets/kit/expandable_section.h"
#include "widgets/kit/icon_button.h"

#include <QTemporaryDir>

using namespace torvan;
using namespace torvan::engineering;
using namespace torvan::test;

namespace {

// A null dialog gives a null button instead of a search through a null parent, so a dialog that
// did not open is passed on as null.
QAbstractButton* submitOf(kit::AlertDialog* dialog, const char* name) {
    return dialog ? findNamed<QAbstractButton>(dialog, QString::fromLatin1(name)) : nullptr;
}

QString partText(const MultipartPart& part) { return QString::fromUtf8(part.body); }

// The record comes by value, so the caller's copy stays as it was. The permissions are replaced,
// not merged: the contractor's right to upload, which inProgressRecord() carries, is gone
// afterwards.
Json withPermissions(Json record, Json permissions) {
    record["permissions"] = std::move(permissions);
    return record;
}

}  // namespace

class WorkflowResultsTest : public QObject {
    Q_OBJECT
private slots:
    // Cards are built under a known theme; it is set once, before the first test.
    void initTestCase() { theme::apply(*qApp, theme::Brightness::Light); }
    void versionsShowAsListed();
    void decisionConcernsTheFirstVersion();
    void returningNeedsAComment();
    void refusedDecisionKeepsTheDialog();
    void onlyTheFirstAcceptedActShows();
    void fileOpensThroughTheSystem_data();
    void fileOpensThroughTheSystem();
    void uploadSendsThePickedFile();
    void unreadableFileIsReported();
    void cancelledPickOrCameraSendNothing();
    void disputeNeedsTwentyCharacters_data();
    void disputeNeedsTwentyCharacters();
    void disputePanelShowsTheDecision_data();
    void disputePanelShowsTheDecision();
    void reviewsShowStars();
    void reviewSendsTheRating();
    void activityListsEveryEntry();
};

// The base record brings two versions and the test adds two more, hence the count of 4. Tiles are
// expected in the order of the record, not sorted by version or status.
void WorkflowResultsTest::versionsShowAsListed() {
    CardRig t;
    Json record = inProgressRecord();
    record["deliverables"].push_back(deliverableOf(41, 1, "superseded"));
    // A status the card has no words for: the expected text is the raw "archived", so a new status
    // from the service still shows as something.
    record["deliverables"].push_back(deliverableOf(40, 0, "archived"));
    t.open(record);
    QCOMPARE(t.card->resultsTitle()->count(), QStringLiteral("4"));
    QStringList statuses;
    for (DeliverableTile* tile : t.card->deliverableTiles()) statuses << tile->statusText();
    QCOMPARE(statuses, (QStringList{"На приёмке", "Нужна доработка", "Предыдущая версия", "archived"}));
    QVERIFY(t.card->deliverableTiles().first()->checksumText().startsWith(QStringLiteral("SHA-256: 9f2c")));
    QVERIFY(!t.shows(t.card->noDeliverables()));
    QVERIFY(t.shows(t.card->uploadActions()));
    // The contractor may not decide: no decision box, no act yet.
    QVERIFY(!t.shows(t.card->decision()));
    // The base record has no accepted entry among its acceptances, so there is no act to show.
    QVERIFY(!t.shows(t.card->act()));
}

// The first deliverable in the record is version 3 with id 43. Both the headline and the address
// of the request must refer to it, though the record holds a second version too.
void WorkflowResultsTest::decisionConcernsTheFirstVersion() {
    CardRig t;
    const Json record = withPermissions(inProgressRecord(), {{"customer", true}, {"can_review_deliverable", true}});
    t.open(record);
    QVERIFY(t.shows(t.card->decision()));
    QCOMPARE(t.card->decision()->headline(), QStringLiteral("Версия v3 ожидает решения"));
    // The answer is a full record prepared beforehand. The act and the new status checked below
    // come from it, so the card has to redraw from the answer to its own request.
    Json accepted = record;
    accepted["stage"] = "completed";
    accepted["deliverables"][0]["status"] = "accepted";
    accepted["acceptances"] = Json::array({{{"decision", "accepted"}, {"act_number", "АП-7-3"}, {"deliverable_version", 3}}});
    // The route is bound to id 43. A decision sent for the other version would not get this
    // answer.
    t.answer("POST", "/api/orders/7/deliverables/43/decision", accepted);
    press(t.card->decision()->acceptButton());
    kit::AlertDialog* dialog = t.dialog("workflow-text-dialog");
    QVERIFY(dialog);
    QCOMPARE(dialog->title(), QStringLiteral("Принять результат"));
    // An acceptance needs no comment.
    press(submitOf(dialog, "workflow-text-submit"));
    t.settle();
    QCOMPARE(t.changes().size(), 1);
    // The comment goes out as an empty string, not left out. Comparing the dumps makes an extra
    // key or a different type fail as well.
    QCOMPARE(dump(bodyOf(t.changes().first())), dump(Json{{"decision", "accepted"}, {"comment", ""}}));
    // The dialog may close a moment after the answer is handled, so its absence is waited for.
    QTRY_VERIFY(!t.dialog("workflow-text-dialog"));
    QCOMPARE(t.message(), QStringLiteral("Результат принят, акт сформирован"));
    QVERIFY(t.shows(t.card->act()));
    QCOMPARE(t.card->act()->title(), QStringLiteral("Акт приёмки АП-7-3"));
    QCOMPARE(t.card->act()->text(), QStringLiteral("Версия v3 принята. Контрольная сумма сохранена в акте."));
    QCOMPARE(t.card->deliverableTiles().first()->statusText(), QStringLiteral("Принято"));
}

// Unlike an acceptance, a return needs a reason. The test goes from an empty field through spaces
// to real text and checks the button each time.
void WorkflowResultsTest::returningNeedsAComment() {
    CardRig t;
    const Json record = withPermissions(inProgressRecord(), {{"customer", true}, {"can_review_deliverable", true}});
    t.open(record);
    Json returned = record;
    // Only the version's status changes in this answer; the stage and the acceptances stay, so no
    // act is created.
    returned["deliverables"][0]["status"] = "changes_requested";
    t.answer("POST", "/api/orders/7/deliverables/43/decision", returned);
    press(t.card->decision()->returnButton());
    kit::AlertDialog* dialog = t.dialog("workflow-text-dialog");
    QVERIFY(dialog);
    QCOMPARE(dialog->title(), QStringLiteral("Вернуть на доработку"));
    QAbstractButton* submit = submitOf(dialog, "workflow-text-submit");
    QVERIFY(!submit->isEnabled());
    // Spaces alone must not count as a comment, so a check for a non-empty string would not be
    // enough.
    typeInto(dialog, "workflow-text-first", QStringLiteral("   "));
    QVERIFY(!submit->isEnabled());
    // Goes beyond the enabled flag: a click on the disabled button must not bring a request onto
    // the wire.
    QTest::mouseClick(submit, Qt::LeftButton);
    QCOMPARE(t.rig.onTheWire(), 0);
    typeInto(dialog, "workflow-text-first", QStringLiteral("Добавьте узел 4 "));
    press(submit);
    t.settle();
    // The typed text ended in a space; the body carries it trimmed.
    QCOMPARE(dump(bodyOf(t.changes().first())), dump(Json{{"decision", "changes_requested"}, {"comment", "Добавьте узел 4"}}));
    QTRY_COMPARE(t.message(), QStringLiteral("Версия возвращена на доработку"));
    QCOMPARE(t.card->deliverableTiles().first()->statusText(), QStringLiteral("Нужна доработка"));
}

void WorkflowResultsTest::refusedDecisionKeepsTheDialog() {
    CardRig t;
    t.open(withPermissions(inProgressRecord(), {{"customer", true}, {"can_review_deliverable", true}}));
    // The refusal is set for the decision alone, so the card has already loaded its record
    // normally.
    t.refuse("POST", "/api/orders/7/deliverables/43/decision");
    press(t.card->decision()->returnButton());
    kit::AlertDialog* dialog = t.dialog("workflow-text-dialog");
    typeInto(dialog, "workflow-text-first", QStringLiteral("Нет расчёта сварных швов"));
    press(submitOf(dialog, "workflow-text-submit"));
    t.settle();
    QTRY_COMPARE(t.message(), QStringLiteral("Сервис отклонил изменение"));
    // The same dialog object must still be there, not a new one with the same name. With its text
    // kept, the user can send again without typing it anew.
    QCOMPARE(t.dialog("workflow-text-dialog"), dialog);
    QCOMPARE(findNamed<kit::TextField>(dialog, "workflow-text-first")->text(), QStringLiteral("Нет расчёта сварных швов"));
    // A refusal must leave the tile as it was: the new status may not be drawn before the service
    // has agreed.
    QCOMPARE(t.card->deliverableTiles().first()->statusText(), QStringLiteral("На приёмке"));
}

// Of three entries the first is a return and is passed over, the second is the first acceptance
// and wins, and the third is left aside. So the title names АП-2, although АП-3 belongs to a newer
// version.
void WorkflowResultsTest::onlyTheFirstAcceptedActShows() {
    CardRig t;
    Json record = inProgressRecord();
    record["acceptances"] = Json::array({{{"decision", "changes_requested"}, {"act_number", "—"}},
                                         {{"decision", "accepted"}, {"act_number", "АП-2"}, {"deliverable_version", 2}},
                                         {{"decision", "accepted"}, {"act_number", "АП-3"}, {"deliverable_version", 3}}});
    t.open(record);
    QVERIFY(t.shows(t.card->act()));
    QCOMPARE(t.card->act()->title(), QStringLiteral("Акт приёмки АП-2"));
    // Counts the widgets themselves, so a second act that exists but is hidden would fail the test
    // too.
    QCOMPARE(t.card->findChildren<AcceptanceAct*>().size(), 1);
}

void WorkflowResultsTest::fileOpensThroughTheSystem_data() {
    // Taken from the client instead of written out, so the expected addresses follow the origin it
    // is set to.
    const QString site = ApiClient::siteOrigin();
    QTest::addColumn<QString>("fileUrl");
    QTest::addColumn<QString>("opened");  // "" when nothing may open
    QTest::newRow("site path") << "/media/v3.png" << site + "/media/v3.png";
    // The slash between origin and path is added when the path lacks one; both this row and the
    // one above end in the same address.
    QTest::newRow("path without slash") << "media/v3.png" << site + "/media/v3.png";
    QTest::newRow("absolute") << "https://files.example/v3.png" << "https://files.example/v3.png";
    // By the usual rules for relative addresses two leading slashes name another host. Here the
    // text is joined to the origin as a path, so the host remains the site's own.
    QTest::newRow("stays on the site") << "//files.example/v3.png" << site + "//files.example/v3.png";
    // Begins with the letters "http" but its scheme is httpd. A check of the prefix alone would
    // let it through, so the scheme must be compared as a whole.
    QTest::newRow("a local program") << "httpd:/bin/sh" << "";
}

void WorkflowResultsTest::fileOpensThroughTheSystem() {
    QFETCH(QString, fileUrl);
    QFETCH(QString, opened);
    CardRig t;
    Json record = inProgressRecord();
    record["deliverables"][0]["file_url"] = fileUrl.toStdString();
    t.open(record);
    // Must exist before the button is pressed, as it collects the addresses handed to the system.
    OpenedUrls urls;
    press(t.card->deliverableTiles().first()->openButton());
    // Opening a file is left to the system: the card itself sends no request for it.
    QCOMPARE(t.rig.onTheWire(), 0);
    if (opened.isEmpty()) {
        QVERIFY(urls.urls.isEmpty());
        QCOMPARE(t.message(), QStringLiteral("Не удалось открыть файл."));
        QVERIFY(t.messageIsError());
    } else {
        QCOMPARE(urls.urls.size(), 1);
        QCOMPARE(urls.urls.first().toString(), opened);
        // A file that opens is not announced; a message appears only in the failing case.
        QCOMPARE(t.message(), QString());
    }
}

// The picker hands back two files, but a version holds one. The bytes in the request are compared
// with the first file, so sending the second, or both, fails the test.
void WorkflowResultsTest::uploadSendsThePickedFile() {
    CardRig t;
    // The two pictures differ in colour, which makes their bytes differ; otherwise the comparison
    // below could not tell them apart.
    const QString first = photoFile(t.rig, QStringLiteral("узел"), Qt::darkCyan);
    const QString second = photoFile(t.rig, QStringLiteral("лишний"), Qt::darkRed);
    const Json record = inProgressRecord();
    t.open(record);
    common::PhotoPicker picker;
    picker.pickImages = [&](QWidget*) { return QStringList{first, second}; };
    t.card->setPhotoPicker(picker);
    Json answered = record;
    // Put in front, because the card takes the first deliverable as the current one. With the two
    // from the base record that makes three tiles.
    answered["deliverables"].insert(answered["deliverables"].begin(), deliverableOf(44, 4, "submitted"));
    t.answer("POST", "/api/orders/7/deliverables", answered);
    press(t.card->uploadActions()->fileButton());
    kit::AlertDialog* dialog = t.dialog("workflow-text-dialog");
    QVERIFY(dialog);
    QCOMPARE(dialog->title(), QStringLiteral("Новая версия результата"));
    QAbstractButton* submit = submitOf(dialog, "workflow-text-submit");
    // The title is still empty here. Once it is filled the upload goes through with no
    // description, so the title alone is required.
    QVERIFY(!submit->isEnabled());
    auto* title = findNamed<kit::TextField>(dialog, "workflow-text-first");
    QCOMPARE(title->maxLength(), 180);
    QCOMPARE(findNamed<kit::TextField>(dialog, "workflow-text-second")->maxLength(), 2000);
    typeInto(dialog, "workflow-text-first", QStringLiteral(" Узлы v4 "));
    press(submit);
    t.settle();
    QCOMPARE(t.changes().size(), 1);
    const RecordedRequest upload = t.changes().first();
    // Three parts in a fixed order: title, description, file. The fake in the journey test reads
    // them by the same positions.
    QCOMPARE(upload.parts.size(), 3);
    QCOMPARE(upload.parts[0].name(), QStringLiteral("title"));
    // " Узлы v4 " was typed; the spaces around it are cut before sending.
    QCOMPARE(partText(upload.parts[0]), QStringLiteral("Узлы v4"));
    QCOMPARE(upload.parts[1].name(), QStringLiteral("description"));
    // An empty description is still sent as a part of its own, which keeps the file at index 2.
    QCOMPARE(partText(upload.parts[1]), QString());
    QFile picked(first);
    QVERIFY(picked.open(QIODevice::ReadOnly));
    QCOMPARE(upload.parts[2].body, picked.readAll());
    QTRY_VERIFY(!t.dialog("workflow-text-dialog"));
    QCOMPARE(t.message(), QStringLiteral("Версия передана на приёмку"));
    QCOMPARE(t.card->deliverableTiles().size(), 3);
}

// The dialog opens although the path leads nowhere, so the file is not read until the user
// submits. The error therefore comes while the dialog is already filled in.
void WorkflowResultsTest::unreadableFileIsReported() {
    CardRig t;
    t.open(inProgressRecord());
    // The name lies in the rig's own directory, but no file is ever written there.
    const QString gone = t.rig.dir.filePath(QStringLiteral("удалён.png"));
    common::PhotoPicker picker;
    picker.pickImages = [&](QWidget*) { return QStringList{gone}; };
    t.card->setPhotoPicker(picker);
    press(t.card->uploadActions()->fileButton());
    kit::AlertDialog* dialog = t.dialog("workflow-text-dialog");
    typeInto(dialog, "workflow-text-first", QStringLiteral("Узлы"));
    press(submitOf(dialog, "workflow-text-submit"));
    QTRY_VERIFY(!t.message().isEmpty());
    QVERIFY(t.messageIsError());
    // The message alone does not prove that nothing was sent; settling first gives a late request
    // time to show up in the list.
    t.settle();
    QVERIFY(t.changes().isEmpty());
    // The dialog stays with what was typed; nothing else changed.
    QCOMPARE(t.dialog("workflow-text-dialog"), dialog);
    // The card must be free again after the failure, or the user could not try another time.
    QVERIFY(!t.card->busy());
    QCOMPARE(t.card->deliverableTiles().size(), 2);
}

// An empty list is how the picker tells of a cancelled choice. No dialog may follow, and there is
// nothing to report, so the message stays empty as well.
void WorkflowResultsTest::cancelledPickOrCameraSendNothing() {
    CardRig t;
    t.open(inProgressRecord());
    int picks = 0;
    common::PhotoPicker picker;
    picker.pickImages = [&](QWidget*) {
        ++picks;
        return QStringList();
    };
    t.card->setPhotoPicker(picker);
    press(t.card->uploadActions()->fileButton());
    // This picker has just pickImages set. The count of 1 below shows that the camera button does
    // not fall back to choosing a file.
    press(t.card->uploadActions()->cameraButton());
    // Lets a dialog that was merely queued come up before its absence is checked.
    QApplication::processEvents();
    QCOMPARE(picks, 1);
    QCOMPARE(t.rig.onTheWire(), 0);
    QVERIFY(!t.dialog("workflow-text-dialog"));
    QCOMPARE(t.message(), QString());
}

void WorkflowResultsTest::disputeNeedsTwentyCharacters_data() {
    QTest::addColumn<QString>("details");
    QTest::addColumn<bool>("sent");
    // The two rows lie on either side of the limit. With their spaces both are longer than 20
    // characters, so counting before trimming would let the first one pass.
    QTest::newRow("19 after trimming") << "   Нет расчёта узла 4.  " << false;
    QTest::newRow("20 after trimming") << "   Нет расчёта узла 4.1  " << true;
}

void WorkflowResultsTest::disputeNeedsTwentyCharacters() {
    QFETCH(QString, details);
    QFETCH(bool, sent);
    // Checks the rows themselves: if someone edits the texts, the test fails here instead of
    // quietly leaving the limit.
    QCOMPARE(details.trimmed().size(), sent ? 20 : 19);
    CardRig t;
    const Json record = inProgressRecord();
    t.open(record);
    QVERIFY(t.shows(t.card->dispute()->openButton()));
    Json disputed = record;
    disputed["stage"] = "dispute";
    disputed["dispute"] = {{"status", "open"}, {"details", details.trimmed().toStdString()}, {"previous_stage", "review"}};
    // Set for the short text too, so a request sent by mistake would be answered normally and then
    // be found among the changes.
    t.answer("POST", "/api/orders/7/disputes", disputed);
    press(t.card->dispute()->openButton());
    kit::AlertDialog* dialog = t.dialog("workflow-dispute-dialog");
    QVERIFY(dialog);
    // The reason chosen beforehand; the body below must carry it as "quality", not as the text
    // shown.
    QCOMPARE(findNamed<common::ChoiceField>(dialog, "workflow-dispute-reason")->comboBox()->currentText(),
             QStringLiteral("Качество результата"));
    typeInto(dialog, "workflow-dispute-details", details);
    press(submitOf(dialog, "workflow-dispute-submit"));
    if (!sent) {
        QCOMPARE(t.rig.onTheWire(), 0);
        // The submit button can be pressed with a short text, and the answer is an error at the
        // field. The comment and review dialogs disable their buttons instead.
        QCOMPARE(findNamed<kit::TextField>(dialog, "workflow-dispute-details")->errorText(),
                 QStringLiteral("Опишите обстоятельства не менее чем в 20 символах."));
        QCOMPARE(t.dialog("workflow-dispute-dialog"), dialog);
        // The wire is checked at once and again after settling, so a delayed request is caught as
        // well.
        t.settle();
        QVERIFY(t.changes().isEmpty());
        return;
    }
    t.settle();
    QCOMPARE(dump(bodyOf(t.changes().first())), dump(Json{{"reason", "quality"}, {"details", details.trimmed().toStdString()}}));
    QTRY_VERIFY(!t.dialog("workflow-dispute-dialog"));
    QCOMPARE(t.message(), QStringLiteral("Спор открыт"));
    // The chip follows the stage of the record and the panel's title the status of the dispute;
    // the answer sets both.
    QCOMPARE(t.card->header()->chipText(), QStringLiteral("Открыт спор"));
    QVERIFY(!t.shows(t.card->dispute()->openButton()));
    QCOMPARE(t.card->dispute()->title(), QStringLiteral("Спор открыт"));
}

void WorkflowResultsTest::disputePanelShowsTheDecision_data() {
    QTest::addColumn<Json>("dispute");
    QTest::addColumn<bool>("canOpen");
    QTest::addColumn<QString>("title");  // "" when the panel shows nothing
    QTest::addColumn<QString>("text");
    const Json resolved{{"status", "resolved_contractor"}, {"details", "Срок сорван заказчиком"},
                        {"resolution", "Оплата исполнителю"}, {"previous_stage", "review"}};
    // With a resolution the text has two lines: the details, then the decision with its label.
    QTest::newRow("resolved") << resolved << false << "Решение в пользу исполнителя"
                              << "Срок сорван заказчиком\nРешение: Оплата исполнителю";
    Json empty = resolved;
    empty["status"] = "reviewing";
    // An empty resolution must not leave a bare label behind, so the text is the details alone.
    // This row also allows opening a dispute, yet the button stays hidden because one exists.
    empty["resolution"] = "";
    QTest::newRow("empty resolution") << empty << true << "Спор рассматривается" << "Срок сорван заказчиком";
    Json unknown = resolved;
    unknown["status"] = "escalated";
    // Here the key is absent altogether, which must read the same as an empty resolution. The
    // unknown status is shown as it came.
    unknown.erase("resolution");
    QTest::newRow("unknown status") << unknown << false << "escalated" << "Срок сорван заказчиком";
    // A null dispute with no right to open one: the panel has nothing to say and nothing to offer,
    // so it is hidden.
    QTest::newRow("none, not allowed") << Json() << false << "" << "";
}

void WorkflowResultsTest::disputePanelShowsTheDecision() {
    QFETCH(Json, dispute);
    QFETCH(bool, canOpen);
    QFETCH(QString, title);
    QFETCH(QString, text);
    CardRig t;
    Json record = inProgressRecord();
    // Sets one flag and keeps the other permissions of the base record.
    record["permissions"]["can_open_dispute"] = canOpen;
    record["dispute"] = dispute;
    t.open(record);
    QCOMPARE(t.shows(t.card->dispute()), !title.isEmpty());
    // Holds for all four rows: three do not allow opening, and the fourth already has a dispute.
    QVERIFY(!t.shows(t.card->dispute()->openButton()));
    if (title.isEmpty()) return;
    QCOMPARE(t.card->dispute()->title(), title);
    QCOMPARE(t.card->dispute()->text(), text);
}

// The rating is cut down to whole stars, not rounded: 4.9 gives four. Without a rating the name
// and separator stay with no stars, and 40 is held at five, so a bad number cannot stretch the
// tile.
void WorkflowResultsTest::reviewsShowStars() {
    CardRig t;
    Json record = inProgressRecord();
    record["reviews"] = Json::array({{{"author_name", "Анна"}, {"rating", 4.9}, {"body", "Точно в срок"}},
                                     {{"author_name", "Олег"}, {"body", "Без оценки"}},
                                     {{"author_name", "Игорь"}, {"rating", 40}, {"body", "Лишние звёзды"}}});
    t.open(record);
    QStringList headlines;
    for (ReviewTile* tile : t.card->reviewTiles()) headlines << tile->headline();
    QCOMPARE(headlines, (QStringList{"Анна · ★★★★", "Олег · ", "Игорь · ★★★★★"}));
    // The base record does not give the right to review, so the button is hidden even though
    // reviews are listed.
    QVERIFY(!t.shows(t.card->reviewButton()));
}

void WorkflowResultsTest::reviewSendsTheRating() {
    CardRig t;
    Json record = inProgressRecord();
    record["stage"] = "completed";
    record["permissions"]["can_review_project"] = true;
    t.open(record);
    // The answer keeps can_review_project, and so the button is still there for the second review
    // below.
    Json reviewed = record;
    reviewed["reviews"] = Json::array({{{"author_name", "Я"}, {"rating", 5}, {"body", "Отлично"}}});
    t.answer("POST", "/api/orders/7/reviews", reviewed);
    press(t.card->reviewButton());
    kit::AlertDialog* dialog = t.dialog("workflow-review-dialog");
    QVERIFY(dialog);
    QAbstractButton* submit = submitOf(dialog, "workflow-review-submit");
    QVERIFY(!submit->isEnabled());
    typeInto(dialog, "workflow-review-body", QStringLiteral("  "));
    // As with the returned version, spaces alone do not enable sending.
    QVERIFY(!submit->isEnabled());
    typeInto(dialog, "workflow-review-body", QStringLiteral("Отлично "));
    QCOMPARE(findNamed<kit::TextField>(dialog, "workflow-review-body")->maxLength(), 1000);
    press(submit);
    t.settle();
    // The rating was not touched, so 5 is the starting value. It goes as a number, and the body
    // loses its trailing space.
    QCOMPARE(dump(bodyOf(t.changes().first())), dump(Json{{"rating", 5}, {"body", "Отлично"}}));
    QTRY_COMPARE(t.message(), QStringLiteral("Отзыв опубликован"));
    QCOMPARE(t.card->reviewTiles().size(), 1);
    // Another rating goes as picked.
    press(t.card->reviewButton());
    dialog = t.dialog("workflow-review-dialog");
    // The result of the pick is checked, since otherwise the starting rating would be sent and the
    // cause would be harder to find.
    QVERIFY(test::pick(findNamed<common::ChoiceField>(dialog, "workflow-review-rating"), QStringLiteral("3 из 5")));
    typeInto(dialog, "workflow-review-body", QStringLiteral("Средне"));
    press(submitOf(dialog, "workflow-review-submit"));
    t.settle();
    // The list of changes still holds the first review, hence last(). The fake answers the second
    // one with the same record, so just the request is compared.
    QCOMPARE(dump(bodyOf(t.changes().last())), dump(Json{{"rating", 3}, {"body", "Средне"}}));
}

// Thirty entries check that the log neither cuts the list short nor changes its order, and that
// entries without an actor still get a name.
void WorkflowResultsTest::activityListsEveryEntry() {
    CardRig t;
    Json record = inProgressRecord();
    Json activity = Json::array();
    for (int i = 1; i <= 30; ++i) {
        Json entry{{"summary", "Событие " + std::to_string(i)}, {"actor_name", "Ирина"}};
        if (i == 5) entry.erase("actor_name");
        if (i == 6) entry["actor_name"] = nullptr;
        activity.push_back(entry);
    }
    record["activity"] = activity;
    // Made tall before opening, so that the unfolded log has room for its thirty entries.
    t.host.resize(600, 4000);
    t.open(record);
    ActivityLog* log = t.card->activity();
    QVERIFY(t.shows(log));
    QCOMPARE(log->section()->title(), QStringLiteral("Журнал проекта · 30"));
    // The count in the title can be read while the log is folded; unfolding is left to the user.
    QVERIFY(!log->section()->isExpanded());
    const auto shown = log->entries()->shown();
    QCOMPARE(shown.size(), 30);
    // Entries are numbered from 1 and the list from 0, hence i + 1.
    for (int i = 0; i < 30; ++i) QCOMPARE(shown[i].first, QStringLiteral("Событие %1").arg(i + 1));
    QCOMPARE(shown[3].second, QStringLiteral("Ирина"));
    QCOMPARE(shown[4].second, QStringLiteral("Torvan"));
    QCOMPARE(shown[5].second, QStringLiteral("Torvan"));
    // The height is measured after unfolding, and events are processed first so that the layout
    // can follow.
    log->section()->setExpanded(true);
    QApplication::processEvents();
    // Every entry gets its room.
    QTRY_COMPARE(log->entries()->height(), log->entries()->heightForWidth(log->entries()->width()));
    // A lower bound of 900 pixels, 30 for each entry. It guards against the case where the wanted
    // and the actual height agree but are both far too small.
    QVERIFY(log->entries()->height() > 30 * 30);
}

// Makes the QApplication that the widgets need and runs the slots. The moc file is included after
// it because the Q_OBJECT class is declared in this source file, not in a header.
QTEST_MAIN(WorkflowResultsTest)
#include "workflow_results_test.moc"
