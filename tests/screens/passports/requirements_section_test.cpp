/*
 * Drives the requirements section through its widgets and checks both what it shows and what it
 * sends. Each test builds its own rig, edits the sample project where needed, shows it, and then
 * clicks, types and chooses as a user would. A change goes from a sheet or dialog to the fake
 * service, and the project that comes back updates the cards in place. Tests that send a change
 * script the answer first and let the rig settle before they compare. The theme belongs to the
 * whole application, so the screenshot test puts the light one back.
 */
#include "passport_rig.h"
#include "screens/passports/evidence_parts.h"
#include "screens/passports/passport_parts.h"
#include "screens/passports/requirement_card.h"
#include "screens/passports/requirements_section.h"
#include "widgets/kit/linear_progress.h"

using namespace torvan;
using namespace torvan::passports;
using namespace torvan::test;

// The coverage table has a Json column, since the percentage may come as a number, as text or not
// at all.
Q_DECLARE_METATYPE(torvan::Json)

namespace {

using Rig = PassportRig<RequirementsSection>;

// Cards stand in the order of the project's requirements. An index past the end gives null.
RequirementCard* cardOf(Rig& t, int index) {
    const auto cards = t.section->cards();
    return index < cards.size() ? cards.at(index) : nullptr;
}

}  // namespace

class RequirementsSectionTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { theme::apply(*qApp, theme::Brightness::Light); }
    void coverage_data();
    void coverage();
    void gateReadyOnlyForTrue();
    void cardsShowTheirState();
    void emptyListShowsThePlaceholderForEveryone();
    void buttonsFollowPermissions_data();
    void buttonsFollowPermissions();
    void openCardsStayOpenAndUnchangedCardsStay();
    void newRequirementSendsNoStatusKeys();
    void reviewSendsTheOwnerAndTheDecision();
    void codesOutsideTheChoicesAreSentBack();
    void refusedSaveKeepsTheSheetAndItsInput();
    void blankTitleSavesNothing();
    void linkSendsTheChosenTarget();
    void refusedLinkKeepsTheDialog();
    void nothingToLinkSaysSo();
    void removalAsksFirst();
    void busyDisablesTheActions();
    void screenshots_data();
    void screenshots();
};

void RequirementsSectionTest::coverage_data() {
    QTest::addColumn<Json>("percent");
    QTest::addColumn<QString>("count");
    QTest::addColumn<double>("bar");
    // 66.7 is cut to 66, not rounded to 67, and the bar follows the cut figure: 66 / 100 = 0.66.
    QTest::newRow("fraction cut") << Json(66.7) << "66%" << 0.66;
    // The label shows the figure as it came; only the bar is held between 0 and 1. 130 fills it
    // and -5 in the next row empties it.
    QTest::newRow("over 100 shown, bar full") << Json(130) << "130%" << 1.0;
    QTest::newRow("negative shown, bar empty") << Json(-5) << "-5%" << 0.0;
    QTest::newRow("missing") << Json() << "0%" << 0.0;
    QTest::newRow("text of a whole number") << Json("40") << "40%" << 0.4;
}

void RequirementsSectionTest::coverage() {
    QFETCH(Json, percent);
    QFETCH(QString, count);
    QFETCH(double, bar);
    Rig t;
    // A null in the table stands for a missing key: the metric is removed, not sent as null.
    if (percent.is_null()) t.project["metrics"].erase("evidence_coverage_percent");
    else t.project["metrics"]["evidence_coverage_percent"] = percent;
    t.show();
    QCOMPARE(t.section->header()->count(), count);
    // The bar's value is optional. Even without the metric it has to be set, to 0, before the next
    // line may dereference it.
    QVERIFY(t.section->summary()->bar()->value().has_value());
    QCOMPARE(*t.section->summary()->bar()->value(), bar);
}

