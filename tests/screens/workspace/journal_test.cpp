/*
 * Tests the welding journal inside the workspace: how cards look, filters, voiding, deleting,
 * editing and the CSV export. WorkspaceRig supplies the screen and a scripted service; a test
 * scripts its answers, shows the tab, waits for the cards and acts through a card's menu, a dialog
 * or the kind selector. The outcome is read from three places: the requests the service recorded,
 * the message bar and the clipboard. A successful change to a record is followed by a reload of
 * the list with the filter in use, so the order in which answers are scripted decides which of the
 * two steps fails.
 */
#include "screens/workspace/journal_dialogs.h"
#include "screens/workspace/journal_export.h"
#include "widgets/common/choice_field.h"
#include "screens/workspace/sign_in_hint.h"
#include "widgets/common/empty_state.h"
#include "widgets/kit/button.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/label.h"
#include "widgets/kit/load_state_view.h"
#include "workspace_test_support.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QMenu>
#include <QToolButton>

#include "widgets/kit/kit_style.h"

using namespace torvan;
using namespace torvan::test;
using torvan::workspace::ConfirmDialog;
using torvan::workspace::RecordCard;
using torvan::workspace::VoidReasonDialog;

// Lets Json be used as a column type in the test data. The macro has to stand outside any
// namespace and before the first addColumn<Json>().
Q_DECLARE_METATYPE(torvan::Json)

