// Every kind of exchange (read, write, upload, document download) ends with
// its error when the service stalls, cuts an answer short, resets or drops the
// connection or is not there at all; and a JSON answer past the size cap of
// the program stops at once.

#include "core/api_client.h"
#include "core/document_downloads.h"
#include "support/expect_api_error.h"
#include "support/fake_service.h"
#include "support/run_task.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace torvan;
using namespace std::chrono_literals;
using test::FakeAnswer;
using test::FakeService;
using test::runTask;

Q_DECLARE_METATYPE(torvan::test::FakeAnswer)

namespace {

// The two enums span the table of cases: each kind of exchange is paired with each fault, 4 x 6 =
// 24 rows.
enum class Kind { Read, Write, Upload, Download };
enum class Fault { StallBeforeHead, StallInBody, CutBody, Reset, Dropped, Refused };

// Serves as the limit under test for the client and for downloads, and the lower bound on the
// measured time is derived from it, so changing it moves both together.
constexpr auto kLimit = 400ms;

// What one exchange ended with: the text shown for it and how long it took.
struct Ending {
    QString message;
    qint64 elapsedMs = 0;
    // Stays false when the exchange succeeds, which the test then treats as a failure of its own.
    bool failed = false;
};

}  // namespace

// Declared after the anonymous namespace is closed, since the macro needs global scope. Both enums
// become column types of the table.
Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Fault)

class ApiFaultsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void everyKindEndsWithItsError_data();
    void everyKindEndsWithItsError();
    void answerPastTheProgramsCapStopsAtOnce_data();
    void answerPastTheProgramsCapStopsAtOnce();

private:
    // Builds its own client for each call and takes the address as a parameter, because the
    // service may already be gone by then.
    Ending run(Kind kind, const QUrl& base);

    std::unique_ptr<FakeService> _service;
    // One test object serves all rows, so this store and the temporary folder last for the whole
    // run, while the service is renewed for each row.
    MemorySecureStore _store;
    QTemporaryDir _dir;
    QString _folder;
};

void ApiFaultsTest::init() {
    _service = std::make_unique<FakeService>();
    _folder = _dir.filePath(QStringLiteral("Downloads"));
    QVERIFY(QDir().mkpath(_folder));
    DocumentDownloads::setDownloadsFolder(_folder);
    // Folder and limits are static settings of the download code, not of an object, so cleanup has
    // to take them back. The first limit is for the whole transfer, the second for silence while
    // the body is due; 10 s keeps the first out of the way.
    DocumentDownloads::setLimits(DocumentDownloads::Limits{10s, kLimit, 1 << 20});
}

// Runs after a failed check as well, so changed settings do not reach the next row.
void ApiFaultsTest::cleanup() {
    _service.reset();
    DocumentDownloads::setDownloadsFolder(std::nullopt);
    DocumentDownloads::setLimits(std::nullopt);
}

// Runs one exchange to its end and turns the two kinds of exception into plain data, so that the
// test can compare all four kinds the same way. An exception of another type is not caught here.
Ending ApiFaultsTest::run(Kind kind, const QUrl& base) {
    ApiClient api(_store, base);
    api.setTimeouts(kLimit, kLimit);
    const QString picture = _dir.filePath(QStringLiteral("photo.png"));
    QFile file(picture);
    // QVERIFY returns without a value and can't be used in a function that returns an Ending, so a
    // broken setup stops the program.
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write the picture");
    file.write(QByteArray(2048, 'p'));
    file.close();

    Ending ending;
    QElapsedTimer clock;
    clock.start();
    try {
        switch (kind) {
        case Kind::Read: runTask(api.getJson(QStringLiteral("/x"))); break;
        case Kind::Write: runTask(api.postJson(QStringLiteral("/x"), Json{{"body", "текст"}})); break;
        case Kind::Upload: runTask(api.upload(QStringLiteral("/x"), picture)); break;
        case Kind::Download: {
            // setPath replaces the whole path, so "/api" has to be written again, unlike in the
            // client calls above.
            QUrl address = base;
            address.setPath(QStringLiteral("/api/x"));
            runTask(DocumentDownloads::_downloadOnWindows(QStringLiteral("doc.pdf"), address));
            break;
        }
        }
    } catch (const ApiException& e) {
        ending.failed = true;
        ending.message = e.message;
    } catch (const DownloadError& e) {
        ending.failed = true;
        // A transport error is reduced to one fixed word, so the table does not depend on its
        // text. Another kind keeps its message and shows up in the failed comparison.
        ending.message = e.kind == DownloadError::Kind::Transport ? QStringLiteral("transport") : e.message;
    }
    // Taken before the check below, so the time covers the exchange and nothing after it.
    ending.elapsedMs = clock.elapsed();
    // Every exchange has ended: nothing is left running for the next one.
    if (api.requestsInFlight() != 0) qFatal("an exchange is still running");
    return ending;
}

