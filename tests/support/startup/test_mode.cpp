// Linked into every test program: the per-user folders are Qt's test folders
// (never the user's own), and the picture cache starts empty, so no test reads
// what another run left behind.

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace {

void enterTestMode() {
    QStandardPaths::setTestModeEnabled(true);
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (!cache.isEmpty()) QDir(cache).removeRecursively();
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(enterTestMode)
