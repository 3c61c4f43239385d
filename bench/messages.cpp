// The chat over a conversation of 2,000 messages, each with a picture: its
// first frame (the page made, laid out and painted, with the messages already
// in the controller), the longest turn while it builds its first batch, and a
// new message landing at the bottom (the controller's notification, the sync,
// the layout and the repaint). One frame is 16 ms.
#include "widget_bench_main.h"
#include "core/app_controller.h"
#include "core/preferences.h"
#include "core/secure_store.h"
#include "screens/messages/messages_screen.h"
#include "widgets/theme_widgets.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using torvan::AppController;
using torvan::Json;
using torvan::messages::MessagesScreen;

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
class ChatServer : public QObject {
public:
    ChatServer() {
        _server.listen(QHostAddress::LocalHost);
        connect(&_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = _server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        _picture = picture();
    }
    // Off: the same chat without its pictures, to tell their share.
    bool pictures = true;
    QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(_server.serverPort()); }
    QUrl apiBaseUrl() const { return QUrl(origin() + QStringLiteral("/api")); }

private:
    void serve(QTcpSocket* socket) {
        QByteArray& buffer = _buffers[socket];
        buffer += socket->readAll();
        qsizetype end;
        while ((end = buffer.indexOf("\r\n\r\n")) >= 0) {
            const QByteArray head = buffer.left(end);
            qsizetype length = 0;
            for (const QByteArray& line : head.split('\n')) {
                if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
            }
            if (buffer.size() < end + 4 + length) return;  // the body is still on its way
            buffer.remove(0, end + 4 + length);
            const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
            const QByteArray method = requestLine.value(0);
            const QByteArray path = requestLine.value(1);
            if (path.startsWith("/media/")) {
                reply(socket, "200 OK", "image/png", _picture);
            } else if (method == "GET" && path.endsWith("/messages")) {
                Json answer{{"items", Json::array()}};
                for (qint64 id = 1; id <= kMessages; ++id) answer["items"].push_back(message(id, origin(), pictures));
                reply(socket, "200 OK", "application/json", QByteArray::fromStdString(answer.dump()));
            } else if (method == "POST" && path.endsWith("/messages")) {
                const Json answer{{"message", message(kMessages + ++_sent, origin())}};
                reply(socket, "201 Created", "application/json", QByteArray::fromStdString(answer.dump()));
            } else {
                reply(socket, "204 No Content", "application/json", {});
            }
        }
    }
    static void reply(QTcpSocket* socket, const char* status, const char* type, const QByteArray& body) {
        socket->write(QByteArray("HTTP/1.1 ") + status + "\r\nContent-Type: " + type +
                      "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    }

    QTcpServer _server;
    QHash<QTcpSocket*, QByteArray> _buffers;
    QByteArray _picture;
    qint64 _sent = 0;
};

struct Rig {
    explicit Rig(bool pictures = true) : preferences(dir.filePath(QStringLiteral("preferences.json"))) {
        server.pictures = pictures;
        controller = std::make_unique<AppController>(torvan::AppEnvironment{store, preferences, server.apiBaseUrl()});
        QCoro::waitFor(controller->loadMessages(kConversation));
        controller->flushNotifications();
    }
    // Ends the requests the screen started (its own load, pictures).
    void settle() {
        for (int i = 0; i < 20 || controller->api().requestsInFlight() > 0; ++i) QApplication::processEvents();
    }

    ChatServer server;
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