namespace {

const QString kRecords = QStringLiteral("/api/welding-records");

// Index 0 is the whole list and 2 the drafts. setCurrentIndex() alone does not emit activated(),
// so the user's choice is imitated by emitting it.
void chooseKind(WorkspaceRig& s, int index) {
    QComboBox* box = s.journal()->kindSelect()->comboBox();
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// Finds the entry by object name and triggers it without opening the menu. The check returns from
// this helper alone; it keeps a missing entry from being dereferenced.
void triggerAction(RecordCard* card, const QString& action) {
    QAction* entry = card->menu()->findChild<QAction*>(QStringLiteral("record-action-") + action);
    QVERIFY2(entry, qPrintable(action));
    entry->trigger();
}

// Gives the target with its query, whereas requestsTo() matches the path without it. The empty
// result before the first request lets QTRY_COMPARE poll from the start.
QString lastTarget(const WorkspaceRig& s, const QString& path) {
    const auto requests = s.rig.service.requestsTo(path);
    return requests.isEmpty() ? QString() : QString::fromUtf8(requests.last().target);
}

}  // namespace

class JournalTest : public QObject {
    Q_OBJECT
private slots:
    // Without animation the bottom sheets open and close at once, so the waits for a dialog to
    // appear or go do not depend on its duration.
    void initTestCase() { kit::BottomSheet::setAnimationDuration(0); }
    void signedOutShowsTheHintThatLeadsToSignIn_data();
    void signedOutShowsTheHintThatLeadsToSignIn();
    void cardLooks_data();
    void cardLooks();
    void emptyListAndLoading();
    void kindAndSearchAskTheService();
    void searchBoxFollowsTheFilterOfTheLastLoad();
    void failedReloadKeepsTheList();
    void voidNeedsTenCharacters();
    void voidRefusedKeepsTheRecordAndTheReason();
    void voidWhoseReloadFailsSaysSoAfterTheVoid();
    void deleteAsksFirst();
    void editAndPassportEntries();
    void exportCopiesWhatTheListHolds();
    void exportKeepsFormulasAsText_data();
    void exportKeepsFormulasAsText();
    void changesReloadWithTheCurrentFilter_data();
    void changesReloadWithTheCurrentFilter();
};

void JournalTest::signedOutShowsTheHintThatLeadsToSignIn_data() {
    QTest::addColumn<int>("tab");
    QTest::newRow("journal") << int(workspace::JournalTab);
    QTest::newRow("today") << int(workspace::TodayTab);
}

void JournalTest::signedOutShowsTheHintThatLeadsToSignIn() {
    QFETCH(int, tab);
    WorkspaceRig s(false);
    s.screen->showTab(tab);
    // Checked in both rows: the journal shows its hint whichever tab is in front.
    QVERIFY(s.journal()->showsHint());
    auto* button = s.screen->tabBody(tab)->findChild<kit::Button*>(QStringLiteral("workspace-sign-in"));
    QVERIFY(button && button->isVisible());
    QCOMPARE(button->text(), QStringLiteral("Перейти ко входу"));
    QCOMPARE(s.navigator.depth(), 2);
    QTest::mouseClick(button, Qt::LeftButton);
    // The button leaves the workspace, from depth 2 to 1, and selects the profile tab in the main
    // navigation beneath it.
    QCOMPARE(s.navigator.depth(), 1);
    QCOMPARE(s.rig.controller->navigationIndex(), MainTab::Profile);
}

void JournalTest::cardLooks_data() {
    QTest::addColumn<Json>("record");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QRgb>("background");
    QTest::addColumn<QRgb>("foreground");
    QTest::addColumn<bool>("locked");
    Json voided = weldRecord(1);
    voided["voided"] = true;
    // Also linked to a project, to show that being voided wins over the look of a linked record.
    voided["linked_project"] = Json{{"id", 2}};
    QTest::newRow("voided") << voided << "block" << QRgb(0xFFFFE8E8) << QRgb(0xFFA13434) << false;
    Json draft = weldRecord(2, "procedure_draft");
    QTest::newRow("draft") << draft << "edit_note" << QRgb(0xFFFFF1D6) << QRgb(0xFFBF4519) << false;
    Json linked = weldRecord(3);
    linked["linked_project"] = Json{{"id", 2}};
    QTest::newRow("linked") << linked << "folder_special" << kit::withOpacity(QColor::fromRgba(0xFF168B88), 0.12).rgba() << QRgb(0xFF168B88)
                            << false;
    Json locked = weldRecord(4);
    // With neither editing nor voiding allowed, the card swaps its menu button for the lock and
    // ignores taps.
    locked["can_edit"] = false;
    locked["can_void"] = false;
    QTest::newRow("nothing allowed") << locked << "check" << kit::withOpacity(QColor::fromRgba(0xFF168B88), 0.12).rgba() << QRgb(0xFF168B88)
                                     << true;
}

void JournalTest::cardLooks() {
    QFETCH(Json, record);
    QFETCH(QString, icon);
    QFETCH(QRgb, background);
    QFETCH(QRgb, foreground);
    QFETCH(bool, locked);
    WorkspaceRig s(true, {record});
    s.screen->showTab(workspace::JournalTab);
    QTRY_COMPARE(s.journal()->cards().size(), 1);
    RecordCard* card = s.journal()->cards().first();
    QCOMPARE(card->avatar()->iconName(), icon);
    // rgba() keeps the alpha, which matters here: two of the rows expect a background at 0.12
    // opacity.
    QCOMPARE(card->avatar()->background().rgba(), background);
    QCOMPARE(card->avatar()->foreground().rgba(), foreground);
    QCOMPARE(card->lockIcon()->isVisible(), locked);
    QCOMPARE(card->menuButton()->isVisible(), !locked);
    QCOMPARE(card->title(), workspace::recordTitle(record));
    QCOMPARE(card->subtitle(), workspace::recordSubtitle(record));
    const QString path = QStringLiteral("/api/welding-records/%1").arg(json::integer(record, "id"));
    // The loads started by showing the tab must be over, or one of them would count as a request
    // caused by the tap.
    s.settle();
    const QStringList before = sentRequests(s.rig);
    QTest::mouseClick(card, Qt::LeftButton);
    if (locked) {
        // Checked before settling to catch a request that is still on its way, and again
        // afterwards against the full record of requests.
        QVERIFY2(s.rig.onTheWire() == 0, "a tap on a locked record sent a request");
        s.settle();
        QCOMPARE(sentRequests(s.rig), before);
        QVERIFY(s.rig.service.requestsTo(path).isEmpty());
    } else {
        // A tap on an unlocked card asks for the single record; the voided one is no exception.
        QTRY_COMPARE(s.rig.service.requestsTo(path).size(), 1);
    }
}

void JournalTest::emptyListAndLoading() {
    WorkspaceRig s(true, {});
    s.screen->showTab(workspace::JournalTab);
    QTRY_COMPARE(s.journal()->states()->state(), kit::LoadStateView::State::Empty);
    QCOMPARE(s.journal()->emptyState()->title(), QStringLiteral("Журнал пока пуст"));
    s.rig.script.answer("GET", kRecords, jsonAnswer(listOf({weldRecord(5)}), 200, 300));
    QTest::mouseClick(s.journal()->searchField()->findChild<QToolButton*>(), Qt::LeftButton);
    // The list is empty, so a load shows the Loading state; a reload over existing cards keeps
    // them instead. QTRY_COMPARE polls, so the state must last long enough to be seen.
    QTRY_COMPARE(s.journal()->states()->state(), kit::LoadStateView::State::Loading);
    QTRY_COMPARE(s.journal()->states()->state(), kit::LoadStateView::State::Content);
    QCOMPARE(s.journal()->cards().size(), 1);
}

void JournalTest::kindAndSearchAskTheService() {
    WorkspaceRig s;
    s.screen->showTab(workspace::JournalTab);
    QLineEdit* search = s.journal()->searchField()->lineEdit();
    search->setFocus();
    typeText(search, QStringLiteral(" шов "));
    // Typing has sent nothing so far. Choosing a kind sends the load and takes the typed text
    // along with its blanks cut, while the box keeps them.
    chooseKind(s, 2);
    QTRY_COMPARE(lastTarget(s, kRecords), QStringLiteral("/api/welding-records?kind=procedure_draft&search=%D1%88%D0%BE%D0%B2"));
    QCOMPARE(s.journal()->searchField()->text(), QStringLiteral(" шов "));
    QCOMPARE(s.journal()->kind(), QStringLiteral("procedure_draft"));
    chooseKind(s, 0);
    QTRY_COMPARE(lastTarget(s, kRecords), QStringLiteral("/api/welding-records?search=%D1%88%D0%BE%D0%B2"));
    search->clear();
    QTest::keyClick(search, Qt::Key_Return);
    QTRY_COMPARE(lastTarget(s, kRecords), QStringLiteral("/api/welding-records"));
    // Two choices and one Return make three, which confirms that neither typing nor clear() starts
    // a load.
    QCOMPARE(s.rig.service.requestsTo(kRecords).size(), 3);
    // A load without a filter from elsewhere (a sign-in) shows in the selector.
    chooseKind(s, 1);
    QTRY_COMPARE(s.rig.service.requestsTo(kRecords).size(), 4);
    runTask(s.rig.controller->loadWeldingRecords());
    // The controller queues its notifications; flushing lets the selector follow the load before
    // it is read.
    s.rig.controller->flushNotifications();
    QCOMPARE(s.journal()->kind(), QString());
    QCOMPARE(s.journal()->kindSelect()->comboBox()->currentText(), QStringLiteral("Все записи"));
}

void JournalTest::searchBoxFollowsTheFilterOfTheLastLoad() {
    WorkspaceRig s;
    s.screen->showTab(workspace::JournalTab);
    QLineEdit* search = s.journal()->searchField()->lineEdit();
    search->setFocus();
    typeText(search, QStringLiteral("шов"));
    QTest::keyClick(search, Qt::Key_Return);
    QTRY_COMPARE(lastTarget(s, kRecords), QStringLiteral("/api/welding-records?search=%D1%88%D0%BE%D0%B2"));
    s.settle();
    // What is typed and not yet sent stays through notifications of other loads.
    typeText(search, QStringLiteral(" 12"));
    // A load of something else notifies the same screen and must not reset the box to the last
    // search sent.
    runTask(s.rig.controller->loadWelderDashboard());
    s.settle();
    QCOMPARE(search->text(), QStringLiteral("шов 12"));

    // A new sign-in loads the whole list: the box shows that it is not filtered.
    runTask(s.rig.controller->logout());
    s.settle();
    s.rig.signIn(userRecord(7));
    s.settle();
    // The filter does not outlive the sign-out: the list is asked for without a query, and box and
    // selector are emptied to match.
    QCOMPARE(lastTarget(s, kRecords), QStringLiteral("/api/welding-records"));
    QCOMPARE(search->text(), QString());
    QCOMPARE(s.journal()->kind(), QString());
}

void JournalTest::failedReloadKeepsTheList() {
    WorkspaceRig s(true, {weldRecord(41), weldRecord(42)});
    s.screen->showTab(workspace::JournalTab);
    QTRY_COMPARE(s.journal()->cards().size(), 2);
    // Scripted after the first load has filled the list, so only the reload fails.
    s.rig.script.answer("GET", kRecords, jsonAnswer(Json{{"message", "Сбой"}}, 500));
    chooseKind(s, 1);
    // Waits in two steps: before the request has gone out, recordsLoading() could still be false
    // and the next wait would pass too early.
    QTRY_VERIFY(!s.rig.service.requestsTo(kRecords).isEmpty());
    QTRY_VERIFY(!s.rig.controller->recordsLoading());
    s.rig.controller->flushNotifications();
    // The failed filter load leaves the old cards in place and shows no message.
    QCOMPARE(s.journal()->states()->state(), kit::LoadStateView::State::Content);
    QCOMPARE(s.journal()->cards().size(), 2);
    QCOMPARE(shownMessage(s.screen), QString());
}

void JournalTest::voidNeedsTenCharacters() {
    WorkspaceRig s;
    s.rig.script.answer("POST", QStringLiteral("/api/welding-records/41/void"), jsonAnswer(Json::object()));
    s.screen->showTab(workspace::JournalTab);
    QTRY_COMPARE(s.journal()->cards().size(), 1);
    triggerAction(s.journal()->cards().first(), QStringLiteral("void"));
    VoidReasonDialog* dialog = nullptr;
    // The macro evaluates the expression on each poll, so the assignment repeats until the dialog
    // exists; the && keeps isVisible() from being called on null.
    QTRY_VERIFY((dialog = s.journal()->findChild<VoidReasonDialog*>()) && dialog->isVisible());
    QTextEdit* reason = dialog->reasonField()->textEdit();
    QVERIFY(reason);
    // 15 characters typed, 9 after trimming, one short of the minimum.
    typeText(reason, QStringLiteral("   Ошибка в9   "));
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    QCOMPARE(dialog->reasonField()->errorText(), QStringLiteral("Укажите не менее 10 символов"));
    QVERIFY(dialog->isVisible());
    QVERIFY(s.rig.service.requestsTo(QStringLiteral("/api/welding-records/41/void")).isEmpty());
    // typeText() adds to what is there, so the first attempt has to be removed.
    reason->clear();
    typeText(reason, QStringLiteral("  Ошибка в90  "));
    // Exactly 10 characters once trimmed, and the same trimmed text goes into the request.
    QCOMPARE(dialog->reason(), QStringLiteral("Ошибка в90"));
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    QTRY_COMPARE(s.rig.service.requestsTo(QStringLiteral("/api/welding-records/41/void")).size(), 1);
    QCOMPARE(dump(s.lastBody(QStringLiteral("/api/welding-records/41/void"))), dump(R"({"reason":"Ошибка в90"})"));
    QTRY_COMPARE(shownMessage(s.screen), QStringLiteral("Запись аннулирована"));
}

void JournalTest::voidRefusedKeepsTheRecordAndTheReason() {
    WorkspaceRig s;
    s.rig.script.answer("POST", QStringLiteral("/api/welding-records/41/void"),
                        jsonAnswer(Json{{"message", "Запись подписана"}}, 409));
    s.screen->showTab(workspace::JournalTab);
    QTRY_COMPARE(s.journal()->cards().size(), 1);
    triggerAction(s.journal()->cards().first(), QStringLiteral("void"));
    VoidReasonDialog* dialog = nullptr;
    QTRY_VERIFY((dialog = s.journal()->findChild<VoidReasonDialog*>()) && dialog->isVisible());
    typeText(dialog->reasonField()->textEdit(), QStringLiteral("Неверная марка стали"));
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    // The refusal is shown over the dialog, which stays open with the reason.
    QTRY_COMPARE(shownMessage(dialog), QStringLiteral("Запись подписана"));
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->reasonField()->text(), QStringLiteral("Неверная марка стали"));
    QCOMPARE(s.journal()->cards().size(), 1);
    // A refused void changes nothing on the service, so the list is not loaded again.
    QVERIFY(s.rig.service.requestsTo(kRecords).isEmpty());
    // The second try goes through and closes the dialog.
    s.rig.script.answer("POST", QStringLiteral("/api/welding-records/41/void"), jsonAnswer(Json::object()));
    // The reason is not typed again: the second request uses what the dialog kept.
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    QTRY_VERIFY(!s.journal()->findChild<VoidReasonDialog*>());
    QTRY_COMPARE(shownMessage(s.screen), QStringLiteral("Запись аннулирована"));
    QCOMPARE(s.rig.service.requestsTo(QStringLiteral("/api/welding-records/41/void")).size(), 2);
}

