// The workflow card of an engineering order against the fake service: its
// load, header and progress, the stage and escrow controls, the bids and the
// busy state of its actions.

#include "workflow_rig.h"

#include "screens/engineering/bid_parts.h"
#include "screens/engineering/dispute_parts.h"
#include "screens/engineering/result_parts.h"
#include "screens/engineering/workflow_controls.h"
#include "screens/engineering/workflow_header.h"
#include "widgets/common/choice_field.h"
#include "widgets/common/empty_state.h"
#include "widgets/common/section_header.h"
#include "widgets/kit/button.h"
#include "widgets/kit/icon_button.h"

using namespace torvan;
using namespace torvan::engineering;
using namespace torvan::test;
using Mark = StageProgress::Mark;

Q_DECLARE_METATYPE(QList<torvan::engineering::StageProgress::Mark>)

namespace {

// The text on show: the entry picked, or a kept code outside the entries.
QString shownValue(common::ChoiceField* field) {
    // With an escrow code such as "hold", which is not an entry, the index is -1 and currentText()
    // would be empty. The code is then found in the placeholder.
    QComboBox* box = field->comboBox();
    return box->currentIndex() >= 0 ? box->currentText() : box->placeholderText();
}

// Lists what can be picked. A kept code that shows as a placeholder is not among these labels.
QStringList entries(common::ChoiceField* field) {
    QStringList labels;
    for (const common::Choice& choice : field->choices()) labels << choice.label;
    return labels;
}

}  // namespace

// Each test opens a card for order 7 on a record it has shaped itself. The record's stage,
// permissions and contractor decide which parts of the card are on show, and an action replaces it
// with the record in its answer.
class WorkflowCardTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { theme::apply(*qApp, theme::Brightness::Light); }
    void failedLoadShowsWhy_data();
    void failedLoadShowsWhy();
    void recordWithoutPermissions();
    void controlsPerStageAndSide_data();
    void controlsPerStageAndSide();
    void aPickStaysUntilTheRecordChanges();
    void disputeHoldsTheProgress();
    void resultsNeedAContractor_data();
    void resultsNeedAContractor();
    void bidButtonsFollowTheViewer_data();
    void bidButtonsFollowTheViewer();
    void bidSendsTheTypedTerms_data();
    void bidSendsTheTypedTerms();
    void refusedBidKeepsTheMessage();
    void blankBidMessageSendsNothing();
    void bidBannerTellsWhy_data();
    void bidBannerTellsWhy();
    void actionsWaitWhileOneRuns();
};

// Two ways to fail: a refusal, whose own message is shown, and a 200 answer whose "project" is an
// array instead of an object, for which the app supplies the text.
void WorkflowCardTest::failedLoadShowsWhy_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");
    QTest::newRow("refused") << 404 << QByteArray(R"({"message":"Заказ не найден"})") << "Заказ не найден";
    QTest::newRow("no record in the answer") << 200 << QByteArray(R"({"project":[1]})")
                                             << "Сервер вернул некорректный ответ.";
}

void WorkflowCardTest::failedLoadShowsWhy() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    CardRig t;
    // Given as raw bytes with a status, so both rows run through the same load.
    t.rig.script.answer("GET", "/api/orders/7/workflow", FakeAnswer::json(body, status));
    t.open();
    QCOMPARE(t.card->states()->state(), kit::LoadStateView::State::Error);
    auto* failed = findNamed<common::EmptyState>(t.card, "workflow-failed");
    QVERIFY(failed && failed->isVisible());
    QCOMPARE(failed->title(), QStringLiteral("Этапы заказа недоступны"));
    QCOMPARE(failed->message().value_or(QString()), message);
    // The card holds no record after a failed load, not even a partly read one.
    QVERIFY(!t.card->workflow());
    // No retry of its own: reopening the publication makes a new card.
    QVERIFY(!findNamed<QAbstractButton>(t.card, "load-retry") || !findNamed<QWidget>(t.card, "load-retry")->isVisible());
}