void RequirementsSectionTest::gateReadyOnlyForTrue() {
    Rig t;
    // The text "true" must not open the gate; only the JSON value true does, as served further
    // down.
    t.project["metrics"]["evidence_gate_ready"] = "true";
    t.show();
    QCOMPARE(t.section->summary()->headline(), QStringLiteral("Pellaron требует заполнения"));
    // The figures come from the metrics and are not counted again from the cards: the sample lists
    // just one mandatory requirement, yet the text says 1 of 2.
    QCOMPARE(t.section->summary()->counts(), QStringLiteral("1/2 обязательных · 1 связей"));
    QCOMPARE(t.section->summary()->bar()->barColor(), QColor::fromRgba(0xFFB5672D));
    Json ready = t.project;
    ready["metrics"]["evidence_gate_ready"] = true;
    // The same section has to switch its headline and bar colour on an update, without being built
    // again.
    t.serve(ready);
    QVERIFY(t.section->summary()->isReady());
    QCOMPARE(t.section->summary()->headline(), QStringLiteral("Обязательные требования доказаны"));
    QCOMPARE(t.section->summary()->bar()->barColor(), QColor::fromRgba(0xFF168B88));
}

void RequirementsSectionTest::cardsShowTheirState() {
    Rig t;
    // An empty document object has to behave like a missing one, so the normative line of this
    // card stays hidden.
    t.project["requirements"][1]["normative_document"] = Json::object();
    t.show();
    QCOMPARE(t.section->cards().size(), 2);
    RequirementCard* covered = cardOf(t, 0);
    QVERIFY(covered->isCovered());
    QCOMPARE(covered->header()->text(), QStringLiteral("ВИК всех стыков"));
    // The subtitle joins the code with the label of the status, here in_review.
    QCOMPARE(covered->header()->subtitle(), QStringLiteral("REQ-QC-001 · На проверке"));
    QCOMPARE(covered->header()->chip(), QStringLiteral("Обяз."));
    QVERIFY(!covered->isExpanded());
    // The first card is opened by a click on its header, the second below through setExpanded().
    QTest::mouseClick(covered->header(), Qt::LeftButton);
    QVERIFY(covered->isExpanded());
    QCOMPARE(findNamed<QLabel>(covered, "passport-requirement-criterion-text")->text(),
             QStringLiteral("Критерий: Без недопустимых дефектов"));
    QCOMPARE(findNamed<QLabel>(covered, "passport-requirement-normative-text")->text(),
             QStringLiteral("ГОСТ Р ИСО 17637 · Визуальный контроль"));
    QCOMPARE(findNamed<QLabel>(covered, "passport-requirement-evidence-count")->text(),
             QStringLiteral("Доказательства · 1"));
    QCOMPARE(covered->evidenceRows().size(), 1);
    QCOMPARE(covered->evidenceRows().first()->title(), QStringLiteral("Отчёт ВИК №12"));
    QCOMPARE(covered->evidenceRows().first()->subtitle(), QStringLiteral("Подтверждает выполнение"));

    RequirementCard* open = cardOf(t, 1);
    QVERIFY(!open->isCovered());
    QCOMPARE(open->header()->chip(), QStringLiteral("Реком."));
    open->setExpanded(true);
    // isHidden() is about the widget's own flag. isVisible() would also be false inside a closed
    // or not yet shown parent and prove nothing about this line.
    QVERIFY(findNamed<QWidget>(open, "passport-requirement-normative")->isHidden());
    QVERIFY(findNamed<QWidget>(open, "passport-requirement-criterion")->isHidden());
    QCOMPARE(findNamed<QLabel>(open, "passport-requirement-evidence-count")->text(),
             QStringLiteral("Доказательства · 0"));
    QVERIFY(!findNamed<QWidget>(open, "passport-requirement-no-evidence")->isHidden());
}

void RequirementsSectionTest::emptyListShowsThePlaceholderForEveryone() {
    Rig t;
    t.project["requirements"] = Json::array();
    // A permission that is missing counts as not granted.
    t.project["permissions"] = Json::object();
    t.show();
    auto* empty = t.host.findChild<InlineEmpty*>();
    QVERIFY(empty && empty->isVisible());
    QCOMPARE(empty->message(), QStringLiteral("Добавьте первое обязательное требование проекта."));
    QVERIFY(t.section->summary()->isVisible());
    // The placeholder invites the user to add a requirement even where the button for it is
    // hidden.
    QVERIFY(!findNamed<QWidget>(&t.host, "passport-requirement-add")->isVisible());
    Json allowed = t.project;
    allowed["permissions"]["can_manage_requirements"] = true;
    // Only the permission changes here, and the add button has to follow it in the section already
    // on screen.
    t.serve(allowed);
    QVERIFY(findNamed<QWidget>(&t.host, "passport-requirement-add")->isVisible());
}

