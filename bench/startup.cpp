// Start-up time: from starting the process to the first painted frame of the
// main shell, with a fresh cached feed of 100 publications and no reachable
// service, next to the same figure for a bare Qt Widgets window (the floor).
//
// The program runs itself as the measured child: the parent starts the child,
// and the child prints one line the moment its window's first frame is painted.
#include "sample_publications.h"

#include "app/first_frame.h"
#include "app/main_shell.h"
#include "widgets/nav/navigator.h"
#include "app/torvan_app.h"
#include "core/app_controller.h"
#include "core/app_environment.h"
#include "core/async.h"
#include "core/brand_colors.h"
#include "core/preferences.h"
#include "core/secure_store.h"
#include "widgets/theme_controller.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLabel>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <qcorotask.h>

#include <algorithm>
#include <cstdio>

using namespace torvan;

namespace {

constexpr int kRuns = 7;
const char* const kPaintedLine = "painted\n";

// With TORVAN_BENCH_PHASES set, the child reports how long each start-up step took.
void phase(const char* name) {
    static const bool enabled = qEnvironmentVariableIsSet("TORVAN_BENCH_PHASES");
    static QElapsedTimer timer;
    if (!enabled) return;
    if (!timer.isValid()) timer.start();
    std::fprintf(stderr, "%-24s %7.1f ms\n", name, static_cast<double>(timer.nsecsElapsed()) / 1e6);
}

// Reports the first frame of a widget that `accepts`, then ends the process. A
// frame is painted as one run of Paint events followed by the hand-over to the
// platform, so the first event of another kind after that run marks its end
// (for a frame painted inside a handler as well as for one painted by the
// event loop).
class FirstPaintProbe : public QObject {
public:
    explicit FirstPaintProbe(std::function<bool(QObject*)> accepts) : _accepts(std::move(accepts)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose) phase("expose");
        if (event->type() == QEvent::Paint) {
            if (!_painting && _accepts(watched)) _painting = true;
        } else if (_painting) {
            phase("painted");
            std::fputs(kPaintedLine, stdout);
            std::fflush(stdout);
            std::_Exit(0);
        }
        return false;
    }

private:
    std::function<bool(QObject*)> _accepts;
    bool _painting = false;
};

bool insideShell(QObject* object) {
    for (auto* widget = qobject_cast<QWidget*>(object); widget; widget = widget->parentWidget()) {
        if (qobject_cast<MainShell*>(widget)) return true;
    }
    return false;
}

int runBare(int argc, char** argv) {
    QApplication app(argc, argv);
    FirstPaintProbe probe([](QObject* object) { return object->isWidgetType(); });
    app.installEventFilter(&probe);
    QWidget window;
    auto* label = new QLabel(QStringLiteral("Torvan"), &window);
    label->move(20, 20);
    window.resize(1280, 800);
    window.show();
    return QApplication::exec();
}

int runShell(int argc, char** argv, const QString& preferencesPath) {
    phase("main");
    // The same steps as the program's own entry point, with an in-memory
    // keychain and a service address where nothing answers.
    QApplication app(argc, argv);
    QApplication::setApplicationName(brand::kProductName);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    FirstPaintProbe probe(insideShell);
    app.installEventFilter(&probe);
    phase("application");

    MemorySecureStore secureStore;
    Preferences preferences(preferencesPath);
    AppController controller(AppEnvironment{secureStore, preferences, QUrl(QStringLiteral("http://127.0.0.1:9/api"))});
    phase("controller");
    theme::ThemeController themeController(app, theme::ThemeMode::Light);
    phase("theme");
    TorvanApp window(controller, std::nullopt, new Navigator);
    phase("window");
    window.resize(1280, 800);
    window.show();
    phase("shown");
    QObject::connect(&controller, &AppController::changed, [] { phase("notified"); });
    app::afterFirstFrame(&window, [&controller] {
        phase("first frame");
        async::spawn(&controller, controller.initialize());
    });
    return QApplication::exec();
}

void writeFreshFeedCache(const QString& path) {
    Preferences preferences(path);
    Json feed = Json::array();
    for (Json& record : bench::records(100)) feed.push_back(std::move(record));
    QCoro::waitFor(preferences.writeText(AppController::kFeedKey, QString::fromStdString(feed.dump())));
    QCoro::waitFor(preferences.writeInteger(AppController::kFeedSavedAtKey, QDateTime::currentMSecsSinceEpoch()));
}

// Milliseconds from starting the child to its "painted" line; -1 on failure.
double timeChild(const QStringList& arguments) {
    QProcess child;
    // The child's log (the expected connection failures) is not part of the figure.
    if (qEnvironmentVariableIsSet("TORVAN_BENCH_PHASES")) {
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    } else {
        child.setStandardErrorFile(QProcess::nullDevice());
    }
    QElapsedTimer timer;
    timer.start();
    child.start(QCoreApplication::applicationFilePath(), arguments);
    while (child.waitForReadyRead(30000)) {
        if (child.readAll().contains("painted")) {
            const double elapsed = static_cast<double>(timer.nsecsElapsed()) / 1e6;
            child.waitForFinished(5000);
            return elapsed;
        }
    }
    child.kill();
    child.waitForFinished();
    return -1;
}

void report(const char* name, std::vector<double> figures) {
    std::sort(figures.begin(), figures.end());
    std::printf("%-28s min %7.1f ms   median %7.1f ms   max %7.1f ms\n", name, figures.front(),
                figures[figures.size() / 2], figures.back());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && qstrcmp(argv[1], "--bare") == 0) return runBare(argc, argv);
    if (argc >= 3 && qstrcmp(argv[1], "--shell") == 0) return runShell(argc, argv, QString::fromLocal8Bit(argv[2]));

    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    const QString preferencesPath = folder.filePath(QStringLiteral("preferences.json"));

    std::vector<double> bare;
    std::vector<double> shell;
    for (int run = 0; run < kRuns; ++run) {
        // Each run starts from a freshly written cache, as a start-up shortly after the last one.
        writeFreshFeedCache(preferencesPath);
        const double b = timeChild({QStringLiteral("--bare")});
        const double s = timeChild({QStringLiteral("--shell"), preferencesPath});
        if (b < 0 || s < 0) {
            std::fprintf(stderr, "a child did not paint\n");
            return 1;
        }
        bare.push_back(b);
        shell.push_back(s);
    }
    report("bare Qt Widgets window", bare);
    report("shell with cached feed", shell);
    std::sort(bare.begin(), bare.end());
    std::sort(shell.begin(), shell.end());
    std::printf("ratio of medians: %.2f\n", shell[shell.size() / 2] / bare[bare.size() / 2]);
    return 0;
}
