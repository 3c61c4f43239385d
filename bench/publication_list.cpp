// A list of publication cards reconciled by record id, the way list screens
// keep their cards: nothing changed, one record changed, and the first build.
#include "sample_publications.h"
#include "core/app_controller.h"
#include "core/preferences.h"
#include "core/secure_store.h"
#include "widgets/common/publication_card.h"
#include "widgets/theme_widgets.h"

#include <QApplication>
#include <QHash>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using torvan::AppController;
using torvan::Json;
using torvan::JsonList;
using torvan::PublicationCard;
using torvan::bench::records;

namespace {

AppController* gController = nullptr;

// A scrolling column of cards kept in step with a record list by id.
class CardList {
public:
    CardList() {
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
                card = new PublicationCard(*gController, item, false, _column);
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
    QTemporaryDir dir;
    torvan::MemorySecureStore store;
    torvan::Preferences preferences(dir.filePath(QStringLiteral("preferences.json")));
    AppController controller(torvan::AppEnvironment{store, preferences, QUrl(QStringLiteral("http://127.0.0.1:9/api"))});
    gController = &controller;

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