// Without permissions the viewer may read the order and its bids but is offered no action on them.
void WorkflowCardTest::recordWithoutPermissions() {
    CardRig t;
    Json record = collectingRecord();
    // The key is removed, not emptied, so the card has to cope with its absence.
    record.erase("permissions");
    t.open(record);
    QCOMPARE(t.card->header()->contractorText(), QStringLiteral("Исполнитель ещё не выбран"));
    QCOMPARE(t.card->header()->chipText(), QStringLiteral("Без резервирования"));
    // Collecting bids is the first of five steps, so nothing is done yet and the four after it are
    // open.
    QCOMPARE(t.card->progress()->marks(), (QList<Mark>{Mark::Current, Mark::Open, Mark::Open, Mark::Open, Mark::Open}));
    QVERIFY(!t.shows(t.card->controls()));
    QCOMPARE(t.card->bidsTitle()->count(), QStringLiteral("2"));
    // Both bids are listed, since reading them needs no permission. Just the buttons on them are
    // missing.
    QCOMPARE(t.card->bidTiles().size(), 2);
    QVERIFY(!t.shows(t.card->bidTiles().first()->chooseButton()));
    QVERIFY(!t.shows(t.card->bidForm()));
    QVERIFY(t.shows(t.card->bidBanner()));
    QCOMPARE(t.card->bidBanner()->title(), QStringLiteral("Войдите как специалист"));
    QCOMPARE(t.card->bidBanner()->message(), QStringLiteral("Отклики доступны только подтверждённым специалистам."));
    QVERIFY(!t.shows(t.card->results()));
}

// The two sides get different stage entries, and the escrow field is offered to the customer
// alone. The rows also try codes that the fields do not know.
void WorkflowCardTest::controlsPerStageAndSide_data() {
    QTest::addColumn<bool>("customer");
    QTest::addColumn<QString>("stage");
    QTest::addColumn<QString>("escrow");
    QTest::addColumn<QString>("stageShown");
    QTest::addColumn<QStringList>("stageEntries");
    QTest::addColumn<QString>("escrowShown");  // "" when the field is not offered
    // "Новый" is missing on purpose: an order can be at that stage, but the customer cannot pick
    // it.
    const QStringList customerStages{"Сбор предложений", "Условия согласованы", "В работе", "Приёмка", "Отменён"};
    // A kept code outside the options shows as itself, the value that is sent.
    QTest::newRow("customer at new") << true << "new" << "none" << "Новый" << customerStages << "Без резервирования";
    // "hold" has no label, so the code itself is shown and must be sent back unchanged.
    QTest::newRow("customer, unknown escrow") << true << "agreed" << "hold" << "Условия согласованы" << customerStages
                                              << "hold";
    // The contractor's entries begin with the current stage, followed by the two they can move to.
    QTest::newRow("contractor at agreed") << false << "agreed" << "reserved" << "Условия согласованы"
                                          << QStringList{"Условия согласованы", "В работе", "Приёмка"} << "";
    // The unknown stage "paused" leads the entries under its own code. "invoice" is not shown to
    // the contractor but still goes out with the update.
    QTest::newRow("contractor at an unknown code") << false << "paused" << "invoice" << "paused"
                                                   << QStringList{"paused", "В работе", "Приёмка"} << "";
}

