/*
 * Runs DocumentDownloads against a scripted local FakeService and a temporary folder, and checks
 * both the outcome and what is left on disk. The name rules are tested first as pure functions,
 * without a request. The other tests script answers, run _downloadOnWindows to its end, then
 * compare the DownloadError kind, the folder listing and the requests the service saw. The
 * downloads folder and the limits are set through static calls, so init and cleanup must frame
 * each test. Failure tests list the whole folder, which also reveals temporary files.
 */
#include "core/document_downloads.h"
#include "support/fake_service.h"
#include "support/in_flight.h"
#include "support/run_task.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace torvan;
using test::FakeAnswer;
using test::FakeService;
using test::runTask;
using Kind = DownloadError::Kind;

Q_DECLARE_METATYPE(torvan::DownloadError::Kind)

namespace {

// Fails the current test, not the program, when no DownloadError comes; the
// stand-in returned then has a status of -1.
DownloadError expectDownloadError(QCoro::Task<qint64> task, const char* file = __builtin_FILE(),
                                  int line = __builtin_LINE()) {
    // This text stays if the task ends normally; another std::exception replaces it with its own
    // message, so the failure report tells the two cases apart.
    QString outcome = QStringLiteral("the download succeeded");
    try {
        runTask(std::move(task));
    } catch (const DownloadError& e) {
        return e;
    } catch (const std::exception& e) {
        outcome = QStringLiteral("got: ") + QString::fromUtf8(e.what());
    }
    // The built-in defaults of file and line are evaluated at the call, so the failure points at
    // the test and not at this helper. qFail only records the failure; the caller goes on with the
    // returned error.
    QTest::qFail(qPrintable(QStringLiteral("expected a DownloadError, ") + outcome), file, line);
    return DownloadError(Kind::FileSystem, QStringLiteral("(no DownloadError was raised)"), {}, -1);
}

// A file that cannot be opened reads as empty, just like a file of no bytes. Where the difference
// matters, check folderEntries() as well.
QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// The folder must exist already, because QFile does not create it. A failing QVERIFY leaves only
// this helper, and the calling test continues.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray documentBody(int size) {
    QByteArray body;
    body.reserve(size);
    // The running number makes the lines differ, so a lost, repeated or swapped block changes the
    // comparison. The last line usually overshoots and is cut to the exact byte count, possibly
    // inside a Cyrillic letter, which does not matter for raw bytes.
    for (int i = 0; body.size() < size; ++i) body += "%PDF-1.7 строка " + QByteArray::number(i) + '\n';
    body.truncate(size);
    return body;
}

}  // namespace

class DocumentDownloadsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void fileNameRule_data();
    void fileNameRule();
    void safeFileNames_data();
    void safeFileNames();

    void savesTheBodyWithoutTokenOrCookies();
    void emptyBodyGivesAnEmptyFile();
    void followsUpToFiveRedirects_data();
    void followsUpToFiveRedirects();
    void refusesRedirectsToOtherSchemes();
    void secondDownloadReplacesTheFirst();
    void recreatesADeletedFolder();
    void failingStatusCreatesNoFile_data();
    void failingStatusCreatesNoFile();
    void brokenTransferLeavesNoFile_data();
    void brokenTransferLeavesNoFile();
    void fileAppearsOnlyWhenComplete();
    void stalledDownloadEndsInTimeAndLeavesNoFile_data();
    void stalledDownloadEndsInTimeAndLeavesNoFile();
    void bodyPastTheCapLeavesNoFile_data();
    void bodyPastTheCapLeavesNoFile();
    void unreachableSourceFails();
    void refusesAddressesThatAreNotWeb_data();
    void refusesAddressesThatAreNotWeb();
    void refusesNamesOutsideTheFolder_data();
    void refusesNamesOutsideTheFolder();
    void noDownloadsFolderKnown();
    void unwritableFolderIsAFileSystemError();

private:
    QStringList folderEntries() const;
    // The path is appended to the origin as text, so it has to begin with a slash.
    QUrl fileUrl(const QString& path) const { return QUrl(_service->origin().toString() + path); }

    // Made anew for each test and each data row, so scripted answers and recorded requests do not
    // carry over.
    std::unique_ptr<FakeService> _service;
    std::unique_ptr<QTemporaryDir> _dir;
    // A path inside _dir that init does not create. Downloads have to create it themselves; tests
    // that place an older file there first call mkpath.
    QString _folder;
};