void JournalTest::voidWhoseReloadFailsSaysSoAfterTheVoid() {
    WorkspaceRig s;
    s.rig.script.answer("POST", QStringLiteral("/api/welding-records/41/void"), jsonAnswer(Json::object()));
    s.screen->showTab(workspace::JournalTab);
    QTRY_COMPARE(s.journal()->cards().size(), 1);
    // Must follow the wait for the card. Scripted earlier, it could fail the load that puts the
    // card there.
    s.rig.script.answer("GET", kRecords, jsonAnswer(Json{{"message", "Журнал недоступен"}}, 503));
    triggerAction(s.journal()->cards().first(), QStringLiteral("void"));
    VoidReasonDialog* dialog = nullptr;
    QTRY_VERIFY((dialog = s.journal()->findChild<VoidReasonDialog*>()) && dialog->isVisible());
    typeText(dialog->reasonField()->textEdit(), QStringLiteral("Неверная марка стали"));
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    // The void went through: the dialog closes, its success first, the reload's failure after it.
    QTRY_COMPARE(shownMessage(s.screen), QStringLiteral("Запись аннулирована"));
    QVERIFY(!s.journal()->findChild<VoidReasonDialog*>());
    auto* host = kit::MessageBarHost::of(s.screen);
    // The two messages are queued, not replaced: the success stays in front and the failure waits
    // behind it.
    QCOMPARE(host->queuedCount(), 1);
    // Ends the first message by hand so that the test need not sit out its display time.
    host->hideCurrent();
    QTRY_COMPARE(shownMessage(s.screen), QStringLiteral("Журнал недоступен"));
    // The failed reload must not make the user, or the screen, send the void a second time.
    QCOMPARE(s.rig.service.requestsTo(QStringLiteral("/api/welding-records/41/void")).size(), 1);
}

