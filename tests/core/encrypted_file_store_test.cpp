#include "core/encrypted_file_store.h"
#include "core/fixed_key_provider.h"
#include "core/keychain_key_provider.h"
#include "support/real_keychain.h"
#include "support/run_task.h"

#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <qcorosignal.h>
#include <qcorotimer.h>
#include <qt6keychain/keychain.h>

using namespace torvan;
using namespace std::chrono_literals;
using test::runTask;

namespace {

QByteArray keyOf(char fill) { return QByteArray(KeyProvider::kKeySize, fill); }

std::unique_ptr<KeyProvider> fixedKey(char fill = 'k') {
    return std::make_unique<FixedKeyProvider>(keyOf(fill));
}

// Gives the key after a delay that shrinks with every call, so a later
// operation would overtake an earlier one unless the store keeps their order.
class SlowingDownKeyProvider : public KeyProvider {
public:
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

template <typename T>
bool throwsStoreError(QCoro::Task<T> task) {
    try {
        runTask(std::move(task));
    } catch (const StoreError&) {
        return true;
    }
    return false;
}

QStringList filesUnder(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
    return files;
}

QString largeText() {
    QString text;
    text.reserve(1 << 20);
    const QString line = QStringLiteral("Шов №%1: сварка ТИГ, ток 120 А; ");
    for (int i = 0; text.size() < (1 << 20); ++i) text += line.arg(i);
    return text;
}

}  // namespace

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
    void realKeychainKeepsTheMasterKey();

private:
    std::unique_ptr<QTemporaryDir> _dir;
    QString _folder;
};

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
    QTest::newRow("empty value") << "k" << "";
    QTest::newRow("1 MB text") << "torvan_workspace_v2_7" << largeText();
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
    QCOMPARE(filesUnder(_dir->path()), QStringList{store.entryPath(key)});
    QVERIFY(store.entryPath(key).startsWith(_folder + u'/'));
}

void EncryptedFileStoreTest::overwriteKeepsTheLastValue() {
    EncryptedFileStore store(_folder, fixedKey());
    runTask(store.write(QStringLiteral("a"), QStringLiteral("первое")));
    runTask(store.write(QStringLiteral("b"), QStringLiteral("other")));
    runTask(store.write(QStringLiteral("a"), QStringLiteral("второе")));
    QCOMPARE(runTask(store.read(QStringLiteral("a"))), std::optional<QString>(QStringLiteral("второе")));
    QCOMPARE(runTask(store.read(QStringLiteral("b"))), std::optional<QString>(QStringLiteral("other")));
    QCOMPARE(filesUnder(_folder).size(), 2);
}

void EncryptedFileStoreTest::removeDeletesTheEntry() {
    EncryptedFileStore store(_folder, fixedKey());
    runTask(store.write(QStringLiteral("a"), QStringLiteral("1")));
    runTask(store.write(QStringLiteral("b"), QStringLiteral("2")));
    runTask(store.remove(QStringLiteral("a")));
    QCOMPARE(runTask(store.read(QStringLiteral("a"))), std::nullopt);
    QCOMPARE(runTask(store.read(QStringLiteral("b"))), std::optional<QString>(QStringLiteral("2")));
    QVERIFY(!QFile::exists(store.entryPath(QStringLiteral("a"))));
    runTask(store.remove(QStringLiteral("a")));  // a missing entry is fine
}

void EncryptedFileStoreTest::missingEntryReadsAsNothing() {
    EncryptedFileStore store(_folder, fixedKey());
    QCOMPARE(runTask(store.read(QStringLiteral("never written"))), std::nullopt);  // no folder yet
    runTask(store.write(QStringLiteral("other"), QStringLiteral("x")));
    QCOMPARE(runTask(store.read(QStringLiteral("never written"))), std::nullopt);
}

void EncryptedFileStoreTest::damagedFileIsAnError_data() {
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
    runTask(store.write(key, QStringLiteral("a token long enough to have a body")));

    QFile file(store.entryPath(key));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    if (truncateTo >= 0) {
        bytes.truncate(truncateTo);
    } else {
        const qsizetype at = flipAt >= 0 ? flipAt : bytes.size() + flipAt;
        bytes[at] = char(bytes[at] ^ 0x01);
    }
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();

    QVERIFY(throwsStoreError(store.read(key)));
}

void EncryptedFileStoreTest::wrongKeyIsAnError() {
    EncryptedFileStore writer(_folder, fixedKey('a'));
    runTask(writer.write(QStringLiteral("k"), QStringLiteral("value")));
    EncryptedFileStore reader(_folder, fixedKey('b'));
    QVERIFY(throwsStoreError(reader.read(QStringLiteral("k"))));
}