void DocumentDownloadsTest::init() {
    _service = std::make_unique<FakeService>();
    _dir = std::make_unique<QTemporaryDir>();
    QVERIFY(_dir->isValid());
    _folder = _dir->filePath(QStringLiteral("Downloads"));
    DocumentDownloads::setDownloadsFolder(_folder);
}

// Qt Test runs this after a failed test too. Without the two resets, the short limits or the odd
// folder of one test would still hold in the next.
void DocumentDownloadsTest::cleanup() {
    DocumentDownloads::setDownloadsFolder(std::nullopt);
    DocumentDownloads::setLimits(std::nullopt);
    _service.reset();
    _dir.reset();
}

// Hidden and system entries are included so that a leftover temporary file cannot go unnoticed. A
// missing folder gives an empty list, so comparing with QStringList() holds whether or not the
// folder was created.
QStringList DocumentDownloadsTest::folderEntries() const {
    return QDir(_folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

void DocumentDownloadsTest::fileNameRule_data() {
    QTest::addColumn<QString>("designation");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    // One short of the 90 character limit and exactly on it, to probe the cut from both sides.
    const QString a89(89, u'a');
    const QString b90(90, u'b');
    QTest::newRow("plain") << "ГОСТ 14771-76" << "pdf" << "Torvan ГОСТ 14771-76 1700000000123.pdf";
    QTest::newRow("forbidden characters")
        << R"(a\b/c:d*e?f"g<h>i|j)" << "pdf" << "Torvan a_b_c_d_e_f_g_h_i_j 1700000000123.pdf";
    // Tabs, line feeds and no-break spaces count as blanks here: each run becomes one space and
    // the ends are trimmed. They must be handled before control characters, which become an
    // underscore in the row "control character".
    QTest::newRow("blank runs and trimming")
        << QStringLiteral("  СП  70.13330\t\n2012\u00a0\u00a0изм.1  ") << "docx"
        << "Torvan СП 70.13330 2012 изм.1 1700000000123.docx";
    // Replaced characters are not merged: the closing quote, the blank and the slash give "_ _".
    // The format is put in lower case.
    QTest::newRow("colon, slashes, quotes") << R"(ISO 9606-1:2017 "Сварка" / EN)" << "PDF"
                                            << R"(Torvan ISO 9606-1_2017 _Сварка_ _ EN 1700000000123.pdf)";
    // Without a designation a general name takes its place, so the result is never just a prefix
    // and a time.
    QTest::newRow("empty") << "" << "pdf" << "Torvan Нормативный документ 1700000000123.pdf";
    QTest::newRow("only blanks") << " \t\n " << "pdf" << "Torvan Нормативный документ 1700000000123.pdf";
    QTest::newRow("120 characters") << QString(120, u'x') << "pdf"
                                    << "Torvan " + QString(90, u'x') + " 1700000000123.pdf";
    QTest::newRow("exactly 90") << b90 << "pdf" << "Torvan " + b90 + " 1700000000123.pdf";
    // The first 90 characters are the 89 letters and the blank. Trimming comes before the cut, so
    // that blank stays and stands next to the one before the time: two in a row.
    QTest::newRow("cut after a blank keeps it") << a89 + " tail" << "pdf"
                                                << "Torvan " + a89 + "  1700000000123.pdf";
    // The emoji takes two UTF-16 units, numbers 90 and 91. A cut at 90 would keep half of it, so
    // the whole pair goes and 89 letters remain.
    QTest::newRow("cut never splits a pair") << a89 + QStringLiteral("😀zz") << "pdf"
                                             << "Torvan " + a89 + " 1700000000123.pdf";
    QTest::newRow("control character") << QStringLiteral("A\u0001B") << "pdf" << "Torvan A_B 1700000000123.pdf";
    QTest::newRow("format character") << QStringLiteral("A\u202EB") << "pdf" << "Torvan A_B 1700000000123.pdf";
    QTest::newRow("format in capitals with blanks") << "X" << " PDF " << "Torvan X 1700000000123.pdf";
    for (const char* format : {"doc", "docx", "rtf", "odt", "xls", "xlsx", "zip"}) {
        QTest::addRow("format %s", format) << "X" << format << QStringLiteral("Torvan X 1700000000123.") + format;
    }
    // A format outside the known list is not copied into the name; it becomes "bin", as does a
    // missing one.
    QTest::newRow("unknown format") << "X" << "djvu" << "Torvan X 1700000000123.bin";
    QTest::newRow("no format") << "X" << "" << "Torvan X 1700000000123.bin";
}

void DocumentDownloadsTest::fileNameRule() {
    QFETCH(QString, designation);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    // The time is passed in, which makes the expected names exact.
    const QString name = DocumentDownloads::fileName(designation, format, 1700000000123);
    QCOMPARE(name, expected);
    // The two rules must agree: a built name that isSafeFileName rejects could never be
    // downloaded, as _downloadOnWindows refuses such names.
    QVERIFY(DocumentDownloads::isSafeFileName(name));
}

void DocumentDownloadsTest::safeFileNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("safe");
    QTest::newRow("ordinary") << "Torvan ГОСТ 1 1.pdf" << true;
    // Two points are harmless inside a name; only a name made of points alone, or one that ends in
    // a point, is refused.
    QTest::newRow("two points inside") << "Torvan 1..2 1.pdf" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("point") << "." << false;
    QTest::newRow("two points") << ".." << false;
    QTest::newRow("climbs up") << "../evil.pdf" << false;
    QTest::newRow("absolute") << "/etc/passwd" << false;
    QTest::newRow("backslash") << R"(..\evil.pdf)" << false;
    QTest::newRow("drive or stream") << "C:evil.pdf" << false;
    QTest::newRow("new line") << "a\nb.pdf" << false;
    QTest::newRow("nul") << QString(QChar(0)) + "a.pdf" << false;
    // Half of a surrogate pair is not valid text and has no proper UTF-8 form.
    QTest::newRow("lone surrogate") << QString(QChar(0xD83D)) + "a.pdf" << false;
    // Only 132 characters, but 260 bytes in UTF-8, since each ж takes two. A check of 255
    // characters would let it pass.
    QTest::newRow("too long") << QString(128, u'ж') + ".pdf" << false;
    QTest::newRow("leading point") << ".hidden.pdf" << true;
    // Windows: reserved characters, trailing points and blanks, device names.
    for (const char* c : {"*", "?", "\"", "<", ">", "|"}) {
        QTest::addRow("reserved %s", c) << QStringLiteral("a%1b.pdf").arg(QLatin1String(c)) << false;
    }
    QTest::newRow("trailing point") << "report.pdf." << false;
    QTest::newRow("trailing blank") << "report.pdf " << false;
    QTest::newRow("only points") << "..." << false;
    // Windows reserves these names in each folder, whatever their case.
    for (const char* device : {"CON", "PRN", "AUX", "NUL", "COM1", "COM9", "LPT1", "LPT9", "CONIN$"}) {
        QTest::addRow("device %s", device) << QString::fromLatin1(device) << false;
    }
    QTest::newRow("device in lower case") << "nul" << false;
    // An extension does not help: the part before the first point decides, so "cOm3.tar.gz" is
    // still COM3.
    QTest::newRow("device with extension") << "NUL.pdf" << false;
    QTest::newRow("device, mixed case, two extensions") << "cOm3.tar.gz" << false;
    // Windows drops blanks and points at the end of a name, so they must be dropped from the stem
    // before it is compared with the device names.
    QTest::newRow("device, blank before extension") << "aux .pdf" << false;
    QTest::newRow("device, points before extension") << "Con..pdf" << false;
    // Windows treats the superscript digits one to three like ordinary digits in COM and LPT
    // names.
    QTest::newRow("device, superscript digit") << QStringLiteral("COM\u00B9.txt") << false;
    // This row and the next three keep the rule from growing too wide: the whole stem has to
    // match, with exactly one digit after COM or LPT.
    QTest::newRow("device name inside a longer name") << "CONFIG.pdf" << true;
    QTest::newRow("device name after a blank") << "my NUL.pdf" << true;
    QTest::newRow("COM10 is no device") << "COM10.pdf" << true;
    QTest::newRow("LPT without digit") << "LPT.pdf" << true;
    // Invisible characters that disguise the name.
    QTest::newRow("right-to-left override") << QStringLiteral("invoice\u202Efdp.exe") << false;
    QTest::newRow("zero-width space") << QStringLiteral("a\u200Bb.pdf") << false;
    QTest::newRow("byte order mark") << QStringLiteral("\uFEFFa.pdf") << false;
    QTest::newRow("soft hyphen") << QStringLiteral("a\u00ADb.pdf") << false;
    QTest::newRow("line separator") << QStringLiteral("a\u2028b.pdf") << false;
    QTest::newRow("delete") << QStringLiteral("a\u007Fb.pdf") << false;
    QTest::newRow("C1 control") << QStringLiteral("a\u0085b.pdf") << false;
    // A complete surrogate pair is fine, unlike the lone half above.
    QTest::newRow("Cyrillic and emoji") << QStringLiteral("Акт №5 😀.pdf") << true;
}