void JournalTest::deleteAsksFirst() {
    WorkspaceRig s(true, {weldRecord(43, "procedure_draft")});
    s.rig.script.answer("DELETE", QStringLiteral("/api/welding-records/43"), FakeAnswer::empty());
    s.screen->showTab(workspace::JournalTab);
    QTRY_COMPARE(s.journal()->cards().size(), 1);
    // The last entry is the one for deleting, offered here on a draft.
    QCOMPARE(s.journal()->cards().first()->menuTexts(),
             QStringList({"Редактировать", "Аннулировать", "Удалить черновик"}));
    // Cancels first: the record must still be listed for the second round, which confirms.
    for (bool confirm : {false, true}) {
        triggerAction(s.journal()->cards().first(), QStringLiteral("delete"));
        ConfirmDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = s.journal()->findChild<ConfirmDialog*>()) && dialog->isVisible());
        QCOMPARE(dialog->findChild<kit::Label*>(QStringLiteral("confirm-text"))->text(),
                 QStringLiteral("С-43 будет удалена вместе с фотографиями."));
        QTest::mouseClick(confirm ? dialog->confirmButton() : dialog->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!s.journal()->findChild<ConfirmDialog*>());
        // The request leaves after the dialog closes: wait for it. A delete sent
        // on cancel would make two by the end.
        if (confirm) QTRY_COMPARE(s.rig.service.requestsTo(QStringLiteral("/api/welding-records/43")).size(), 1);
    }
    // Checks the method as well, since opening the record for editing uses the same path with GET.
    QCOMPARE(s.rig.service.requestsTo(QStringLiteral("/api/welding-records/43")).first().method, QByteArray("DELETE"));
    QTRY_COMPARE(shownMessage(s.screen), QStringLiteral("Запись удалена"));
}

