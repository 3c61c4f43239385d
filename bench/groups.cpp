// The "Команда" tab over a group of 300 members and 500 tasks: opening it
// (the tab made, the selected group laid out and painted, with every row
// built), and one scroll pass from the top to the bottom and back in steps of
// 120 px, timing each frame (the scroll, the layout and the repaint) and
// reporting the worst. One frame is 16 ms.
#include "stub_server.h"
#include "widget_bench_main.h"
#include "core/app_controller.h"
#include "core/preferences.h"
#include "core/secure_store.h"
#include "screens/groups/group_view.h"
#include "screens/groups/team_tab.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using torvan::AppController;
using torvan::Json;
using torvan::groups::TeamTab;

using torvan::bench::StubAnswer;
using torvan::bench::StubRequest;
using torvan::bench::StubServer;

namespace {

constexpr int kMembers = 300;
constexpr int kTasks = 500;
constexpr int kScrollStep = 120;
const char* const kRoles[] = {"welder", "foreman", "quality_engineer", "installer", "ndt_specialist", "viewer"};
const char* const kStates[] = {"planned", "ready", "in_progress", "blocked", "completed"};

// One owner with id 1 plus generated members 2 to 300 make up kMembers. The owner also matches the
// user that the sign-in answer names.
Json bigGroup() {
    Json members = Json::array();
    members.push_back(Json{{"user_id", 1}, {"display_name", "Иван Петров"}, {"role", "owner"}});
    for (int i = 2; i <= kMembers; ++i) {
        // Every third member has a position name and the others an empty one. The role follows i %
        // 6, so member 2 is a "quality_engineer" and member 6 a "welder".
        members.push_back(Json{{"user_id", i},
                               {"display_name", "Сварщик " + std::to_string(i)},
                               {"position_name", i % 3 == 0 ? "Сварщик 6 разряда" : ""},
                               {"role", kRoles[i % 6]}});
    }
    Json tasks = Json::array();
    for (int i = 1; i <= kTasks; ++i) {
        // The assignee is 2 + i % 299, which stays within 2 to 300, so each task belongs to an
        // existing member and none to the owner. Task 299 goes to member 2 and task 500 to member
        // 203.
        Json task{{"id", i},
                  {"title", "Стык №" + std::to_string(i) + ": корень TIG, заполнение MMA"},
                  {"status", kStates[i % 5]},
                  {"assigned_to", 2 + i % (kMembers - 1)},
                  {"assignee_name", "Сварщик " + std::to_string(2 + i % (kMembers - 1))},
                  {"assignee_role", "welder"},
                  {"due_at", "2026-12-20T14:30:00Z"}};
        if (i % 4 == 0) task["description"] = "Проверить зазор и притупление кромок перед прихваткой.";
        // i % 5 == 3 is also the index of "blocked" in kStates, so a reason appears on exactly the
        // blocked tasks. Task 8 has both a description and a reason, task 1 has neither.
        if (i % 5 == 3) task["blocked_reason"] = "Нет электродов";
        tasks.push_back(task);
    }
    return Json{{"id", 1},
                {"name", "Бригада №3"},
                {"type_label", "Бригада"},
                {"city", "Омск"},
                {"object_name", "Мост через Иртыш"},
                {"join_policy", "invite_or_code"},
                {"my_role", "owner"},
                {"permissions",
                 {{"can_manage_tasks", true}, {"can_manage_members", true}, {"can_manage_codes", true},
                  {"can_edit_group", true}, {"can_update_any_task", true}}},
                {"members", members},
                {"tasks", tasks}};
}

// Answers the sign-in and the group loads; everything else is empty.
StubAnswer groupAnswer(const StubRequest& request, const QByteArray& group) {
    // Targets are compared whole, so a request with a query string falls through to the empty list
    // at the end.
    if (request.target == "/api/auth/login") return {R"({"access_token":"t","user":{"id":1,"display_name":"Иван Петров"}})"};
    if (request.target == "/api/workgroups") {
        return {R"({"items":[{"id":1,"name":"Бригада №3","type_label":"Бригада"}],"pending_invitations":[],)"
                R"("role_catalog":{},"group_types":{}})"};
    }
    // The group was serialized once when the rig was made, so answering does not build 800 entries
    // again.
    if (request.target == "/api/workgroups/1") return {group};
    return {R"({"items":[]})"};
}

struct Rig {
    Rig() : preferences(dir.filePath(QStringLiteral("preferences.json"))) {
        controller = std::make_unique<AppController>(torvan::AppEnvironment{store, preferences, server.apiBaseUrl()});
        // The sign-in has to finish first, since the group load that follows is made as the
        // signed-in user.
        QCoro::waitFor(controller->login(QStringLiteral("a@b.ru"), QStringLiteral("pw")));
        QCoro::waitFor(controller->loadWorkgroups(1));
        settle();
    }
    void settle() {
        // Runs at least 20 turns even when nothing is on its way, which lets a request that starts
        // a little later be seen, and then goes on until none is in flight.
        for (int i = 0; i < 20 || controller->api().requestsInFlight() > 0; ++i) QApplication::processEvents();
        controller->flushNotifications();
    }