void DocumentDownloadsTest::safeFileNames() {
    QFETCH(QString, name);
    QFETCH(bool, safe);
    QCOMPARE(DocumentDownloads::isSafeFileName(name), safe);
}

void DocumentDownloadsTest::savesTheBodyWithoutTokenOrCookies() {
    const QByteArray body = documentBody(300000);
    FakeAnswer start = FakeAnswer::redirect(302, "/files/gost.pdf");
    // The cookie is set on the first hop so that a client with a cookie jar would send it back on
    // the second.
    start.headers.append(std::pair<QByteArray, QByteArray>("Set-Cookie", "session=abc; Path=/"));
    _service->on("GET", "/files/start", start);
    _service->on("GET", "/files/gost.pdf", FakeAnswer::text(body, "application/pdf"));
    const QString name = QStringLiteral("Torvan ГОСТ 14771-76 1700000000000.pdf");

    // The download returns its end time in milliseconds since the epoch, so it has to lie between
    // two readings of the clock.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const qint64 done = runTask(DocumentDownloads::_downloadOnWindows(name, fileUrl("/files/start")));
    QVERIFY(done >= before && done <= QDateTime::currentMSecsSinceEpoch());

    QCOMPARE(folderEntries(), QStringList{name});
    QCOMPARE(readFile(QDir(_folder).filePath(name)), body);
    QVERIFY(!_service->requestsTo("/files/gost.pdf").isEmpty());
    // Covers both hops, since headers could also be added or lost when the redirect is followed.
    for (const auto& request : _service->requests()) {
        QCOMPARE(request.header("User-Agent"), QByteArray("Torvan Windows/1.28.18"));
        QVERIFY(!request.hasHeader("Authorization"));
        QVERIFY(!request.hasHeader("Cookie"));
        QVERIFY(!request.hasHeader("X-Correlation-ID"));
    }
}

