// The order board of the engineering center holding 1,000 orders (20 pages of
// 50): a keystroke in its search and a change of its city, each measured from
// the change to the end of the board's layout.
#include "core/app_controller.h"
#include "core/preferences.h"
#include "core/secure_store.h"
#include "screens/engineering/engineering_screen.h"
#include "screens/engineering/order_board.h"
#include "stub_server.h"
#include "widget_bench_main.h"
#include "widgets/common/choice_field.h"
#include "widgets/common/publication_list.h"
#include "widgets/kit/text_field.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <benchmark/benchmark.h>

#include <memory>

using torvan::AppController;
using torvan::Json;
using torvan::bench::StubAnswer;
using torvan::bench::StubRequest;
using torvan::bench::StubServer;
using torvan::engineering::EngineeringScreen;

namespace {

// The page count is part of every orders answer, and together with the page size it fixes the
// order numbers: page 1 gives ids 1 to 50 and page 20 gives 951 to 1000.
constexpr int kPages = 20;
constexpr int kPerPage = 50;
const char* const kCities[] = {"Пермь", "Казань", "Сургут", "Тюмень", "Омск", "Уфа", "Самара", "Томск"};
const char* const kTopics[] = {"Расчёт узлов крепления", "WPS для трубопровода", "Аудит технологии сварки",
                               "Контроль качества швов", "Подбор нормативов"};

// Pages count from 1. Each order's fields derive from its running number n, so the data is the
// same on every run and ids do not repeat across pages. Page 2, i = 3 gives n = 53: id 54, topic
// 53 % 5 = 3, city 53 % 8 = 5 ("Уфа"), an odd n and so the category "расчёты", price 50053.
Json orderPage(int page) {
    Json answer{{"items", Json::array()}, {"pagination", {{"page", page}, {"pages", kPages}}}};
    for (int i = 0; i < kPerPage; ++i) {
        const int n = (page - 1) * kPerPage + i;
        answer["items"].push_back(Json{{"id", n + 1},
                                       {"type", "order"},
                                       {"title", std::string(kTopics[n % 5]) + " №" + std::to_string(n + 1)},
                                       {"body", "Исходные данные: чертежи, марки сталей, толщины 6–20 мм."},
                                       {"category", n % 2 ? "расчёты" : "документация"},
                                       {"city", kCities[n % 8]},
                                       {"price", 50000 + n},
                                       {"published_at", "2026-12-15T08:00:00Z"}});
    }
    return answer;
}

StubAnswer serve(const StubRequest& request) {
    // A prefix is compared because the target still carries its query string, from which the page
    // number is read.
    if (request.target.startsWith("/api/publications")) {
        const QUrlQuery query(QUrl(QString::fromUtf8(request.target)));
        return {QByteArray::fromStdString(orderPage(query.queryItemValue(QStringLiteral("page")).toInt()).dump())};
    }
    // Any other request gets an empty list and a signed-out viewer.
    return {QByteArray(R"({"items":[],"viewer_status":{"authenticated":false}})")};
}

struct Rig {
    // Returns only once the screen has stopped loading and its leftover events are handled, so the
    // first measured change starts from a loaded board.
    Rig() : preferences(dir.filePath(QStringLiteral("preferences.json"))) {
        controller = std::make_unique<AppController>(torvan::AppEnvironment{store, preferences, server.apiBaseUrl()});
        screen = std::make_unique<EngineeringScreen>(*controller);
        screen->resize(720, 1000);
        screen->show();
        while (screen->isLoading()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        settle();
    }
    // processEvents() called outside a running event loop leaves deleteLater() requests pending,
    // so they are sent by hand. Without that, replaced widgets would pile up from one iteration to
    // the next.
    void settle() {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    torvan::engineering::OrderBoard* board() const { return screen->board(); }

    // Members are built in this order and destroyed in reverse: the directory must exist before
    // the preferences take a path in it, and the screen goes before the controller it was made
    // from.
    StubServer server{serve};
    QTemporaryDir dir;
    torvan::MemorySecureStore store;
    torvan::Preferences preferences;
    std::unique_ptr<AppController> controller;
    std::unique_ptr<EngineeringScreen> screen;
};

// One key more or one key less of "расчёт", in turn: the board narrows and widens.
void searchKeystroke(benchmark::State& state) {
    Rig rig;
    const QString word = QStringLiteral("расчёт");
    int typed = 0;
    int step = 1;
    for (auto _ : state) {
        // The direction flips when the next step would leave 0 to 6, the length of the word, so
        // the typed length runs 0, 1, ... 6, 5, ... 0, 1 and the text differs on every iteration.
        if (typed + step < 0 || typed + step > word.size()) step = -step;
        typed += step;
        QElapsedTimer clock;
        clock.start();
        rig.board()->searchField()->setText(word.left(typed));
        // Posted layout requests are delivered here rather than in a later turn, which puts the
        // layout inside the measured time.
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        // What the keystroke left behind is handled off the clock, so the next iteration does not
        // pay for it.
        state.PauseTiming();
        rig.settle();
        state.ResumeTiming();
    }
    state.counters["orders"] = double(rig.screen->board()->cards()->publications().size());
}
BENCHMARK(searchKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond);

// "Все города" and one city in turn.
void cityChange(benchmark::State& state) {
    Rig rig;
    QComboBox* box = rig.board()->cityField()->comboBox();
    int index = 0;
    for (auto _ : state) {
        // Alternates between entry 0 and an entry from 1 to 8, so each iteration really changes
        // the selection; setting the same index again would measure nothing.
        index = index == 0 ? 1 + (state.iterations() % 8) : 0;
        QElapsedTimer clock;
        clock.start();
        box->setCurrentIndex(int(index));
        // QComboBox emits activated() for a user's choice, not for setCurrentIndex(), so the
        // signal is sent by hand to complete the imitation of a click.
        emit box->activated(int(index));
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        state.PauseTiming();
        rig.settle();
        state.ResumeTiming();
    }
    state.counters["entries"] = double(box->count());
}
BENCHMARK(cityChange)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return torvan::bench::runWidgetBenchmarks(argc, argv); }