void EncryptedFileStoreTest::fileMovedToAnotherKeyIsAnError() {
    EncryptedFileStore store(_folder, fixedKey());
    runTask(store.write(QStringLiteral("torvan_workspace_v2_1"), QStringLiteral("{\"records\":[]}")));
    runTask(store.write(QStringLiteral("torvan_workspace_v2_2"), QStringLiteral("{}")));
    const QString target = store.entryPath(QStringLiteral("torvan_workspace_v2_2"));
    QVERIFY(QFile::remove(target));
    QVERIFY(QFile::copy(store.entryPath(QStringLiteral("torvan_workspace_v2_1")), target));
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
        QVERIFY2(!path.contains(QStringLiteral("torvan")), qPrintable(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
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
    const auto fileMode = QFile::permissions(store.entryPath(QStringLiteral("k")));
    QCOMPARE(fileMode & (owner | QFileDevice::ExeOwner | others), owner);
    const auto folderMode = QFile::permissions(_folder);
    QCOMPARE(folderMode & (owner | QFileDevice::ExeOwner | others), owner | QFileDevice::ExeOwner);
}

void EncryptedFileStoreTest::missingKeychainFailsEveryOperation() {
    auto provider = std::make_unique<FixedKeyProvider>(keyOf('k'));
    FixedKeyProvider* keys = provider.get();
    EncryptedFileStore store(_folder, std::move(provider));
    runTask(store.write(QStringLiteral("k"), QStringLiteral("v")));

    keys->setFailing(true);
    QVERIFY(throwsStoreError(store.read(QStringLiteral("k"))));
    QVERIFY(throwsStoreError(store.read(QStringLiteral("missing"))));
    QVERIFY(throwsStoreError(store.write(QStringLiteral("other"), QStringLiteral("clear"))));
    QVERIFY(throwsStoreError(store.remove(QStringLiteral("k"))));
    QCOMPARE(filesUnder(_folder).size(), 1);  // nothing written, nothing removed

    keys->setFailing(false);
    QCOMPARE(runTask(store.read(QStringLiteral("k"))), std::optional<QString>(QStringLiteral("v")));
}

void EncryptedFileStoreTest::quickWritesOfOneKeyEndWithTheLast() {
    EncryptedFileStore store(_folder, std::make_unique<SlowingDownKeyProvider>());
    // Tasks start at once; the first one waits longest for its key.
    auto first = store.write(QStringLiteral("k"), QStringLiteral("first"));
    auto second = store.write(QStringLiteral("k"), QStringLiteral("second"));
    auto read = store.read(QStringLiteral("k"));
    runTask(std::move(first));
    runTask(std::move(second));
    QCOMPARE(runTask(std::move(read)), std::optional<QString>(QStringLiteral("second")));
    QCOMPARE(runTask(store.read(QStringLiteral("k"))), std::optional<QString>(QStringLiteral("second")));
}

void EncryptedFileStoreTest::realKeychainKeepsTheMasterKey() {
    TORVAN_NEED_REAL_KEYCHAIN();
    const QString entry = test::uniqueKeychainEntry(QStringLiteral("secure-store-key-test-"));
    const auto cleanup = qScopeGuard([&] { test::deleteKeychainEntry(KeychainKeyProvider::kDefaultService, entry); });

    {
        EncryptedFileStore store(_folder, std::make_unique<KeychainKeyProvider>(
                                              KeychainKeyProvider::kDefaultService, entry, 10s));
        runTask(store.write(QStringLiteral("torvan_access_token"), QStringLiteral("токен")), 15000);
    }
    const auto stored = test::readKeychainEntry(KeychainKeyProvider::kDefaultService, entry);
    QVERIFY(stored);
    QCOMPARE(QByteArray::fromBase64(stored->toLatin1()).size(), KeyProvider::kKeySize);

    // A new provider has no cached key: it must find the one the first created.
    EncryptedFileStore store(_folder, std::make_unique<KeychainKeyProvider>(
                                          KeychainKeyProvider::kDefaultService, entry, 10s));
    QCOMPARE(runTask(store.read(QStringLiteral("torvan_access_token")), 15000),
             std::optional<QString>(QStringLiteral("токен")));
    // Later operations use the cached key, which must still be whole.
    for (int i = 0; i < 3; ++i) {
        runTask(store.write(QStringLiteral("torvan_access_token"), QStringLiteral("токен %1").arg(i)), 15000);
        QCOMPARE(runTask(store.read(QStringLiteral("torvan_access_token")), 15000),
                 std::optional<QString>(QStringLiteral("токен %1").arg(i)));
    }
}

QTEST_GUILESS_MAIN(EncryptedFileStoreTest)
#include "encrypted_file_store_test.moc"