void ApiFaultsTest::everyKindEndsWithItsError_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("waitsForTheLimit");

    const QString noConnection = QStringLiteral("Нет соединения с сервером.");
    const QString uploadNoConnection = QStringLiteral("Не удалось загрузить файл. Проверьте соединение.");
    const std::pair<Kind, const char*> kinds[] = {
        {Kind::Read, "read"}, {Kind::Write, "write"}, {Kind::Upload, "upload"}, {Kind::Download, "download"}};
    const std::tuple<Fault, const char*, bool> faults[] = {
        {Fault::StallBeforeHead, "no head", true},
        {Fault::StallInBody, "head, then no body", true},
        {Fault::CutBody, "body cut short", false},
        {Fault::Reset, "connection reset", false},
        {Fault::Dropped, "connection dropped", false},
        {Fault::Refused, "connection refused", false},
    };
    for (const auto& [kind, kindName] : kinds) {
        // Reads and writes share a message, an upload has its own, and a download is known by its
        // kind of error.
        const QString message = kind == Kind::Upload     ? uploadNoConnection
                                : kind == Kind::Download ? QStringLiteral("transport")
                                                         : noConnection;
        for (const auto& [fault, faultName, waits] : faults) {
            // A download has no limit for its head other than the whole transfer's.
            const bool waitsHere = waits && !(kind == Kind::Download && fault == Fault::StallBeforeHead);
            // The names are joined printf style, for example "upload, connection reset".
            QTest::addRow("%s, %s", kindName, faultName) << kind << fault << message << waitsHere;
        }
    }
}

void ApiFaultsTest::everyKindEndsWithItsError() {
    QFETCH(Kind, kind);
    QFETCH(Fault, fault);
    QFETCH(QString, message);
    QFETCH(bool, waitsForTheLimit);
    // Swaps the two limits of init: before the head arrives only the limit on the whole transfer
    // can end a download, so that one has to be the short one here.
    if (kind == Kind::Download && fault == Fault::StallBeforeHead) {
        DocumentDownloads::setLimits(DocumentDownloads::Limits{kLimit, 10s, 1 << 20});
    }

    const QByteArray body = R"({"items":[{"id":1,"title":"Сварка"}]})";
    FakeAnswer answer;
    switch (fault) {
    case Fault::StallBeforeHead:
        answer = FakeAnswer::json(body);
        // 20 s is far beyond the 4 s allowed below, so an exchange that ends in time can't have
        // ended through this answer.
        answer.delayMs = 20000;
        break;
    case Fault::StallInBody: answer = FakeAnswer::stalledJson(body); break;
    case Fault::CutBody: answer = FakeAnswer::cutJson(body, 12); break;
    case Fault::Reset: answer = FakeAnswer::reset(); break;
    case Fault::Dropped: answer = FakeAnswer::dropped(); break;
    case Fault::Refused: break;
    }
    _service->setFallback(answer);
    // The address is copied before the service may be shut down on the next line.
    QUrl base = _service->apiBaseUrl();
    if (fault == Fault::Refused) _service.reset();  // nothing listens on its port now

    const Ending ending = run(kind, base);
    QVERIFY(ending.failed);
    QCOMPARE(ending.message, message);
    // A stalled exchange must use up its limit, less 50 ms for inexact timers: 400 - 50 = 350 ms.
    // The other faults may end at once.
    const qint64 floor = waitsForTheLimit ? kLimit.count() - 50 : 0;
    // The upper bound lies below the 10 s of the unused download limit, so a download stopped by
    // the wrong one fails here.
    QVERIFY2(ending.elapsedMs >= floor && ending.elapsedMs < 4000, qPrintable(QString::number(ending.elapsedMs)));
    // A failed download must leave no partial file behind, and hidden files are listed too.
    if (kind == Kind::Download) QCOMPARE(QDir(_folder).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void ApiFaultsTest::answerPastTheProgramsCapStopsAtOnce_data() {
    QTest::addColumn<FakeAnswer>("answer");
    const qint64 cap = ApiClient::kMaxAnswerBytes;
    // Pins the cap at 33,554,432 bytes, so that changing the constant is noticed here.
    QCOMPARE(cap, qint64(32) * 1024 * 1024);
    // The head announces more than the cap; the body would take long to come.
    FakeAnswer announced;
    // Announces 33,554,433 bytes but sends just the first 10, so the client has to decide from the
    // head.
    announced.rawResponse = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                            QByteArray::number(cap + 1) + "\r\n\r\n{\"items\":[";
    QTest::newRow("announced one byte past") << announced;
    // No length: the bytes that arrive tell.
    FakeAnswer streamed;
    // The letters alone exceed the cap by 65,536 bytes, and without a length the client can notice
    // it only by counting.
    streamed.rawResponse = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n{\"t\":\"" +
                           QByteArray(cap + 64 * 1024, 'x');
    QTest::newRow("unannounced, past the cap") << streamed;
}

void ApiFaultsTest::answerPastTheProgramsCapStopsAtOnce() {
    QFETCH(FakeAnswer, answer);
    _service->setFallback(answer);
    ApiClient api(_store, _service->apiBaseUrl());
    // The cap is left at its default on purpose. The 20 s limits lie above the 15 s bound below,
    // so a timeout can't pass for a stop by size.
    api.setTimeouts(20s, 20s);
    QElapsedTimer clock;
    clock.start();
    const ApiException e = test::expectApiError(api.getJson(QStringLiteral("/feed")));
    QCOMPARE(e.message, QStringLiteral("Ответ сервера слишком большой."));
    QVERIFY2(clock.elapsed() < 15000, "stopped by the cap, not by the time limit");
    // The exchange given up must also be off the client's count by the time the error reaches the
    // caller.
    QCOMPARE(api.requestsInFlight(), 0);
}

QTEST_GUILESS_MAIN(ApiFaultsTest)
#include "api_faults_test.moc"