void DocumentDownloadsTest::emptyBodyGivesAnEmptyFile() {
    _service->on("GET", "/files/empty.pdf", FakeAnswer::text({}, "application/pdf"));
    runTask(DocumentDownloads::_downloadOnWindows(QStringLiteral("e.pdf"), fileUrl("/files/empty.pdf")));
    // The listing proves that the file exists; the size alone would not, because QFileInfo also
    // reports 0 for a missing file.
    QCOMPARE(folderEntries(), QStringList{"e.pdf"});
    QCOMPARE(QFileInfo(QDir(_folder).filePath("e.pdf")).size(), 0);
}

void DocumentDownloadsTest::followsUpToFiveRedirects_data() {
    QTest::addColumn<int>("redirects");
    QTest::addColumn<bool>("succeeds");
    QTest::newRow("one") << 1 << true;
    QTest::newRow("five") << 5 << true;
    QTest::newRow("six") << 6 << false;
}

void DocumentDownloadsTest::followsUpToFiveRedirects() {
    QFETCH(int, redirects);
    QFETCH(bool, succeeds);
    // One status for each redirect of the longest row; a row with more than six would read past
    // the end.
    const int statuses[] = {301, 302, 303, 307, 308, 302};
    for (int i = 0; i < redirects; ++i) {
        // Builds a chain. With one redirect /r0 leads straight to /file; with six, /r0 to /r4 lead
        // on to the next and /r5 leads to /file.
        const QString next = i + 1 < redirects ? QStringLiteral("/r%1").arg(i + 1) : QStringLiteral("/file");
        // The target is a full address here, while savesTheBodyWithoutTokenOrCookies redirects to
        // a bare path, so both forms are covered.
        _service->on("GET", QStringLiteral("/r%1").arg(i),
                     FakeAnswer::redirect(statuses[i], fileUrl(next).toEncoded()));
    }
    _service->on("GET", "/file", FakeAnswer::text("final", "application/pdf"));

    auto task = DocumentDownloads::_downloadOnWindows(QStringLiteral("d.pdf"), fileUrl("/r0"));
    if (succeeds) {
        runTask(std::move(task));
        QCOMPARE(readFile(QDir(_folder).filePath("d.pdf")), QByteArray("final"));
        QCOMPARE(folderEntries(), QStringList{"d.pdf"});
        for (int i = 0; i < redirects; ++i) QVERIFY(!_service->requestsTo(QStringLiteral("/r%1").arg(i)).isEmpty());
    } else {
        QCOMPARE(expectDownloadError(std::move(task)).kind, Kind::Transport);
        QCOMPARE(folderEntries(), QStringList());
        // The sixth redirect is refused rather than followed, so the final address is never asked
        // for.
        QVERIFY(_service->requestsTo("/file").isEmpty());
    }
}

