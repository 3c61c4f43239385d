/*
 * Checks a small JSON file store of text and integer entries against real files in temporary
 * folders. Each test works on a folder of its own, calls the asynchronous methods through runTask
 * and then looks at the returned entries, the bytes on disk or the file's permissions. Content
 * that is not a JSON object counts as no entries, whereas an unreadable file, a failed write or an
 * entry of another kind raises StoreError. The last tests cover the file mode and the move from an
 * older location, which both have to hold without losing entries.
 */
#include "core/preferences.h"
#include "core/secure_store.h"
#include "support/run_task.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace torvan;
using test::runTask;

namespace {

void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    // A failed QVERIFY marks the test as failed but returns only from this helper; the calling
    // test goes on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads like an empty one, so callers compare against exact,
    // non-empty content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QFileDevice::Permissions modeOf(const QString& path) {
    const auto all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                     QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                     QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Qt also reports what the current user may do in separate flags; the mask drops those, so the
    // result can be compared with the plain owner, group and other bits.
    return QFile::permissions(path) & all;
}

// This is mode 0600; the next constant adds reading for group and others, which makes 0644.
const QFileDevice::Permissions kPrivate = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
const QFileDevice::Permissions kReadableByAll =
    kPrivate | QFileDevice::ReadGroup | QFileDevice::ReadOther;

}  // namespace

class PreferencesTest : public QObject {
    Q_OBJECT
private slots:
    void writesAndReadsEntries();
    void entriesSurviveANewInstance();
    void fileThatIsNotAnObjectReadsEmpty_data();
    void fileThatIsNotAnObjectReadsEmpty();
    void entryOfAnotherKindFails();
    void unreadableFileFails();
    void failedWriteKeepsTheEntries();
    void fileIsPrivateToTheUser_data();
    void fileIsPrivateToTheUser();
    void fileMovesFromThePreviousPlace_data();
    void fileMovesFromThePreviousPlace();
};

void PreferencesTest::writesAndReadsEntries() {
    QTemporaryDir dir;
    // The folder "sub" does not exist yet, so the first write has to create it.
    Preferences preferences(dir.filePath(QStringLiteral("sub/preferences.json")));
    QVERIFY(!runTask(preferences.readText(QStringLiteral("a"))));
    runTask(preferences.writeText(QStringLiteral("a"), QStringLiteral("Лента")));
    // The number does not fit in 32 bits, so a narrower type anywhere on the way to the file and
    // back would change it.
    runTask(preferences.writeInteger(QStringLiteral("n"), 1'797'472'800'123));
    QCOMPARE(runTask(preferences.readText(QStringLiteral("a"))).value(), QStringLiteral("Лента"));
    QCOMPARE(runTask(preferences.readInteger(QStringLiteral("n"))).value(), 1'797'472'800'123);
    runTask(preferences.remove(QStringLiteral("a")));
    QVERIFY(!runTask(preferences.readText(QStringLiteral("a"))));
    // The exact bytes show that the removed entry has left the file as well, and that the JSON is
    // written without blanks.
    QCOMPARE(readFile(dir.filePath(QStringLiteral("sub/preferences.json"))),
             QByteArray(R"({"n":1797472800123})"));
}

void PreferencesTest::entriesSurviveANewInstance() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("preferences.json"));
    {
        // The block ends the first instance before the second one is made, so the entry can only
        // come from the file. The text is itself JSON with quotes, which must come back as a
        // string and not as an object.
        Preferences preferences(path);
        runTask(preferences.writeText(QStringLiteral("draft"), QStringLiteral(R"({"title":"Шов"})")));
    }
    Preferences again(path);
    QCOMPARE(runTask(again.readText(QStringLiteral("draft"))).value(), QStringLiteral(R"({"title":"Шов"})"));
}

void PreferencesTest::fileThatIsNotAnObjectReadsEmpty_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("broken") << QByteArray(R"({"a":)");
    QTest::newRow("array") << QByteArray(R"(["a"])");
    QTest::newRow("empty") << QByteArray();
}

void PreferencesTest::fileThatIsNotAnObjectReadsEmpty() {
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("preferences.json"));
    writeFile(path, content);
    Preferences preferences(path);
    QVERIFY(!runTask(preferences.readText(QStringLiteral("a"))));
    // The first write replaces the unusable content as a whole; nothing of it is kept or merged.
    runTask(preferences.writeText(QStringLiteral("a"), QStringLiteral("x")));
    QCOMPARE(readFile(path), QByteArray(R"({"a":"x"})"));
}

