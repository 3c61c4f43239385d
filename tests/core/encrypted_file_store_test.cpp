/*
 * Checks the encrypted store from the outside: a test writes, reads or removes entries through
 * EncryptedFileStore, then inspects the files it left, or alters them and reads again. Every store
 * works under a fresh temporary folder, except in the test of the program's own default folders,
 * and gets its master key from a provider chosen by the test. Store calls return coroutine tasks,
 * which runTask drives to their end. A restart is played by building a second store over the same
 * folder with an equal key. The helpers at the top also recreate the layout of earlier versions,
 * so that renaming and moving old entries can be tested.
 */
#include "core/encrypted_file_store.h"
#include "core/fixed_key_provider.h"
#include "core/keychain_key_provider.h"
#include "support/real_keychain.h"
#include "support/run_task.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QStandardPaths>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <qcorosignal.h>
#include <qcorotimer.h>
#include <qt6keychain/keychain.h>

#include <sys/stat.h>

using namespace torvan;
using namespace std::chrono_literals;
using test::runTask;

namespace {

// The same fill character gives the same master key, so two stores agree or differ on their key
// purely by this argument.
QByteArray keyOf(char fill) { return QByteArray(KeyProvider::kKeySize, fill); }

// Each call builds a new provider, since a store takes ownership of the one it gets. Two stores
// made with the default fill still share a key, as a restarted program would.
std::unique_ptr<KeyProvider> fixedKey(char fill = 'k') {
    return std::make_unique<FixedKeyProvider>(keyOf(fill));
}

// Gives the key after a delay that shrinks with every call, so a later
// operation would overtake an earlier one unless the store keeps their order.
class SlowingDownKeyProvider : public KeyProvider {
public:
    // The delays run 60, 30, 0 and then stay at 0: the fourth call computes 60 - 90 = -30, which
    // max lifts to 0. The counter is raised before the wait, so a call that comes in while an
    // earlier one is still waiting already gets the shorter delay.
    QCoro::Task<QByteArray> masterKey() override {
        const int delayMs = std::max(0, 60 - 30 * _calls++);
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(delayMs);
        co_await timer;
        co_return keyOf('s');
    }

private:
    int _calls = 0;
};

// Drives the task to its end and reports whether a StoreError came out. The value of a task that
// succeeds is dropped, and an exception of another type is not caught, so it cannot pass for the
// expected failure. The task is created by the caller before the try block is entered, so only
// what surfaces through runTask is caught.
template <typename T>
bool throwsStoreError(QCoro::Task<T> task) {
    try {
        runTask(std::move(task));
    } catch (const StoreError&) {
        return true;
    }
    return false;
}

// Gives full paths from the whole tree below the folder. Hidden and system files are included so
// that a leftover temporary file changes the count too. A folder that does not exist gives an
// empty list.
QStringList filesUnder(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
    return files;
}

// Builds at least 1,048,576 UTF-16 units by repeating a numbered line. The Cyrillic letters take
// two bytes each in UTF-8, so the encoded text is larger than its length suggests.
QString largeText() {
    QString text;
    text.reserve(1 << 20);
    const QString line = QStringLiteral("Шов №%1: сварка ТИГ, ток 120 А; ");
    for (int i = 0; text.size() < (1 << 20); ++i) text += line.arg(i);
    return text;
}

// How earlier versions named an entry's file: SHA-256 of the key, unkeyed.
QString sha256Name(const QString& key) {
    // 32 hash bytes become 64 lowercase hex digits, the same shape as a keyed name, so only the
    // digits tell the two kinds of file apart.
    return QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex()) +
           QStringLiteral(".entry");
}

// Leaves `value` under `key` the way earlier versions stored it: the same
// sealing (bound to the key's name), in a file named by the unkeyed hash.
QString writePreviouslyNamed(EncryptedFileStore& store, const QString& key, const QString& value) {
    // The store itself writes the file, so content and sealing are real and only the name is
    // changed afterwards. The rename fails if the unkeyed name is already taken, as QFile::rename
    // does not overwrite; the empty result reports that, and callers must check it.
    runTask(store.write(key, value));
    const QString previous = store.folder() + u'/' + sha256Name(key);
    if (!QFile::rename(runTask(store.entryPath(key)), previous)) return {};
    return previous;
}