    // Declared ahead of the server because the server's handler reads it: it is ready before the
    // first request and outlives the server.
    QByteArray group = QByteArray::fromStdString(Json{{"group", bigGroup()}}.dump());
    StubServer server{[this](const StubRequest& request) { return groupAnswer(request, group); }};
    QTemporaryDir dir;
    torvan::MemorySecureStore store;
    torvan::Preferences preferences;
    std::unique_ptr<AppController> controller;
};

// The layout comes first so that the paint uses the final geometry. repaint() paints at once,
// whereas update() would leave the work to a later turn and outside the clock.
void showFrame(QWidget* widget) {
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    widget->repaint();
}

// The tab comes back after its first frame and may still be building rows; callers that need them
// all must turn the event loop until isBuilding() is false.
std::unique_ptr<TeamTab> openTab(Rig& rig) {
    auto tab = std::make_unique<TeamTab>(*rig.controller);
    tab->resize(560, 900);
    tab->show();
    showFrame(tab.get());
    return tab;
}

// From making the tab to its first painted frame, and on until every row is built.
void openGroup(benchmark::State& state) {
    Rig rig;
    qint64 rows = 0;
    qint64 firstFrameNs = 0;
    qint64 longestTurnNs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        auto tab = openTab(rig);
        firstFrameNs = clock.nsecsElapsed();
        longestTurnNs = 0;
        // Each turn is timed with its layout and paint. The first frame is not among them, so the
        // longest turn stays 0 when no rows were left to build after it.
        while (tab->groupView()->isBuilding()) {
            QElapsedTimer turn;
            turn.start();
            QApplication::processEvents();
            showFrame(tab.get());
            longestTurnNs = std::max(longestTurnNs, turn.nsecsElapsed());
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        state.PauseTiming();
        // Row counts are read before the tab is destroyed, and both steps happen after the
        // iteration's time is set.
        rows = tab->groupView()->taskRows().size() + tab->groupView()->memberRows().size();
        tab.reset();
        rig.settle();
        state.ResumeTiming();
    }
    // The counters hold the values of the last iteration, not an average over all of them.
    state.counters["rows"] = double(rows);
    state.counters["first_frame_ms"] = double(firstFrameNs) / 1e6;
    state.counters["longest_turn_ms"] = double(longestTurnNs) / 1e6;
}
BENCHMARK(openGroup)->UseManualTime()->Unit(benchmark::kMillisecond);

// The worst frame of a scroll pass over the tasks and the members.
void scrollPass(benchmark::State& state) {
    Rig rig;
    auto tab = openTab(rig);
    while (tab->groupView()->isBuilding()) QApplication::processEvents();
    // All rows exist by now, so this layout settles the scroll range before the first pass.
    showFrame(tab.get());
    auto* area = tab->findChild<QScrollArea*>(QStringLiteral("team-scroll"));
    QScrollBar* bar = area->verticalScrollBar();
    qint64 frames = 0;
    for (auto _ : state) {
        qint64 worst = 0;
        frames = 0;
        for (int direction : {1, -1}) {
            // The way down starts at 0 and the way up at the exact maximum, so the bottom is shown
            // even when the range is no multiple of 120. With a maximum of 1000 the way down
            // visits 0 to 960 and the way up 1000 to 40, nine frames each and 18 per pass.
            for (int value = direction > 0 ? 0 : bar->maximum(); direction > 0 ? value <= bar->maximum() : value >= 0;
                 value += direction * kScrollStep) {
                QElapsedTimer frame;
                frame.start();
                bar->setValue(value);
                QApplication::processEvents();
                showFrame(tab.get());
                worst = std::max(worst, frame.nsecsElapsed());
                ++frames;
            }
        }
        // The reported time is the slowest frame of the pass, not the length of the pass.
        state.SetIterationTime(double(worst) / 1e9);
    }
    state.counters["frames_per_pass"] = double(frames);
    // A scroll bar's maximum is the content height less the viewport height, so adding the
    // viewport back gives the full height.
    state.counters["height_px"] = double(bar->maximum() + area->viewport()->height());
}
BENCHMARK(scrollPass)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return torvan::bench::runWidgetBenchmarks(argc, argv); }
