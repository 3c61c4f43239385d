// Replays every seed of fuzz/corpus and every kept input of fuzz/regressions
// through the fuzzers' entry points: each must end without a crash or hang.

#include "fuzz_entries.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QTest>

#include <functional>

using namespace torvan;

namespace {

using Entry = std::function<bool(const uint8_t*, size_t)>;

// Each name is both a folder under corpus and regressions and the key that entryOf compares. A new
// target needs a branch there too, since entryOf sends a name it does not know to readLinks.
const QStringList kTargets{QStringLiteral("answers"), QStringLiteral("screens"),
                           QStringLiteral("stores"), QStringLiteral("links")};

Entry entryOf(const QString& target) {
    if (target == u"answers") return fuzz::feedAnswer;
    if (target == u"screens") return fuzz::renderAnswer;
    if (target == u"stores") return fuzz::readStores;
    return fuzz::readLinks;
}

QStringList inputsOf(const QString& folder) {
    // A folder that does not exist lists no files, so a target with no kept regressions simply
    // adds no rows.
    QStringList files;
    QDirIterator it(QStringLiteral(TORVAN_FUZZ_DIR "/") + folder, QDir::Files);
    while (it.hasNext()) files << it.next();
    // Directory order depends on the file system; sorting keeps the rows in the same order from
    // run to run.
    files.sort();
    return files;
}

}  // namespace

class FuzzRegressionsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { qInstallMessageHandler(quiet); }
    void inputEndsCleanly_data();
    void inputEndsCleanly();
    void everyAnswerPathHasASeed();

private:
    static void quiet(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        // The readers log every malformed answer; only the test's own lines matter.
        if (type == QtFatalMsg || QByteArray(context.category ? context.category : "").startsWith("qt.test")) {
            fprintf(stderr, "%s\n", qPrintable(message));
        }
    }
};

void FuzzRegressionsTest::inputEndsCleanly_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("file");
    for (const QString& target : kTargets) {
        for (const QString& kind : {QStringLiteral("corpus"), QStringLiteral("regressions")}) {
            for (const QString& file : inputsOf(kind + u'/' + target)) {
                QTest::newRow(qPrintable(kind + u'/' + target + u'/' + QFileInfo(file).fileName()))
                    << target << file;
            }
        }
    }
}

void FuzzRegressionsTest::inputEndsCleanly() {
    QFETCH(QString, target);
    QFETCH(QString, file);
    QFile input(file);
    QVERIFY(input.open(QIODevice::ReadOnly));
    const QByteArray bytes = input.readAll();
    // An entry that returns false fails only its own row, while a crash ends the whole run at the
    // row being replayed.
    QVERIFY2(entryOf(target)(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())),
             "the work did not end");
}

// The seeds start every operation of the answers fuzzer at least once.
void FuzzRegressionsTest::everyAnswerPathHasASeed() {
    QSet<int> seeded;
    for (const QString& file : inputsOf(QStringLiteral("corpus/answers"))) {
        QFile input(file);
        QVERIFY(input.open(QIODevice::ReadOnly));
        const QByteArray bytes = input.read(1);
        // The first byte modulo the path count gives the operation a seed stands for: with 10
        // paths, byte 23 would count for path 3. Without quint8, bytes from 0x80 up would give
        // negative remainders where char is signed. An empty seed counts for no path.
        if (!bytes.isEmpty()) seeded.insert(quint8(bytes.at(0)) % fuzz::answerPathCount());
    }
    for (int i = 0; i < fuzz::answerPathCount(); ++i) {
        QVERIFY2(seeded.contains(i), qPrintable(QStringLiteral("no seed for ") + fuzz::answerPathName(i)));
    }
}

QTEST_MAIN(FuzzRegressionsTest)
#include "fuzz_regressions_test.moc"