void DocumentDownloadsTest::refusesRedirectsToOtherSchemes() {
    _service->on("GET", "/r", FakeAnswer::redirect(302, "file:///etc/passwd"));
    const auto error = expectDownloadError(
        DocumentDownloads::_downloadOnWindows(QStringLiteral("d.pdf"), fileUrl("/r")));
    // The first address was acceptable and a request went out, so this is a Transport error. The
    // same scheme given directly is a RefusedAddress.
    QCOMPARE(error.kind, Kind::Transport);
    QCOMPARE(folderEntries(), QStringList());
}

void DocumentDownloadsTest::secondDownloadReplacesTheFirst() {
    _service->on("GET", "/file", FakeAnswer::text("first version", "application/pdf"));
    // The fake hands out answers for one path in the order they were scripted. The second body is
    // shorter, 6 bytes against 13, so writing over the old file without truncating it would leave
    // a visible tail.
    _service->on("GET", "/file", FakeAnswer::text("second", "application/pdf"));
    const QString name = QStringLiteral("Torvan СП 1 1.pdf");
    runTask(DocumentDownloads::_downloadOnWindows(name, fileUrl("/file")));
    runTask(DocumentDownloads::_downloadOnWindows(name, fileUrl("/file")));
    QCOMPARE(folderEntries(), QStringList{name});
    QCOMPARE(readFile(QDir(_folder).filePath(name)), QByteArray("second"));
}

void DocumentDownloadsTest::recreatesADeletedFolder() {
    const QString nested = _dir->filePath(QStringLiteral("home/user/Downloads"));
    DocumentDownloads::setDownloadsFolder(nested);
    _service->on("GET", "/file", FakeAnswer::text("body", "application/pdf"));

    runTask(DocumentDownloads::_downloadOnWindows(QStringLiteral("a.pdf"), fileUrl("/file")));
    QVERIFY(QFile::exists(nested + "/a.pdf"));
    // Removes the whole tree, so the second download has to create three levels again and cannot
    // rely on the folder made by the first.
    QVERIFY(QDir(_dir->filePath(QStringLiteral("home"))).removeRecursively());

    runTask(DocumentDownloads::_downloadOnWindows(QStringLiteral("b.pdf"), fileUrl("/file")));
    QCOMPARE(readFile(nested + "/b.pdf"), QByteArray("body"));
}

void DocumentDownloadsTest::failingStatusCreatesNoFile_data() {
    QTest::addColumn<int>("status");
    QTest::newRow("404") << 404;
    QTest::newRow("403") << 403;
    QTest::newRow("500") << 500;
    // Not an error class in HTTP, but it brings no document, so it must fail like the others
    // instead of saving what came with it.
    QTest::newRow("304") << 304;
}

