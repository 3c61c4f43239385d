#include "app/splash_screen.h"
#include "core/brand_colors.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(torvan::brand::kProductName);
    QApplication::setOrganizationName(torvan::brand::kProductName);
    QApplication::setApplicationVersion(QStringLiteral(TORVAN_VERSION));

    QMainWindow window;
    window.setWindowTitle(torvan::brand::kProductName);
    window.setCentralWidget(new torvan::detail::SplashScreen(&window));
    window.resize(1280, 800);
    window.show();
    return QApplication::exec();
}
