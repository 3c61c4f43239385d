/*
 * Runs the engineering screen inside a navigator and feeds it from data members that a test can
 * change. The constructor scripts the service's answers, optionally signs in, and clears the
 * requests made so far. The answers read the members when a request arrives, so values set before
 * open() are in the first load, and later changes show up after reload(). open() has to come
 * before settle() and reload(), which use the screen it creates. Sheets and messages are looked up
 * through the navigator, where the screen puts them.
 */
#pragma once
// The engineering center over a real controller and the fake service, which
// serves the order directory, the specialists, the competencies and the
// trust profile that the test sets; routes opened are recorded.

#include "screens/engineering/admission_tab.h"
#include "screens/engineering/engineering_screen.h"
#include "screens/engineering/order_board.h"
#include "screens/engineering/specialists_tab.h"
#include "screens/profile/profile_test_support.h"
#include "support/recording_routes.h"
#include "widgets/kit/bottom_sheet.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/tab_bar.h"
#include "widgets/kit/text_field.h"
#include "widgets/kit/message_bar.h"
#include "widgets/nav/navigator.h"

#include <QApplication>
#include <QUrlQuery>

#include <algorithm>

namespace torvan::test {

// A null city leaves the key out of the record altogether, which is how an order without a city is
// served.
inline Json order(qint64 id, const char* title, const char* city, const char* category = "Расчёты") {
    Json record{{"id", id}, {"type", "order"}, {"title", title}, {"body", "Нужен инженер"}, {"category", category}};
    if (city) record["city"] = city;
    return record;
}

// The keys of extra are applied last: they replace the defaults or add to them. The passport id
// follows from the id, so 21 gives "pp-21" unless extra overrides it.
inline Json specialist(qint64 id, const char* name, Json extra = Json::object()) {
    Json record{{"id", id},
                {"display_name", name},
                {"headline", "Инженер-технолог сварки"},
                {"city", "Казань"},
                {"specializations", Json::array({"Технология сварки"})},
                {"experience_years", 12},
                {"verified_document_count", 3},
                {"completed_project_count", 5},
                {"passport_public_id", "pp-" + std::to_string(id)}};
    for (auto it = extra.begin(); it != extra.end(); ++it) record[it.key()] = it.value();
    return record;
}

// The scripted answers capture this, so a rig has to stay where it was built and must not be
// copied or moved.
struct CenterRig {
    explicit CenterRig(bool signedIn = false) {
        // A long duration keeps a message in view until the test has read it, and sheets open and
        // close without animation. Both settings are static and stay in force for later rigs in
        // the same program.
        kit::MessageBarHost::setDefaultDuration(60000);
        kit::BottomSheet::setAnimationDuration(0);
        rig.script.answer("GET", "/api/publications", [this](const RecordedRequest& request) {
            const int page = QUrlQuery(request.query()).queryItemValue(QStringLiteral("page")).toInt();
            Json answer = listOf({});
            // Pages count from 1 and hold 50 orders: page 1 starts at index 0, page 2 at index 50.
            // With 51 orders page 2 holds just the last one.
            const std::size_t from = std::size_t(page - 1) * 50;
            for (std::size_t i = from; i < orders.size() && i < from + 50; ++i) answer["items"].push_back(orders[i]);
            // Rounds up to whole pages: 50 orders give 99 / 50 = 1, and 51 give 100 / 50 = 2. An
            // empty list would give 0, so at least one page is reported.
            answer["pagination"] = Json{{"page", page}, {"pages", std::max<std::size_t>(1, (orders.size() + 49) / 50)}};
            return jsonAnswer(answer);
        });
        // The viewer's status travels with the specialists, so both the banner and the readiness
        // marks depend on this answer.
        rig.script.answer("GET", "/api/engineering/specialists?per_page=48", [this](const RecordedRequest&) {
            return jsonAnswer(Json{{"items", specialists}, {"viewer_status", viewerStatus}});
        });
        rig.script.answer("GET", "/api/engineering/competencies",
                          [this](const RecordedRequest&) { return jsonAnswer(Json{{"items", competencies}}); });
        rig.script.answer("GET", "/api/profile/trust",
                          [this](const RecordedRequest&) { return jsonAnswer(Json{{"documents", documents}}); });
        // Signed in but not yet admitted is the starting point; a test that needs another status
        // overwrites viewerStatus after construction.
        if (signedIn) {
            rig.signIn(userRecord(3));
            viewerStatus = Json{{"authenticated", true}, {"eligible", false}};
        }
        rig.service.clearRequests();
        navigator.resize(720, 1000);
    }
    // The body runs before the members are destroyed, so sheets left open by a failed test are
    // dismissed while the navigator and the controller still exist.
    ~CenterRig() {
        for (kit::BottomSheet* sheet : kit::BottomSheet::openSheets(&navigator)) sheet->dismiss();
    }

    engineering::EngineeringScreen* open() {
        screen = new engineering::EngineeringScreen(*rig.controller);
        navigator.setRoot(screen);
        navigator.show();
        settle();
        return screen;
    }
    void settle() {
        // Waits for the screen first, then for requests it may not count as loading, and finally
        // runs events still queued. A timeout leaves only this helper; the test itself goes on.
        QTRY_VERIFY(!screen->isLoading());
        QTRY_COMPARE(rig.controller->api().requestsInFlight(), 0);
        QApplication::processEvents();
    }
    // Reloads through the app bar's action and waits for the answer.
    void reload() {
        QTest::mouseClick(screen->refreshButton(), Qt::LeftButton);
        QTRY_VERIFY(!screen->isLoading());
        settle();
    }
    // Returns null when no open sheet has the name, which the tests also use to check that a sheet
    // has closed.
    kit::BottomSheet* sheet(const QString& name) const {
        for (kit::BottomSheet* open : kit::BottomSheet::openSheets(const_cast<Navigator*>(&navigator))) {
            if (open->objectName() == name) return open;
        }
        return nullptr;
    }
    QStringList targets() const { return rig.requestTargets(); }
    QString message() { return shownMessage(&navigator); }
    bool messageIsError() { return shownMessageIsError(&navigator); }

    // Members are destroyed in reverse order, so the navigator goes before the controller on which
    // its screen was built.
    ControllerRig rig;
    Navigator navigator;
    JsonList orders{order(1, "Расчёт узлов", "Пермь"), order(2, "WPS для трубопровода", "Казань", "WPS и документация"),
                    order(3, "Аудит технологии", nullptr)};
    JsonList specialists{specialist(21, "Ирина Лебедева"), specialist(22, "Пётр Сидоров")};
    Json viewerStatus = Json{{"authenticated", false}, {"eligible", false}};
    JsonList competencies;
    JsonList documents;
    engineering::EngineeringScreen* screen = nullptr;
};

// Types `text` into `field` key by key, replacing what it holds.
inline void typeInField(kit::TextField* field, const QString& text) { retype(field, text); }

}  // namespace torvan::test