// Bare names in sorted order, from this folder only and not its subfolders. The fixed order lets
// whole lists be compared.
QStringList namesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

const auto kOwnerRw = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// QFile::permissions also reports what the current user may do, in separate User flags. Masking
// with these nine owner, group and other bits drops those flags, so the result can be compared
// exactly.
const auto kAnyMode = kOwnerRw | QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                      QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther |
                      QFileDevice::ExeOther;

// True for mode 0700 exactly: the owner needs the execute bit to enter the folder, and nobody else
// has any bit.
bool isPrivateFolder(const QString& folder) {
    return (QFile::permissions(folder) & kAnyMode) == (kOwnerRw | QFileDevice::ExeOwner);
}

// Requires mode 0600 exactly for each file directly in the folder. An empty folder also gives
// true, so callers check the number of files as well.
bool holdsOnlyPrivateFiles(const QString& folder) {
    for (const QString& name : namesIn(folder)) {
        if ((QFile::permissions(folder + u'/' + name) & kAnyMode) != kOwnerRw) return false;
    }
    return true;
}

// A temporary folder on another file system than QTemporaryDir's, when there is one.
std::unique_ptr<QTemporaryDir> dirOnAnotherVolume(const QString& than) {
    // Two paths lie on the same file system when their st_dev values are equal. Null is returned
    // when either path cannot be examined, when the devices match or when no folder can be made
    // there; the caller then skips its case.
    struct stat here {}, there {};
    const QString shm = QStringLiteral("/dev/shm");
    if (::stat(QFile::encodeName(than).constData(), &here) != 0 ||
        ::stat(QFile::encodeName(shm).constData(), &there) != 0 || here.st_dev == there.st_dev) {
        return nullptr;
    }
    auto dir = std::make_unique<QTemporaryDir>(shm + QStringLiteral("/store-test-XXXXXX"));
    return dir->isValid() ? std::move(dir) : nullptr;
}

}  // namespace

// Qt Test calls the private slots in order, and a slot ending in _data supplies the rows for the
// slot of the same name. No state passes from one test to the next through the members, because
// init replaces both.
class EncryptedFileStoreTest : public QObject {
    Q_OBJECT
private slots:
    void init();

    void roundTrip_data();
    void roundTrip();
    void overwriteKeepsTheLastValue();
    void removeDeletesTheEntry();
    void missingEntryReadsAsNothing();
    void damagedFileIsAnError_data();
    void damagedFileIsAnError();
    void wrongKeyIsAnError();
    void fileMovedToAnotherKeyIsAnError();
    void nothingReadableOnDisk();
    void filesAndFolderArePrivate();
    void missingKeychainFailsEveryOperation();
    void quickWritesOfOneKeyEndWithTheLast();
    void fileNamesAreKeyedByTheMasterKey();
    void previouslyNamedEntryTakesTheKeyedName_data();
    void previouslyNamedEntryTakesTheKeyedName();
    void damagedPreviouslyNamedEntryIsNotRenamed();
    void entriesMoveFromThePreviousFolder_data();
    void entriesMoveFromThePreviousFolder();
    void previousFolderIsLeftAlone_data();
    void previousFolderIsLeftAlone();
    void programFoldersKeepEntriesAcrossRestarts();
    void realKeychainKeepsTheMasterKey();

private:
    // Owns the temporary tree; replacing or destroying it deletes everything a test left inside.
    std::unique_ptr<QTemporaryDir> _dir;
    QString _folder;
};

// Runs before every test function and again before every data row, so each row starts without
// entries. Only the outer temporary folder exists at this point.
void EncryptedFileStoreTest::init() {
    _dir = std::make_unique<QTemporaryDir>();
    QVERIFY(_dir->isValid());
    _folder = _dir->filePath(QStringLiteral("app/secure"));  // created by the store
}

void EncryptedFileStoreTest::roundTrip_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("token") << "torvan_access_token" << "eyJhbGciOi.abc.def";
    QTest::newRow("cyrillic") << "torvan_workspace_v2_42" << QStringLiteral("Журнал сварки: «стык №3» — годен");
    // An empty value must come back as a present but empty string. The comparison with
    // std::optional would fail if the store reported it as a missing entry.
    QTest::newRow("empty value") << "k" << "";
    QTest::newRow("1 MB text") << "torvan_workspace_v2_7" << largeText();
    // Used directly as a file name, this key would climb out of app/secure and land in etc/passwd
    // under the temporary folder, where the search of the whole tree would find it.
    QTest::newRow("key that looks like a path") << "../../etc/passwd" << "x";
    QTest::newRow("cyrillic key") << QStringLiteral("ключ/с/косыми") << "y";
}

