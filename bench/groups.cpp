// The "Команда" tab over a group of 300 members and 500 tasks: opening it
// (the tab made, the selected group laid out and painted, with every row
// built), and one scroll pass from the top to the bottom and back in steps of
// 120 px, timing each frame (the scroll, the layout and the repaint) and
// reporting the worst. One frame is 16 ms.
#include "widget_bench_main.h"
#include "core/app_controller.h"
#include "core/preferences.h"
#include "core/secure_store.h"
#include "screens/groups/group_view.h"
#include "screens/groups/team_tab.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QScrollArea>
#include <QScrollBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using torvan::AppController;
using torvan::Json;
using torvan::groups::TeamTab;

namespace {

constexpr int kMembers = 300;
constexpr int kTasks = 500;
constexpr int kScrollStep = 120;
const char* const kRoles[] = {"welder", "foreman", "quality_engineer", "installer", "ndt_specialist", "viewer"};
const char* const kStates[] = {"planned", "ready", "in_progress", "blocked", "completed"};

Json bigGroup() {
    Json members = Json::array();
    members.push_back(Json{{"user_id", 1}, {"display_name", "Иван Петров"}, {"role", "owner"}});
    for (int i = 2; i <= kMembers; ++i) {
        members.push_back(Json{{"user_id", i},
                               {"display_name", "Сварщик " + std::to_string(i)},
                               {"position_name", i % 3 == 0 ? "Сварщик 6 разряда" : ""},
                               {"role", kRoles[i % 6]}});
    }
    Json tasks = Json::array();
    for (int i = 1; i <= kTasks; ++i) {
        Json task{{"id", i},
                  {"title", "Стык №" + std::to_string(i) + ": корень TIG, заполнение MMA"},
                  {"status", kStates[i % 5]},
                  {"assigned_to", 2 + i % (kMembers - 1)},
                  {"assignee_name", "Сварщик " + std::to_string(2 + i % (kMembers - 1))},
                  {"assignee_role", "welder"},
                  {"due_at", "2026-12-20T14:30:00Z"}};
        if (i % 4 == 0) task["description"] = "Проверить зазор и притупление кромок перед прихваткой.";
        if (i % 5 == 3) task["blocked_reason"] = "Нет электродов";
        tasks.push_back(task);
    }
    return Json{{"id", 1},
                {"name", "Бригада №3"},
                {"type_label", "Бригада"},
                {"city", "Омск"},
                {"object_name", "Мост через Иртыш"},
                {"join_policy", "invite_or_code"},
                {"my_role", "owner"},
                {"permissions",
                 {{"can_manage_tasks", true}, {"can_manage_members", true}, {"can_manage_codes", true},
                  {"can_edit_group", true}, {"can_update_any_task", true}}},
                {"members", members},
                {"tasks", tasks}};
}

// Answers the sign-in and the group loads; everything else is empty.
class GroupServer : public QObject {
public:
    GroupServer() {
        _server.listen(QHostAddress::LocalHost);
        connect(&_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = _server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        _group = QByteArray::fromStdString(Json{{"group", bigGroup()}}.dump());
    }
    QUrl apiBaseUrl() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/api").arg(_server.serverPort())); }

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
            if (buffer.size() < end + 4 + length) return;
            buffer.remove(0, end + 4 + length);
            const QByteArray path = head.left(head.indexOf("\r\n")).split(' ').value(1);
            if (path == "/api/auth/login") {
                reply(socket, R"({"access_token":"t","user":{"id":1,"display_name":"Иван Петров"}})");
            } else if (path == "/api/workgroups") {
                reply(socket, R"({"items":[{"id":1,"name":"Бригада №3","type_label":"Бригада"}],"pending_invitations":[],)"
                              R"("role_catalog":{},"group_types":{}})");
            } else if (path == "/api/workgroups/1") {
                reply(socket, _group);
            } else {
                reply(socket, R"({"items":[]})");
            }
        }
    }
    static void reply(QTcpSocket* socket, const QByteArray& body) {
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\n\r\n" + body);
    }

    QTcpServer _server;
    QHash<QTcpSocket*, QByteArray> _buffers;
    QByteArray _group;
};

struct Rig {
    Rig() : preferences(dir.filePath(QStringLiteral("preferences.json"))) {
        controller = std::make_unique<AppController>(torvan::AppEnvironment{store, preferences, server.apiBaseUrl()});
        QCoro::waitFor(controller->login(QStringLiteral("a@b.ru"), QStringLiteral("pw")));
        QCoro::waitFor(controller->loadWorkgroups(1));
        settle();
    }
    void settle() {
        for (int i = 0; i < 20 || controller->api().requestsInFlight() > 0; ++i) QApplication::processEvents();
        controller->flushNotifications();
    }

    GroupServer server;
    QTemporaryDir dir;
    torvan::MemorySecureStore store;
    torvan::Preferences preferences;
    std::unique_ptr<AppController> controller;
};

void showFrame(QWidget* widget) {
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    widget->repaint();
}

std::unique_ptr<TeamTab> openTab(Rig& rig) {
    auto tab = std::make_unique<TeamTab>(*rig.controller);
    tab->resize(560, 900);
    tab->show();
    showFrame(tab.get());
    return tab;
}

// From making the tab to its first painted frame, and on until every row is built.
void openGroup(benchmark::State& state) {
    Rig rig;
    qint64 rows = 0;
    qint64 firstFrameNs = 0;
    qint64 longestTurnNs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        auto tab = openTab(rig);
        firstFrameNs = clock.nsecsElapsed();
        longestTurnNs = 0;
        while (tab->groupView()->isBuilding()) {
            QElapsedTimer turn;
            turn.start();
            QApplication::processEvents();
            showFrame(tab.get());
            longestTurnNs = std::max(longestTurnNs, turn.nsecsElapsed());
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        state.PauseTiming();
        rows = tab->groupView()->taskRows().size() + tab->groupView()->memberRows().size();
        tab.reset();
        rig.settle();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
    state.counters["first_frame_ms"] = double(firstFrameNs) / 1e6;
    state.counters["longest_turn_ms"] = double(longestTurnNs) / 1e6;
}
BENCHMARK(openGroup)->UseManualTime()->Unit(benchmark::kMillisecond);

// The worst frame of a scroll pass over the tasks and the members.
void scrollPass(benchmark::State& state) {
    Rig rig;
    auto tab = openTab(rig);
    while (tab->groupView()->isBuilding()) QApplication::processEvents();
    showFrame(tab.get());
    auto* area = tab->findChild<QScrollArea*>(QStringLiteral("team-scroll"));
    QScrollBar* bar = area->verticalScrollBar();
    qint64 frames = 0;
    for (auto _ : state) {
        qint64 worst = 0;
        frames = 0;
        for (int direction : {1, -1}) {
            for (int value = direction > 0 ? 0 : bar->maximum(); direction > 0 ? value <= bar->maximum() : value >= 0;
                 value += direction * kScrollStep) {
                QElapsedTimer frame;
                frame.start();
                bar->setValue(value);
                QApplication::processEvents();
                showFrame(tab.get());
                worst = std::max(worst, frame.nsecsElapsed());
                ++frames;
            }
        }
        state.SetIterationTime(double(worst) / 1e9);
    }
    state.counters["frames_per_pass"] = double(frames);
    state.counters["height_px"] = double(bar->maximum() + area->viewport()->height());
}
BENCHMARK(scrollPass)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return torvan::bench::runWidgetBenchmarks(argc, argv); }
