// From sign-in to an exported journal through the application's own window:
// the drawer's workspace, a new record with two photos saved, shown in the
// journal, voided there and copied as CSV.

#include "screens/groups/team_tab.h"
#include "screens/workspace/journal.h"
#include "screens/workspace/journal_dialogs.h"
#include "screens/workspace/record_card.h"
#include "screens/workspace/record_editor.h"
#include "screens/workspace/workspace_screen.h"
#include "shell_fixture.h"
#include "widgets/kit/button.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/label.h"
#include "widgets/kit/text_field.h"
#include "widgets/nav/route.h"

#include <QAction>
#include <QClipboard>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <memory>

using namespace torvan;
using namespace torvan::test;
using torvan::workspace::WelderWorkspaceScreen;

class JournalFlowTest : public QObject {
    Q_OBJECT
private slots:
    void newRecordWithPhotosIsSavedVoidedAndExported();
};

void JournalFlowTest::newRecordWithPhotosIsSavedVoidedAndExported() {
    // Declared before the rig, so the pictures stay on disk until the window and its pages are
    // gone; the directory is removed at the end of the test.
    QTemporaryDir dir;
    QStringList photos;
    for (int i = 1; i <= 2; ++i) {
        photos << dir.filePath(QStringLiteral("koren-%1.png").arg(i));
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::darkGray);
        QVERIFY(picture.save(photos.last()));
    }

    ShellRig s;
    // The service's side: the records it holds.
    auto records = std::make_shared<JsonList>();
    // The answers capture both pointers by value, so they share one list and one counter, and a
    // change made by one request shows in the reply to the next.
    auto uploaded = std::make_shared<int>(0);
    // Built anew for every GET, so the journal sees the record as it stands at that moment:
    // absent, saved, with photos or voided.
    auto listAnswer = [records](const RecordedRequest&) {
        Json answer = listOf({});
        for (const Json& record : *records) answer["items"].push_back(record);
        return jsonAnswer(answer);
    };
    s.rig.script.answer("GET", "/api/welding-records", listAnswer);
    s.rig.script.answer("GET", "/api/welding-reference/defects", jsonAnswer(listOf({})));
    s.start();
    s.rig.signIn(userRecord(3));
    // Echoes what the editor sent and adds the id and the permission flags. The journal and the
    // export therefore show the typed values only if the editor really put them in the request.
    s.rig.script.answer("POST", "/api/welding-records", [records](const RecordedRequest& request) {
        Json record = Json::parse(request.body.toStdString());
        record["id"] = 501;
        record["can_edit"] = true;
        record["can_void"] = true;
        records->push_back(record);
        return jsonAnswer(Json{{"item", record}}, 201);
    });
    s.rig.script.answer("POST", "/api/welding-records/501/media", [records, uploaded](const RecordedRequest& request) {
        ++*uploaded;
        // Takes the last record, which is the one the POST added; the uploads and the voiding come
        // after it, so the list is not empty.
        Json& record = records->back();
        record["media_count"] = *uploaded;
        record["media"].push_back(Json{{"original_name", request.parts.value(0).fileName().value_or(QString()).toStdString()}});
        return jsonAnswer(Json{{"item", {{"id", *uploaded}}}}, 201);
    });
    s.rig.script.answer("GET", "/api/welding-records/501",
                        [records](const RecordedRequest&) { return jsonAnswer(Json{{"item", records->back()}}); });
    s.rig.script.answer("POST", "/api/welding-records/501/void", [records](const RecordedRequest& request) {
        Json& record = records->back();
        record["voided"] = true;
        // The reason is taken from the request body, so the text checked on the card has gone
        // through the dialog and the service.
        record["void_reason"] = Json::parse(request.body.toStdString())["reason"];
        record["can_void"] = false;
        return jsonAnswer(Json{{"item", record}});
    });
    s.window(900, 1000);

    QVERIFY(nav::open(s.app->root(), nav::Route::to(nav::Route::Kind::WelderWorkspace)));
    auto* workspace = qobject_cast<WelderWorkspaceScreen*>(s.navigator()->currentPage());
    QVERIFY(workspace);
    // The page opened by route carries the production groups' own tab.
    QVERIFY(qobject_cast<groups::TeamTab*>(workspace->tabBody(workspace::TeamTab)));
    QTRY_VERIFY(!s.rig.service.requestsTo(QStringLiteral("/api/welding-reference/defects")).isEmpty());

    QTest::mouseClick(workspace->newRecordAction(), Qt::LeftButton);
    QCOMPARE(workspace->currentTab(), 1);
    workspace::RecordEditor* editor = workspace->editor();
    kit::TextField* object = editor->field(QStringLiteral("object_name"));
    object->editor()->setFocus();
    typeText(object->editor(), QStringLiteral("Эстакада 2"));
    kit::TextField* joint = editor->field(QStringLiteral("joint_number"));
    joint->editor()->setFocus();
    typeText(joint->editor(), QStringLiteral("С-14"));
    common::PhotoPicker picker;
    // Replaces the file dialog and hands over both pictures in one pick.
    picker.pickImages = [photos](QWidget*) { return photos; };
    editor->setPhotoPicker(picker);
    QTest::mouseClick(editor->photoButton(), Qt::LeftButton);
    QCOMPARE(editor->photoButton()->text(), QStringLiteral("Фото (2/6)"));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);

    // A successful save moves from the editor on tab 1 to the journal on tab 2. This takes a
    // request and its reply, so it is polled, unlike the switch to the editor above.
    QTRY_COMPARE(workspace->currentTab(), 2);
    workspace::Journal* journal = workspace->journal();
    QTRY_COMPARE(journal->cards().size(), 1);
    QCOMPARE(journal->cards().first()->title(), QStringLiteral("С-14"));
    // The record is created before its photos go up, and the service's media_count reaches 2 only
    // with the second upload, so the card may first show fewer.
    QTRY_VERIFY(journal->cards().first()->subtitle().contains(QStringLiteral("2 фото")));
    QCOMPARE(*uploaded, 2);
    QTRY_COMPARE(editor->photoButton()->text(), QStringLiteral("Фото (2/6)"));
    // The editor now holds the saved record under the id the service gave it, with both photos
    // still counted.
    QCOMPARE(editor->titleLabel()->text(), QStringLiteral("Запись №501"));

    journal->cards().first()->menu()->findChild<QAction*>(QStringLiteral("record-action-void"))->trigger();
    workspace::VoidReasonDialog* dialog = nullptr;
    // The dialog may appear only after some turns of the event loop, so each try searches again
    // and stores what it finds for the lines below.
    QTRY_VERIFY((dialog = journal->findChild<workspace::VoidReasonDialog*>()) && dialog->isVisible());
    typeText(dialog->reasonField()->textEdit(), QStringLiteral("Неверная марка электрода"));
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    QTRY_VERIFY(journal->cards().first()->subtitle().contains(QStringLiteral("аннулирована")));
    QVERIFY(journal->cards().first()->subtitle().contains(QStringLiteral("Причина: Неверная марка электрода")));

    QTest::mouseClick(journal->exportButton(), Qt::LeftButton);
    const QStringList lines = QGuiApplication::clipboard()->text().split(QStringLiteral("\r\n"));
    // One header line and one record. A line break after the last record would make split return a
    // third, empty string.
    QCOMPARE(lines.size(), 2);
    // The test types only the object and the joint; TIG is a value it did not enter. The voided
    // record is still exported.
    QVERIFY(lines[1].contains(QStringLiteral("\"Эстакада 2\";\"С-14\";\"TIG\"")));

    int creates = 0;
    for (const auto& request : s.rig.service.requests()) {
        // The list is read with GET from the same path, so the method is compared too; each match
        // adds 1.
        creates += request.method == "POST" && request.path() == QStringLiteral("/api/welding-records");
    }
    // Uploading the photos and voiding must work on record 501 and not create another one.
    QCOMPARE(creates, 1);
}

QTEST_MAIN(JournalFlowTest)
#include "journal_flow_test.moc"
