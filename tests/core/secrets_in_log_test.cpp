// Whatever the program writes to its log while authenticated requests fail
// carries neither the bearer token nor a password.

#include "core/app_controller_fixture.h"
#include "support/expect_api_error.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QTest>

using namespace torvan;
using namespace torvan::test;
using namespace std::chrono_literals;

// QFETCH passes values through QVariant, so the data column needs this type declared as a
// metatype. The macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(torvan::test::FakeAnswer)

namespace {

const QString kToken = QStringLiteral("tok-SECRET.7f3a9c_Zq~+/==");
const QString kPassword = QStringLiteral("пароль-Тайный-9481");
const QString kEmail = QStringLiteral("welder@example.ru");

// Guards capturedLog and the list it points to: Qt calls a message handler on the thread that
// logs, which need not be the test's thread.
QMutex logMutex;
QStringList* capturedLog = nullptr;
QtMessageHandler previousHandler = nullptr;

// Stores each message as "category: text", so the checks also see the category name. The lock ends
// before the previous handler is called, because QMutex is not recursive and a handler that logged
// in turn would deadlock.
void captureEverything(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    {
        QMutexLocker lock(&logMutex);
        if (capturedLog) capturedLog->append(QString::fromLatin1(context.category) + QStringLiteral(": ") + message);
    }
    // Warnings are still shown, so a failing run can be read.
    if (previousHandler && type != QtDebugMsg && type != QtInfoMsg) previousHandler(type, context, message);
}

// Every category at every level, while it lives.
class LogCapture {
public:
    // The mutex is held while the handler is installed. A message arriving at once from another
    // thread waits in captureEverything until previousHandler has been assigned.
    LogCapture() {
        QLoggingCategory::setFilterRules(QStringLiteral("*=true"));
        QMutexLocker lock(&logMutex);
        capturedLog = &_lines;
        previousHandler = qInstallMessageHandler(captureEverything);
    }
    // Puts the old handler back first, then clears the pointer under the lock. A call that is
    // already appending finishes before _lines is destroyed, and a later one finds null and stores
    // nothing.
    ~LogCapture() {
        qInstallMessageHandler(previousHandler);
        QMutexLocker lock(&logMutex);
        capturedLog = nullptr;
        QLoggingCategory::setFilterRules(QString());
    }
    QStringList lines() const {
        QMutexLocker lock(&logMutex);
        return _lines;
    }

private:
    QStringList _lines;
};

}  // namespace

class SecretsInLogTest : public QObject {
    Q_OBJECT
private slots:
    void failuresLogNoSecret_data();
    void failuresLogNoSecret();
};

void SecretsInLogTest::failuresLogNoSecret_data() {
    QTest::addColumn<FakeAnswer>("answer");
    const QByteArray echoed = R"({"message":"Отказано","error":"denied"})";
    QTest::newRow("401") << FakeAnswer::json(echoed, 401);
    QTest::newRow("403") << FakeAnswer::json(echoed, 403);
    QTest::newRow("500") << FakeAnswer::json(echoed, 500);
    QTest::newRow("500 not json") << FakeAnswer::text("<html>boom</html>", "text/html", 500);
    QTest::newRow("dropped") << FakeAnswer::dropped();
    FakeAnswer late = FakeAnswer::json("{}");
    // 1500 ms against the 300 ms time-outs set in the test, so the client gives up long before
    // this answer arrives.
    late.delayMs = 1500;
    QTest::newRow("time-out") << late;
}

void SecretsInLogTest::failuresLogNoSecret() {
    QFETCH(FakeAnswer, answer);
    ControllerRig rig;
    rig.controller->api().setTimeouts(300ms, 300ms);
    runTask(rig.controller->api().saveToken(kToken));
    rig.service.setFallback(answer);

    QStringList lines;
    {
        LogCapture log;
        // Requests that carry the token, through the client and through the controller.
        expectApiError(rig.controller->api().getJson(QStringLiteral("/auth/me")));
        expectApiError(rig.controller->api().postJson(QStringLiteral("/publications"), Json{{"title", "t"}}));
        expectApiError(rig.controller->api().patchJson(QStringLiteral("/me"), Json{{"city", "Омск"}}));
        expectApiError(rig.controller->api().deleteJson(QStringLiteral("/publications/7")));
        // Not wrapped in a try block: signing out is expected to complete without an exception
        // even though the service fails it.
        runTask(rig.controller->logout(), 5000);
        // A sign-in whose body holds the password.
        try {
            runTask(rig.controller->login(kEmail, kPassword), 5000);
        } catch (const std::exception&) {
        }
        // Copied out while the capture still exists, since the list dies with it at the end of
        // this block.
        lines = log.lines();
    }

    // The requests did go out with the secrets, so their absence from the log means something.
    QTRY_COMPARE(rig.controller->api().requestsInFlight(), 0);
    bool tokenSent = false;
    bool passwordSent = false;
    // Looks for one request with the token in its header and one with the password in its body;
    // they need not be the same request.
    for (const RecordedRequest& request : rig.service.requests()) {
        tokenSent = tokenSent || request.header("Authorization") == "Bearer " + kToken.toUtf8();
        passwordSent = passwordSent || request.body.contains(kPassword.toUtf8());
    }
    QVERIFY(tokenSent);
    QVERIFY(passwordSent);
    QVERIFY2(!lines.isEmpty(), "the failures were expected to be logged");

    // The distinctive parts are searched for as well as the whole secrets, so a shortened token or
    // password is also found. "Bearer" in any case would reveal a logged header even if the token
    // in it were masked.
    for (const QString& line : lines) {
        QVERIFY2(!line.contains(kToken), qPrintable(line));
        QVERIFY2(!line.contains(QStringLiteral("tok-SECRET")), qPrintable(line));
        QVERIFY2(!line.contains(kPassword), qPrintable(line));
        QVERIFY2(!line.contains(QStringLiteral("Тайный")), qPrintable(line));
        QVERIFY2(!line.contains(QStringLiteral("Bearer"), Qt::CaseInsensitive), qPrintable(line));
    }
}

QTEST_GUILESS_MAIN(SecretsInLogTest)
#include "secrets_in_log_test.moc"