void RequirementsSectionTest::buttonsFollowPermissions_data() {
    QTest::addColumn<bool>("manage");
    QTest::addColumn<bool>("link");
    QTest::newRow("both") << true << true;
    QTest::newRow("only linking") << false << true;
    QTest::newRow("only managing") << true << false;
    QTest::newRow("neither") << false << false;
}

void RequirementsSectionTest::buttonsFollowPermissions() {
    QFETCH(bool, manage);
    QFETCH(bool, link);
    Rig t;
    t.project["permissions"] = Json{{"can_manage_requirements", manage}, {"can_link_evidence", link}};
    t.show();
    RequirementCard* card = cardOf(t, 0);
    // The buttons are in the part of the card that opens, and isVisible() is false for them while
    // it is closed.
    card->setExpanded(true);
    QApplication::processEvents();
    auto* linkButton = findNamed<QWidget>(card, "passport-requirement-link");
    auto* review = findNamed<QWidget>(card, "passport-requirement-review");
    QCOMPARE(linkButton->isVisible(), link);
    QCOMPARE(review->isVisible(), manage);
    // The divider belongs to the button row and goes only when both buttons are gone.
    QCOMPARE(findNamed<QWidget>(card, "passport-requirement-divider")->isVisible(), manage || link);
    // Removing evidence depends on the permission to link it, not on the one to manage
    // requirements.
    QCOMPARE(findNamed<QWidget>(card, "passport-evidence-remove")->isVisible(), link);
    if (manage != link) {
        QWidget* shown = manage ? review : linkButton;
        // A button left alone stretches over the row: more than three quarters of the card, which
        // two buttons side by side could not both have.
        QVERIFY(shown->width() > card->width() * 3 / 4);
    }
}

void RequirementsSectionTest::openCardsStayOpenAndUnchangedCardsStay() {
    Rig t;
    t.show();
    // The pointers are kept to show below that an update moves the existing cards and does not
    // create new ones.
    RequirementCard* first = cardOf(t, 0);
    RequirementCard* second = cardOf(t, 1);
    second->setExpanded(true);
    Json changed = t.project;
    changed["requirements"][1]["status"] = "satisfied";
    changed["requirements"][1]["covered"] = true;
    // A new requirement ahead of the others.
    changed["requirements"].insert(changed["requirements"].begin(),
                                   Json{{"id", 11}, {"code", "REQ-0"}, {"title", "Новое"}});
    // The insertion shifts every index by one. Cards matched by position would give the open state
    // to the wrong requirement; matched by id, card 9 moves to index 1 and card 10 to index 2.
    t.serve(changed);
    QCOMPARE(t.section->cards().size(), 3);
    QCOMPARE(cardOf(t, 1), first);
    QCOMPARE(cardOf(t, 2), second);
    QVERIFY(second->isExpanded());
    QVERIFY(!first->isExpanded());
    QVERIFY(second->isCovered());
    // The card that was kept still takes the new data: its status text changes while it stays
    // open.
    QCOMPARE(second->header()->subtitle(), QStringLiteral("REQ-QC-002 · Выполнено"));
}

