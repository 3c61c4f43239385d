/*
 * Feeds decodeJsonAnswer bodies that are nested too deep and bodies that only look so, on a thread
 * with a small stack. Each row gives a body, its content type and the outcome: an accepted body
 * must come back as the same text, a refused one must end in an ApiException, which is turned into
 * the word "malformed". The thread only fills in a string, and the comparison follows once the
 * thread has been waited for.
 */
#include "core/answer_decoding.h"
#include "core/api_exception.h"

#include <QTest>
#include <QThread>

#include <functional>
#include <memory>

using namespace torvan;

namespace {

// The main thread's stack on Windows.
constexpr uint kSmallStack = 1u << 20;

QByteArray nested(int depth, const QByteArray& open, const QByteArray& inner, const QByteArray& close) {
    return open.repeated(depth) + inner + close.repeated(depth);
}

// Runs `work` on a thread with a 1 MB stack; a stack overflow ends the test run.
void onSmallStack(const std::function<void()>& work) {
    std::unique_ptr<QThread> thread(QThread::create(work));
    // The stack size takes effect only when set before start().
    thread->setStackSize(kSmallStack);
    thread->start();
    QVERIFY(thread->wait(60000));
}

}  // namespace

class AnswerDecodingTest : public QObject {
    Q_OBJECT
private slots:
    void nestingIsBoundedOnASmallStack_data();
    void nestingIsBoundedOnASmallStack();
};

void AnswerDecodingTest::nestingIsBoundedOnASmallStack_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QString>("expected");  // the dump of the result, or "malformed"

    const QByteArray json = "application/json";
    const int limit = kMaxAnswerDepth;
    QTest::newRow("arrays 100000 deep")
        << nested(100000, "[", "", "]") << json << "malformed";
    QTest::newRow("objects 100000 deep")
        << nested(100000, R"({"a":)", "1", "}") << json << "malformed";
    QTest::newRow("unclosed 100000 deep") << QByteArray(100000, '[') << json << "malformed";
    // A lone \xe9 byte is not valid UTF-8. Each repeat opens an object and an array, so this body
    // is 200000 levels deep.
    QTest::newRow("latin-1 answer 100000 deep")
        << nested(100000, "{\"\xe9\":[", "", "]}") << QByteArray("text/plain") << "malformed";
    QTest::newRow("one past the limit")
        << nested(limit, "[", "", "]").prepend(R"({"a":)").append("}") << json << "malformed";
    // Openings and closings balance to zero here, so a final count alone would not refuse it.
    QTest::newRow("closing before opening") << QByteArray("]" "[") << json << "malformed";

    // One object around limit - 1 arrays is exactly `limit` levels, the deepest nesting that is
    // accepted.
    const QByteArray atLimit = nested(limit - 1, "[", "", "]").prepend(R"({"a":)").append("}");
    QTest::newRow("at the limit") << atLimit << json << QString::fromLatin1(atLimit);
    const QByteArray inString = "{\"t\":\"" + QByteArray(100000, '[') + "\"}";
    QTest::newRow("brackets inside a string") << inString << json << QString::fromLatin1(inString);
    // The second value is an escaped backslash, so the quote after it closes the string; the
    // brackets in the first value follow an escaped quote and are still text.
    const QByteArray escapedQuote = R"({"t":"\"[[[{{{","u":"\\"})";
    QTest::newRow("escaped quotes and backslashes")
        << escapedQuote << json << QString::fromLatin1(escapedQuote);
    // Compared as text, so the key order and the number form 12.0 must survive the decoding and
    // the copy.
    const QByteArray record = QStringLiteral(
        R"({"item":{"id":7,"title":"Шов \"Т1\" [ГОСТ]","price":12.0,"tags":["TIG",{"x":[null,true]}],)"
        R"("author":{"id":3,"display_name":"Иван"}}})").toUtf8();
    QTest::newRow("ordinary record unchanged") << record << json << QString::fromUtf8(record);
}

void AnswerDecodingTest::nestingIsBoundedOnASmallStack() {
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    QFETCH(QString, expected);

    QString outcome;
    onSmallStack([&] {
        // An exception must not leave the thread's function, so it is caught here and turned into
        // text.
        try {
            const Json answer = decodeJsonAnswer(body, contentType);
            const Json copy = answer;  // copies recurse: the limit must keep them on the stack
            outcome = QString::fromStdString(copy.dump());
        } catch (const ApiException& e) {
            // Any other ApiException yields its own message, which then shows up in the failed
            // comparison.
            outcome = e.message == ApiException::kMalformedAnswer && e.statusCode == 0
                          ? QStringLiteral("malformed")
                          : e.message;
        }
    });
    QCOMPARE(outcome, expected);
}

QTEST_GUILESS_MAIN(AnswerDecodingTest)
#include "answer_decoding_test.moc"
