// A list of publication cards reconciled by record id: nothing changed, one
// record changed, and the first build; in a box layout as the lists did before
// the keyed list, and in the kit's keyed list ("…Keyed") as they do now.
#include "widget_bench_main.h"
#include "sample_publications.h"
#include "widgets/common/publication_card.h"
#include "widgets/kit/keyed_list.h"
#include "widgets/kit/row_column.h"
#include "widgets/theme_widgets.h"

#include <QApplication>
#include <QHash>
#include <QScrollArea>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using torvan::Json;
using torvan::JsonList;
using torvan::PublicationCard;
using torvan::bench::records;

namespace {

// A scrolling column of cards kept in step with a record list by id in a box
// layout, the way the lists kept their cards before the keyed list. Its new
// cards are shown by a queued call the benchmark never runs, so they are
// never laid out.
class LayoutCardList {
public:
    LayoutCardList() {
        _area.setWidgetResizable(true);
        _column = new QWidget;
        _layout = new QVBoxLayout(_column);
        _layout->setSpacing(12);
        _layout->addStretch(1);
        _area.setWidget(_column);
        _area.resize(460, 900);
        _area.show();
    }

    void reconcile(const JsonList& items) {
        QHash<qint64, PublicationCard*> previous;
        previous.swap(_cards);
        QList<PublicationCard*> order;
        order.reserve(static_cast<qsizetype>(items.size()));
        for (const Json& item : items) {
            const qint64 id = torvan::json::integer(item, "id");
            PublicationCard* card = previous.take(id);
            if (card) {
                card->setPublication(item);
            } else {
                card = new PublicationCard(item, false, _column);
            }
            _cards.insert(id, card);
            order.append(card);
        }
        for (PublicationCard* gone : std::as_const(previous)) {
            _order.removeOne(gone);
            delete gone;
        }
        // The layout is touched only where the order differs.
        if (order != _order) {
            for (qsizetype i = 0; i < order.size(); ++i) {
                if (i >= _order.size() || _order.at(i) != order.at(i)) _layout->insertWidget(int(i), order.at(i));
            }
            _order = std::move(order);
        }
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }

private:
    QScrollArea _area;
    QWidget* _column;
    QVBoxLayout* _layout;
    QHash<qint64, PublicationCard*> _cards;
    QList<PublicationCard*> _order;
};

// The same in the kit's keyed list: every card is shown and laid out.
class KeyedCardList {
public:
    KeyedCardList() {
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

template <class CardList>
void reconcileUnchanged(benchmark::State& state) {
    const JsonList items = records(500);
    CardList list;
    list.reconcile(items);
    for (auto _ : state) {
        list.reconcile(items);
    }
}
BENCHMARK_TEMPLATE(reconcileUnchanged, LayoutCardList)->Name("reconcileUnchanged")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(reconcileUnchanged, KeyedCardList)->Name("reconcileUnchangedKeyed")->Unit(benchmark::kMillisecond);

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

template <class CardList>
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
BENCHMARK_TEMPLATE(reconcileOneChanged, LayoutCardList)->Name("reconcileOneChanged")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(reconcileOneChanged, KeyedCardList)->Name("reconcileOneChangedKeyed")->Unit(benchmark::kMillisecond);

template <class CardList>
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
BENCHMARK_TEMPLATE(firstBuild, LayoutCardList)->Name("firstBuild")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(firstBuild, KeyedCardList)->Name("firstBuildKeyed")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return torvan::bench::runWidgetBenchmarks(argc, argv); }
