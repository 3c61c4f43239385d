/*
 * Builds workflow records as JSON and hosts one workflow card that loads them. `open` makes the
 * card and waits for it to leave its loading state; a test then scripts the reply to a change with
 * `answer` or `refuse`, presses a control, calls `settle`, and reads the outcome through
 * `changes`, `message`, `dialog` or `shows`. The GET reply reads the `record` member at the moment
 * of each request, while the reply to a change holds its own value. The helpers use QtTest macros,
 * which by default only leave the helper when they fail, so the calling test goes on.
 */
#pragma once
// The workflow card of order 7 on a host widget, over a real controller and
// the fake service, which serves `record` and answers each change with the
// record the test gives.

#include "screens/engineering/bid_parts.h"
#include "screens/engineering/dispute_parts.h"
#include "screens/engineering/result_parts.h"
#include "screens/engineering/workflow_card.h"
#include "screens/engineering/workflow_controls.h"
#include "screens/engineering/workflow_header.h"
#include "support/json_compare.h"
#include "widgets/common/empty_state.h"
#include "screens/publication/publication_test_support.h"
#include "widgets/kit/alert_dialog.h"
#include "widgets/kit/load_state_view.h"
#include "widgets/kit/message_bar.h"
#include "widgets/kit/text_field.h"

#include <QApplication>
#include <QComboBox>
#include <QTextEdit>
#include <QVBoxLayout>

namespace torvan::test {

// The scripted workflow path and the file addresses below spell the 7 out, so they have to change
// together with this.
inline constexpr qint64 kOrderId = 7;

// The amount is fractional so that rounding shows: `bidTerms` turns these terms into "951 ₽ · 14
// дн.".
inline Json bidOf(qint64 id, bool verified, const char* name, const char* status = "new") {
    return Json{{"id", id},
                {"status", status},
                {"message", "Рассчитаю узлы и подготовлю WPS за две недели."},
                {"amount", 950.6},
                {"duration_days", 14},
                {"bidder",
                 {{"verified", verified},
                  {"display_name", name},
                  {"headline", "Инженер-технолог сварки, НАКС IV"},
                  {"experience_years", 12},
                  {"verified_document_count", 4},
                  {"completed_project_count", 6}}}};
}

// The customer's view while bids come in.
inline Json collectingRecord() {
    // Only the `customer` flag is present; `permitted` reads the absent ones as not set. In
    // `activity` the outer braces list the array's elements and the next ones form its single
    // object.
    return Json{{"stage", "collecting_bids"},
                {"escrow_status", "none"},
                {"contractor_id", nullptr},
                {"permissions", {{"customer", true}}},
                {"bids", Json::array({bidOf(31, true, "Ирина Лебедева"), bidOf(32, false, "Пётр Сидоров")})},
                {"deliverables", Json::array()},
                {"acceptances", Json::array()},
                {"reviews", Json::array()},
                {"activity", Json::array({{{"summary", "Заказ опубликован"}, {"actor_name", "ООО СеверМонтаж"}}})}};
}

// The version goes into the file address, so version 3 gives "/media/orders/7/v3.png" and a test
// can tell which file was opened. The checksum is the same for each version.
inline Json deliverableOf(qint64 id, int version, const char* status) {
    return Json{{"id", id},
                {"version", version},
                {"title", "Расчёт узлов крепления"},
                {"original_name", "uzly.png"},
                {"status", status},
                {"checksum_sha256", "9f2c4e1a7b3d5f60c8e2a4b6d8f0a2c4e6b8d0f2a4c6e8b0d2f4a6c8e0b2d4f6"},
                {"file_url", "/media/orders/7/v" + std::to_string(version) + ".png"}};
}

// The contractor's view with two versions handed over.
inline Json inProgressRecord() {
    // Starts from a copy, so `acceptances`, `reviews` and `activity` stay as in the collecting
    // record.
    Json record = collectingRecord();
    record["stage"] = "review";
    record["escrow_status"] = "reserved";
    record["contractor_id"] = 90;
    record["contractor_name"] = "Ирина Лебедева";
    // Replaces the whole object, which drops the copied `customer` flag; adding the flags one by
    // one would leave the viewer on both sides.
    record["permissions"] = {{"contractor", true}, {"can_submit_deliverable", true}, {"can_open_dispute", true}};
    record["bids"] = Json::array({bidOf(31, true, "Ирина Лебедева", "accepted")});
    record["deliverables"] = Json::array({deliverableOf(43, 3, "submitted"), deliverableOf(42, 2, "changes_requested")});
    return record;
}

struct CardRig {
    CardRig() {
        // A bar that closed earlier could be gone before a slow test reads it. The duration is set
        // on the class, so it outlasts this rig.
        kit::MessageBarHost::setDefaultDuration(60000);
        rig.script.answer("GET", "/api/orders/7/workflow",
                          [this](const RecordedRequest&) { return jsonAnswer(Json{{"project", record}}); });
        host.resize(600, 1600);
        layout = new QVBoxLayout(&host);
        layout->setContentsMargins(16, 16, 16, 16);
        // The stretch takes the spare height of the tall host, and `open` inserts the card above
        // it.
        layout->addStretch(1);
    }
    ~CardRig() {
        // Runs before the members are destroyed, so a dialog left open by a failed check closes
        // while the card and the controller still exist.
        for (kit::AlertDialog* open : kit::AlertDialog::openDialogs(&host)) open->reject();
    }