void WorkflowCardTest::controlsPerStageAndSide() {
    QFETCH(bool, customer);
    QFETCH(QString, stage);
    QFETCH(QString, escrow);
    QFETCH(QString, stageShown);
    QFETCH(QStringList, stageEntries);
    QFETCH(QString, escrowShown);
    CardRig t;
    Json record = collectingRecord();
    record["stage"] = stage.toStdString();
    record["escrow_status"] = escrow.toStdString();
    // Exactly one of the two sides is granted, so no row mixes their controls.
    record["permissions"] = customer ? Json{{"customer", true}} : Json{{"contractor", true}};
    record["contractor_id"] = 90;
    t.open(record);
    WorkflowControls* controls = t.card->controls();
    QVERIFY(t.shows(controls));
    QCOMPARE(shownValue(controls->stageField()), stageShown);
    QCOMPARE(entries(controls->stageField()), stageEntries);
    // An empty expected text means that the field itself is absent, not that it is shown empty.
    QCOMPARE(t.shows(controls->escrowField()), !escrowShown.isEmpty());
    if (!escrowShown.isEmpty()) QCOMPARE(shownValue(controls->escrowField()), escrowShown);
    // Untouched, the fields send what they show: the record's own codes.
    Json updated = record;
    // The answer differs from what is sent, so the chip checked at the end can only have come from
    // the answered record.
    updated["escrow_status"] = "invoice";
    t.answer("PATCH", "/api/orders/7/workflow", updated);
    press(controls->updateButton());
    t.settle();
    QCOMPARE(t.changes().size(), 1);
    // Both codes go out in each row, even when the escrow field is hidden. For the contractor at
    // "agreed" the body still carries "reserved", so an update does not lose the escrow status.
    QCOMPARE(dump(bodyOf(t.changes().first())), dump(Json{{"stage", stage.toStdString()}, {"escrow_status", escrow.toStdString()}}));
    QTRY_COMPARE(t.message(), QStringLiteral("Условия заказа обновлены"));
    QCOMPARE(t.card->header()->chipText(), QStringLiteral("Счёт подготовлен"));
}

// What was picked but not saved lives as long as the record it was picked on. A refusal leaves the
// record alone, while any new record resets both fields.
void WorkflowCardTest::aPickStaysUntilTheRecordChanges() {
    CardRig t;
    t.open(collectingRecord());
    WorkflowControls* controls = t.card->controls();
    // Picked by label; the request checked below must carry the codes "in_progress" and
    // "reserved".
    QVERIFY(test::pick(controls->stageField(), QStringLiteral("В работе")));
    QVERIFY(test::pick(controls->escrowField(), QStringLiteral("Средства зарезервированы")));
    // A refusal changes no record: the picks stay on show and go again.
    t.refuse("PATCH", "/api/orders/7/workflow");
    press(controls->updateButton());
    t.settle();
    QTRY_COMPARE(t.message(), QStringLiteral("Сервис отклонил изменение"));
    QVERIFY(t.messageIsError());
    // The pick is still on show after the refusal, so it can be sent again without choosing it
    // anew.
    QCOMPARE(shownValue(controls->stageField()), QStringLiteral("В работе"));
    QCOMPARE(dump(bodyOf(t.changes().last())), dump(Json{{"stage", "in_progress"}, {"escrow_status", "reserved"}}));
    // Another action brings a new record: the picks not sent give way to it.
    Json rejected = collectingRecord();
    // The second bid, with id 32, is the one rejected. Stage and escrow stay as they were in the
    // first record.
    rejected["bids"][1]["status"] = "rejected";
    t.answer("PATCH", "/api/orders/7/bids/32", rejected);
    press(t.card->bidTiles()[1]->rejectButton());
    t.settle();
    QTRY_COMPARE(t.message(), QStringLiteral("Предложение отклонено"));
    // The fields return to the record's values although this action was about a bid, because its
    // answer brought a whole new record.
    QCOMPARE(shownValue(controls->stageField()), QStringLiteral("Сбор предложений"));
    QCOMPARE(shownValue(controls->escrowField()), QStringLiteral("Без резервирования"));
    // The code that would be sent is reset along with the label. Otherwise the next update would
    // send a stage that is no longer on show.
    QCOMPARE(controls->stage(), QStringLiteral("collecting_bids"));
    QCOMPARE(dump(bodyOf(t.changes().last())), dump(Json{{"status", "rejected"}}));
    QVERIFY(!t.shows(t.card->bidTiles()[1]->rejectButton()));
}

