/*
 * Loads a JSON file on first use into `_loaded` and serves later reads from that copy. Each change
 * edits a copy of the entries and hands it to _store, which replaces the file first and the memory
 * after. No coroutine here suspends, so a read, edit and store run as one step on the event loop.
 * Edits made to the file from outside after the first load are not noticed.
 */
#include "core/preferences.h"

#include "core/answer_decoding.h"
#include "core/secure_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>

#include <utility>

Q_LOGGING_CATEGORY(lcPreferences, "torvan.preferences")

namespace torvan {
namespace {

constexpr auto kFileMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Makes different spellings of one path comparable: "a/../b" and "b" give the same text. Symbolic
// links are not resolved.
QString cleanAbsolute(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

// Moves the file once to its new place; a failure leaves it where it was.
void moveFile(const QString& from, const QString& to) {
    if (from.isEmpty() || cleanAbsolute(from) == cleanAbsolute(to)) return;
    // A file already at the new place wins, and the old one is then left untouched.
    if (!QFileInfo(from).isFile() || QFileInfo::exists(to)) return;
    // After a failed move _entries finds nothing at the new path and starts empty.
    if (!QDir().mkpath(QFileInfo(to).absolutePath()) || !QFile::rename(from, to)) {
        qCWarning(lcPreferences) << "moving the preferences file to its new folder failed";
        return;
    }
    // A rename keeps the old file's mode, so it is narrowed here.
    QFile::setPermissions(to, kFileMode);
}

}  // namespace

Preferences::Preferences(QString filePath, QString previousFilePath)
    : _filePath(std::move(filePath)), _previousFilePath(std::move(previousFilePath)) {}

const Json& Preferences::_entries() {
    if (_loaded) return *_loaded;
    // The exchange empties the old path before the move, so it is tried once even if reading
    // throws afterwards.
    moveFile(std::exchange(_previousFilePath, QString()), _filePath);
    QFile file(_filePath);
    if (!file.exists()) {
        _loaded = Json::object();
        return *_loaded;
    }
    // `_loaded` stays unset on a throw, so the next call tries the file again.
    if (!file.open(QIODevice::ReadOnly)) {
        throw StoreError("preferences file cannot be read: " + file.errorString().toStdString());
    }
    const QByteArray content = file.readAll();
    // readAll returns what it got before an error. Without this check a partial text would count
    // as damaged, read as empty, and be overwritten by the next write.
    if (file.error() != QFileDevice::NoError) {
        throw StoreError("preferences file cannot be read: " + file.errorString().toStdString());
    }
    // Values are copied recursively: a file nested deeper than any answer reads as damaged.
    Json parsed = jsonNestsTooDeep(content) ? Json(nullptr)
                                            : Json::parse(content.begin(), content.end(), nullptr, false);
    // With exceptions off, a syntax error yields a discarded value; that is no object, so it ends
    // as an empty set, as a top-level array does.
    _loaded = parsed.is_object() ? std::move(parsed) : Json::object();
    return *_loaded;
}

void Preferences::_store(Json entries) {
    const QString folder = QFileInfo(_filePath).absolutePath();
    if (!QDir().mkpath(folder)) throw StoreError("preferences folder cannot be created");
    QSaveFile file(_filePath);
    // The temporary file is made private before anything is written; it takes
    // the place of the old file whatever that one's mode was.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(kFileMode)) {
        throw StoreError("preferences file cannot be written: " + file.errorString().toStdString());
    }
    const std::string text = entries.dump();
    // Until commit succeeds the data sits in a temporary file; leaving by the throw discards it.
    if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())
        || !file.commit()) {
        throw StoreError("preferences file cannot be written: " + file.errorString().toStdString());
    }
    // Last, so a throw above leaves the memory matching the file.
    _loaded = std::move(entries);
}

QCoro::Task<std::optional<QString>> Preferences::readText(QString key) {
    const Json& value = json::at(_entries(), json::toStd(key));
    // An entry stored as null reads as none too.
    if (value.is_null()) co_return std::nullopt;
    if (!value.is_string()) throw StoreError("preferences entry is not a text");
    co_return json::text(value);
}

QCoro::Task<std::optional<qint64>> Preferences::readInteger(QString key) {
    const Json& value = json::at(_entries(), json::toStd(key));
    if (value.is_null()) co_return std::nullopt;
    // 3 is accepted, but 3.0 is a floating-point value and throws.
    if (!value.is_number_integer()) throw StoreError("preferences entry is not an integer");
    co_return value.get<qint64>();
}

QCoro::Task<> Preferences::writeText(QString key, QString value) {
    // A copy: editing the cached object directly would leave the change in memory when _store
    // fails.
    Json entries = _entries();
    entries[json::toStd(key)] = json::toStd(value);
    _store(std::move(entries));
    co_return;
}

QCoro::Task<> Preferences::writeInteger(QString key, qint64 value) {
    Json entries = _entries();
    entries[json::toStd(key)] = value;
    _store(std::move(entries));
    co_return;
}

QCoro::Task<> Preferences::remove(QString key) {
    Json entries = _entries();
    // An absent key costs no write, so the file is not created just for this.
    if (!entries.contains(json::toStd(key))) co_return;
    entries.erase(json::toStd(key));
    _store(std::move(entries));
}

}  // namespace torvan
