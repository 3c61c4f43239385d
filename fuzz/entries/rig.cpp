/*
 * Drives coroutines and canned network exchanges to their end on the Qt event loop, within a time
 * limit, so an input that never finishes yields false instead of blocking the process. A Rig
 * clears the process-wide canned network when it is made and again when it goes, which keeps one
 * input's answers from reaching the next.
 */
#include "rig.h"

#include "fuzz_entries.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <exception>

namespace torvan::fuzz {
namespace {

// After a timeout the task may resume when runToEnd has already returned, so the flag is shared
// and the loop pointer can turn null.
QCoro::Task<> capture(QCoro::Task<> task, std::shared_ptr<bool> done, QPointer<QEventLoop> loop) {
    try {
        co_await std::move(task);
    } catch (...) {
    }
    *done = true;
    if (loop) loop->quit();
}

}  // namespace

QString scratchFolder() {
    static QTemporaryDir dir;
    return dir.path();
}

bool runToEnd(QCoro::Task<> task, int timeoutMs) {
    QEventLoop loop;
    auto done = std::make_shared<bool>(false);
    auto wrapper = capture(std::move(task), done, QPointer<QEventLoop>(&loop));
    // A task that ended without suspending has already called quit(), which has no effect before
    // exec(); entering the loop would then wait out the whole timeout.
    if (!*done) {
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(timeoutMs);
        loop.exec();
    }
    return *done;
}

void settle() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // processEvents() alone may leave deferred deletes queued, so they are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

Rig::Rig() {
    CannedNetwork::install();
    CannedNetwork::clear();
    const QString path = QDir(scratchFolder()).filePath(QStringLiteral("preferences.json"));
    QFile::remove(path);
    preferences = std::make_unique<Preferences>(path);
    controller = std::make_unique<AppController>(
        AppEnvironment{store, *preferences, QUrl(QStringLiteral("https://service.test/api"))});
}

Rig::~Rig() {
    finish();
    controller.reset();
    settle();
    CannedNetwork::clear();
}

bool Rig::signIn(CannedAnswer lists) {
    CannedNetwork::setDefault(std::move(lists));
    CannedNetwork::setAnswer(
        "POST", QStringLiteral("/api/auth/login"),
        CannedAnswer{.body = R"({"access_token":"token-1","user":{"id":1,"role":"admin","display_name":"Сварщик","email_verified":true}})"});
    const bool ended = runToEnd(controller->login(QStringLiteral("a@b.ru"), QStringLiteral("pw")), kTaskLimitMs);
    CannedNetwork::clear();
    controller->flushNotifications();
    return ended && finish();
}

bool Rig::finish() {
    QElapsedTimer waited;
    waited.start();
    while (controller->api().requestsInFlight() > 0 && waited.elapsed() < kTaskLimitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    settle();
    return controller->api().requestsInFlight() == 0;
}

}  // namespace torvan::fuzz