// A dispute is not a step of its own. The progress stays at the stage the order had before it and
// is marked as suspended.
void WorkflowCardTest::disputeHoldsTheProgress() {
    CardRig t;
    Json record = inProgressRecord();
    record["stage"] = "dispute";
    // Grants the customer's side, so the hidden controls are due to the dispute and not to a
    // missing permission.
    record["permissions"]["customer"] = true;
    record["dispute"] = {{"status", "open"}, {"details", "Расчёт не учитывает ветровую нагрузку."},
                         {"previous_stage", "in_progress"}};
    t.open(record);
    // "in_progress" is the third step and comes from previous_stage, so two steps are done and the
    // third is current.
    QCOMPARE(t.card->progress()->marks(), (QList<Mark>{Mark::Done, Mark::Done, Mark::Current, Mark::Open, Mark::Open}));
    QVERIFY(t.card->progress()->suspended());
    QCOMPARE(t.card->header()->chipText(), QStringLiteral("Открыт спор"));
    QCOMPARE(t.card->header()->chipIcon(), QStringLiteral("balance"));
    QVERIFY(!t.shows(t.card->controls()));
    QVERIFY(t.shows(t.card->dispute()));
    QCOMPARE(t.card->dispute()->title(), QStringLiteral("Спор открыт"));
    // A dispute that is already open cannot be opened a second time.
    QVERIFY(!t.shows(t.card->dispute()->openButton()));
}

// A contractor counts as chosen when the id is there, as a number or as text. Null and a missing
// key both mean that nobody is chosen.
void WorkflowCardTest::resultsNeedAContractor_data() {
    QTest::addColumn<bool>("present");
    QTest::addColumn<Json>("contractor");
    QTest::addColumn<bool>("shown");
    QTest::newRow("null") << true << Json(nullptr) << false;
    QTest::newRow("absent") << false << Json() << false;
    QTest::newRow("id") << true << Json(90) << true;
    QTest::newRow("id as text") << true << Json("90") << true;
}

void WorkflowCardTest::resultsNeedAContractor() {
    QFETCH(bool, present);
    QFETCH(Json, contractor);
    QFETCH(bool, shown);
    CardRig t;
    Json record = inProgressRecord();
    // All actions on results are permitted, so contractor_id alone decides whether the parts show.
    record["permissions"] = {{"customer", true},           {"can_submit_deliverable", true},
                             {"can_review_deliverable", true}, {"can_open_dispute", true},
                             {"can_review_project", true}};
    record["reviews"] = Json::array({{{"author_name", "Анна"}, {"rating", 5}, {"body", "Спасибо"}}});
    if (present) {
        record["contractor_id"] = contractor;
    } else {
        record.erase("contractor_id");
    }
    t.open(record);
    QCOMPARE(t.shows(t.card->results()), shown);
    // The parts are checked one by one, as each must follow the contractor and not just the block
    // that holds the results.
    for (QWidget* part : std::initializer_list<QWidget*>{t.card->uploadActions(), t.card->decision(), t.card->dispute(),
                                                        t.card->reviewButton(), t.card->activity()}) {
        QCOMPARE(t.shows(part), shown);
    }
    // The count is filled in from the record even in the rows where the results are hidden.
    QCOMPARE(t.card->resultsTitle()->count(), QStringLiteral("2"));
}

// Choosing and rejecting belong to the customer. The flag must be a real boolean: the text "true"
// gives no rights, although a contractor's id is accepted as text.
void WorkflowCardTest::bidButtonsFollowTheViewer_data() {
    QTest::addColumn<Json>("permissions");
    QTest::addColumn<bool>("offered");
    QTest::newRow("customer") << Json{{"customer", true}} << true;
    QTest::newRow("customer flag as text") << Json{{"customer", "true"}} << false;
    QTest::newRow("contractor") << Json{{"contractor", true}} << false;
    // The right to send a bid brings no right to decide on the bids of others.
    QTest::newRow("outsider who may bid") << Json{{"can_bid", true}} << false;
}

