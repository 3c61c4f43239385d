// The search screen given an answer with all ten sections full (12 hits
// each) for an administrator: the time from handing the answer to the screen
// to the end of its layout, the sections of the previous answer removed
// within it.
#include "core/app_controller.h"
#include "core/preferences.h"
#include "core/secure_store.h"
#include "screens/search/search_screen.h"
#include "stub_server.h"
#include "widget_bench_main.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using torvan::AppController;
using torvan::Json;
using torvan::search::SearchScreen;

using torvan::bench::StubAnswer;
using torvan::bench::StubRequest;
using torvan::bench::StubServer;

namespace {

// With ten sections this makes 120 hits in an answer.
constexpr int kHitsPerSection = 12;

// Answers the sign-in with an administrator and anything else with an empty list.
StubAnswer adminOrEmpty(const StubRequest& request) {
    // Only the sign-in answer carries a token and a user, and its role is what makes the session
    // an administrator's.
    const bool login = request.target.contains("/auth/login");
    const Json answer = login ? Json{{"access_token", "t"}, {"user", {{"id", 1}, {"role", "admin"}}}}
                              : Json{{"items", Json::array()}};
    return {QByteArray::fromStdString(answer.dump())};
}

Json fullAnswer() {
    Json answer = Json::object();
    // Every key the screen knows starts as an empty array, so a section that the loop below does
    // not fill is still present in the answer, only without hits.
    for (const QString& key : SearchScreen::sectionKeys()) answer[key.toStdString()] = Json::array();
    for (int i = 0; i < kHitsPerSection; ++i) {
        answer["publications"].push_back(Json{{"id", 100 + i},
                                              {"type", "question"},
                                              {"title", "Поры в корне шва на трубе 159×6, вопрос " + std::to_string(i)},
                                              {"body", "Варю корень электродом, на снимке поры по всей длине."},
                                              {"published_at", "2026-12-15T08:00:00Z"},
                                              {"author", {{"display_name", "Игорь"}}}});
        // Even indexes are verified, so 6 of the 12 people are.
        answer["people"].push_back(Json{{"id", i},
                                        {"display_name", "Анна Кравец"},
                                        {"headline", "Инженер-технолог, аттестация НАКС"},
                                        {"city", "Казань"},
                                        {"is_verified", i % 2 == 0}});
        // Companies have neither an id nor a field that depends on i, so their 12 hits are
        // identical. The same holds for products, manufacturers, tests, discussions and sections;
        // resources and service centers differ by id alone.
        answer["companies"].push_back(
            Json{{"name", "ТехноШов"}, {"city", "Самара"}, {"review_rating", 4.8}, {"review_count", 12}});
        answer["resources"].push_back(
            Json{{"id", i}, {"title", "Сварка ТВЧ"}, {"summary", "Основы процесса, режимы, типовые дефекты."}});
        answer["products"].push_back(
            Json{{"name", "Инвертор Сварог 200"}, {"brand", "Сварог"}, {"retail_price", 24900.5}});
        answer["manufacturers"].push_back(
            Json{{"name", "ESAB"}, {"country_name", "Швеция"}, {"short_description", "Оборудование и материалы"}});
        answer["service_centers"].push_back(
            Json{{"id", i}, {"name", "Сервис-Сварка"}, {"city", "Уфа"}, {"address", "ул. Ленина, 3"}});
        answer["tests"].push_back(
            Json{{"title", "НАКС, I уровень"}, {"category", {{"name", "Аттестация"}}}, {"question_count", 40}});
        answer["discussions"].push_back(
            Json{{"publication_title", "Газ для нержавейки"}, {"body", "Аргон с двумя процентами углекислоты."}});
        // Here "sections" is one of the ten keys and holds hits of its own, on a level with
        // "people" or "tests"; it does not wrap the others.
        answer["sections"].push_back(
            Json{{"title", "Производители"}, {"description", "Каталог производителей"}, {"view", "manufacturers"}});
    }
    return answer;
}

struct Rig {
    Rig() : preferences(dir.filePath(QStringLiteral("preferences.json"))) {
        controller = std::make_unique<AppController>(torvan::AppEnvironment{store, preferences, server.apiBaseUrl()});
        // Signing in comes before the screen is made, so the screen is built for an administrator
        // from the start. waitFor runs the event loop until the login has finished, which lets the
        // stub server answer in the same process.
        QCoro::waitFor(controller->login(QStringLiteral("a@b.ru"), QStringLiteral("pw")));
        screen = std::make_unique<SearchScreen>(*controller);
        screen->resize(520, 900);
        screen->show();
        // Gives the events of the first show a turn now, so that they do not fall into the first
        // measured pass.
        QApplication::processEvents();
    }

    // Declared before the controller because its address is needed to make one. Members are
    // destroyed in reverse, so the screen goes first, then the controller, while the server and
    // the stores still exist.
    StubServer server{adminOrEmpty};
    QTemporaryDir dir;
    torvan::MemorySecureStore store;
    torvan::Preferences preferences;
    std::unique_ptr<AppController> controller;
    std::unique_ptr<SearchScreen> screen;
};

void tenFullSectionsLaidOut(benchmark::State& state) {
    Rig rig;
    // Built once, so making the JSON is not part of the figure. Each pass shows the same answer
    // again; the first has no earlier results to remove, the later ones do.
    const Json answer = fullAnswer();
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        rig.screen->showResults(answer);
        // Delivers the pending layout requests to all widgets before the clock is read. Left to
        // the event loop, they would run after the measurement and the figure would miss the
        // layout.
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        state.PauseTiming();
        // Remaining events, such as repaints, run here outside the reported time. Deferred
        // deletions need the explicit call below, since processEvents leaves them waiting when no
        // event loop is running, and old widgets would add up over the passes.
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["hits"] = double(rig.screen->total());
}
// With manual time the reported figure is what SetIterationTime receives, so the clean-up at the
// end of each pass does not count.
BENCHMARK(tenFullSectionsLaidOut)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return torvan::bench::runWidgetBenchmarks(argc, argv); }
