#pragma once
// A real controller over the fake service, a memory secure store and a
// preferences file in a temporary folder, with a clock the test sets.

#include "core/app_controller.h"
#include "core/preferences.h"
#include "support/fake_service.h"
#include "support/in_flight.h"
#include "support/json_compare.h"
#include "support/run_task.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <functional>
#include <memory>

namespace torvan::test {

// 2026-12-17T02:00:00Z
inline constexpr qint64 kNow = 1'797'472'800'000;

inline QByteArray jsonText(const Json& value) {
    return QByteArray::fromStdString(value.dump());
}

inline FakeAnswer jsonAnswer(const Json& value, int status = 200, int delayMs = 0) {
    FakeAnswer answer = FakeAnswer::json(jsonText(value), status);
    answer.delayMs = delayMs;
    return answer;
}

inline Json userRecord(qint64 id, const char* role = "user") {
    return Json{{"id", id}, {"role", role}, {"display_name", "Сварщик"}, {"email_verified", true}};
}

inline Json listOf(std::initializer_list<Json> items) {
    Json answer = Json::object();
    answer["items"] = Json::array();
    for (const Json& item : items) answer["items"].push_back(item);
    return answer;
}

// Answers that a test may replace at any time: each method and target is
// scripted once on the service with a handler that reads the current answer.
class Script {
public:
    using Handler = std::function<FakeAnswer(const RecordedRequest&)>;

    explicit Script(FakeService& service) : _service(service) {}

    void answer(const QByteArray& method, const QString& target, FakeAnswer answer) {
        _answerWith(method, target, [answer](const RecordedRequest&) { return answer; });
    }
    void answer(const QByteArray& method, const QString& target, Handler handler) {
        _answerWith(method, target, std::move(handler));
    }

private:
    void _answerWith(const QByteArray& method, const QString& target, Handler handler) {
        const QString key = QString::fromLatin1(method) + u' ' + target;
        if (!_handlers->contains(key)) {
            _service.on(method, target, [handlers = _handlers, key](const RecordedRequest& request) {
                return handlers->value(key)(request);
            });
        }
        _handlers->insert(key, std::move(handler));
    }

    FakeService& _service;
    std::shared_ptr<QHash<QString, Handler>> _handlers = std::make_shared<QHash<QString, Handler>>();
};

// Answers every public load of start-up: the feed holds one publication.
inline void scriptPublicLoads(Script& script, int delayMs = 0) {
    script.answer("GET", "/api/config", jsonAnswer(Json::object(), 200, delayMs));
    script.answer("GET", "/api/market-data", jsonAnswer(Json{{"rates", Json::array()}}, 200, delayMs));
    script.answer("GET", "/api/ads", jsonAnswer(listOf({}), 200, delayMs));
    script.answer("GET", "/api/publications", jsonAnswer(listOf({}), 200, delayMs));
    Json feed = listOf({Json{{"id", 101}, {"type", "question"}}});
    feed["pagination"] = Json{{"page", 1}, {"pages", 3}};
    script.answer("GET", "/api/publications?per_page=20&page=1", jsonAnswer(feed, 200, delayMs));
    script.answer("GET", "/api/users", jsonAnswer(listOf({Json{{"id", 5}}}), 200, delayMs));
    script.answer("GET", "/api/companies", jsonAnswer(listOf({}), 200, delayMs));
}

// Answers every load of a signed-in user's lists.
inline void scriptUserLoads(Script& script, int delayMs = 0) {
    script.answer("GET", "/api/me/publications", jsonAnswer(listOf({Json{{"id", 1}}}), 200, delayMs));
    script.answer("GET", "/api/me/applications", jsonAnswer(listOf({Json{{"id", 2}}}), 200, delayMs));
    script.answer("GET", "/api/notifications", jsonAnswer(listOf({Json{{"id", 3}}}), 200, delayMs));
    script.answer("GET", "/api/conversations", jsonAnswer(listOf({Json{{"id", 4}}}), 200, delayMs));
    script.answer("GET", "/api/welding-records", jsonAnswer(listOf({Json{{"id", 41}}}), 200, delayMs));
    script.answer("GET", "/api/welder-dashboard", jsonAnswer(Json{{"shifts", 2}}, 200, delayMs));
    script.answer("GET", "/api/welding-projects", jsonAnswer(listOf({Json{{"id", 51}}}), 200, delayMs));
    script.answer("GET", "/api/workgroups", jsonAnswer(listOf({}), 200, delayMs));
}

struct ControllerRig {
    explicit ControllerRig(const QString& preferencesPath = {}) {
        preferences = std::make_unique<Preferences>(
            preferencesPath.isEmpty() ? dir.filePath(QStringLiteral("preferences.json"))
                                      : preferencesPath);
        controller = std::make_unique<AppController>(
            AppEnvironment{store, *preferences, service.apiBaseUrl()});
        controller->api().setTimeouts(std::chrono::milliseconds(3000),
                                      std::chrono::milliseconds(3000));
        controller->setClock([this] { return now; });
    }
    // Lets exchanges a test left running finish, so their coroutines end
    // before the service and the controller go.
    ~ControllerRig() {
        QElapsedTimer waited;
        waited.start();
        while (controller->api().requestsInFlight() > 0 && waited.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
    }
    ControllerRig(const ControllerRig&) = delete;
    ControllerRig& operator=(const ControllerRig&) = delete;

    // Exchanges on the wire right now: a request just started counts at once,
    // before the service has recorded it. Checked right after an action that
    // must send nothing.
    int onTheWire() const { return exchangesInFlight(&controller->api()); }

    QStringList requestTargets() const {
        QStringList targets;
        for (const auto& request : service.requests()) targets << QString::fromUtf8(request.target);
        return targets;
    }

    // Signs `user` in through the service, with every list answered empty-handed.
    // `timeoutMs` bounds the sign-in with the loads it awaits (longer for huge answers).
    void signIn(const Json& user, const QString& token = QStringLiteral("token-1"), int timeoutMs = 10000) {
        if (!userLoadsScripted) scriptUserLoads(script);
        userLoadsScripted = true;
        script.answer("POST", "/api/auth/login",
                   jsonAnswer(Json{{"access_token", token.toStdString()}, {"user", user}}));
        runTask(controller->login(QStringLiteral("a@b.ru"), QStringLiteral("pw")), timeoutMs);
        // The sign-in's own notification is out before the test watches for others.
        controller->flushNotifications();
    }

    FakeService service;
    Script script{service};
    bool userLoadsScripted = false;
    MemorySecureStore store;
    QTemporaryDir dir;
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<AppController> controller;
    qint64 now = kNow;
};

// A request's JSON body in canonical text; "" for no body.
inline QString bodyText(const RecordedRequest& request) {
    return request.body.isEmpty() ? QString() : dump(Json::parse(request.body.toStdString()));
}

inline QString methodAndTarget(const RecordedRequest& request) {
    return QString::fromLatin1(request.method) + u' ' + QString::fromUtf8(request.target);
}

// "METHOD target" of every request the service received, in order.
inline QStringList sentRequests(const ControllerRig& rig) {
    QStringList sent;
    for (const auto& request : rig.service.requests()) sent << methodAndTarget(request);
    return sent;
}

}  // namespace torvan::test
