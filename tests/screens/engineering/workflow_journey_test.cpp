// An order's way through the workflow card against a fake service that keeps
// the order's state: a specialist bids, the customer chooses the bid, the
// contractor hands over a version, the customer accepts it and the act shows.
// Each side opens its own card, as reopening the publication does. Also the
// card's screenshots at three stages.

#include "workflow_rig.h"

#include "screens/engineering/bid_parts.h"
#include "screens/engineering/result_parts.h"
#include "screens/engineering/workflow_header.h"
#include "widgets/common/section_header.h"
#include "widgets/kit/button.h"
#include "widgets/kit/expandable_section.h"

using namespace torvan;
using namespace torvan::engineering;
using namespace torvan::test;

namespace {

// The order as the service keeps it; each answer is the record as `viewer` sees it.
struct OrderState {
    // The test sets this before each t.open(), because record() derives the permissions from it
    // when a request is answered. With an empty viewer the permissions object stays empty.
    QString viewer;
    // Moves from collecting_bids to in_progress when a bid is chosen, to review when a version is
    // handed over and to completed when it is decided; the handlers in serve() make these steps.
    QString stage = QStringLiteral("collecting_bids");
    Json bids = Json::array();
    Json deliverables = Json::array();
    Json acceptances = Json::array();
    // Drives three fields of the record together: the escrow status, the contractor's id and the
    // contractor's name.
    bool contracted = false;

    // Built afresh for each answer, so the same order gives different records to different
    // viewers. Nothing in the state changes here.
    Json record() const {
        Json permissions = Json::object();
        // Once the stage has moved on, the flag is sent as false rather than left out; the same
        // holds for the two stage-bound flags below.
        if (viewer == QStringLiteral("specialist")) permissions["can_bid"] = stage == QStringLiteral("collecting_bids");
        if (viewer == QStringLiteral("customer")) {
            permissions["customer"] = true;
            permissions["can_review_deliverable"] = stage == QStringLiteral("review");
        }
        if (viewer == QStringLiteral("contractor")) {
            permissions["contractor"] = true;
            // After an upload the stage is review, so this turns false in the very answer to the
            // upload. The test relies on that when it expects the upload buttons to go.
            permissions["can_submit_deliverable"] = stage == QStringLiteral("in_progress");
        }
        // Both branches for contractor_id are wrapped in Json, since a plain 90 and nullptr have
        // no common type for the conditional operator. Reviews and activity stay empty throughout
        // the journey.
        return Json{{"stage", stage.toStdString()},
                    {"escrow_status", contracted ? "reserved" : "none"},
                    {"contractor_id", contracted ? Json(90) : Json(nullptr)},
                    {"contractor_name", contracted ? "Ирина Лебедева" : ""},
                    {"permissions", permissions},
                    {"bids", bids},
                    {"deliverables", deliverables},
                    {"acceptances", acceptances},
                    {"reviews", Json::array()},
                    {"activity", Json::array()}};
    }
    // Reading the order and changing it are answered in the same form, with the full record under
    // "project".
    FakeAnswer answer() const { return jsonAnswer(Json{{"project", record()}}); }
};

// The handlers hold a reference to the order, so they see its viewer and stage as they are when a
// request arrives, not as they were at registration. The order must therefore live as long as
// requests can come in.
void serve(CardRig& t, OrderState& order) {
    t.rig.script.answer("GET", "/api/orders/7/workflow", [&order](const RecordedRequest&) { return order.answer(); });
    t.rig.script.answer("POST", "/api/orders/7/bids", [&order](const RecordedRequest& request) {
        // The bid keeps what the card posted and gains what a service would add. So the terms that
        // the tile shows later come from the request itself, and id 61 is the one the PATCH route
        // below expects.
        Json bid = bodyOf(request);
        bid["id"] = 61;
        bid["status"] = "new";
        bid["bidder"] = {{"verified", true}, {"display_name", "Ирина Лебедева"}};
        order.bids.push_back(bid);
        return order.answer();
    });
    t.rig.script.answer("PATCH", "/api/orders/7/bids/61", [&order](const RecordedRequest& request) {
        // Relies on the bid posted before: it is the first in the list. The status is taken from
        // the request, while the contract and the stage follow without looking at it.
        order.bids[0]["status"] = bodyOf(request)["status"];
        order.contracted = true;
        order.stage = QStringLiteral("in_progress");
        return order.answer();
    });
    t.rig.script.answer("POST", "/api/orders/7/deliverables", [&order](const RecordedRequest& request) {
        // Id 71 has to match the decision route below, and version 1 is what the decision headline
        // and the act refer to.
        Json version = deliverableOf(71, 1, "submitted");
        // The parts are read by position: title, description, file. value() gives an empty part
        // when the index is out of range, so a short request does not crash the handler.
        version["title"] = request.parts.value(0).body.toStdString();
        version["original_name"] = request.parts.value(2).fileName().value_or(QString()).toStdString();
        order.deliverables.push_back(version);
        order.stage = QStringLiteral("review");
        return order.answer();
    });
    t.rig.script.answer("POST", "/api/orders/7/deliverables/71/decision", [&order](const RecordedRequest& request) {
        order.deliverables[0]["status"] = bodyOf(request)["decision"];
        // Written for an acceptance: the act and the completed stage are set whatever decision the
        // body carries. The act's number is the one the journey looks for at its end.
        order.acceptances.push_back({{"decision", "accepted"}, {"act_number", "АП-7-1"}, {"deliverable_version", 1}});
        order.stage = QStringLiteral("completed");
        return order.answer();
    });
}

// The in-progress record taken to its end. Permissions are replaced as a whole, so the
// contractor's rights from the base record do not remain beside the customer's.
Json completedRecord() {
    Json record = inProgressRecord();
    record["stage"] = "completed";
    record["permissions"] = {{"customer", true}, {"can_review_project", true}};
    record["deliverables"][0]["status"] = "accepted";
    // The outer braces are the array's list, the middle ones its single object and the inner ones
    // the key and value pairs. Dropping a level changes the shape of the JSON.
    record["acceptances"] = Json::array({{{"decision", "accepted"}, {"act_number", "АП-7-3"}, {"deliverable_version", 3}}});
    record["reviews"] = Json::array(
        {{{"author_name", "ООО СеверМонтаж"}, {"rating", 5}, {"body", "Расчёты приняты экспертизой без замечаний."}}});
    record["activity"] = Json::array({{{"summary", "Версия v3 принята"}, {"actor_name", "ООО СеверМонтаж"}},
                                      {{"summary", "Сформирован акт АП-7-3"}}});
    return record;
}

}  // namespace

class WorkflowJourneyTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { theme::apply(*qApp, theme::Brightness::Light); }
    void aBidBecomesAnAcceptedResult();
    void screenshots_data();
    void screenshots();
};

// One rig and one order state last through all four steps. What a side did is seen by the next one
// because the state stays while viewer changes and the card is opened again.
void WorkflowJourneyTest::aBidBecomesAnAcceptedResult() {
    CardRig t;
    OrderState order;
    // The routes must be in place before the first open, which reads the record through them.
    serve(t, order);
    // Each side's card starts with the requests cleared: what each sent is noted before the next opens.
    QStringList sent;
    const auto note = [&t, &sent] {
        for (const RecordedRequest& request : t.changes()) sent << QString::fromLatin1(request.method + ' ' + request.target);
    };

    order.viewer = QStringLiteral("specialist");
    t.open();
    QVERIFY(t.shows(t.card->noBids()));
    typeInto(t.card, "workflow-bid-amount", QStringLiteral("48000"));
    typeInto(t.card, "workflow-bid-duration", QStringLiteral("10"));
    typeInto(t.card, "workflow-bid-text", QStringLiteral("Рассчитаю узлы по СП 16.13330"));
    press(t.card->bidForm()->sendButton());
    t.settle();
    // The macro keeps running the event loop until the text matches or its timeout passes, so the
    // message may come a little after the answer.
    QTRY_COMPARE(t.message(), QStringLiteral("Предложение отправлено"));
    QCOMPARE(t.card->bidTiles().size(), 1);
    // Shows the round trip: "48000" and "10" were typed, posted, stored by the fake and drawn
    // again from its answer.
    QCOMPARE(t.card->bidTiles().first()->terms(), QStringLiteral("48000 ₽ · 10 дн."));

    note();
    order.viewer = QStringLiteral("customer");
    t.open();
    // While bids are being collected the customer sees no results section; choosing a bid brings
    // it up from the PATCH answer, without another open.
    QVERIFY(!t.shows(t.card->results()));
    press(t.card->bidTiles().first()->chooseButton());
    t.settle();
    QTRY_COMPARE(t.message(), QStringLiteral("Подтверждённый исполнитель выбран"));
    QVERIFY(t.shows(t.card->results()));
    QCOMPARE(t.card->header()->contractorText(), QStringLiteral("Исполнитель: Ирина Лебедева"));

    note();
    order.viewer = QStringLiteral("contractor");
    t.open();
    const QString picture = photoFile(t.rig, QStringLiteral("узлы крепления"), Qt::darkCyan);
    common::PhotoPicker picker;
    picker.pickImages = [picture](QWidget*) { return QStringList{picture}; };
    // Set after t.open(), since each side has its own card. The picker returns a ready path, so no
    // system file dialog appears.
    t.card->setPhotoPicker(picker);
    press(t.card->uploadActions()->fileButton());
    kit::AlertDialog* dialog = t.dialog("workflow-text-dialog");
    QVERIFY(dialog);
    typeInto(dialog, "workflow-text-first", QStringLiteral("Узлы крепления"));
    typeInto(dialog, "workflow-text-second", QStringLiteral("Расчёт по результатам обследования"));
    press(findNamed<QAbstractButton>(dialog, "workflow-text-submit"));
    t.settle();
    QTRY_COMPARE(t.message(), QStringLiteral("Версия передана на приёмку"));
    // The fake does not store the description, so the request is checked instead of the card. Part
    // 1 lies between the title and the file.
    QCOMPARE(QString::fromUtf8(t.changes().first().parts.value(1).body),
             QStringLiteral("Расчёт по результатам обследования"));
    QCOMPARE(t.card->deliverableTiles().size(), 1);
    QVERIFY(!t.shows(t.card->uploadActions()));

    note();
    order.viewer = QStringLiteral("customer");
    t.open();
    QCOMPARE(t.card->decision()->headline(), QStringLiteral("Версия v1 ожидает решения"));
    press(t.card->decision()->acceptButton());
    // The upload and the decision use a dialog of the same object name, so it is looked up anew
    // instead of keeping the earlier pointer.
    dialog = t.dialog("workflow-text-dialog");
    QVERIFY(dialog);
    typeInto(dialog, "workflow-text-first", QStringLiteral("Принято без замечаний"));
    press(findNamed<QAbstractButton>(dialog, "workflow-text-submit"));
    t.settle();
    QTRY_COMPARE(t.message(), QStringLiteral("Результат принят, акт сформирован"));
    QVERIFY(t.shows(t.card->act()));
    QCOMPARE(t.card->act()->title(), QStringLiteral("Акт приёмки АП-7-1"));
    QVERIFY(!t.shows(t.card->controls()));

    // This last call takes in the decision, as no further open follows.
    note();
    // Comparing the whole list fixes the order and also fails if a request is sent twice or an
    // extra change goes out.
    QCOMPARE(sent, (QStringList{"POST /api/orders/7/bids", "PATCH /api/orders/7/bids/61", "POST /api/orders/7/deliverables",
                                "POST /api/orders/7/deliverables/71/decision"}));
    QCOMPARE(t.card->deliverableTiles().first()->statusText(), QStringLiteral("Принято"));
}

