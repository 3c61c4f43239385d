#include "core/keychain_key_provider.h"

#include "core/secure_store.h"
#include "core/sodium_setup.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <qcorosignal.h>
#include <qt6keychain/keychain.h>
#include <sodium.h>

#include <memory>

Q_LOGGING_CATEGORY(lcKeychain, "torvan.keychain")

namespace torvan {

const QString KeychainKeyProvider::kDefaultService = QStringLiteral("Torvan");
const QString KeychainKeyProvider::kDefaultKey = QStringLiteral("secure-store-key");

namespace {

struct JobDeleter {
    void operator()(QKeychain::Job* job) const {
        if (job) job->deleteLater();
    }
};
template <typename T>
using JobPtr = std::unique_ptr<T, JobDeleter>;

// Starts the job and waits for its end; false on time-out.
QCoro::Task<bool> finishes(QKeychain::Job* job, std::chrono::milliseconds timeout) {
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    // Connected before start(): a job may report its end from inside start().
    auto finished = qCoro(job, &QKeychain::Job::finished, timeout);
    job->start();
    const auto ended = co_await std::move(finished);
    co_return ended.has_value();
}

// A keychain that does not answer must not hang the caller: the job is left
// to end on its own (it deletes itself then, or with the application).
template <typename T>
[[noreturn]] void abandon(JobPtr<T>& job, bool& unavailable) {
    unavailable = true;
    T* left = job.release();
    left->setParent(QCoreApplication::instance());
    left->setAutoDelete(true);
    qCWarning(lcKeychain) << "the keychain did not answer in time";
    throw StoreError("keychain did not answer");
}

}  // namespace

KeychainKeyProvider::KeychainKeyProvider(QString service, QString key, std::chrono::milliseconds timeout)
    : _service(std::move(service)), _key(std::move(key)), _timeout(timeout) {}

QCoro::Task<QByteArray> KeychainKeyProvider::masterKey() {
    const auto turn = co_await _queue.turn();
    // Copies: with QCoro `co_return *_cached;` would move the cached key out.
    if (_cached) co_return QByteArray(*_cached);
    // A keychain that failed once is not asked again in this run: each further
    // job would wait for the same time-out or ask the user again (a refused
    // unlock or keyring prompt).
    if (_unavailable) throw StoreError("keychain unavailable");

    ensureSodium();
    std::optional<QByteArray> stored = co_await _readStored();
    if (!stored) {
        QByteArray fresh(kKeySize, Qt::Uninitialized);
        randombytes_buf(fresh.data(), std::size_t(fresh.size()));
        co_await _store(fresh);
        stored = fresh;
    }
    _cached = stored;
    co_return QByteArray(*_cached);
}

QCoro::Task<std::optional<QByteArray>> KeychainKeyProvider::_readStored() {
    JobPtr<QKeychain::ReadPasswordJob> job(new QKeychain::ReadPasswordJob(_service));
    job->setKey(_key);
    if (!co_await finishes(job.get(), _timeout)) abandon(job, _unavailable);

    if (job->error() == QKeychain::EntryNotFound) co_return std::nullopt;
    if (job->error() != QKeychain::NoError) {
        qCWarning(lcKeychain) << "reading the master key failed:" << job->errorString();
        _unavailable = true;
        throw StoreError("keychain unavailable");
    }
    const auto decoded = QByteArray::fromBase64Encoding(job->textData().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != kKeySize) {
        // Never replaced: the entries written with the old key would be lost for good.
        throw StoreError("the stored master key is damaged");
    }
    co_return decoded.decoded;
}

QCoro::Task<> KeychainKeyProvider::_store(QByteArray key) {
    JobPtr<QKeychain::WritePasswordJob> job(new QKeychain::WritePasswordJob(_service));
    job->setKey(_key);
    job->setTextData(QString::fromLatin1(key.toBase64()));
    if (!co_await finishes(job.get(), _timeout)) abandon(job, _unavailable);
    if (job->error() != QKeychain::NoError) {
        qCWarning(lcKeychain) << "storing the master key failed:" << job->errorString();
        _unavailable = true;
        throw StoreError("keychain unavailable");
    }
}

}  // namespace torvan