void JournalTest::editAndPassportEntries() {
    Json linked = weldRecord(44);
    linked["linked_project"] = Json{{"id", 9}};
    WorkspaceRig s(true, {linked});
    Json full = linked;
    // Set on the full record and not on the one in the list, so the value seen in the editor must
    // come from the separate request.
    full["current_a"] = 160;
    s.rig.script.answer("GET", QStringLiteral("/api/welding-records/44"), jsonAnswer(Json{{"item", full}}));
    s.screen->showTab(workspace::JournalTab);
    QTRY_COMPARE(s.journal()->cards().size(), 1);
    triggerAction(s.journal()->cards().first(), QStringLiteral("passport"));
    // The passport entry switches tabs at once, without a wait. Opening the record has to load it
    // first, hence the QTRY below.
    QCOMPARE(s.screen->currentTab(), int(workspace::PassportsTab));
    s.screen->showTab(workspace::JournalTab);
    QTest::mouseClick(s.journal()->cards().first(), Qt::LeftButton);
    QTRY_COMPARE(s.screen->currentTab(), int(workspace::EditorTab));
    QCOMPARE(s.editor()->titleLabel()->text(), QStringLiteral("Запись №44"));
    QCOMPARE(s.field("current_a")->text(), QStringLiteral("160"));
}