void RequirementsSectionTest::newRequirementSendsNoStatusKeys() {
    Rig t;
    t.show();
    t.answerChange("POST", "/api/welding-projects/52/requirements");
    clickNamed(&t.host, "passport-requirement-add");
    kit::BottomSheet* sheet = t.sheet();
    QVERIFY(sheet);
    QCOMPARE(findNamed<QLabel>(sheet, "passport-requirement-heading")->text(), QStringLiteral("Новое требование"));
    // A new requirement has no status to decide on, so the sheet lacks that field and the body
    // below lacks status and decision_note.
    QVERIFY(!findNamed<QWidget>(sheet, "passport-requirement-status"));
    typeInto(sheet, "passport-requirement-title", "  Контроль сварщиков ");
    typeInto(sheet, "passport-requirement-normative", "ГОСТ ISO 9606-1");
    choose(sheet, "passport-requirement-owner", "Анна Котова");
    clickNamed(sheet, "passport-requirement-save");
    t.settle();
    QCOMPARE(t.changes().size(), 1);
    // Kind and criticality were not touched, so normative and mandatory are what the sheet starts
    // with. The title arrives trimmed and the owner's name as the id 17.
    QCOMPARE(dump(requestBody(t.changes().first())),
             dump(R"({"code":"","title":"Контроль сварщиков","kind":"normative","criticality":"mandatory",
                 "source_reference":"","normative_designation":"ГОСТ ISO 9606-1","description":"",
                 "acceptance_criteria":"","owner_user_id":17})"));
    // The sheet closes once the change is accepted, which may take another turn of the event loop,
    // so the check is repeated.
    QTRY_VERIFY(!t.sheet());
    QCOMPARE(t.message(), QStringLiteral("Требование добавлено"));
}

void RequirementsSectionTest::reviewSendsTheOwnerAndTheDecision() {
    Rig t;
    t.show();
    t.answerChange("PATCH", "/api/welding-projects/52/requirements/9");
    RequirementCard* card = cardOf(t, 0);
    card->setExpanded(true);
    clickNamed(card, "passport-requirement-review");
    kit::BottomSheet* sheet = t.sheet();
    QVERIFY(sheet);
    QCOMPARE(findNamed<QLabel>(sheet, "passport-requirement-heading")->text(), QStringLiteral("Проверка требования"));
    // The field holds only the designation, without the title that the card shows after it.
    QCOMPARE(findNamed<kit::TextField>(sheet, "passport-requirement-normative")->text(),
             QStringLiteral("ГОСТ Р ИСО 17637"));
    // The entry for no owner has to be sent as null, which clears the former owner 17.
    choose(sheet, "passport-requirement-owner", "Не назначен");
    choose(sheet, "passport-requirement-status", "Согласованное отклонение");
    typeInto(sheet, "passport-requirement-note", "Заказчик согласовал");
    clickNamed(sheet, "passport-requirement-save");
    t.settle();
    QCOMPARE(t.changes().size(), 1);
    const Json body = requestBody(t.changes().first());
    QVERIFY(body.at("owner_user_id").is_null());
    QCOMPARE(QString::fromStdString(body.at("status")), QStringLiteral("waived"));
    QCOMPARE(QString::fromStdString(body.at("decision_note")), QStringLiteral("Заказчик согласовал"));
    // Fields the reviewer left alone go back with their old values, so the request carries the
    // whole requirement and not only what changed.
    QCOMPARE(QString::fromStdString(body.at("kind")), QStringLiteral("quality"));
    QCOMPARE(QString::fromStdString(body.at("source_reference")), QStringLiteral("п. 4.2"));
    QTRY_VERIFY(!t.sheet());
    QCOMPARE(t.message(), QStringLiteral("Требование проверено"));
}

void RequirementsSectionTest::codesOutsideTheChoicesAreSentBack() {
    Rig t;
    // User 99 is not among the project's members, and the kind and status set below are not among
    // the choices either.
    t.project["requirements"][1]["owner"] = Json{{"id", 99}};
    t.project["requirements"][1]["kind"] = "contract";
    t.project["requirements"][1]["status"] = "escalated";
    t.show();
    t.answerChange("PATCH", "/api/welding-projects/52/requirements/10");
    RequirementCard* card = cardOf(t, 1);
    card->setExpanded(true);
    clickNamed(card, "passport-requirement-review");
    kit::BottomSheet* sheet = t.sheet();
    QVERIFY(sheet);
    for (const char* select : {"passport-requirement-owner", "passport-requirement-kind", "passport-requirement-status"}) {
        // Index -1 means that nothing is selected. Showing the first entry instead would suggest a
        // value the requirement does not have.
        QCOMPARE(findNamed<QWidget>(sheet, select)->findChild<QComboBox*>()->currentIndex(), -1);
    }
    // Saved without touching a field: the three codes must return as they came and not be replaced
    // by an entry of the list.
    clickNamed(sheet, "passport-requirement-save");
    t.settle();
    QCOMPARE(t.changes().size(), 1);
    const Json body = requestBody(t.changes().first());
    QCOMPARE(dump(body.at("owner_user_id")), QStringLiteral("99"));
    QCOMPARE(dump(body.at("kind")), QStringLiteral("\"contract\""));
    QCOMPARE(dump(body.at("status")), QStringLiteral("\"escalated\""));
    QCOMPARE(dump(body.at("criticality")), QStringLiteral("\"recommended\""));
}