void EncryptedFileStoreTest::roundTrip() {
    QFETCH(QString, key);
    QFETCH(QString, value);
    EncryptedFileStore store(_folder, fixedKey());
    runTask(store.write(key, value));

    QCOMPARE(runTask(store.read(key)), std::optional<QString>(value));
    // A second store over the same folder (a restart) reads it too.
    EncryptedFileStore again(_folder, fixedKey());
    QCOMPARE(runTask(again.read(key)), std::optional<QString>(value));
    // The file stays inside the folder whatever the key looks like.
    const QString path = runTask(store.entryPath(key));
    // Searching from the temporary root and not from the store's folder catches files placed
    // outside it, and expecting exactly one path also rules out leftover temporary files.
    QCOMPARE(filesUnder(_dir->path()), QStringList{path});
    QVERIFY(path.startsWith(_folder + u'/'));
}

void EncryptedFileStoreTest::overwriteKeepsTheLastValue() {
    EncryptedFileStore store(_folder, fixedKey());
    runTask(store.write(QStringLiteral("a"), QStringLiteral("первое")));
    runTask(store.write(QStringLiteral("b"), QStringLiteral("other")));
    runTask(store.write(QStringLiteral("a"), QStringLiteral("второе")));
    QCOMPARE(runTask(store.read(QStringLiteral("a"))), std::optional<QString>(QStringLiteral("второе")));
    QCOMPARE(runTask(store.read(QStringLiteral("b"))), std::optional<QString>(QStringLiteral("other")));
    // Three writes to two keys must leave two files: the second write of "a" replaces its file and
    // does not add one.
    QCOMPARE(filesUnder(_folder).size(), 2);
}

void EncryptedFileStoreTest::removeDeletesTheEntry() {
    EncryptedFileStore store(_folder, fixedKey());
    runTask(store.write(QStringLiteral("a"), QStringLiteral("1")));
    runTask(store.write(QStringLiteral("b"), QStringLiteral("2")));
    runTask(store.remove(QStringLiteral("a")));
    QCOMPARE(runTask(store.read(QStringLiteral("a"))), std::nullopt);
    QCOMPARE(runTask(store.read(QStringLiteral("b"))), std::optional<QString>(QStringLiteral("2")));
    // entryPath names the place for a key whether or not a file is there, so it can be asked after
    // the removal.
    QVERIFY(!QFile::exists(runTask(store.entryPath(QStringLiteral("a")))));
    runTask(store.remove(QStringLiteral("a")));  // a missing entry is fine
}

void EncryptedFileStoreTest::missingEntryReadsAsNothing() {
    EncryptedFileStore store(_folder, fixedKey());
    QCOMPARE(runTask(store.read(QStringLiteral("never written"))), std::nullopt);  // no folder yet
    runTask(store.write(QStringLiteral("other"), QStringLiteral("x")));
    // Now the folder exists and holds another entry, so the result must come from the missing file
    // and not from the missing folder.
    QCOMPARE(runTask(store.read(QStringLiteral("never written"))), std::nullopt);
}

void EncryptedFileStoreTest::damagedFileIsAnError_data() {
    // The flip position is used only by rows whose truncateTo is -1; the truncating rows leave it
    // at 0 without effect.
    QTest::addColumn<int>("flipAt");       // byte to flip; from the end when negative
    QTest::addColumn<int>("truncateTo");   // -1: keep the length
    QTest::newRow("version byte") << 0 << -1;
    QTest::newRow("nonce") << 5 << -1;
    QTest::newRow("ciphertext") << 30 << -1;
    QTest::newRow("tag") << -1 << -1;
    QTest::newRow("cut before the end") << 0 << 40;
    QTest::newRow("cut inside the header") << 0 << 10;
    QTest::newRow("empty file") << 0 << 0;
}