void WorkflowCardTest::bidButtonsFollowTheViewer() {
    QFETCH(Json, permissions);
    QFETCH(bool, offered);
    CardRig t;
    Json record = collectingRecord();
    record["permissions"] = permissions;
    // A verified bidder who has already been accepted, so the missing button on this tile is due
    // to the bid's status and not to the bidder.
    record["bids"].push_back(bidOf(33, true, "Олег Орлов", "accepted"));
    record["bids"].push_back(Json{{"id", 34}, {"status", "new"}, {"message", "Без данных"}});
    t.open(record);
    const QList<BidTile*> tiles = t.card->bidTiles();
    QCOMPARE(tiles.size(), 4);
    QCOMPARE(tiles[0]->terms(), QStringLiteral("951 ₽ · 14 дн."));
    // The last bid has neither amount nor duration and gets a wording for each. Missing
    // credentials are shown as zeros.
    QCOMPARE(tiles[3]->terms(), QStringLiteral("Договорная · Срок не указан"));
    QCOMPARE(tiles[3]->credentials(), QStringLiteral("0 лет опыта · 0 док. · 0 проектов ИЦ"));
    QVERIFY(tiles[0]->verified());
    QVERIFY(!tiles[3]->verified());
    // The customer chooses only verified bidders, and only among new bids.
    QCOMPARE(t.shows(tiles[0]->chooseButton()), offered);
    // The second bidder is not verified. The customer still sees the button, but it is disabled,
    // as checked below.
    QCOMPARE(t.shows(tiles[1]->chooseButton()), offered);
    QVERIFY(!t.shows(tiles[2]->chooseButton()));
    QCOMPARE(t.shows(tiles[3]->rejectButton()), offered);
    if (offered) {
        QVERIFY(tiles[0]->chooseButton()->isEnabled());
        QVERIFY(!tiles[1]->chooseButton()->isEnabled());
        // Rejecting needs no verified bidder, so both buttons of one tile can differ.
        QVERIFY(tiles[1]->rejectButton()->isEnabled());
        QVERIFY(!tiles[3]->chooseButton()->isEnabled());
    }
}

// Amount and duration are free text. What cannot be read as a number, or as whole days, is sent as
// null and does not stop the bid.
void WorkflowCardTest::bidSendsTheTypedTerms_data() {
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("duration");
    QTest::addColumn<Json>("sent");
    // The decimal comma is understood, so "12500,50" becomes the number 12500.5.
    QTest::newRow("decimal comma") << "12500,50" << "14"
                                   << Json{{"message", "Сделаю"}, {"amount", 12500.5}, {"duration_days", 14}};
    QTest::newRow("words and a fraction of a day")
        << "десять" << "2.5" << Json{{"message", "Сделаю"}, {"amount", nullptr}, {"duration_days", nullptr}};
    // Empty fields are sent as null keys and are not left out of the body.
    QTest::newRow("nothing typed") << "" << "" << Json{{"message", "Сделаю"}, {"amount", nullptr}, {"duration_days", nullptr}};
}

void WorkflowCardTest::bidSendsTheTypedTerms() {
    QFETCH(QString, amount);
    QFETCH(QString, duration);
    QFETCH(Json, sent);
    CardRig t;
    Json record = collectingRecord();
    // Replaces all permissions with this one. The form then takes the place of the banner that
    // tells other viewers why they cannot bid.
    record["permissions"] = {{"can_bid", true}};
    t.open(record);
    QVERIFY(t.shows(t.card->bidForm()));
    QVERIFY(!t.shows(t.card->bidBanner()));
    typeInto(t.card, "workflow-bid-amount", amount);
    typeInto(t.card, "workflow-bid-duration", duration);
    // The blanks around the text are cut before sending, so the expected body holds "Сделаю".
    typeInto(t.card, "workflow-bid-text", QStringLiteral("  Сделаю "));
    Json answered = record;
    // The answer holds the two bids of the record and the new one, which gives the three tiles
    // expected below.
    answered["bids"].push_back(bidOf(35, true, "Я"));
    t.answer("POST", "/api/orders/7/bids", answered);
    press(t.card->bidForm()->sendButton());
    t.settle();
    QCOMPARE(t.changes().size(), 1);
    QCOMPARE(dump(bodyOf(t.changes().first())), dump(sent));
    QTRY_COMPARE(t.message(), QStringLiteral("Предложение отправлено"));
    QCOMPARE(t.card->bidTiles().size(), 3);
    // The message went; the terms stay for the next bid.
    QCOMPARE(t.card->bidForm()->messageField()->text(), QString());
    // The field keeps the text as it was typed, for example "12500,50", and not the number that
    // was sent.
    QCOMPARE(t.card->bidForm()->amountField()->text(), amount);
}

