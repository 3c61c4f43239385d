#pragma once
// The per-user secure store: texts by key. Every operation may fail (a missing
// keychain, a broken file); callers decide what a failure means for them.

#include <QHash>
#include <QString>
#include <qcorotask.h>

#include <optional>
#include <stdexcept>

namespace torvan {

// A failure of the store itself, never of the service.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SecureStore {
public:
    virtual ~SecureStore() = default;
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<> write(QString key, QString value) = 0;
    virtual QCoro::Task<> remove(QString key) = 0;
};

// An in-memory store for tests; `setFailing(true)` makes every operation throw StoreError.
class MemorySecureStore : public SecureStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    void setFailing(bool failing) { _failing = failing; }
    const QHash<QString, QString>& entries() const { return _entries; }
    void setEntry(const QString& key, const QString& value) { _entries.insert(key, value); }

private:
    void failIfAsked() const;

    QHash<QString, QString> _entries;
    bool _failing = false;
};

}  // namespace torvan
