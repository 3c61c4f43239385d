// Decoding and mapping a 1 MB feed page against a bare parse of the same bytes.
#include "core/api_client.h"
#include "core/json.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

using torvan::Json;

namespace {

// Adds items until the array alone reaches the target, so the finished page comes out somewhat
// larger. Serializing the whole array before each item is slow, which is bearable because page()
// builds the bytes just once.
QByteArray feedPage(std::size_t targetBytes) {
    Json items = Json::array();
    std::string body;
    for (int i = 0; i < 30; ++i) body += "Требуется сварщик НАКС на монтаж трубопроводов, вахта. ";
    for (int id = 1; items.dump().size() < targetBytes; ++id) {
        Json item;
        item["id"] = id;
        // Types rotate with the id: 1 is a question, 2 a listing, 3 a vacancy.
        item["type"] = id % 3 == 0 ? "vacancy" : (id % 3 == 1 ? "question" : "listing");
        item["title"] = "Сварка трубопровода Ду" + std::to_string(100 + id % 400);
        item["body"] = body;
        item["city"] = "Екатеринбург";
        item["category"] = "Работа";
        item["price"] = 85000.0 + id;
        item["negotiable"] = id % 5 == 0;
        item["tags"] = Json::array({"TIG", "НАКС", "трубы"});
        item["attributes"] = {{"grade", "5"}, {"experience", "3 года"}, {"naks", "НГДО"}};
        item["media"] = Json::array({{{"url", "/uploads/p/" + std::to_string(id) + ".jpg"},
                                      {"mime_type", "image/jpeg"},
                                      {"original_name", "photo.jpg"}}});
        item["author"] = {{"id", 1000 + id}, {"display_name", "Иван Петров"}, {"is_official", false}};
        item["answer_count"] = id % 7;
        item["published_at"] = "2026-12-14T19:00:00Z";
        items.push_back(std::move(item));
    }
    Json page;
    page["items"] = std::move(items);
    page["pagination"] = {{"page", 1}, {"pages", 40}, {"total", 800}};
    return QByteArray::fromStdString(page.dump());
}

const QByteArray& page() {
    // Built on the first call and shared by both benchmarks, so they read identical bytes. The
    // target is 1 << 20, or 1,048,576 bytes.
    static const QByteArray bytes = feedPage(1 << 20);
    return bytes;
}

void BM_BareParse(benchmark::State& state) {
    const QByteArray& bytes = page();
    for (auto _ : state) {
        Json value = Json::parse(bytes.constData(), bytes.constData() + bytes.size());
        // Keeps the compiler from dropping a parse whose result is otherwise unused. Freeing the
        // value at the end of the iteration is part of the measured time.
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

void BM_DecodeAndMap(benchmark::State& state) {
    const QByteArray& bytes = page();
    for (auto _ : state) {
        Json answer = torvan::ApiClient::decodeAnswer(bytes, "application/json; charset=utf-8");
        // The items are moved out because the rest of the answer is not used again.
        torvan::JsonList items = torvan::json::mapList(std::move(answer["items"]));
        benchmark::DoNotOptimize(items);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

BENCHMARK(BM_BareParse)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_DecodeAndMap)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Prints the usual table, then the ratio of the two medians of the repetitions.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Passes the runs on to the console table and keeps the lowest time of each benchmark for the
    // ratio that main() prints.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            // Aggregate rows such as the mean or the standard deviation are skipped, as they are
            // not times of a run.
            if (run.run_type == Run::RT_Iteration) {
                // The function name is the key because the full run name also carries settings
                // such as the minimum time. The first run is compared with 1e300 and so is taken
                // as it is; times of 12.0, 11.5 and 11.9 leave 11.5.
                times[run.run_name.function_name] = std::min(
                    times.count(run.run_name.function_name) ? times[run.run_name.function_name] : 1e300,
                    run.GetAdjustedRealTime());
            }
        }
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // This call also builds the page, before any benchmark starts its clock.
    std::printf("page size: %lld bytes\n", static_cast<long long>(page().size()));
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A filter on the command line can leave one benchmark out, and then there is no ratio to
    // print. Both times are in milliseconds, so they divide directly: 6.0 over 4.0 prints 1.50x.
    if (reporter.times.count("BM_BareParse") && reporter.times.count("BM_DecodeAndMap")) {
        std::printf("decode+map / bare parse (best of runs): %.2fx\n",
                    reporter.times["BM_DecodeAndMap"] / reporter.times["BM_BareParse"]);
    }
    benchmark::Shutdown();
    return 0;
}