// The message field is emptied after a bid has been accepted by the service, not when it is sent,
// so a refusal costs the bidder no typing.
void WorkflowCardTest::refusedBidKeepsTheMessage() {
    CardRig t;
    Json record = collectingRecord();
    record["permissions"] = {{"can_bid", true}};
    t.open(record);
    typeInto(t.card, "workflow-bid-text", QStringLiteral("Сделаю за неделю"));
    t.refuse("POST", "/api/orders/7/bids");
    press(t.card->bidForm()->sendButton());
    t.settle();
    QTRY_COMPARE(t.message(), QStringLiteral("Сервис отклонил изменение"));
    QVERIFY(t.messageIsError());
    QCOMPARE(t.card->bidForm()->messageField()->text(), QStringLiteral("Сделаю за неделю"));
    // The list follows the service's record. A refused bid does not appear in it, not even for a
    // moment that outlasts the answer.
    QCOMPARE(t.card->bidTiles().size(), 2);
}

// The message is the one required part of a bid. Blanks alone count as empty, and an amount does
// not make up for it.
void WorkflowCardTest::blankBidMessageSendsNothing() {
    CardRig t;
    Json record = collectingRecord();
    record["permissions"] = {{"can_bid", true}};
    t.open(record);
    typeInto(t.card, "workflow-bid-amount", QStringLiteral("1000"));
    typeInto(t.card, "workflow-bid-text", QStringLiteral("   "));
    press(t.card->bidForm()->sendButton());
    // Checked right after the press, as the form turns the bid away before anything is sent.
    QCOMPARE(t.rig.onTheWire(), 0);
    QCOMPARE(t.message(), QStringLiteral("Опишите предложение по выполнению."));
    QVERIFY(t.messageIsError());
    QCOMPARE(t.card->bidForm()->amountField()->text(), QStringLiteral("1000"));
    t.settle();
    // Checked a second time after settling, to catch a request that would have gone out with a
    // delay.
    QVERIFY(t.changes().isEmpty());
}

// The banner is meant for a viewer who could bid if they signed in or were admitted. It stays away
// when bidding is over or the order is the viewer's own.
void WorkflowCardTest::bidBannerTellsWhy_data() {
    QTest::addColumn<Json>("record");
    QTest::addColumn<QString>("title");  // "" when no banner shows
    QTest::addColumn<QString>("message");
    Json outsider = collectingRecord();
    // An empty object here, so the signed-out row differs from the record that has no permissions
    // key at all.
    outsider["permissions"] = Json::object();
    outsider["specialist_status"] = {{"authenticated", false}};
    QTest::newRow("signed out") << outsider << "Войдите как специалист"
                                << "Отклики доступны только подтверждённым специалистам.";
    Json unadmitted = outsider;
    // When the status has its own message, the banner shows that in place of the general sentence.
    unadmitted["specialist_status"] = {{"authenticated", true}, {"message", "Допуск истёк 01.12.2026."}};
    QTest::newRow("admission expired") << unadmitted << "Нужен действующий допуск" << "Допуск истёк 01.12.2026.";
    Json later = outsider;
    // The viewer is still signed out in this row. The stage alone removes the banner.
    later["stage"] = "agreed";
    QTest::newRow("past collecting bids") << later << "" << "";
    Json customer = outsider;
    // The customer has no use for an invitation to bid, even while bids are being collected.
    customer["permissions"] = {{"customer", true}};
    QTest::newRow("the customer") << customer << "" << "";
}