void RequirementsSectionTest::refusedSaveKeepsTheSheetAndItsInput() {
    Rig t;
    t.show();
    t.answerChange("POST", "/api/welding-projects/52/requirements", 422);
    clickNamed(&t.host, "passport-requirement-add");
    kit::BottomSheet* sheet = t.sheet();
    QVERIFY(sheet);
    typeInto(sheet, "passport-requirement-title", "Контроль");
    typeInto(sheet, "passport-requirement-code", "R-5");
    clickNamed(sheet, "passport-requirement-save");
    t.settle();
    // The refusal's own text is shown, not a general one.
    QTRY_COMPARE(t.message(), QStringLiteral("Сервис отклонил изменение"));
    // Comparing pointers proves that the sheet stayed open; one closed and opened again would have
    // lost the input.
    QCOMPARE(t.sheet(), sheet);
    QCOMPARE(findNamed<kit::TextField>(sheet, "passport-requirement-title")->text(), QStringLiteral("Контроль"));
    QCOMPARE(findNamed<kit::TextField>(sheet, "passport-requirement-code")->text(), QStringLiteral("R-5"));
    // Saving must be possible again after the refusal, so that the user can correct the input and
    // retry.
    QVERIFY(findNamed<QWidget>(sheet, "passport-requirement-save")->isEnabled());
}

void RequirementsSectionTest::blankTitleSavesNothing() {
    Rig t;
    t.show();
    clickNamed(&t.host, "passport-requirement-add");
    kit::BottomSheet* sheet = t.sheet();
    // A title of blanks cannot be saved.
    auto* save = findNamed<QAbstractButton>(sheet, "passport-requirement-save");
    // The title starts empty, so saving is blocked as soon as the sheet opens.
    QVERIFY(!save->isEnabled());
    typeInto(sheet, "passport-requirement-title", "   ");
    // Three blanks are not empty text, so the check has to look at the trimmed title.
    QVERIFY(!save->isEnabled());
    typeInto(sheet, "passport-requirement-title", "Зазор");
    QVERIFY(save->isEnabled());
    QVERIFY(t.changes().isEmpty());
    QCOMPARE(t.sheet(), sheet);
    QVERIFY(t.message().isEmpty());
}