void WorkflowJourneyTest::screenshots_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void WorkflowJourneyTest::screenshots() {
    QFETCH(bool, dark);
    // Keeps the pictures of the two rows under separate file names.
    const QString suffix = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
    theme::apply(*qApp, dark ? theme::Brightness::Dark : theme::Brightness::Light);
    {
        // The inner block destroys the rig and its card before the theme is switched back below.
        CardRig t;
        t.host.resize(600, 2200);
        Json collecting = collectingRecord();
        // Replaces the record's own permissions, so the picture shows the bids as the customer
        // sees them.
        collecting["permissions"] = {{"customer", true}};
        t.open(collecting);
        saveScreenshot(t.card, QStringLiteral("engineering_workflow_collecting") + suffix);
        Json review = inProgressRecord();
        review["dispute"] = {{"status", "reviewing"}, {"details", "Расхождение в расчёте узла 4."},
                             {"previous_stage", "review"}};
        review["activity"] = completedRecord()["activity"];
        t.open(review);
        // The log starts collapsed, so its entries would not be in the picture. Events are
        // processed before the shot to let the new layout take effect.
        t.card->activity()->section()->setExpanded(true);
        QApplication::processEvents();
        saveScreenshot(t.card, QStringLiteral("engineering_workflow_review") + suffix);
        t.open(completedRecord());
        saveScreenshot(t.card, QStringLiteral("engineering_workflow_completed") + suffix);
    }
    // The theme belongs to the application, not to the card, so the dark row must not leave it
    // behind.
    theme::apply(*qApp, theme::Brightness::Light);
}

QTEST_MAIN(WorkflowJourneyTest)
#include "workflow_journey_test.moc"
