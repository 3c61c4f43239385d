#include "app/program.h"

#include "app/first_frame.h"
#include "app/start_arguments.h"
#include "app/torvan_app.h"
#include "core/app_controller.h"
#include "core/async.h"
#include "core/brand_colors.h"
#include "widgets/nav/navigator.h"
#include "widgets/theme_controller.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace torvan::app {

int run(int argc, char* argv[], const std::function<AppEnvironment()>& environment) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(brand::kProductName);
    QApplication::setOrganizationName(brand::kProductName);
    QApplication::setApplicationVersion(QStringLiteral(TORVAN_VERSION));

    // Dates are formatted with the Russian locale data; Qt's own dialog buttons in Russian.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&qtTranslator);
    }

    AppController controller(environment());

    const QStringList arguments = QApplication::arguments();
    const std::optional<QString> initialRoute = main::initialRouteFromArguments(arguments);
    const bool storeCapture = main::isWindowsStoreCapture(arguments);

    theme::ThemeController themeController(app, storeCapture ? theme::ThemeMode::Light : theme::ThemeMode::System);

    auto* navigatorKey = new Navigator;
    TorvanApp window(controller, initialRoute, navigatorKey);
    window.resize(1280, 800);
    window.show();

    // Start-up begins once the window's first frame is on screen, and the shell
    // paints a restored cached feed at once (AppRoot): neither waits for the
    // start-up loads' answers.
    afterFirstFrame(&window, [&controller] {
        async::spawn(&controller, controller.initialize(), [](const ApiException& error) {
            qCritical().noquote() << "Start-up failed:" << error.message;
        });
    });
    return QApplication::exec();
}

}  // namespace torvan::app