void DocumentDownloadsTest::failingStatusCreatesNoFile() {
    QFETCH(int, status);
    _service->on("GET", "/file", FakeAnswer::text("<html>not found</html>", "text/html", status));
    QVERIFY(QDir().mkpath(_folder));
    writeFile(QDir(_folder).filePath("old.pdf"), "older download");

    const auto error = expectDownloadError(
        DocumentDownloads::_downloadOnWindows(QStringLiteral("new.pdf"), fileUrl("/file")));
    QCOMPARE(error.kind, Kind::HttpStatus);
    QCOMPARE(error.statusCode, status);
    QCOMPARE(error.message, QStringLiteral("Источник вернул код %1.").arg(status));
    // The error names the address that was asked for.
    QCOMPARE(error.address, fileUrl("/file"));

    // The same name as an earlier download: that file stays as it was.
    QCOMPARE(expectDownloadError(
                 DocumentDownloads::_downloadOnWindows(QStringLiteral("old.pdf"), fileUrl("/file")))
                 .kind,
             Kind::HttpStatus);
    // One listing settles both attempts: new.pdf never appeared and no temporary file was left.
    QCOMPARE(folderEntries(), QStringList{"old.pdf"});
    QCOMPARE(readFile(QDir(_folder).filePath("old.pdf")), QByteArray("older download"));
}

void DocumentDownloadsTest::brokenTransferLeavesNoFile_data() {
    QTest::addColumn<FakeAnswer>("answer");
    // The head promises 500000 bytes and 200000 follow before the connection closes. The status is
    // 200, so only the missing bytes reveal the failure.
    FakeAnswer shortBody;
    shortBody.rawResponse = "HTTP/1.1 200 OK\r\nContent-Type: application/pdf\r\nContent-Length: 500000\r\n\r\n" +
                            documentBody(200000);
    shortBody.headers = {{"Connection", "close"}};  // the fake closes after the bytes
    QTest::newRow("closed midway") << shortBody;
    QTest::newRow("dropped before the answer") << FakeAnswer::dropped();
}

void DocumentDownloadsTest::brokenTransferLeavesNoFile() {
    QFETCH(FakeAnswer, answer);
    _service->on("GET", "/file", answer);
    QVERIFY(QDir().mkpath(_folder));
    writeFile(QDir(_folder).filePath("doc.pdf"), "complete older copy");

    const auto error = expectDownloadError(
        DocumentDownloads::_downloadOnWindows(QStringLiteral("doc.pdf"), fileUrl("/file")));
    QCOMPARE(error.kind, Kind::Transport);
    QCOMPARE(folderEntries(), QStringList{"doc.pdf"});  // no partial or temporary file
    // The older copy survives only if the new bytes are kept apart from it until the transfer is
    // complete.
    QCOMPARE(readFile(QDir(_folder).filePath("doc.pdf")), QByteArray("complete older copy"));
}

void DocumentDownloadsTest::fileAppearsOnlyWhenComplete() {
    FakeAnswer slow = FakeAnswer::text(documentBody(100000), "application/pdf");
    slow.bodyDelayMs = 300;
    _service->on("GET", "/file", slow);
    // The task already starts here, but it needs a running event loop to move on; the waits below
    // provide it.
    auto task = DocumentDownloads::_downloadOnWindows(QStringLiteral("slow.pdf"), fileUrl("/file"));
    QVERIFY(_service->waitForRequests(1));
    // Counted from the arrival of the request, this ends well before the body is sent at 300 ms,
    // so the check falls in the middle of the transfer.
    QTest::qWait(100);
    QVERIFY(!QFile::exists(QDir(_folder).filePath("slow.pdf")));
    runTask(std::move(task));
    QCOMPARE(readFile(QDir(_folder).filePath("slow.pdf")).size(), 100000);
    QCOMPARE(folderEntries(), QStringList{"slow.pdf"});
}

void DocumentDownloadsTest::stalledDownloadEndsInTimeAndLeavesNoFile_data() {
    // Each row makes one limit short and the other 20 s, so the message shows which of the two
    // ended the download.
    QTest::addColumn<int>("totalMs");
    QTest::addColumn<int>("idleMs");
    QTest::addColumn<QString>("message");
    // The source sends its head, then nothing for 20 s.
    QTest::newRow("no data for too long") << 20000 << 400 << "Источник перестал передавать файл.";
    QTest::newRow("overall deadline") << 400 << 20000 << "Файл загружался слишком долго.";
}