void EncryptedFileStoreTest::damagedFileIsAnError() {
    QFETCH(int, flipAt);
    QFETCH(int, truncateTo);
    EncryptedFileStore store(_folder, fixedKey());
    const QString key = QStringLiteral("torvan_access_token");
    // The value has 34 characters so that the sealed file is long enough for the rows that touch
    // byte 30 or cut at 40. QByteArray::truncate does nothing when the data is already shorter,
    // and such a row would then test an undamaged file.
    runTask(store.write(key, QStringLiteral("a token long enough to have a body")));

    QFile file(runTask(store.entryPath(key)));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    if (truncateTo >= 0) {
        bytes.truncate(truncateTo);
    } else {
        // A negative position counts from the end: in a 70-byte file, -1 gives index 69. The XOR
        // with 1 always changes the byte and leaves the length alone, so only the content can give
        // the damage away.
        const qsizetype at = flipAt >= 0 ? flipAt : bytes.size() + flipAt;
        bytes[at] = char(bytes[at] ^ 0x01);
    }
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();

    // Damage must surface as an error and not as a missing entry, which a caller could take for a
    // value that was never saved.
    QVERIFY(throwsStoreError(store.read(key)));
}

void EncryptedFileStoreTest::wrongKeyIsAnError() {
    EncryptedFileStore writer(_folder, fixedKey('a'));
    runTask(writer.write(QStringLiteral("k"), QStringLiteral("value")));
    // Both stores use the same folder and differ only in their master key. The copy below also
    // depends on their paths being different, since QFile::copy refuses a target that exists.
    EncryptedFileStore reader(_folder, fixedKey('b'));
    // Another key looks for another file name, so the entry is not even found...
    QCOMPARE(runTask(reader.read(QStringLiteral("k"))), std::nullopt);
    // ...and under the name that key looks for, it does not decrypt.
    QVERIFY(QFile::copy(runTask(writer.entryPath(QStringLiteral("k"))),
                        runTask(reader.entryPath(QStringLiteral("k")))));
    QVERIFY(throwsStoreError(reader.read(QStringLiteral("k"))));
}

void EncryptedFileStoreTest::fileMovedToAnotherKeyIsAnError() {
    EncryptedFileStore store(_folder, fixedKey());
    runTask(store.write(QStringLiteral("torvan_workspace_v2_1"), QStringLiteral("{\"records\":[]}")));
    runTask(store.write(QStringLiteral("torvan_workspace_v2_2"), QStringLiteral("{}")));
    const QString target = runTask(store.entryPath(QStringLiteral("torvan_workspace_v2_2")));
    // The target must go first because QFile::copy does not overwrite. Both entries were sealed
    // with the same master key, so the read can fail only because the content is bound to the
    // key's name.
    QVERIFY(QFile::remove(target));
    QVERIFY(QFile::copy(runTask(store.entryPath(QStringLiteral("torvan_workspace_v2_1"))), target));
    QVERIFY(throwsStoreError(store.read(QStringLiteral("torvan_workspace_v2_2"))));
}