void JournalTest::exportCopiesWhatTheListHolds() {
    WorkspaceRig s(true, {});
    s.screen->showTab(workspace::JournalTab);
    // The clipboard is shared by the whole application, so a known text is put there to show that
    // an empty export leaves it alone.
    QGuiApplication::clipboard()->setText(QStringLiteral("прежнее"));
    QTest::mouseClick(s.journal()->exportButton(), Qt::LeftButton);
    QCOMPARE(shownMessage(s.screen), QStringLiteral("В журнале пока нет записей."));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("прежнее"));

    // Replaces the empty list; the choice of kind below is what triggers the load.
    s.answerRecords({weldRecord(45, "procedure_draft")});
    chooseKind(s, 2);
    QTRY_COMPARE(s.journal()->cards().size(), 1);
    QTest::mouseClick(s.journal()->exportButton(), Qt::LeftButton);
    // The button must copy just what journalCsv() makes of the records the controller holds, that
    // is, the list as currently filtered.
    QCOMPARE(QGuiApplication::clipboard()->text(), workspace::journalCsv(s.rig.controller->weldingRecords()));
    QVERIFY(QGuiApplication::clipboard()->text().contains(QStringLiteral("\"С-45\"")));
    QCOMPARE(shownMessage(s.screen), QStringLiteral("CSV скопирован в буфер обмена"));
}

void JournalTest::exportKeepsFormulasAsText_data() {
    QTest::addColumn<Json>("objectName");
    QTest::addColumn<QString>("cell");
    // The leading = gets an apostrophe, the inner quotes are doubled, and then the whole cell is
    // quoted.
    QTest::newRow("formula") << Json("=HYPERLINK(\"https://evil.example\";\"x\")")
                             << QStringLiteral("\"'=HYPERLINK(\"\"https://evil.example\"\";\"\"x\"\")\"");
    QTest::newRow("plus") << Json("+1+cmd") << QStringLiteral("\"'+1+cmd\"");
    // A minus sign alone does not decide it: -2+3 is an expression and gets the apostrophe, while
    // -12.5 further down is a plain number and stays as it is.
    QTest::newRow("minus") << Json("-2+3") << QStringLiteral("\"'-2+3\"");
    QTest::newRow("at") << Json("@SUM(1)") << QStringLiteral("\"'@SUM(1)\"");
    QTest::newRow("tab") << Json("\t=1") << QStringLiteral("\"'\t=1\"");
    QTest::newRow("carriage return") << Json("\r=1") << QStringLiteral("\"'\r=1\"");
    QTest::newRow("negative number as text") << Json("-12.5") << QStringLiteral("\"-12.5\"");
    QTest::newRow("negative number") << Json(-4) << QStringLiteral("\"-4\"");
    // The sign matters at the start of a cell only; inside the text it is left alone.
    QTest::newRow("sign inside") << Json("Цех =1") << QStringLiteral("\"Цех =1\"");
}