void RequirementsSectionTest::linkSendsTheChosenTarget() {
    Rig t;
    t.show();
    t.answerChange("POST", "/api/welding-projects/52/requirements/10/evidence");
    RequirementCard* card = cardOf(t, 1);
    card->setExpanded(true);
    clickNamed(card, "passport-requirement-link");
    kit::AlertDialog* dialog = t.dialog("passport-link-dialog");
    QVERIFY(dialog);
    auto* targets = findNamed<QWidget>(dialog, "passport-link-target")->findChild<QComboBox*>();
    QStringList offered;
    for (int i = 0; i < targets->count(); ++i) offered << targets->itemText(i);
    // Requirement 10 names no normative document, so the list starts with the documents. Joint С-2
    // shares journal record 41 with С-1 and therefore adds no second journal entry.
    QCOMPARE(offered, (QStringList{"Отчёт ВИК №12", "WPS-7 сварка корня", "Соединение С-1", "Журнал · С-1",
                                   "VT · С-1", "UT · С-1", "RT · С-1", "PT · С-1", "Соединение С-2",
                                   "Анна Котова", "Олег Орлов"}));
    choose(dialog, "passport-link-target", "Олег Орлов");
    choose(dialog, "passport-link-relation", "Противоречит");
    typeInto(dialog, "passport-link-note", " см. акт ");
    clickNamed(dialog, "passport-link-submit");
    t.settle();
    QCOMPARE(t.changes().size(), 1);
    QCOMPARE(QString::fromUtf8(t.changes().first().target),
             QStringLiteral("/api/welding-projects/52/requirements/10/evidence"));
    // The member's user_id is the text "12" in the project but is sent as a number, and the note
    // is trimmed. The labels chosen above turn into the codes member and contradicts.
    QCOMPARE(dump(requestBody(t.changes().first())),
             dump(R"({"entity_type":"member","entity_id":12,"relation_type":"contradicts","note":"см. акт"})"));
    QTRY_VERIFY(!t.dialog("passport-link-dialog"));
    QCOMPARE(t.message(), QStringLiteral("Доказательство связано"));
}

void RequirementsSectionTest::refusedLinkKeepsTheDialog() {
    Rig t;
    t.show();
    t.answerChange("POST", "/api/welding-projects/52/requirements/9/evidence", 409);
    RequirementCard* card = cardOf(t, 0);
    card->setExpanded(true);
    clickNamed(card, "passport-requirement-link");
    kit::AlertDialog* dialog = t.dialog("passport-link-dialog");
    QVERIFY(dialog);
    // A relation and a note are filled in first, so that the checks after the refusal can tell
    // kept input from a fresh dialog.
    choose(dialog, "passport-link-relation", "Поддерживает");
    typeInto(dialog, "passport-link-note", "Копия отчёта");
    clickNamed(dialog, "passport-link-submit");
    t.settle();
    QTRY_COMPARE(t.message(), QStringLiteral("Сервис отклонил изменение"));
    // The same dialog object is still open, just as the sheet stays after a refused save.
    QCOMPARE(t.dialog("passport-link-dialog"), dialog);
    QCOMPARE(findNamed<kit::TextField>(dialog, "passport-link-note")->text(), QStringLiteral("Копия отчёта"));
    QCOMPARE(findNamed<QWidget>(dialog, "passport-link-relation")->findChild<QComboBox*>()->currentText(),
             QStringLiteral("Поддерживает"));
    // Confirming unchanged sends the first target as proof of the normative document.
    dialog->reject();
    QTRY_VERIFY(!t.dialog("passport-link-dialog"));
}

void RequirementsSectionTest::nothingToLinkSaysSo() {
    Rig t;
    t.project["documents"] = Json::array();
    t.project["joints"] = Json::array();
    t.project["members"] = Json::array();
    t.show();
    // The second requirement has no normative document. The first one would still offer its own,
    // and the dialog would open.
    RequirementCard* card = cardOf(t, 1);
    card->setExpanded(true);
    clickNamed(card, "passport-requirement-link");
    QApplication::processEvents();
    // With an empty target list the click shows a message and opens no dialog.
    QVERIFY(!t.dialog("passport-link-dialog"));
    QCOMPARE(t.message(), QStringLiteral("Сначала добавьте документ, соединение, результат контроля или участника."));
}