void EncryptedFileStoreTest::nothingReadableOnDisk() {
    EncryptedFileStore store(_folder, fixedKey());
    const QString key = QStringLiteral("torvan_access_token");
    const QString token = QStringLiteral("PLAINTEXT-TOKEN-Сварщик-1234567890");
    runTask(store.write(key, token));
    runTask(store.write(QStringLiteral("torvan_workspace_v2_5"), token + token));

    const QStringList files = filesUnder(_dir->path());
    QCOMPARE(files.size(), 2);
    for (const QString& path : files) {
        // This looks at the full path, so the location of the temporary folder must not contain
        // the word either.
        QVERIFY2(!path.contains(QStringLiteral("torvan")), qPrintable(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The needles cover the token, its ASCII start alone, which would show even if the
        // Cyrillic part were encoded differently, the entry names, the token in Base64 and the
        // master key itself.
        for (const QByteArray& needle : {token.toUtf8(), QByteArrayLiteral("PLAINTEXT-TOKEN"),
                                         key.toUtf8(), QByteArrayLiteral("torvan_workspace"),
                                         token.toUtf8().toBase64(), keyOf('k')}) {
            QVERIFY2(!bytes.contains(needle), qPrintable(path + QStringLiteral(": ") + needle));
        }
    }
}

void EncryptedFileStoreTest::filesAndFolderArePrivate() {
    EncryptedFileStore store(_folder, fixedKey());
    runTask(store.write(QStringLiteral("k"), QStringLiteral("v")));
    runTask(store.write(QStringLiteral("k"), QStringLiteral("w")));  // replaced file too

    const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const auto fileMode = QFile::permissions(runTask(store.entryPath(QStringLiteral("k"))));
    // File mode 0600, checked after the second write because a replacing file could be created
    // with other permissions than the first. The folder below needs 0700, with the execute bit
    // that lets its owner enter.
    QCOMPARE(fileMode & (owner | QFileDevice::ExeOwner | others), owner);
    const auto folderMode = QFile::permissions(_folder);
    QCOMPARE(folderMode & (owner | QFileDevice::ExeOwner | others), owner | QFileDevice::ExeOwner);
}

void EncryptedFileStoreTest::missingKeychainFailsEveryOperation() {
    auto provider = std::make_unique<FixedKeyProvider>(keyOf('k'));
    // A plain pointer kept to switch the provider later. Ownership moves into the store on the
    // next line, so it may be used only while the store lives.
    FixedKeyProvider* keys = provider.get();
    EncryptedFileStore store(_folder, std::move(provider));
    runTask(store.write(QStringLiteral("k"), QStringLiteral("v")));

    keys->setFailing(true);
    QVERIFY(throwsStoreError(store.read(QStringLiteral("k"))));
    // Even an entry that was never written must give an error here: file names depend on the
    // master key, so without it the store cannot tell that the entry is missing.
    QVERIFY(throwsStoreError(store.read(QStringLiteral("missing"))));
    QVERIFY(throwsStoreError(store.write(QStringLiteral("other"), QStringLiteral("clear"))));
    QVERIFY(throwsStoreError(store.remove(QStringLiteral("k"))));
    QCOMPARE(filesUnder(_folder).size(), 1);  // nothing written, nothing removed

    keys->setFailing(false);
    // The same store works again once the provider does, so a failed key request must not be
    // remembered, and the failed remove must have left the value whole.
    QCOMPARE(runTask(store.read(QStringLiteral("k"))), std::optional<QString>(QStringLiteral("v")));
}

void EncryptedFileStoreTest::quickWritesOfOneKeyEndWithTheLast() {
    EncryptedFileStore store(_folder, std::make_unique<SlowingDownKeyProvider>());
    // Tasks start at once; the first one waits longest for its key.
    auto first = store.write(QStringLiteral("k"), QStringLiteral("first"));
    // If the operations ran side by side with one key request each, the read would get its key at
    // 0 ms, this write at 30 ms and the first write at 60 ms, leaving "first" as the final value.
    // Keeping the call order makes the read see "second".
    auto second = store.write(QStringLiteral("k"), QStringLiteral("second"));
    auto read = store.read(QStringLiteral("k"));
    runTask(std::move(first));
    runTask(std::move(second));
    QCOMPARE(runTask(std::move(read)), std::optional<QString>(QStringLiteral("second")));
    // Read once more after all three tasks have ended, to show that no late write put the first
    // value back.
    QCOMPARE(runTask(store.read(QStringLiteral("k"))), std::optional<QString>(QStringLiteral("second")));
}

void EncryptedFileStoreTest::fileNamesAreKeyedByTheMasterKey() {
    const QStringList keys{QStringLiteral("torvan_access_token"), QStringLiteral("torvan_workspace_v2_42"),
                           QStringLiteral("torvan_workspace_v2_43")};
    // A separate folder for the second master key lets the two sets of names be compared without
    // mixing the files.
    const QString otherFolder = _dir->filePath(QStringLiteral("other/secure"));
    EncryptedFileStore store(_folder, fixedKey('a'));
    EncryptedFileStore other(otherFolder, fixedKey('b'));
    for (const QString& key : keys) {
        runTask(store.write(key, QStringLiteral("v")));
        runTask(other.write(key, QStringLiteral("v")));
    }

    const QStringList names = namesIn(_folder);
    QCOMPARE(names.size(), keys.size());
    // The 64 hex digits and the ending are all a name may show; nothing of the key's text appears
    // in it.
    static const QRegularExpression hexName(QStringLiteral("^[0-9a-f]{64}\\.entry$"));
    for (const QString& name : names) {
        QVERIFY2(hexName.match(name).hasMatch(), qPrintable(name));
        // A guessed user id hashed without the master key matches no file.
        for (const QString& key : keys) QVERIFY2(name != sha256Name(key), qPrintable(key));
    }
    // Another master key names the same entries differently.
    for (const QString& name : namesIn(otherFolder)) QVERIFY2(!names.contains(name), qPrintable(name));
}

void EncryptedFileStoreTest::previouslyNamedEntryTakesTheKeyedName_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<std::optional<QString>>("expected");
    QTest::newRow("read") << "read" << std::optional<QString>(QStringLiteral("старое"));
    QTest::newRow("write") << "write" << std::optional<QString>(QStringLiteral("новое"));
    // An empty optional stands for an entry that must be gone afterwards; the test derives its
    // file checks from that.
    QTest::newRow("remove") << "remove" << std::optional<QString>();
}

void EncryptedFileStoreTest::previouslyNamedEntryTakesTheKeyedName() {
    QFETCH(QString, operation);
    QFETCH(std::optional<QString>, expected);
    const QString key = QStringLiteral("torvan_workspace_v2_42");
    {
        // The earlier store lives in its own block and is gone before the tested one is built. The
        // second entry keeps its keyed name throughout and shows that the operation touches only
        // the requested key.
        EncryptedFileStore earlier(_folder, fixedKey());
        QVERIFY(!writePreviouslyNamed(earlier, key, QStringLiteral("старое")).isEmpty());
        runTask(earlier.write(QStringLiteral("other"), QStringLiteral("x")));
    }
    QVERIFY(namesIn(_folder).contains(sha256Name(key)));

    EncryptedFileStore store(_folder, fixedKey());
    if (operation == u"read") {
        QCOMPARE(runTask(store.read(key)), expected);
    } else if (operation == u"write") {
        // Dereferencing is valid because the write row carries a value; only the remove row has
        // none.
        runTask(store.write(key, *expected));
    } else {
        runTask(store.remove(key));
    }

    const QString keyed = runTask(store.entryPath(key));
    QCOMPARE(QFile::exists(keyed), expected.has_value());
    // The old name must be gone after all three operations. A read falls back to it, so a file
    // left behind by write or remove could bring the old value back.
    QVERIFY(!namesIn(_folder).contains(sha256Name(key)));
    // The entry and "other" make 2 files after read or write; after remove only "other" is left.
    QCOMPARE(namesIn(_folder).size(), expected ? 2 : 1);
    // A restart reads what is now under the keyed name.
    EncryptedFileStore again(_folder, fixedKey());
    QCOMPARE(runTask(again.read(key)), expected);
    QCOMPARE(runTask(again.read(QStringLiteral("other"))), std::optional<QString>(QStringLiteral("x")));
    QVERIFY(holdsOnlyPrivateFiles(_folder));
}

void EncryptedFileStoreTest::damagedPreviouslyNamedEntryIsNotRenamed() {
    const QString key = QStringLiteral("torvan_access_token");
    EncryptedFileStore earlier(_folder, fixedKey('a'));
    const QString previous = writePreviouslyNamed(earlier, key, QStringLiteral("token"));
    QVERIFY(!previous.isEmpty());

    EncryptedFileStore store(_folder, fixedKey('b'));  // the keychain's key was replaced
    // The unkeyed name does not depend on the master key, so this store finds the file although
    // its key differs, and then fails to unseal it. In wrongKeyIsAnError the name is keyed and the
    // same situation reads as nothing.
    QVERIFY(throwsStoreError(store.read(key)));
    // The entry that could not be opened stays under its old name. Moving it to the keyed name
    // first would change the folder although nothing was read.
    QCOMPARE(namesIn(_folder), QStringList{sha256Name(key)});
    // Writing a new value replaces it.
    runTask(store.write(key, QStringLiteral("new")));
    QCOMPARE(filesUnder(_folder), QStringList{runTask(store.entryPath(key))});
    QCOMPARE(runTask(store.read(key)), std::optional<QString>(QStringLiteral("new")));
}

void EncryptedFileStoreTest::entriesMoveFromThePreviousFolder_data() {
    QTest::addColumn<bool>("anotherVolume");
    QTest::newRow("same volume") << false;
    QTest::newRow("another volume") << true;
}

void EncryptedFileStoreTest::entriesMoveFromThePreviousFolder() {
    QFETCH(bool, anotherVolume);
    // Declared outside the branches because the previous folder must live until the last check.
    std::unique_ptr<QTemporaryDir> roaming;
    if (anotherVolume) {
        // A plain rename cannot cross file systems, so this row needs the entries to arrive by
        // copying. Without a second file system the row is skipped, not failed.
        roaming = dirOnAnotherVolume(_dir->path());
        if (!roaming) QSKIP("no other file system to move from");
    } else {
        roaming = std::make_unique<QTemporaryDir>();
    }
    const QString previousFolder = roaming->filePath(QStringLiteral("Roaming/Torvan/secure"));
    {
        EncryptedFileStore earlier(previousFolder, fixedKey());
        runTask(earlier.write(QStringLiteral("torvan_access_token"), QStringLiteral("токен")));
        // One entry has a keyed name and this one an unkeyed name, so the second must survive both
        // the change of folder and the change of name.
        QVERIFY(!writePreviouslyNamed(earlier, QStringLiteral("torvan_workspace_v2_7"), QStringLiteral("{}"))
                     .isEmpty());
    }
    const QStringList names = namesIn(previousFolder);
    QCOMPARE(names.size(), 2);

    const QString folder = _dir->filePath(QStringLiteral("Local/Torvan/secure"));
    // The third argument names the folder to take entries from. The new folder does not exist yet,
    // which is the condition for the move; previousFolderIsLeftAlone covers the opposite case.
    EncryptedFileStore store(folder, fixedKey(), previousFolder);
    QCOMPARE(runTask(store.read(QStringLiteral("torvan_access_token"))),
             std::optional<QString>(QStringLiteral("токен")));
    QCOMPARE(runTask(store.read(QStringLiteral("torvan_workspace_v2_7"))), std::optional<QString>(QStringLiteral("{}")));

    QVERIFY(!QFileInfo::exists(previousFolder));
    QVERIFY(QFileInfo::exists(roaming->filePath(QStringLiteral("Roaming/Torvan"))));  // only "secure" goes
    QCOMPARE(namesIn(folder).size(), 2);
    // A folder with this ending beside the target would be a remainder of an unfinished move.
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral(".moving")));
    // Checked after the move because copied files and a newly made folder could otherwise end up
    // with default permissions.
    QVERIFY(isPrivateFolder(folder));
    QVERIFY(holdsOnlyPrivateFiles(folder));
}