void PreferencesTest::entryOfAnotherKindFails() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("preferences.json"));
    writeFile(path, R"({"text":"12","number":12})");
    Preferences preferences(path);
    // Entries are not converted: the text "12" does not read as an integer, nor the number 12 as
    // text. A missing entry, by contrast, is no error and gives an empty optional.
    QVERIFY_THROWS_EXCEPTION(StoreError, runTask(preferences.readInteger(QStringLiteral("text"))));
    QVERIFY_THROWS_EXCEPTION(StoreError, runTask(preferences.readText(QStringLiteral("number"))));
}

void PreferencesTest::unreadableFileFails() {
    QTemporaryDir dir;
    // A folder where the file should be cannot be read as one.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("preferences.json")));
    Preferences preferences(dir.filePath(QStringLiteral("preferences.json")));
    QVERIFY_THROWS_EXCEPTION(StoreError, runTask(preferences.readText(QStringLiteral("a"))));
}

void PreferencesTest::failedWriteKeepsTheEntries() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("preferences.json"));
    Preferences preferences(path);
    runTask(preferences.writeText(QStringLiteral("a"), QStringLiteral("1")));
    // The file can no longer be replaced: its place is taken by a folder.
    QVERIFY(QFile::remove(path));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("preferences.json")));

    // The new value may count only once the file has been replaced. This write fails, so the next
    // read must still give "1", and it has to come from memory because a folder now stands in the
    // file's place.
    QVERIFY_THROWS_EXCEPTION(StoreError, runTask(preferences.writeText(QStringLiteral("a"), QStringLiteral("2"))));
    QCOMPARE(runTask(preferences.readText(QStringLiteral("a"))).value(), QStringLiteral("1"));
}

void PreferencesTest::fileIsPrivateToTheUser_data() {
    QTest::addColumn<bool>("existing");  // a file written by an earlier version, readable by all
    QTest::newRow("new file") << false;
    QTest::newRow("file that was 0644") << true;
}

void PreferencesTest::fileIsPrivateToTheUser() {
    QFETCH(bool, existing);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("preferences.json"));
    if (existing) {
        writeFile(path, R"({"draft":"{}"})");
        // The mode is set explicitly because the one a new file gets depends on the user's umask.
        // The check that follows makes sure the test really starts from a readable file.
        QVERIFY(QFile::setPermissions(path, kReadableByAll));
        QCOMPARE(modeOf(path), kReadableByAll);
    }
    Preferences preferences(path);
    runTask(preferences.writeText(QStringLiteral("feed"), QStringLiteral("[]")));
    QCOMPARE(modeOf(path), kPrivate);
    // A second write must not bring back wider permissions, so the mode is checked after each
    // write.
    runTask(preferences.writeInteger(QStringLiteral("feed_at"), 1));
    QCOMPARE(modeOf(path), kPrivate);
    // The draft was in the file before this instance existed; narrowing the permissions must not
    // cost the entries already there.
    QCOMPARE(runTask(preferences.readText(QStringLiteral("draft"))).has_value(), existing);
}

void PreferencesTest::fileMovesFromThePreviousPlace_data() {
    QTest::addColumn<bool>("newFileExists");
    QTest::newRow("moved") << false;
    QTest::newRow("new file already used") << true;
}

void PreferencesTest::fileMovesFromThePreviousPlace() {
    QFETCH(bool, newFileExists);
    QTemporaryDir dir;
    const QString previous = dir.filePath(QStringLiteral("Roaming/Torvan/preferences.json"));
    const QString path = dir.filePath(QStringLiteral("Local/Torvan/preferences.json"));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("Roaming/Torvan"))));
    writeFile(previous, R"({"draft":"roaming"})");
    // The old file is readable by all, so carrying its mode over in the move would fail the check
    // for a private file below.
    QVERIFY(QFile::setPermissions(previous, kReadableByAll));
    if (newFileExists) {
        // Only this row creates the new folder; in the other row the move itself has to create it.
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("Local/Torvan"))));
        writeFile(path, R"({"draft":"local"})");
    }

    Preferences preferences(path, previous);
    // Nothing has been written through this instance yet, so the old entry must be available from
    // the first read. When both files exist the new one wins and the old draft is ignored.
    QCOMPARE(runTask(preferences.readText(QStringLiteral("draft"))).value(),
             newFileExists ? QStringLiteral("local") : QStringLiteral("roaming"));
    // After a move the old file is gone; where the new file was already in use, the old one is
    // left alone.
    QCOMPARE(QFile::exists(previous), newFileExists);
    // In the other row writeFile created the file with default permissions, and the store narrows
    // them only when it writes, so that mode is checked after the write below.
    if (!newFileExists) QCOMPARE(modeOf(path), kPrivate);
    runTask(preferences.writeText(QStringLiteral("feed"), QStringLiteral("[]")));
    QCOMPARE(QFile::exists(previous), newFileExists);
    QCOMPARE(modeOf(path), kPrivate);
}

QTEST_GUILESS_MAIN(PreferencesTest)
#include "preferences_test.moc"
