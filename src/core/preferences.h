#pragma once
// The per-user preferences: one JSON object in one file private to the user
// (0600), replaced atomically on every write. Holds the feed cache and the
// composer's draft.

#include "core/json.h"

#include <QString>
#include <qcorotask.h>

#include <optional>

namespace torvan {

class Preferences {
public:
    // When `previousFilePath` is given, is another file and exists while
    // `filePath` does not, it is moved to `filePath` before the first read.
    explicit Preferences(QString filePath, QString previousFilePath = {});

    // Missing entries read as none. An entry of another kind, or a file that
    // cannot be read, throws StoreError; a file that is not a JSON object reads
    // as empty.
    QCoro::Task<std::optional<QString>> readText(QString key);
    QCoro::Task<std::optional<qint64>> readInteger(QString key);

    // Each write replaces the whole file (QSaveFile) with one of mode 0600, also
    // when the old one was readable by others; a failure throws StoreError and
    // leaves both the file and the entries as they were.
    QCoro::Task<> writeText(QString key, QString value);
    QCoro::Task<> writeInteger(QString key, qint64 value);
    QCoro::Task<> remove(QString key);

    QString filePath() const { return _filePath; }

private:
    const Json& _entries();
    void _store(Json entries);

    QString _filePath;
    QString _previousFilePath;  // emptied once the move was tried
    std::optional<Json> _loaded;
};

}  // namespace torvan
