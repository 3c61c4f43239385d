// The normative registry over a service of 2,000 documents: the time from a
// first-page answer after a facet change to the list rebuilt and laid out (the
// 30 cards of the other family replace the shown ones), and the time from a
// next-page answer to its 30 cards appended under 1,000 shown ones.
#include "core/app_controller.h"
#include "core/preferences.h"
#include "core/secure_store.h"
#include "screens/normative/normative_screen.h"
#include "screens/normative/registry_tab.h"
#include "stub_server.h"
#include "widget_bench_main.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <benchmark/benchmark.h>

#include <memory>

using torvan::AppController;
using torvan::Json;
using torvan::NormativeDocumentQuery;
using torvan::bench::StubAnswer;
using torvan::bench::StubRequest;
using torvan::bench::StubServer;
using torvan::normative::NormativeScreen;
using torvan::normative::RegistryTab;

namespace {

// Every page reports this total, and the overview answer in registryService repeats it as
// literals: 1200 gost and 800 sp make 2000. Change them together.
constexpr int kDocuments = 2000;
constexpr int kPerPage = 30;
constexpr int kShownBeforeAppend = 1000;

// The id joins family and index, so "standards-0" and "codes-0" are different records and the two
// families never share a public_id. The flags follow remainders of the index: 5 is replaced, 3 has
// an unconfirmed analysis, 6 a confirmed one. A confirmed flag without an analysis cannot occur,
// as multiples of 6 are multiples of 3.
Json documentRecord(int index, const std::string& family) {
    const std::string id = family + "-" + std::to_string(index);
    return Json{{"public_id", id},
                {"designation", "ГОСТ " + std::to_string(10000 + index) + "-2026"},
                {"title", "Сварка дуговая. Соединения сварные. Основные типы, конструктивные элементы и размеры"},
                {"annotation", "Стандарт устанавливает основные типы, конструктивные элементы и размеры сварных "
                               "соединений из сталей, выполняемых дуговой сваркой в защитном газе."},
                {"subject", "joints_and_welds"},
                {"legal_status", index % 5 ? "effective" : "replaced"},
                {"verification_level", index % 2 ? "confirmed" : "preliminary"},
                {"version_count", 1 + index % 4},
                {"has_engineering_analysis", index % 3 == 0},
                {"analysis_confirmed", index % 6 == 0},
                {"original_access", {{"state", "download"}, {"download_url", "/files/" + id + ".pdf"}, {"format", "pdf"}}}};
}

// Page `page` (from 1) of `family`'s documents, 2,000 in all.
Json documentsPage(int page, const std::string& family, int perPage = kPerPage) {
    Json items = Json::array();
    // The range is half-open and cut at kDocuments: with 30 a page, page 67 holds indexes 1980 to
    // 1999, so 20 items, and page 68 is empty.
    for (int i = (page - 1) * perPage; i < std::min(kDocuments, page * perPage); ++i) {
        items.push_back(documentRecord(i, family));
    }
    // The page count rounds up: (2000 + 29) / 30 = 67, and with 1,000 a page (2000 + 999) / 1000 =
    // 2.
    return Json{{"items", items},
                {"pagination", {{"page", page}, {"pages", (kDocuments + perPage - 1) / perPage}, {"total", kDocuments}}}};
}

// Routes by a substring of the target. Filters in the query are ignored: a documents request gets
// the "all" family, chosen by page number alone, and an unknown target gets an empty object.
StubAnswer registryService(const StubRequest& request) {
    const QUrlQuery query(QUrl::fromEncoded(request.target).query());
    Json answer = Json::object();
    if (request.target.contains("/normative/documents")) {
        answer = documentsPage(query.queryItemValue(QStringLiteral("page")).toInt(), "all");
    } else if (request.target.contains("/normative/overview")) {
        answer = Json::parse(R"({"stats": {"documents": 2000},
            "document_types": [{"type": "gost", "total": 1200}, {"type": "sp", "total": 800}],
            "document_type_catalog": [{"code": "gost", "label": "ГОСТ", "group": "standards", "group_label": "Стандарты"},
                                      {"code": "sp", "label": "СП", "group": "codes", "group_label": "Своды правил"}]})");
    }
    return {QByteArray::fromStdString(answer.dump())};
}

