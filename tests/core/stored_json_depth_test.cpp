// Stored JSON (the preferences file, the feed cache in it) nested deeper than
// any answer may be is refused before it is parsed: its values are copied
// recursively, so a damaged file could otherwise exhaust the stack.

#include "core/answer_decoding.h"
#include "core/app_controller.h"
#include "core/preferences.h"
#include "support/run_task.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace torvan;
using namespace torvan::test;

namespace {

// Wraps `inner` in `depth` arrays: nested(3) gives [[[1]]]. The result is valid JSON, so a refusal
// can only come from its depth.
QByteArray nested(int depth, const QByteArray& inner = "1") {
    return QByteArray(depth, '[') + inner + QByteArray(depth, ']');
}

// A failed QVERIFY in here leaves only this helper; the calling test is marked failed but runs on.
// The file is flushed and closed when `file` goes out of scope.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}  // namespace

class StoredJsonDepthTest : public QObject {
    Q_OBJECT
private slots:
    void depthIsCountedOutsideStrings_data();
    void depthIsCountedOutsideStrings();
    void preferencesFileNestedTooDeepReadsAsEmpty_data();
    void preferencesFileNestedTooDeepReadsAsEmpty();
    void feedCacheNestedTooDeepIsDropped_data();
    void feedCacheNestedTooDeepIsDropped();
};

void StoredJsonDepthTest::depthIsCountedOutsideStrings_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("tooDeep");
    // The limit itself is still accepted; the next row adds a single level and is refused.
    QTest::newRow("at the limit") << nested(kMaxAnswerDepth) << false;
    QTest::newRow("one past") << nested(kMaxAnswerDepth + 1) << true;
    QTest::newRow("brackets in a string") << ("\"" + QByteArray(500, '[') + "\"") << false;
    // The text is an array holding one string that starts with an escaped quote. Its real depth is
    // 1; if the escaped quote were taken for the end of the string, the 500 brackets after it
    // would be counted.
    QTest::newRow("escaped quote keeps the string open")
        << ("[\"\\\"" + QByteArray(500, '[') + "\"]") << false;
    // Never nests at all, yet must be reported as too deep, so that unbalanced text is refused
    // too.
    QTest::newRow("closes more than it opens") << QByteArray("]]") << true;
}

void StoredJsonDepthTest::depthIsCountedOutsideStrings() {
    QFETCH(QByteArray, text);
    QFETCH(bool, tooDeep);
    QCOMPARE(jsonNestsTooDeep(text), tooDeep);
}

void StoredJsonDepthTest::preferencesFileNestedTooDeepReadsAsEmpty_data() {
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("read");
    QTest::newRow("shallow") << 3 << true;
    // The object written around the value adds one level, so the whole file nests exactly
    // kMaxAnswerDepth deep and must still be read.
    QTest::newRow("at the limit") << kMaxAnswerDepth - 1 << true;  // inside the outer object
    QTest::newRow("deep enough to exhaust the stack") << 20000 << false;
}

void StoredJsonDepthTest::preferencesFileNestedTooDeepReadsAsEmpty() {
    QFETCH(int, depth);
    QFETCH(bool, read);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("preferences.json"));
    writeFile(path, "{\"a\":\"b\",\"x\":" + nested(depth) + "}");
    Preferences preferences(path);
    const std::optional<QString> value = runTask(preferences.readText(QStringLiteral("a")));
    // The entry asked for is a shallow neighbour of the deep one. It is lost as well, because the
    // file is refused as a whole and not entry by entry.
    QCOMPARE(value.has_value(), read);
    // A later write replaces the damaged file with a readable one.
    runTask(preferences.writeText(QStringLiteral("c"), QStringLiteral("d")));
    // A second object over the same path has to take the value from the file, not from what the
    // first object holds in memory.
    Preferences again(path);
    QCOMPARE(runTask(again.readText(QStringLiteral("c"))), std::optional<QString>(QStringLiteral("d")));
}

void StoredJsonDepthTest::feedCacheNestedTooDeepIsDropped_data() {
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("shown");
    QTest::newRow("shallow") << 3 << 2;
    QTest::newRow("deep enough to exhaust the stack") << 20000 << 0;
}

void StoredJsonDepthTest::feedCacheNestedTooDeepIsDropped() {
    QFETCH(int, depth);
    QFETCH(int, shown);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("preferences.json"));
    // The feed is stored as JSON text inside a JSON string. For the preferences file those
    // brackets are string content, so the file itself is only one level deep and gets read; the
    // feed text therefore needs its own depth check when it is decoded.
    Json entries = Json::object();
    entries[AppController::kFeedKey.toStdString()] =
        ("[{\"id\":1},{\"id\":2,\"x\":" + nested(depth) + "}]").toStdString();
    // Stamped with the current time, so the age of the cache cannot explain an empty feed.
    entries[AppController::kFeedSavedAtKey.toStdString()] = QDateTime::currentMSecsSinceEpoch();
    writeFile(path, QByteArray::fromStdString(entries.dump()));
    Preferences preferences(path);
    MemorySecureStore store;
    // Nothing listens on this port: every load fails at once and the cache is all there is.
    AppController controller(AppEnvironment{store, preferences, QUrl(QStringLiteral("http://127.0.0.1:1/api"))});
    // Start-up may end in an exception because its loads fail. That is ignored here, as only the
    // feed taken from the cache matters.
    try {
        runTask(controller.initialize());
    } catch (const std::exception&) {
    }
    QCOMPARE(int(controller.feed().size()), shown);
}

QTEST_MAIN(StoredJsonDepthTest)
#include "stored_json_depth_test.moc"