void EncryptedFileStoreTest::previousFolderIsLeftAlone_data() {
    QTest::addColumn<QString>("previous");   // relative to the temporary folder
    QTest::addColumn<bool>("newFolderExists");
    QTest::newRow("new folder already used") << "roaming/secure" << true;
    QTest::newRow("the same folder") << "app/secure" << true;
    // Cleans to app/secure: "." and "x/.." drop out together with the final slash. Comparing the
    // raw strings would take it for a different folder.
    QTest::newRow("the same folder spelled otherwise") << "app/./x/../secure/" << true;
    QTest::newRow("no previous folder") << "roaming/secure" << false;
}

void EncryptedFileStoreTest::previousFolderIsLeftAlone() {
    QFETCH(QString, previous);
    QFETCH(bool, newFolderExists);
    const QString previousFolder = _dir->filePath(previous);
    // This only tells whether the two paths differ after cleaning. In the last row it is true
    // although nothing is there, so the folder is filled only if newFolderExists holds as well.
    const bool previousExists = QDir::cleanPath(previousFolder) != QDir::cleanPath(_folder);
    if (previousExists && newFolderExists) {
        EncryptedFileStore earlier(previousFolder, fixedKey());
        runTask(earlier.write(QStringLiteral("k"), QStringLiteral("roaming")));
    }
    if (newFolderExists) {
        EncryptedFileStore current(_folder, fixedKey());
        runTask(current.write(QStringLiteral("k"), QStringLiteral("local")));
    }
    const QStringList before = filesUnder(_dir->path());

    EncryptedFileStore store(_folder, fixedKey(), previousFolder);
    // In the first row both folders hold "k", and "local" must win over "roaming". In the last row
    // neither exists and the read gives nothing.
    QCOMPARE(runTask(store.read(QStringLiteral("k"))),
             newFolderExists ? std::optional<QString>(QStringLiteral("local")) : std::nullopt);
    // The same files must be in the same places as before: nothing moved, removed or added by
    // opening the store and reading.
    QCOMPARE(filesUnder(_dir->path()), before);
}