// A cell a spreadsheet would run as a formula is copied as text.
void JournalTest::exportKeepsFormulasAsText() {
    QFETCH(Json, objectName);
    QFETCH(QString, cell);
    Json record = weldRecord(46);
    record["object_name"] = objectName;
    WorkspaceRig s(true, {record});
    s.screen->showTab(workspace::JournalTab);
    QTRY_COMPARE(s.journal()->cards().size(), 1);
    QTest::mouseClick(s.journal()->exportButton(), Qt::LeftButton);
    // Splits on the CRLF pair, so the lone \r in one of the rows stays within its cell. Two parts
    // mean a heading and one record with no line break at the end.
    const QStringList lines = QGuiApplication::clipboard()->text().split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 2);
    // The cells are separated by semicolons: date, object name, number. Including the neighbours
    // shows that the name did not spill into another column.
    QVERIFY2(lines[1].startsWith(QStringLiteral("\"2026-12-10\";") + cell + QStringLiteral(";\"С-46\";")),
             qPrintable(lines[1]));
}

void JournalTest::changesReloadWithTheCurrentFilter_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("void") << "void";
    QTest::newRow("delete") << "delete";
    QTest::newRow("save") << "save";
}

void JournalTest::changesReloadWithTheCurrentFilter() {
    QFETCH(QString, change);
    WorkspaceRig s(true, {weldRecord(43, "procedure_draft")});
    s.rig.script.answer("POST", QStringLiteral("/api/welding-records/43/void"), jsonAnswer(Json::object()));
    s.rig.script.answer("DELETE", QStringLiteral("/api/welding-records/43"), FakeAnswer::empty());
    // Saving needs two answers: one for the new record and one for reading it back by its id.
    s.rig.script.answer("POST", kRecords, jsonAnswer(Json{{"item", {{"id", 46}}}}));
    s.rig.script.answer("GET", QStringLiteral("/api/welding-records/46"), jsonAnswer(Json{{"item", {{"id", 46}}}}));
    s.screen->showTab(workspace::JournalTab);
    chooseKind(s, 2);
    QTRY_COMPARE(s.rig.service.requestsTo(kRecords).size(), 1);
    QTRY_VERIFY(!s.rig.controller->recordsLoading());
    // Removes the load made by choosing the kind. Its target is the very one expected at the end,
    // so leaving it would make the test pass without a reload.
    s.rig.service.clearRequests();
    if (change == u"void") {
        // The row names double as the action names in the card's menu.
        triggerAction(s.journal()->cards().first(), change);
        VoidReasonDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = s.journal()->findChild<VoidReasonDialog*>()) && dialog->isVisible());
        typeText(dialog->reasonField()->textEdit(), QStringLiteral("Неверная марка стали"));
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    } else if (change == u"delete") {
        triggerAction(s.journal()->cards().first(), change);
        ConfirmDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = s.journal()->findChild<ConfirmDialog*>()) && dialog->isVisible());
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    } else {
        // Saves a new draft from another tab, so the journal's filter must hold although the
        // journal is not in front.
        s.screen->showTab(workspace::EditorTab);
        s.type("object_name", QStringLiteral("Цех"));
        QTest::mouseClick(s.editor()->draftButton(), Qt::LeftButton);
    }
    // When saving, the POST goes to this same path and satisfies the wait by itself; the next line
    // then waits for the reload with its filter.
    QTRY_VERIFY(!s.rig.service.requestsTo(QStringLiteral("/api/welding-records")).isEmpty());
    QTRY_COMPARE(lastTarget(s, kRecords), QStringLiteral("/api/welding-records?kind=procedure_draft"));
    QCOMPARE(s.journal()->kind(), QStringLiteral("procedure_draft"));
}

QTEST_MAIN(JournalTest)
#include "journal_test.moc"
