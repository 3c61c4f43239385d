// The workspace's today tab and defect catalogue: a dashboard reload that
// changes one task and two counters (the notification's sync, layout and
// repaint of the tab), and a search of the catalogue of 300 defects answered
// with a third of them and then with all again (the slowest turn of the
// event loop until every card is built). One frame is 16 ms.
#include "stub_server.h"
#include "widget_bench_main.h"
#include "core/app_controller.h"
#include "core/preferences.h"
#include "core/secure_store.h"
#include "screens/workspace/defect_catalogue.h"
#include "screens/workspace/workspace_screen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using torvan::AppController;
using torvan::Json;
using torvan::workspace::WelderWorkspaceScreen;

using torvan::bench::StubAnswer;
using torvan::bench::StubRequest;
using torvan::bench::StubServer;

namespace {

constexpr int kDefects = 300;

Json dashboard(int version) {
    Json tasks = Json::array();
    for (int i = 1; i <= 12; ++i) {
        tasks.push_back(Json{{"id", i},
                             {"title", "С-" + std::to_string(i)},
                             {"status", i == 1 && version % 2 ? "completed" : "in_progress"},
                             {"joint", {{"project_title", "Эстакада 2"}, {"joint_number", "С-" + std::to_string(i)}}}});
    }
    Json joints = Json::array();
    Json records = Json::array();
    for (int i = 1; i <= 10; ++i) {
        joints.push_back(Json{{"id", i}, {"joint_number", "С-" + std::to_string(i)}, {"status", "planned"}});
        records.push_back(Json{{"id", i}, {"joint_number", "С-" + std::to_string(i)}, {"revision", 1}});
    }
    return Json{{"summary", {{"assigned_planned", 10 + version % 2}, {"ready", 4 + version % 2}, {"blocked", 1}}},
                {"current_shift",
                 {{"id", 31}, {"status", "active"}, {"metrics", {{"progress_percent", 30 + version % 2}}}, {"tasks", tasks}}},
                {"assigned_joints", joints},
                {"recent_records", records}};
}

Json defect(int id) {
    return Json{{"id", id},
                {"name", "Дефект " + std::to_string(id)},
                {"severity", id % 3 == 0 ? "critical" : "high"},
                {"summary", "Описание"},
                {"visual_signs", {"Признак"}}};
}

// Signs the user in, serves the dashboard of the current version and the
// defects (a third of them for any search); every other list is empty.
// The defects answers: all of them, and the third a search finds.
struct DefectLists {
    DefectLists() {
        Json everything{{"items", Json::array()}};
        Json found{{"items", Json::array()}};
        for (int id = 1; id <= kDefects; ++id) {
            everything["items"].push_back(defect(id));
            if (id % 3 == 1) found["items"].push_back(defect(id));
        }
        all = QByteArray::fromStdString(everything.dump());
        third = QByteArray::fromStdString(found.dump());
    }
    QByteArray all;
    QByteArray third;
};

StubAnswer todayAnswer(const StubRequest& request, const DefectLists& defects, int version) {
    const QByteArray& path = request.target;
    if (path.startsWith("/api/auth/login")) {
        return {R"({"access_token":"t","user":{"id":7,"role":"user","display_name":"Сварщик"}})"};
    }
    if (path.startsWith("/api/welder-dashboard")) return {QByteArray::fromStdString(dashboard(version).dump())};
    if (path.startsWith("/api/welding-reference/defects")) return {path.contains("search=") ? defects.third : defects.all};
    return {R"({"items":[]})"};
}

struct Rig {
    Rig() : preferences(dir.filePath(QStringLiteral("preferences.json"))) {
        controller = std::make_unique<AppController>(torvan::AppEnvironment{store, preferences, server.apiBaseUrl()});
        QCoro::waitFor(controller->login(QStringLiteral("a@b.ru"), QStringLiteral("pw")));
        QCoro::waitFor(controller->loadWelderDashboard());
        QCoro::waitFor(controller->loadWeldingDefects());
        controller->flushNotifications();
        QObject::connect(controller.get(), &AppController::areasChanged, [this] { notified.start(); });
        screen = std::make_unique<WelderWorkspaceScreen>(*controller);
        screen->resize(560, 960);
        screen->show();
        settle();
    }
    void settle() {
        for (int i = 0; i < 30 || controller->api().requestsInFlight() > 0; ++i) QApplication::processEvents();
    }

    DefectLists defects;
    int version = 0;  // of the dashboard served
    StubServer server{[this](const StubRequest& request) { return todayAnswer(request, defects, version); }};
    QTemporaryDir dir;
    torvan::MemorySecureStore store;
    torvan::Preferences preferences;
    std::unique_ptr<AppController> controller;
    std::unique_ptr<WelderWorkspaceScreen> screen;
    QElapsedTimer notified;
};

void showFrame(QWidget* screen) {
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    screen->repaint();
}

// A dashboard reload: the loading notification and the new dashboard's, each
// synced and painted; the slower one counts.
void dashboardReload(benchmark::State& state) {
    Rig rig;
    rig.screen->showTab(torvan::workspace::TodayTab);
    rig.settle();
    qint64 longest = 0;
    const auto repaint = QObject::connect(rig.controller.get(), &AppController::changed, [&] {
        showFrame(rig.screen.get());
        longest = std::max(longest, rig.notified.nsecsElapsed());
    });
    for (auto _ : state) {
        ++rig.version;
        longest = 0;
        auto loading = rig.controller->loadWelderDashboard();
        state.PauseTiming();
        rig.settle();
        state.ResumeTiming();
        state.SetIterationTime(double(longest) / 1e9);
    }
    QObject::disconnect(repaint);
}
BENCHMARK(dashboardReload)->UseManualTime()->Unit(benchmark::kMillisecond);

// A search of the catalogue, then all again: every turn of the event loop
// from the answer's notification until every card is built; the slowest counts.
void defectSearch(benchmark::State& state) {
    Rig rig;
    rig.screen->showTab(torvan::workspace::DefectsTab);
    rig.settle();
    torvan::workspace::DefectCatalogue* catalogue = rig.screen->defects();
    bool search = false;
    for (auto _ : state) {
        search = !search;
        auto loading = rig.controller->loadWeldingDefects(QString(), search ? QStringLiteral("дефект") : QString());
        state.PauseTiming();
        while (rig.controller->defectsLoading()) QApplication::processEvents();
        state.ResumeTiming();
        qint64 longest = 0;
        QElapsedTimer turn;
        do {
            turn.start();
            rig.controller->flushNotifications();
            QApplication::processEvents();
            showFrame(rig.screen.get());
            longest = std::max(longest, turn.nsecsElapsed());
        } while (catalogue->isBuilding());
        state.SetIterationTime(double(longest) / 1e9);
    }
    state.counters["cards"] = double(catalogue->cards().size());
}
BENCHMARK(defectSearch)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return torvan::bench::runWidgetBenchmarks(argc, argv); }