void DocumentDownloadsTest::stalledDownloadEndsInTimeAndLeavesNoFile() {
    QFETCH(int, totalMs);
    QFETCH(int, idleMs);
    QFETCH(QString, message);
    // The cap of 1 << 20, or 1048576 bytes, is far above the body of 1000, so size plays no part
    // here.
    DocumentDownloads::setLimits(DocumentDownloads::Limits{std::chrono::milliseconds(totalMs),
                                                           std::chrono::milliseconds(idleMs), 1 << 20});
    FakeAnswer stalled = FakeAnswer::text(documentBody(1000), "application/pdf");
    stalled.bodyDelayMs = 20000;
    _service->on("GET", "/file", stalled);
    QVERIFY(QDir().mkpath(_folder));
    writeFile(QDir(_folder).filePath("doc.pdf"), "complete older copy");

    QElapsedTimer clock;
    // Started before the download is created, because the task begins to run at once.
    clock.start();
    const auto error = expectDownloadError(
        DocumentDownloads::_downloadOnWindows(QStringLiteral("doc.pdf"), fileUrl("/file")));
    // The active limit is 400 ms. The lower bound allows for timers that fire slightly early; the
    // upper one shows that the download did not wait for the body at 20 s.
    QVERIFY2(clock.elapsed() >= 350 && clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(error.kind, Kind::Transport);
    QCOMPARE(error.message, message);
    QCOMPARE(folderEntries(), QStringList{"doc.pdf"});
    QCOMPARE(readFile(QDir(_folder).filePath("doc.pdf")), QByteArray("complete older copy"));
}

void DocumentDownloadsTest::bodyPastTheCapLeavesNoFile_data() {
    QTest::addColumn<FakeAnswer>("answer");
    QTest::addColumn<bool>("tooLarge");
    // Must equal the cap that bodyPastTheCapLeavesNoFile passes to setLimits.
    constexpr int kCap = 300000;
    // The cap itself is still allowed; one byte more, as in the next row, is not.
    QTest::newRow("exactly the cap") << FakeAnswer::text(documentBody(kCap), "application/pdf") << false;
    QTest::newRow("announced past the cap") << FakeAnswer::text(documentBody(kCap + 1), "application/pdf") << true;
    // No length and no end: the bytes themselves must stop it.
    FakeAnswer endless;
    // Sends 400000 bytes without a Content-Length, and without the "Connection: close" of the
    // "closed midway" row. The download can only stop by counting what arrives.
    endless.rawResponse = "HTTP/1.1 200 OK\r\nContent-Type: application/pdf\r\n\r\n" + documentBody(kCap + 100000);
    QTest::newRow("unannounced and endless") << endless << true;
}

void DocumentDownloadsTest::bodyPastTheCapLeavesNoFile() {
    QFETCH(FakeAnswer, answer);
    QFETCH(bool, tooLarge);
    // Both time limits are far away, so a quick failure has to come from the size.
    DocumentDownloads::setLimits(DocumentDownloads::Limits{std::chrono::seconds(20), std::chrono::seconds(20), 300000});
    _service->on("GET", "/file", answer);

    auto task = DocumentDownloads::_downloadOnWindows(QStringLiteral("big.pdf"), fileUrl("/file"));
    if (!tooLarge) {
        runTask(std::move(task));
        QCOMPARE(readFile(QDir(_folder).filePath("big.pdf")).size(), 300000);
        return;
    }
    QElapsedTimer clock;
    clock.start();
    const auto error = expectDownloadError(std::move(task));
    // Well below the 20 s limits, so it was not a timeout that ended the transfer.
    QVERIFY(clock.elapsed() < 5000);
    QCOMPARE(error.kind, Kind::Transport);
    QCOMPARE(error.message, QStringLiteral("Файл слишком большой."));
    QCOMPARE(folderEntries(), QStringList());
}

void DocumentDownloadsTest::unreachableSourceFails() {
    // Listening briefly yields a free port from the system. Once it is closed nobody answers
    // there, and the connection fails at once without an outside host.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    const QUrl address(QStringLiteral("http://127.0.0.1:%1/file.pdf").arg(port));
    const auto error = expectDownloadError(DocumentDownloads::_downloadOnWindows("f.pdf", address));
    QCOMPARE(error.kind, Kind::Transport);
    QCOMPARE(error.address, address);
    QCOMPARE(folderEntries(), QStringList());
}

void DocumentDownloadsTest::refusesAddressesThatAreNotWeb_data() {
    QTest::addColumn<QString>("address");
    QTest::newRow("file") << "file:///etc/passwd";
    QTest::newRow("ftp") << "ftp://127.0.0.1/file.pdf";
    QTest::newRow("javascript") << "javascript:alert(1)";
    QTest::newRow("relative") << "/files/file.pdf";
    QTest::newRow("empty") << "";
    // The scheme is right, yet there is no host to connect to, so checking the scheme alone is not
    // enough.
    QTest::newRow("no host") << "http:///file.pdf";
}

void DocumentDownloadsTest::refusesAddressesThatAreNotWeb() {
    QFETCH(QString, address);
    // A good answer for any path: if a request did slip out, the download would succeed and the
    // test would notice.
    _service->setFallback(FakeAnswer::text("body", "application/pdf"));
    const auto error = expectDownloadError(
        DocumentDownloads::_downloadOnWindows(QStringLiteral("f.pdf"), QUrl(address)));
    QCOMPARE(error.kind, Kind::RefusedAddress);
    // Together with the empty request list this shows that the address was refused before anything
    // was sent, not cancelled afterwards.
    QCOMPARE(test::exchangesInFlight(), 0);
    QVERIFY(_service->requests().isEmpty());
    QCOMPARE(folderEntries(), QStringList());
}

void DocumentDownloadsTest::refusesNamesOutsideTheFolder_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("climbs up") << "../escaped.pdf";
    QTest::newRow("two points") << "..";
    QTest::newRow("subfolder") << "sub/escaped.pdf";
    QTest::newRow("absolute") << QString();  // a path in the temporary folder, set in the test
    QTest::newRow("empty") << "";
}