void RequirementsSectionTest::removalAsksFirst() {
    Rig t;
    t.show();
    // A 204 reply has no body and so brings no updated project; the section has to load it
    // afterwards, which the request list below confirms.
    t.rig.script.answer("DELETE", "/api/welding-projects/52/requirements/9/evidence/71",
                        FakeAnswer::empty(204));
    RequirementCard* card = cardOf(t, 0);
    card->setExpanded(true);
    clickNamed(card, "passport-evidence-remove");
    kit::AlertDialog* confirm = t.dialog("confirm-dialog");
    QVERIFY(confirm);
    // Declining closes the question and must send nothing.
    confirm->reject();
    QTRY_VERIFY(!t.dialog("confirm-dialog"));
    QApplication::processEvents();
    QVERIFY(t.changes().isEmpty());

    Json without = t.project;
    without["requirements"][0]["evidence"] = Json::array();
    without["requirements"][0]["covered"] = false;
    // Set before the second click, because the reload after the deletion is answered from
    // `project`. The card still shows the evidence until then, so its remove button can be
    // clicked.
    t.project = without;
    clickNamed(card, "passport-evidence-remove");
    clickNamed(t.dialog("confirm-dialog"), "confirm-dialog-confirm");
    t.settle();
    QTRY_COMPARE(t.message(), QStringLiteral("Связь удалена"));
    // The whole list is compared, in order: first the deletion, then the reload. show() has
    // cleared the initial load, and the declined attempt left no trace.
    QCOMPARE(sentRequests(t.rig), (QStringList{"DELETE /api/welding-projects/52/requirements/9/evidence/71",
                                               "GET /api/welding-projects/52"}));
    // The reload updates the open card in place; it is neither replaced nor closed when its last
    // evidence goes.
    QCOMPARE(cardOf(t, 0), card);
    QVERIFY(card->isExpanded());
    QVERIFY(card->evidenceRows().isEmpty());
    QVERIFY(!card->isCovered());
}

void RequirementsSectionTest::busyDisablesTheActions() {
    Rig t;
    t.show();
    t.rig.script.answer("POST", "/api/welding-projects/52/requirements/9/evidence",
                        jsonAnswer(Json{{"project", t.project}}, 200, 300));
    RequirementCard* card = cardOf(t, 0);
    card->setExpanded(true);
    clickNamed(card, "passport-requirement-link");
    // The dialog is submitted untouched, so the target and relation it starts with are enough to
    // send a request.
    clickNamed(t.dialog("passport-link-dialog"), "passport-link-submit");
    // The busy state lasts only while the request is under way, so the buttons have to be checked
    // before settle().
    QTRY_VERIFY(t.scope->busy());
    // The buttons are looked up from the host, since the busy state covers the section's own add
    // button as well as those inside a card.
    for (const char* name : {"passport-requirement-add", "passport-requirement-link", "passport-requirement-review",
                             "passport-evidence-remove"}) {
        QVERIFY2(!findNamed<QWidget>(&t.host, name)->isEnabled(), name);
    }
    t.settle();
    // The scope may turn idle a little after the reply has come in, so this waits instead of
    // checking once.
    QTRY_VERIFY(!t.scope->busy());
    QVERIFY(findNamed<QWidget>(&t.host, "passport-requirement-add")->isEnabled());
}

void RequirementsSectionTest::screenshots_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void RequirementsSectionTest::screenshots() {
    QFETCH(bool, dark);
    // The suffix goes into each picture's name, so the dark run does not overwrite the light one.
    const QString suffix = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
    // Applied before the rig exists, so its widgets are built under the theme being pictured.
    theme::apply(*qApp, dark ? theme::Brightness::Dark : theme::Brightness::Light);
    {
        // The rig lives in a block of its own and is destroyed before the theme is switched back
        // below.
        Rig t;
        t.host.resize(640, 900);
        t.show();
        cardOf(t, 0)->setExpanded(true);
        QApplication::processEvents();
        saveScreenshot(&t.host, QStringLiteral("passport_requirements") + suffix);
        clickNamed(&t.host, "passport-requirement-add");
        QApplication::processEvents();
        saveScreenshot(&t.host, QStringLiteral("passport_requirement_sheet") + suffix);
        // The sheet has to go before the next click, which is meant for a button on the card
        // behind it.
        t.sheet()->dismiss();
        cardOf(t, 0)->setExpanded(true);
        clickNamed(cardOf(t, 0), "passport-requirement-link");
        QApplication::processEvents();
        saveScreenshot(t.dialog("passport-link-dialog"), QStringLiteral("passport_link_dialog") + suffix);
        t.dialog("passport-link-dialog")->reject();
    }
    // Each row ends with the light theme that initTestCase() sets only once for the whole run.
    theme::apply(*qApp, theme::Brightness::Light);
}

QTEST_MAIN(RequirementsSectionTest)
#include "requirements_section_test.moc"
