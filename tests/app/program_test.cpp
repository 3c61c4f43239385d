// The program's own start-up, run through the same function main() runs: the
// application's names, the Russian locale and Qt's translations, the theme
// (the desktop's, or light for the capture), the window, a start route, and
// start-up loads after the first frame. Only the environment is the test's:
// a memory store, a temporary preferences file and the fake service.

#include "app/program.h"
#include "app/app_root.h"
#include "app/torvan_app.h"
#include "core/app_controller_fixture.h"
#include "core/brand_colors.h"
#include "widgets/nav/navigator.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QLibraryInfo>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace torvan;
using namespace torvan::test;

namespace {

// What the running program showed, gathered inside its event loop.
struct Observed {
    bool finished = false;
    QString applicationName;
    QString organizationName;
    QString version;
    QLocale::Language language = QLocale::AnyLanguage;
    QString cancelText;
    QSize windowSize;
    bool windowVisible = false;
    bool darkWindow = false;
    bool shellShown = false;
    QString currentPage;
    QStringList requestTargets;
};

TorvanApp* programWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<TorvanApp*>(widget)) return window;
    }
    return nullptr;
}

// Runs the program with `arguments` until its start-up loads are answered and
// the shell (or, with a start route, that route's page) is shown.
Observed runProgram(QStringList arguments, bool startRoute) {
    MemorySecureStore store;
    QTemporaryDir dir;
    Preferences preferences(dir.filePath(QStringLiteral("preferences.json")));
    Observed seen;
    std::unique_ptr<Script> script;

    const auto environment = [&]() -> AppEnvironment {
        // Made once the application object exists; deleted with it.
        auto* service = new FakeService(qApp);
        script = std::make_unique<Script>(*service);
        scriptPublicLoads(*script);
        script->answer("GET", "/api/news", jsonAnswer(listOf({})));
        service->setFallback(jsonAnswer(listOf({})));

        auto* poll = new QTimer(qApp);
        poll->setInterval(20);
        QObject::connect(poll, &QTimer::timeout, qApp, [&seen, service, poll, startRoute,
                                                          started = QDateTime::currentMSecsSinceEpoch()] {
            TorvanApp* window = programWindow();
            const bool loaded = !service->requestsTo(QStringLiteral("/api/config")).isEmpty()
                                && !service->requestsTo(QStringLiteral("/api/publications")).isEmpty();
            const bool shell = window && window->root() && window->root()->shell();
            const bool page = window && window->navigator() && window->navigator()->currentPage();
            const bool ready = loaded && (startRoute ? page : shell);
            if (!ready && QDateTime::currentMSecsSinceEpoch() - started < 10000) return;
            poll->stop();
            seen.finished = ready;
            seen.applicationName = QCoreApplication::applicationName();
            seen.organizationName = QCoreApplication::organizationName();
            seen.version = QCoreApplication::applicationVersion();
            seen.language = QLocale().language();
            seen.cancelText = QCoreApplication::translate("QPlatformTheme", "Cancel");
            if (window) {
                seen.windowSize = window->size();
                seen.windowVisible = window->isVisible();
                seen.darkWindow = window->palette().color(QPalette::Window).lightnessF() < 0.5;
                seen.shellShown = shell;
                if (window->navigator() && window->navigator()->currentPage()) {
                    seen.currentPage = QString::fromLatin1(window->navigator()->currentPage()->metaObject()->className());
                }
            }
            for (const RecordedRequest& request : service->requests()) {
                seen.requestTargets << QString::fromLatin1(request.method) + u' ' + QString::fromUtf8(request.target);
            }
            // Answers still on their way are let in before the program ends.
            QTimer::singleShot(200, qApp, &QCoreApplication::quit);
        });
        poll->start();
        return AppEnvironment{store, preferences, service->apiBaseUrl()};
    };

    arguments.prepend(QStringLiteral("torvan"));
    std::vector<QByteArray> storage;
    for (const QString& argument : arguments) storage.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& argument : storage) argv.push_back(argument.data());
    argv.push_back(nullptr);
    int argc = int(arguments.size());
    const int code = app::run(argc, argv.data(), environment);
    if (code != 0) seen.finished = false;
    return seen;
}

}  // namespace

class ProgramTest : public QObject {
    Q_OBJECT
private slots:
    void startsTheWay_data();
    void startsTheWay();
};

void ProgramTest::startsTheWay_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("page");
    // The desktop asks for dark (GTK_THEME, set in the test).
    QTest::newRow("plain start follows the desktop") << QStringList() << true << QString();
    QTest::newRow("capture forces light") << QStringList{QStringLiteral("--store-capture")} << false << QString();
    QTest::newRow("start route") << QStringList{QStringLiteral("--route=/news")} << true
                                 << QStringLiteral("torvan::news::NewsScreen");
}

void ProgramTest::startsTheWay() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, dark);
    QFETCH(QString, page);
    const QByteArray previousTheme = qgetenv("GTK_THEME");
    qputenv("GTK_THEME", "Adwaita:dark");
    const Observed seen = runProgram(arguments, !page.isEmpty());
    if (previousTheme.isEmpty()) qunsetenv("GTK_THEME"); else qputenv("GTK_THEME", previousTheme);

    QVERIFY2(seen.finished, qPrintable(seen.requestTargets.join(u',')));
    QCOMPARE(seen.applicationName, brand::kProductName);
    QCOMPARE(seen.organizationName, brand::kProductName);
    QCOMPARE(seen.version, QStringLiteral(TORVAN_VERSION));
    QCOMPARE(seen.language, QLocale::Russian);
    // Qt's own buttons in Russian where Qt's translations are installed.
    if (QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ru.qm"))) {
        QCOMPARE(seen.cancelText, QStringLiteral("Отмена"));
    }
    QVERIFY(seen.windowVisible);
    QCOMPARE(seen.windowSize, QSize(1280, 800));
    QCOMPARE(seen.darkWindow, dark);
    // The shell, or the start route's page over it.
    if (page.isEmpty()) QVERIFY(seen.shellShown);
    // Start-up ran: the public loads went to the service given by the environment.
    QVERIFY(seen.requestTargets.contains(QStringLiteral("GET /api/config")));
    if (!page.isEmpty()) QCOMPARE(seen.currentPage, page);
}

QTEST_APPLESS_MAIN(ProgramTest)
#include "program_test.moc"