void EncryptedFileStoreTest::programFoldersKeepEntriesAcrossRestarts() {
    // The folders the program uses: on this system both are the same one, which must survive.
    const bool wasTestMode = QStandardPaths::isTestModeEnabled();
    // Must come before any folder is asked for: test mode redirects the standard locations, which
    // keeps the user's real entries out of the deletions below.
    QStandardPaths::setTestModeEnabled(true);
    const auto testMode = qScopeGuard([wasTestMode] { QStandardPaths::setTestModeEnabled(wasTestMode); });
    const QString folder = EncryptedFileStore::defaultFolder();
    // A failed check returns from the test, so nothing is deleted unless the folder lies inside
    // the application's data location.
    QVERIFY(folder.startsWith(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + u'/'));
    // Clears what an interrupted run may have left, which would otherwise upset the count at the
    // end.
    QDir(folder).removeRecursively();
    // Guards run in reverse order of declaration, so this one cleans up while test mode is still
    // on and the location still resolves to the redirected folder. The rmdir removes the parent
    // only if it is empty.
    const auto cleanup = qScopeGuard([&] {
        QDir(folder).removeRecursively();
        QDir().rmdir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
    });

    {
        EncryptedFileStore store(folder, fixedKey(), EncryptedFileStore::previousDefaultFolder());
        runTask(store.write(QStringLiteral("torvan_access_token"), QStringLiteral("токен")));
    }
    // Both folder arguments name the same place here, so treating one as the source of a move and
    // deleting it afterwards would lose the entry just written.
    EncryptedFileStore store(folder, fixedKey(), EncryptedFileStore::previousDefaultFolder());
    QCOMPARE(runTask(store.read(QStringLiteral("torvan_access_token"))),
             std::optional<QString>(QStringLiteral("токен")));
    QCOMPARE(namesIn(folder).size(), 1);
}

