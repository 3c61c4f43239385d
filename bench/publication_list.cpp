// A list of publication cards kept by record id in the kit's keyed list, the
// way list screens keep their cards: nothing changed, one record changed, and
// the first build.
#include "sample_publications.h"
#include "widgets/common/publication_card.h"
#include "widgets/kit/keyed_list.h"
#include "widgets/kit/row_column.h"
#include "widgets/theme_widgets.h"

#include <QApplication>
#include <QScrollArea>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using torvan::Json;
using torvan::JsonList;
using torvan::PublicationCard;
using torvan::bench::records;

namespace {

// A scrolling column of cards kept in step with a record list.
class CardList {
public:
    CardList() {
        _area.setWidgetResizable(true);
        _column = new torvan::kit::RowColumn;
        _column->setSpacing(12);
        _area.setWidget(_column);
        _cards = new torvan::kit::KeyedList<PublicationCard>(
            _column, [this]() -> const JsonList& { return *_items; }, torvan::kit::recordId,
            [this](const Json& item) { return new PublicationCard(item, false, _column); },
            [](PublicationCard* card, const Json& item) {
                card->setPublication(item);
                return true;
            });
        _area.resize(460, 900);
        _area.show();
    }

    void reconcile(const JsonList& items) {
        _items = &items;
        _cards->sync();
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }

private:
    QScrollArea _area;
    torvan::kit::RowColumn* _column;
    torvan::kit::KeyedList<PublicationCard>* _cards;
    const JsonList* _items = nullptr;
};

void reconcileUnchanged(benchmark::State& state) {
    const JsonList items = records(500);
    CardList list;
    list.reconcile(items);
    for (auto _ : state) {
        list.reconcile(items);
    }
}
BENCHMARK(reconcileUnchanged)->Unit(benchmark::kMillisecond);

// The part of the above spent comparing records.
void compareRecords(benchmark::State& state) {
    const JsonList items = records(500);
    const JsonList copies = items;
    for (auto _ : state) {
        int equal = 0;
        for (std::size_t i = 0; i < items.size(); ++i) equal += items[i] == copies[i] ? 1 : 0;
        benchmark::DoNotOptimize(equal);
    }
}
BENCHMARK(compareRecords)->Unit(benchmark::kMillisecond);

void reconcileOneChanged(benchmark::State& state) {
    JsonList items = records(500);
    CardList list;
    list.reconcile(items);
    int round = 0;
    for (auto _ : state) {
        items[250]["title"] = "Изменённый заголовок " + std::to_string(++round);
        items[250]["answer_count"] = round;
        list.reconcile(items);
    }
}
BENCHMARK(reconcileOneChanged)->Unit(benchmark::kMillisecond);

void firstBuild(benchmark::State& state) {
    const JsonList items = records(200);
    for (auto _ : state) {
        auto list = std::make_unique<CardList>();
        list->reconcile(items);
        state.PauseTiming();
        list.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(firstBuild)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    torvan::theme::apply(app, torvan::theme::Brightness::Light);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