void DocumentDownloadsTest::refusesNamesOutsideTheFolder() {
    QFETCH(QString, name);
    // The data function runs before init has created _dir for the row, so this path can only be
    // built here.
    if (QTest::currentDataTag() == QByteArray("absolute")) name = _dir->filePath("escaped.pdf");
    _service->setFallback(FakeAnswer::text("body", "application/pdf"));
    const auto error = expectDownloadError(DocumentDownloads::_downloadOnWindows(name, fileUrl("/file")));
    QCOMPARE(error.kind, Kind::RefusedFileName);
    QCOMPARE(test::exchangesInFlight(), 0);
    QVERIFY(_service->requests().isEmpty());
    // Lists the parent and not _folder, because "../escaped.pdf" would land there. It is
    // completely empty, so the name is refused even before the downloads folder is created.
    QCOMPARE(QDir(_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

void DocumentDownloadsTest::noDownloadsFolderKnown() {
    DocumentDownloads::setDownloadsFolder(QString());
    _service->setFallback(FakeAnswer::text("body", "application/pdf"));
    const auto error = expectDownloadError(
        DocumentDownloads::_downloadOnWindows(QStringLiteral("f.pdf"), fileUrl("/file")));
    QCOMPARE(error.kind, Kind::FileSystem);
    QCOMPARE(error.message, QStringLiteral("Папка загрузок Windows недоступна."));
    // The folder is settled before the network is used, so no document is fetched that could not
    // be stored.
    QVERIFY(_service->requests().isEmpty());
}

void DocumentDownloadsTest::unwritableFolderIsAFileSystemError() {
    // Works because init leaves this path free. With a plain file in its place the folder cannot
    // be created.
    writeFile(_folder, "a file where the folder should be");
    _service->setFallback(FakeAnswer::text("body", "application/pdf"));
    const auto error = expectDownloadError(
        DocumentDownloads::_downloadOnWindows(QStringLiteral("f.pdf"), fileUrl("/file")));
    QCOMPARE(error.kind, Kind::FileSystem);
    QVERIFY(_service->requests().isEmpty());

    // A target that cannot be written (a folder of that name) fails the same way.
    QVERIFY(QFile::remove(_folder));
    // Creates the downloads folder and, inside it, a folder that has the name of the target file.
    QVERIFY(QDir().mkpath(_folder + "/f.pdf"));
    QCOMPARE(expectDownloadError(
                 DocumentDownloads::_downloadOnWindows(QStringLiteral("f.pdf"), fileUrl("/file")))
                 .kind,
             Kind::FileSystem);
    // The one entry is the folder made above; the failed attempt neither replaced it nor left a
    // temporary file beside it.
    QCOMPARE(folderEntries(), QStringList{"f.pdf"});
}

// Downloads and timers need an event loop but no windows, so a core application is enough. The moc
// include below is required because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(DocumentDownloadsTest)
#include "document_downloads_test.moc"