void WorkflowCardTest::bidBannerTellsWhy() {
    QFETCH(Json, record);
    QFETCH(QString, title);
    QFETCH(QString, message);
    CardRig t;
    t.open(record);
    QCOMPARE(t.shows(t.card->bidBanner()), !title.isEmpty());
    // No row grants can_bid, so the form must be hidden whether or not the banner is shown.
    QVERIFY(!t.shows(t.card->bidForm()));
    // A hidden banner has no text to compare.
    if (title.isEmpty()) return;
    QCOMPARE(t.card->bidBanner()->title(), title);
    QCOMPARE(t.card->bidBanner()->message(), message);
}

// One action at a time: while a choice of bidder is on its way, the other changing actions are
// disabled as well, because its answer will replace the record they work on.
void WorkflowCardTest::actionsWaitWhileOneRuns() {
    CardRig t;
    Json record = inProgressRecord();
    // Grants all that the card's actions ask for, so that the buttons listed below are offered at
    // once.
    record["permissions"] = {{"customer", true},           {"can_bid", true},
                             {"can_review_deliverable", true}, {"can_open_dispute", true},
                             {"can_submit_deliverable", true}, {"can_review_project", true}};
    // The in-progress record takes over the bids of the collecting one, so there are bid buttons
    // to look at next to those for results.
    record["bids"] = collectingRecord()["bids"];
    t.open(record);
    auto gate = std::make_shared<AnswerGate>();
    t.rig.script.answer("PATCH", "/api/orders/7/bids/31",
                        FakeAnswer::held(jsonAnswer(Json{{"project", record}}), gate));
    press(t.card->bidTiles()[0]->chooseButton());
    // Waits until the request has reached the service, where its answer is held, so the card is
    // looked at in the middle of the action.
    QTRY_COMPARE(t.rig.service.requests().size(), 1);
    QVERIFY(t.card->busy());
    // Buttons from every group of actions: update, bid, choice and rejection, upload, decision,
    // dispute and review.
    const QList<QAbstractButton*> controls{t.card->controls()->updateButton(), t.card->bidForm()->sendButton(),
                                           t.card->bidTiles()[0]->chooseButton(), t.card->bidTiles()[1]->rejectButton(),
                                           t.card->uploadActions()->fileButton(), t.card->uploadActions()->cameraButton(),
                                           t.card->decision()->acceptButton(), t.card->decision()->returnButton(),
                                           t.card->dispute()->openButton(), t.card->reviewButton()};
    // The object name goes into the failure text, since the loop alone would not tell which button
    // was wrong.
    for (QAbstractButton* control : controls) QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
    // Opening a file changes nothing and never waits.
    QVERIFY(t.card->deliverableTiles().first()->openButton()->isEnabled());
    gate->open();
    t.settle();
    QTRY_VERIFY(!t.card->busy());
    // The pointers taken before the answer are used again here, so the card has to keep these
    // buttons when it takes over the new record.
    for (QAbstractButton* control : controls) {
        // The unverified bidder's choice stays unavailable.
        if (control == t.card->bidTiles()[1]->chooseButton()) continue;
        QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
    }
    // The end of the action restores what each button was before. It must not enable the choice of
    // a bidder who is not verified.
    QVERIFY(!t.card->bidTiles()[1]->chooseButton()->isEnabled());
    QCOMPARE(t.message(), QStringLiteral("Подтверждённый исполнитель выбран"));
}

// A second test program with its own main(), independent of the one for the engineering center.
QTEST_MAIN(WorkflowCardTest)
#include "workflow_card_test.moc"