    // Opens the card (a new one in place of the one before, as reopening the
    // publication does) and waits for its record.
    void open() {
        // On the first call the pointer is null and the delete does nothing.
        delete card;
        card = new engineering::EngineeringWorkflowCard(*rig.controller, kOrderId, &host);
        layout->insertWidget(0, card);
        host.show();
        // An error or empty state ends the wait as well, so a test can open the card on a failing
        // answer.
        QTRY_VERIFY(card->states()->state() != kit::LoadStateView::State::Loading);
        QApplication::processEvents();
        // Forgets the load itself, so that later checks see just the requests the test causes.
        rig.service.clearRequests();
    }
    void open(Json shown) {
        record = std::move(shown);
        open();
    }
    // Answers `method target` with `next` as the new record, or refuses it.
    void answer(const QByteArray& method, const QString& target, Json next) {
        // `record` is left as it was: a GET after this change still serves the old one unless the
        // test sets it.
        rig.script.answer(method, target, jsonAnswer(Json{{"project", std::move(next)}}));
    }
    void refuse(const QByteArray& method, const QString& target) {
        rig.script.answer(method, target, jsonAnswer(Json{{"message", "Сервис отклонил изменение"}}, 422));
    }
    void settle() {
        QTRY_COMPARE(rig.controller->api().requestsInFlight(), 0);
        QApplication::processEvents();
    }
    QList<RecordedRequest> changes() const { return rig.service.changeRequests(); }
    QString message() const { return shownMessage(&host); }
    bool messageIsError() const { return shownMessageIsError(&host); }
    kit::AlertDialog* dialog(const QString& name) const {
        for (kit::AlertDialog* open : kit::AlertDialog::openDialogs(&host)) {
            if (open->objectName() == name) return open;
        }
        return nullptr;
    }
    // Shown within the host's window (hidden parents count).
    bool shows(const QWidget* widget) const { return widget && widget->isVisibleTo(&host); }

    ControllerRig rig;
    Json record = collectingRecord();
    // Mutable because the const readers pass its address on as a plain pointer.
    mutable QWidget host;
    QVBoxLayout* layout;
    // A child of `host`. Members are destroyed in reverse order, so the card goes with the host
    // before `rig` and its controller do.
    engineering::EngineeringWorkflowCard* card = nullptr;
};

// Clicks a button the user can reach.
inline void press(QAbstractButton* button) {
    QVERIFY(button);
    QApplication::processEvents();
    // `isVisible` needs the host on screen, so `open` has to come first; `shows` does not ask for
    // that.
    QVERIFY2(button->isVisible() && button->isEnabled(), qPrintable(button->objectName()));
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

// Throws when the body is empty or is not JSON.
inline Json bodyOf(const RecordedRequest& request) { return Json::parse(request.body.toStdString()); }

}  // namespace torvan::test
