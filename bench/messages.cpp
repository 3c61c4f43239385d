// The chat over a conversation of 2,000 messages, each with a picture: its
// first frame (the page made, laid out and painted, with the messages already
// in the controller), the longest turn while it builds its first batch, and a
// new message landing at the bottom (the controller's notification, the sync,
// the layout and the repaint). One frame is 16 ms.
#include "stub_server.h"
#include "widget_bench_main.h"
#include "core/app_controller.h"
#include "core/preferences.h"
#include "core/secure_store.h"
#include "screens/messages/messages_screen.h"
#include "widgets/theme_widgets.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using torvan::AppController;
using torvan::Json;
using torvan::messages::MessagesScreen;

using torvan::bench::StubAnswer;
using torvan::bench::StubRequest;
using torvan::bench::StubServer;

namespace {

constexpr int kMessages = 2000;
constexpr qint64 kConversation = 7;

Json message(qint64 id, const QString& origin, bool pictures = true) {
    Json attachment{{"url", (origin + QStringLiteral("/media/%1.png").arg(id % 50)).toStdString()},
                    {"mime_type", "image/png"},
                    {"original_name", "шов.png"}};
    return Json{{"id", id},
                {"sender_id", id % 3 == 0 ? 1 : 2},
                {"body", "Стык №" + std::to_string(id) + ": корень проварен, подрез до 0,3 мм, протокол ВИК приложу."},
                {"attachments", pictures ? Json::array({attachment}) : Json::array()}};
}

QByteArray picture() {
    QImage image(220, 160, QImage::Format_RGB32);
    image.fill(QColor(0x8A, 0x95, 0xA0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Serves the conversation, its read report, sent messages and the pictures.
// The chat as served: the conversation, its read report, sent messages and the pictures.
struct Chat {
    QByteArray picture = ::picture();
    bool pictures = true;  // off: the same chat without its pictures, to tell their share
    qint64 sent = 0;

    StubAnswer answer(const StubRequest& request, const QString& origin) {
        const QByteArray& path = request.target;
        if (path.startsWith("/media/")) return {picture, "200 OK", "image/png"};
        if (request.method == "GET" && path.endsWith("/messages")) {
            Json items{{"items", Json::array()}};
            for (qint64 id = 1; id <= kMessages; ++id) items["items"].push_back(message(id, origin, pictures));
            return {QByteArray::fromStdString(items.dump())};
        }
        if (request.method == "POST" && path.endsWith("/messages")) {
            const Json created{{"message", message(kMessages + ++sent, origin)}};
            return {QByteArray::fromStdString(created.dump()), "201 Created"};
        }
        return {{}, "204 No Content"};
    }
};

struct Rig {
    explicit Rig(bool pictures = true) : preferences(dir.filePath(QStringLiteral("preferences.json"))) {
        chat.pictures = pictures;
        controller = std::make_unique<AppController>(torvan::AppEnvironment{store, preferences, server.apiBaseUrl()});
        QCoro::waitFor(controller->loadMessages(kConversation));
        controller->flushNotifications();
    }
    // Ends the requests the screen started (its own load, pictures).
    void settle() {
        for (int i = 0; i < 20 || controller->api().requestsInFlight() > 0; ++i) QApplication::processEvents();
    }

    Chat chat;
    StubServer server{[this](const StubRequest& request) { return chat.answer(request, server.origin()); }};
    QTemporaryDir dir;
    torvan::MemorySecureStore store;
    torvan::Preferences preferences;
    std::unique_ptr<AppController> controller;
};

void showFrame(QWidget* screen) {
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    screen->repaint();
}

// From making the page to its first painted frame.
void openFirstFrame(benchmark::State& state) {
    Rig rig(state.range(0) != 0);
    qint64 rows = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        auto screen = std::make_unique<MessagesScreen>(*rig.controller, kConversation);
        screen->resize(480, 900);
        screen->show();
        showFrame(screen.get());
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        state.PauseTiming();
        rows = screen->rows().size();
        screen.reset();
        rig.settle();
        state.ResumeTiming();
    }
    state.counters["messages"] = kMessages;
    state.counters["rows_first_frame"] = double(rows);
}
BENCHMARK(openFirstFrame)->ArgName("pictures")->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond);

// The longest turn of the event loop after the first frame until the first
// batch is built: what the user could feel as a dropped frame.
void openLongestTurn(benchmark::State& state) {
    Rig rig(state.range(0) != 0);
    qint64 rows = 0;
    for (auto _ : state) {
        auto screen = std::make_unique<MessagesScreen>(*rig.controller, kConversation);
        screen->resize(480, 900);
        screen->show();
        showFrame(screen.get());
        qint64 longest = 0;
        while (screen->isBuilding()) {
            QElapsedTimer turn;
            turn.start();
            QApplication::processEvents();
            showFrame(screen.get());
            longest = std::max(longest, turn.nsecsElapsed());
        }
        state.SetIterationTime(double(longest) / 1e9);
        state.PauseTiming();
        rows = screen->rows().size();
        screen.reset();
        rig.settle();
        state.ResumeTiming();
    }
    state.counters["rows_built"] = double(rows);
}
BENCHMARK(openLongestTurn)->ArgName("pictures")->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond);

// A sent message lands at the bottom: from the controller's notification to
// the repainted page.
void newMessageAtTheBottom(benchmark::State& state) {
    Rig rig;
    QElapsedTimer clock;
    qint64 lastNs = 0;
    QObject::connect(rig.controller.get(), &AppController::areasChanged, [&clock] { clock.start(); });
    auto screen = std::make_unique<MessagesScreen>(*rig.controller, kConversation);
    const auto repaint = QObject::connect(rig.controller.get(), &AppController::changed, [&] {
        showFrame(screen.get());
        lastNs = clock.nsecsElapsed();
    });
    screen->resize(480, 900);
    screen->show();
    while (screen->isBuilding()) QApplication::processEvents();
    rig.settle();
    for (auto _ : state) {
        QCoro::waitFor(rig.controller->sendMessage(kConversation, QStringLiteral("Принято")));
        rig.controller->flushNotifications();
        state.SetIterationTime(double(lastNs) / 1e9);
        state.PauseTiming();
        rig.settle();
        state.ResumeTiming();
    }
    state.counters["messages"] = double(rig.controller->messagesState(kConversation).items.size());
    state.counters["rows"] = double(screen->rows().size());
    QObject::disconnect(repaint);
}
BENCHMARK(newMessageAtTheBottom)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return torvan::bench::runWidgetBenchmarks(argc, argv); }
