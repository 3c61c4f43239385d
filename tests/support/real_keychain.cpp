/*
 * Runs write, read and delete jobs on the real keychain, each wrapped into a plain call with a
 * five-second limit. Ownership follows the result: after true the caller must free the job, after
 * false the application is its parent and the caller must not touch it again. The availability
 * check writes a probe entry and then deletes it.
 */
#include "support/real_keychain.h"

#include "core/keychain_key_provider.h"
#include "support/run_task.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <qcorosignal.h>
#include <qt6keychain/keychain.h>

#include <chrono>
#include <memory>

namespace torvan::test {
namespace {

using namespace std::chrono_literals;

// Runs one keychain job to its end; false when nothing answered in time (the
// job then deletes itself when it ends, or with the application).
bool runJob(QKeychain::Job* job) {
    // Keeps the job alive past its finished signal, so callers can still read its error and text.
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    auto run = [](QKeychain::Job* job) -> QCoro::Task<bool> {
        auto finished = qCoro(job, &QKeychain::Job::finished, 5000ms);
        job->start();
        co_return (co_await std::move(finished)).has_value();
    };
    // True means only that the job finished in time; whether it succeeded is in its error().
    if (runTask(run(job))) return true;
    job->setParent(QCoreApplication::instance());
    job->setAutoDelete(true);
    return false;
}

}  // namespace

std::optional<QString> keychainUnavailableReason() {
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        return QStringLiteral("no D-Bus session bus");
    }
    auto* write = new QKeychain::WritePasswordJob(KeychainKeyProvider::kDefaultService);
    write->setKey(QStringLiteral("secure-store-probe"));
    write->setTextData(QStringLiteral("probe"));
    if (!runJob(write)) return QStringLiteral("no Secret Service answered within 5 s");
    std::unique_ptr<QKeychain::Job> owner(write);
    if (write->error() != QKeychain::NoError) return QStringLiteral("keychain unusable: ") + write->errorString();
    deleteKeychainEntry(KeychainKeyProvider::kDefaultService, QStringLiteral("secure-store-probe"));
    return std::nullopt;
}

bool keychainRequired() {
    return qEnvironmentVariable("TORVAN_REQUIRE_KEYCHAIN") == u"1";
}

std::optional<QString> readKeychainEntry(const QString& service, const QString& key) {
    auto* job = new QKeychain::ReadPasswordJob(service);
    job->setKey(key);
    // A missing entry, a failed read and a time-out all look the same to the caller.
    if (!runJob(job)) return std::nullopt;
    std::unique_ptr<QKeychain::ReadPasswordJob> owner(job);
    if (job->error() != QKeychain::NoError) return std::nullopt;
    return job->textData();
}

void deleteKeychainEntry(const QString& service, const QString& key) {
    auto* job = new QKeychain::DeletePasswordJob(service);
    job->setKey(key);
    if (runJob(job)) delete job;
}

QString uniqueKeychainEntry(const QString& prefix) {
    // 64 random bits in base 36 add at most 13 characters, so tests sharing a keychain practically
    // never collide.
    return prefix + QString::number(QRandomGenerator::system()->generate64(), 36);
}

}  // namespace torvan::test