void EncryptedFileStoreTest::realKeychainKeepsTheMasterKey() {
    TORVAN_NEED_REAL_KEYCHAIN();
    const QString entry = test::uniqueKeychainEntry(QStringLiteral("secure-store-key-test-"));
    // The tests use the default service, so the entry name alone keeps this run apart from other
    // entries. The guard deletes the entry even when a check ends the test early.
    const auto cleanup = qScopeGuard([&] { test::deleteKeychainEntry(KeychainKeyProvider::kDefaultService, entry); });

    {
        EncryptedFileStore store(_folder, std::make_unique<KeychainKeyProvider>(
                                              KeychainKeyProvider::kDefaultService, entry, 10s));
        runTask(store.write(QStringLiteral("torvan_access_token"), QStringLiteral("токен")), 15000);
    }
    const auto stored = test::readKeychainEntry(KeychainKeyProvider::kDefaultService, entry);
    QVERIFY(stored);
    // The keychain holds the key as Base64 text, so its length is compared after decoding.
    QCOMPARE(QByteArray::fromBase64(stored->toLatin1()).size(), KeyProvider::kKeySize);

    // A new provider has no cached key: it must find the one the first created.
    EncryptedFileStore store(_folder, std::make_unique<KeychainKeyProvider>(
                                          KeychainKeyProvider::kDefaultService, entry, 10s));
    QCOMPARE(runTask(store.read(QStringLiteral("torvan_access_token")), 15000),
             std::optional<QString>(QStringLiteral("токен")));
    // Later operations use the cached key, which must still be whole.
    for (int i = 0; i < 3; ++i) {
        // A different value in each round keeps a read from passing on what an earlier round left
        // behind.
        runTask(store.write(QStringLiteral("torvan_access_token"), QStringLiteral("токен %1").arg(i)), 15000);
        QCOMPARE(runTask(store.read(QStringLiteral("torvan_access_token")), 15000),
                 std::optional<QString>(QStringLiteral("токен %1").arg(i)));
    }
}

// Starts a QCoreApplication, which supplies the event loop for timers and coroutines without
// needing a display.
QTEST_GUILESS_MAIN(EncryptedFileStoreTest)
#include "encrypted_file_store_test.moc"
