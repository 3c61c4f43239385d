// The weld records journal over 2,000 records: a keystroke in its search field,
// a change of the kind filter (the load's two notifications, the sync, the
// layout and the repaint; the slower of the two turns counts) and a keystroke
// in the editor's current field with the live heat input. One frame is 16 ms.
#include "stub_server.h"
#include "widget_bench_main.h"
#include "core/app_controller.h"
#include "core/preferences.h"
#include "core/secure_store.h"
#include "screens/workspace/journal.h"
#include "widgets/common/choice_field.h"
#include "screens/workspace/record_card.h"
#include "screens/workspace/record_editor.h"
#include "screens/workspace/workspace_screen.h"
#include "widgets/kit/text_field.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHash>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

#include <memory>

using torvan::AppController;
using torvan::Json;
using torvan::workspace::WelderWorkspaceScreen;

using torvan::bench::StubAnswer;
using torvan::bench::StubRequest;
using torvan::bench::StubServer;

namespace {

constexpr int kRecords = 2000;

Json record(qint64 id) {
    const bool draft = id % 2 != 0;
    return Json{{"id", id},
                {"record_kind", draft ? "procedure_draft" : "weld_log"},
                {"record_date", "2026-12-10"},
                {"object_name", "Эстакада " + std::to_string(id % 40)},
                {"joint_number", "С-" + std::to_string(id)},
                {"process_code", "MMA"},
                {"material", "09Г2С"},
                {"heat_input_kj_mm", 0.691},
                {"readiness_status", id % 3 == 0 ? "ready" : "blocked"},
                {"readiness_completed", 5},
                {"media_count", id % 4},
                {"revision", 1 + id % 3},
                {"can_edit", true},
                {"can_void", !draft},
                {"can_delete", draft}};
}

// Signs the user in and serves the records (all, or one kind); every other
// list is empty.
// The answer to a records list, all of them or one kind's, by the kind.
QHash<QByteArray, QByteArray> recordLists() {
    QHash<QByteArray, QByteArray> lists;
    for (const char* kind : {"", "weld_log", "procedure_draft"}) {
        Json answer{{"items", Json::array()}};
        for (qint64 id = 1; id <= kRecords; ++id) {
            Json item = record(id);
            if (*kind && item["record_kind"] != kind) continue;
            answer["items"].push_back(std::move(item));
        }
        lists.insert(QByteArray(kind), QByteArray::fromStdString(answer.dump()));
    }
    return lists;
}

StubAnswer journalAnswer(const StubRequest& request, const QHash<QByteArray, QByteArray>& lists) {
    const QByteArray& path = request.target;
    if (path.startsWith("/api/auth/login")) {
        return {R"({"access_token":"t","user":{"id":7,"role":"user","display_name":"Сварщик"}})"};
    }
    if (path.startsWith("/api/welding-records")) {
        const qsizetype kindAt = path.indexOf("kind=");
        return {lists.value(kindAt < 0 ? QByteArray() : path.mid(kindAt + 5).split('&').value(0))};
    }
    return {R"({"items":[]})"};
}

struct Rig {
    Rig() : preferences(dir.filePath(QStringLiteral("preferences.json"))) {
        controller = std::make_unique<AppController>(torvan::AppEnvironment{store, preferences, server.apiBaseUrl()});
        QCoro::waitFor(controller->login(QStringLiteral("a@b.ru"), QStringLiteral("pw")));
        QCoro::waitFor(controller->loadWeldingRecords());
        controller->flushNotifications();
        // Before the screen's own subscription, so its sync is timed too.
        QObject::connect(controller.get(), &AppController::areasChanged, [this] { notified.start(); });
        screen = std::make_unique<WelderWorkspaceScreen>(*controller);
        screen->resize(560, 960);
        screen->show();
        settle();
    }
    void settle() {
        for (int i = 0; i < 30 || controller->api().requestsInFlight() > 0; ++i) QApplication::processEvents();
    }

    QHash<QByteArray, QByteArray> lists = recordLists();
    StubServer server{[this](const StubRequest& request) { return journalAnswer(request, lists); }};
    QTemporaryDir dir;
    torvan::MemorySecureStore store;
    torvan::Preferences preferences;
    std::unique_ptr<AppController> controller;
    std::unique_ptr<WelderWorkspaceScreen> screen;
    QElapsedTimer notified;  // from the last notification
};

void showFrame(QWidget* screen) {
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    screen->repaint();
}

// A key press and release carrying `c`, as typing sends them.
void type(QWidget* editor, QChar c) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(editor, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(editor, &release);
}

// One character typed into the journal's search field, with the 2,000 records on show.
void searchKeystroke(benchmark::State& state) {
    Rig rig;
    rig.screen->showTab(torvan::workspace::JournalTab);
    rig.settle();
    QLineEdit* field = rig.screen->journal()->searchField()->lineEdit();
    field->setFocus();
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        type(field, u'ш');
        showFrame(rig.screen.get());
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        state.PauseTiming();
        if (field->text().size() > 20) field->clear();
        state.ResumeTiming();
    }
    state.counters["records"] = double(rig.controller->weldingRecords().size());
}
BENCHMARK(searchKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond);

// A kind chosen: the controller's two notifications (loading, then the
// 1,000 or 2,000 records) each synced and painted; the slower one counts.
void kindChange(benchmark::State& state) {
    Rig rig;
    rig.screen->showTab(torvan::workspace::JournalTab);
    rig.settle();
    qint64 longest = 0;
    const auto repaint = QObject::connect(rig.controller.get(), &AppController::changed, [&] {
        showFrame(rig.screen.get());
        longest = std::max(longest, rig.notified.nsecsElapsed());
    });
    QComboBox* box = rig.screen->journal()->kindSelect()->comboBox();
    int kind = 0;
    for (auto _ : state) {
        kind = kind == 2 ? 0 : 2;
        longest = 0;
        box->setCurrentIndex(kind);
        emit box->activated(kind);
        state.PauseTiming();
        rig.settle();
        state.ResumeTiming();
        state.SetIterationTime(double(longest) / 1e9);
    }
    int built = 0;
    for (auto* card : rig.screen->journal()->cards()) built += card != nullptr;
    state.counters["rows_built"] = double(built);
    QObject::disconnect(repaint);
}
BENCHMARK(kindChange)->UseManualTime()->Unit(benchmark::kMillisecond);

// One digit typed into the editor's current field: the heat input follows.
void heatInputKeystroke(benchmark::State& state) {
    Rig rig;
    rig.screen->showTab(torvan::workspace::EditorTab);
    torvan::workspace::RecordEditor* editor = rig.screen->editor();
    editor->field(QStringLiteral("voltage_v"))->setText(QStringLiteral("24"));
    editor->field(QStringLiteral("travel_speed_mm_min"))->setText(QStringLiteral("300"));
    QLineEdit* current = editor->field(QStringLiteral("current_a"))->lineEdit();
    current->setFocus();
    rig.settle();
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        type(current, u'1');
        showFrame(rig.screen.get());
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        state.PauseTiming();
        if (current->text().size() > 4) current->clear();
        state.ResumeTiming();
    }
}
BENCHMARK(heatInputKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return torvan::bench::runWidgetBenchmarks(argc, argv); }
