// The feed screen over a feed of 500 publications: a notification of the feed
// area that changes nothing the screen shows, one of an area the feed does not
// show, and the notification that appends a page of 20. Each figure is the
// time of the controller's one emission of the turn (areasChanged, then
// changed()), the screen's sync and layout of the list included.
#include "stub_server.h"
#include "widget_bench_main.h"
#include "sample_publications.h"

#include "core/app_controller.h"
#include "core/preferences.h"
#include "core/secure_store.h"
#include "screens/feed/feed_screen.h"
#include "widgets/theme_widgets.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

using torvan::AppController;
using torvan::feed::FeedScreen;
using torvan::Json;
using torvan::bench::record;

using torvan::bench::StubAnswer;
using torvan::bench::StubRequest;
using torvan::bench::StubServer;

namespace {

constexpr int kFeedSize = 500;
constexpr int kPageSize = 20;

// Serves the feed: page 1 holds 500 publications, every later page 20 new ones.
StubAnswer feedPage(const StubRequest& request) {
    const int page = QUrlQuery(QUrl(QString::fromLatin1(request.target))).queryItemValue(QStringLiteral("page")).toInt();
    Json answer;
    answer["items"] = Json::array();
    const qint64 first = page <= 1 ? 1 : kFeedSize + qint64(page - 2) * kPageSize + 1;
    const int count = page <= 1 ? kFeedSize : kPageSize;
    for (qint64 id = first; id < first + count; ++id) answer["items"].push_back(record(id));
    answer["pagination"] = {{"page", std::max(page, 1)}, {"pages", 100000}};
    return {QByteArray::fromStdString(answer.dump())};
}

struct Rig {
    Rig() : preferences(dir.filePath(QStringLiteral("preferences.json"))) {
        controller = std::make_unique<AppController>(torvan::AppEnvironment{store, preferences, server.apiBaseUrl()});
        // Connected before and after the screen: the pair times the emission.
        QObject::connect(controller.get(), &AppController::areasChanged, [this] { clock.start(); });
        screen = std::make_unique<FeedScreen>(*controller);
        QObject::connect(controller.get(), &AppController::changed, [this] {
            QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            lastNs = clock.nsecsElapsed();
        });
        screen->resize(480, 900);
        screen->show();
        QCoro::waitFor(controller->loadFeed(true));
        finishBuilding();
    }

    // Cards of a long list are made over several turns of the event loop.
    void finishBuilding() {
        do {
            QApplication::processEvents();
        } while (screen->isBuilding());
    }

    StubServer server{feedPage};
    QTemporaryDir dir;
    torvan::MemorySecureStore store;
    torvan::Preferences preferences;
    std::unique_ptr<AppController> controller;
    std::unique_ptr<FeedScreen> screen;
    QElapsedTimer clock;
    qint64 lastNs = 0;
};

// The emission of the feed area with the feed as it was.
void notifyUnchanged(benchmark::State& state) {
    Rig rig;
    for (auto _ : state) {
        emit rig.controller->areasChanged(torvan::Area::Feed);
        emit rig.controller->changed();
        state.SetIterationTime(double(rig.lastNs) / 1e9);
    }
    state.counters["cards"] = double(rig.screen->cards().size());
}
BENCHMARK(notifyUnchanged)->UseManualTime()->Unit(benchmark::kMillisecond);

// A change of an area the feed does not show (the selected tab), from the
// change to the end of its emission.
void notifyUnrelatedArea(benchmark::State& state) {
    Rig rig;
    torvan::MainTab tab = torvan::MainTab::Feed;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        tab = tab == torvan::MainTab::Feed ? torvan::MainTab::Questions : torvan::MainTab::Feed;
        rig.controller->setNavigationIndex(tab);
        rig.controller->flushNotifications();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
    state.counters["cards"] = double(rig.screen->cards().size());
}
BENCHMARK(notifyUnrelatedArea)->UseManualTime()->Unit(benchmark::kMicrosecond);

void appendPage(benchmark::State& state) {
    Rig rig;
    for (auto _ : state) {
        // The next page: the notification that lands the answer is the one timed.
        QCoro::waitFor(rig.controller->loadFeed());
        rig.controller->flushNotifications();  // when the turn has not come yet
        state.SetIterationTime(double(rig.lastNs) / 1e9);
        state.PauseTiming();
        QCoro::waitFor(rig.controller->loadFeed(true));  // back to 500
        rig.finishBuilding();
        state.ResumeTiming();
    }
    state.counters["cards"] = double(rig.screen->cards().size());
}
BENCHMARK(appendPage)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same page followed until all 20 cards exist: the longest single turn of
// the event loop is what a user could feel as a dropped frame.
void appendPageLongestTurn(benchmark::State& state) {
    Rig rig;
    for (auto _ : state) {
        QCoro::waitFor(rig.controller->loadFeed());
        rig.controller->flushNotifications();
        qint64 longest = rig.lastNs;
        while (rig.screen->isBuilding()) {
            QElapsedTimer turn;
            turn.start();
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            longest = std::max(longest, turn.nsecsElapsed());
        }
        state.SetIterationTime(double(longest) / 1e9);
        state.PauseTiming();
        QCoro::waitFor(rig.controller->loadFeed(true));
        rig.finishBuilding();
        state.ResumeTiming();
    }
}
BENCHMARK(appendPageLongestTurn)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return torvan::bench::runWidgetBenchmarks(argc, argv); }
