// Every family's page with a service text of 1,000,000 characters in its rows
// (the answers of fuzz/entries/family_pages): from pushing the page until its
// page's loads are over and its rows painted, the longest turn of the event
// loop (the page made, an answer handled, the rows built, a frame painted).
// One frame is 16 ms; the counter "frames" is that turn as a fraction of a
// frame, "labels" the labels that show the text (painted rows show none).
#include "family_pages.h"
#include "stub_server.h"
#include "widget_bench_main.h"
#include "core/app_controller.h"
#include "core/preferences.h"
#include "core/secure_store.h"
#include "widgets/nav/navigator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

using torvan::AppController;
using torvan::Json;
using torvan::bench::StubAnswer;
using torvan::bench::StubRequest;
using torvan::bench::StubServer;
using torvan::fuzz::FamilyPage;

namespace {

constexpr double kFrameNs = 16e6;

struct Rig {
    explicit Rig(const FamilyPage& family) : preferences(dir.filePath(QStringLiteral("preferences.json"))) {
        static const std::string text = torvan::fuzz::megabyteText();
        for (const auto& answer : family.answers(text)) {
            answers.emplace_back(answer.method + ' ' + answer.target.toUtf8(), QByteArray::fromStdString(answer.body.dump()));
        }
        controller = std::make_unique<AppController>(torvan::AppEnvironment{store, preferences, server.apiBaseUrl()});
        QCoro::waitFor(controller->login(QStringLiteral("a@b.ru"), QStringLiteral("pw")));
        for (int i = 0; i < 20 || controller->api().requestsInFlight() > 0; ++i) QApplication::processEvents();
        controller->flushNotifications();
    }
    StubAnswer answer(const StubRequest& request) const {
        if (request.target == "/api/auth/login") {
            return {R"({"access_token":"t","user":{"id":1,"role":"admin","display_name":"Иван Петров"}})"};
        }
        const QByteArray key = request.method + ' ' + request.target;
        for (const auto& [target, body] : answers) {
            if (target == key) return {body};
        }
        return {R"({"items":[]})"};
    }

    std::vector<std::pair<QByteArray, QByteArray>> answers;
    StubServer server{[this](const StubRequest& request) { return answer(request); }};
    QTemporaryDir dir;
    torvan::MemorySecureStore store;
    torvan::Preferences preferences;
    std::unique_ptr<AppController> controller;
};

// Turns the event loop, painting after each turn, until no request has been
// on its way for a few turns in a row; the longest turn.
qint64 longestTurnUntilSettled(QWidget* window, AppController& controller) {
    qint64 longest = 0;
    int quietTurns = 0;
    QElapsedTimer limit;
    limit.start();
    while (quietTurns < 5 && limit.elapsed() < 120000) {
        QElapsedTimer turn;
        turn.start();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        window->repaint();
        longest = std::max(longest, turn.nsecsElapsed());
        quietTurns = controller.api().requestsInFlight() > 0 ? 0 : quietTurns + 1;
    }
    return longest;
}

void showFamily(benchmark::State& state, const FamilyPage* family) {
    Rig rig(*family);
    qint64 longest = 0;
    int shown = 0;
    for (auto _ : state) {
        torvan::Navigator navigator;
        navigator.resize(560, 960);
        navigator.setRoot(new QWidget);
        navigator.show();
        // Making the page builds the rows of what the sign-in loaded: one turn.
        QElapsedTimer made;
        made.start();
        QWidget* page = family->make(*rig.controller);
        navigator.push(page);
        longest = made.nsecsElapsed();
        longest = std::max(longest, longestTurnUntilSettled(&navigator, *rig.controller));
        if (family->open) {
            family->open(page);
            longest = std::max(longest, longestTurnUntilSettled(&navigator, *rig.controller));
        }
        shown = torvan::fuzz::labelsShowingMegabyteText(page);
        state.SetIterationTime(double(longest) / 1e9);
    }
    state.counters["frames"] = double(longest) / kFrameNs;
    state.counters["labels"] = shown;
}

}  // namespace

int main(int argc, char** argv) {
    for (const FamilyPage& family : torvan::fuzz::familyPages()) {
        if (!family.answers) continue;
        benchmark::RegisterBenchmark(("megabyte/" + family.name.toStdString()).c_str(), showFamily, &family)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    }
    return torvan::bench::runWidgetBenchmarks(argc, argv);
}