// Runs the event loop until the list has every row and its layout is done.
void settle(RegistryTab* registry) {
    while (registry->cards().size() < qsizetype(registry->documents().size())) {
        QApplication::processEvents();
    }
    // Layout requests are posted events. Sending them here puts the layout inside the caller's
    // measured time instead of leaving it to a later turn of the loop.
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

struct Rig {
    Rig() : preferences(dir.filePath(QStringLiteral("preferences.json"))) {
        controller = std::make_unique<AppController>(torvan::AppEnvironment{store, preferences, server.apiBaseUrl()});
        screen = std::make_unique<NormativeScreen>(*controller);
        screen->resize(720, 1000);
        // The screen's own opening requests must finish before a benchmark starts, or their
        // answers could change the list in the middle of a measurement.
        screen->show();
        while (screen->loading() || screen->registry()->documentsLoading()) QApplication::processEvents();
        settle(registry());
    }
    RegistryTab* registry() const { return screen->registry(); }

    // The order of the members matters: preferences needs the path from dir, and the controller
    // needs the server's address. Destruction runs backwards, so the screen goes before the
    // controller, and both before the server and the stores.
    StubServer server{registryService};
    QTemporaryDir dir;
    torvan::MemorySecureStore store;
    torvan::Preferences preferences;
    std::unique_ptr<AppController> controller;
    std::unique_ptr<NormativeScreen> screen;
};

void facetChangeReplacesTheList(benchmark::State& state) {
    Rig rig;
    // Two families take turns, so neighbouring passes share no ids and all 30 cards are replaced
    // each time. The first pass replaces the "all" cards loaded by Rig. Building the answers here
    // keeps that work out of the figure.
    const Json answers[] = {documentsPage(1, "standards"), documentsPage(1, "codes")};
    const NormativeDocumentQuery query = rig.registry()->firstPageQuery(QString());
    int turn = 0;
    for (auto _ : state) {
        // The generation is taken before the clock starts and passed on unchanged, so the figure
        // covers only applying the answer and settling.
        const quint64 generation = rig.registry()->beginFirstPage();
        QElapsedTimer clock;
        clock.start();
        rig.registry()->applyFirstPage(generation, query, answers[turn++ % 2]);
        settle(rig.registry());
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        state.PauseTiming();
        // Objects given to deleteLater are not freed by processEvents outside a running event
        // loop. Without this they would pile up from pass to pass; here they go outside the
        // reported time.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rig.registry()->cards().size());
}
BENCHMARK(facetChangeReplacesTheList)->UseManualTime()->Unit(benchmark::kMillisecond);

void pageAppendsUnderAThousand(benchmark::State& state) {
    Rig rig;
    const NormativeDocumentQuery query = rig.registry()->firstPageQuery(QString());
    const Json shown = documentsPage(1, "all", kShownBeforeAppend);
    // 1000 / 30 + 2 = 35, whose indexes 1020 to 1049 lie wholly past the shown 0 to 999. Page 34
    // would start at 990 and repeat ten shown documents.
    const Json next = documentsPage(kShownBeforeAppend / kPerPage + 2, "all");
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass returns to 1,000 rows; otherwise the list would grow by 30 a pass and the
        // figure would depend on the number of passes.
        rig.registry()->applyFirstPage(rig.registry()->beginFirstPage(), query, shown);
        settle(rig.registry());
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        // The shown rows came as one page of 1,000, so this is the list's page 2, although the
        // answer itself says 35. The version is read after the reset above, so it belongs to the
        // current list.
        rig.registry()->appendPage(rig.registry()->listVersion(), 2, next);
        settle(rig.registry());
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
    state.counters["rows"] = double(rig.registry()->cards().size());
}
BENCHMARK(pageAppendsUnderAThousand)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return torvan::bench::runWidgetBenchmarks(argc, argv); }
