// The desktop's light or dark setting read the way the program reads it: from
// GTK_THEME and the GTK settings files under the real configuration folders
// (XDG_CONFIG_HOME, else HOME/.config), then the platform's palette.

#include "widgets/system_theme.h"
#include "widgets/theme_controller.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPalette>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using torvan::theme::Brightness;
using torvan::theme::ThemeMode;

namespace {

// Sets or unsets an environment variable for the life of the object.
class EnvironmentValue {
public:
    // The old value is saved by the initialiser, before set() overwrites it. qgetenv gives an
    // empty array both for an unset variable and for an empty one, hence the separate check.
    EnvironmentValue(const char* name, const std::optional<QByteArray>& value)
        : _name(name), _previous(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt) {
        set(value);
    }
    // A variable that was unset before is unset again, not left empty.
    ~EnvironmentValue() { set(_previous); }
    // A copy would restore the old value a second time, perhaps in the middle of another object's
    // life.
    EnvironmentValue(const EnvironmentValue&) = delete;
    EnvironmentValue& operator=(const EnvironmentValue&) = delete;

private:
    void set(const std::optional<QByteArray>& value) const {
        if (value) {
            qputenv(_name, *value);
        } else {
            qunsetenv(_name);
        }
    }
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* _name;
    std::optional<QByteArray> _previous;
};

// A failing QVERIFY returns from this helper only: the test is marked as failed, but its caller
// carries on. The file is flushed and closed when `file` goes out of scope.
void writeFile(const QString& path, const QByteArray& text) {
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// The real per-user folders, not Qt's test ones, while it lives.
class RealFolders {
public:
    // The earlier mode is read in the initialiser, before it is switched off. In test mode
    // QStandardPaths would give Qt's own test folders and pass over the variables set by the
    // tests.
    RealFolders() : _wasTestMode(QStandardPaths::isTestModeEnabled()) { QStandardPaths::setTestModeEnabled(false); }
    ~RealFolders() { QStandardPaths::setTestModeEnabled(_wasTestMode); }

private:
    bool _wasTestMode;
};

}  // namespace

class SystemThemeTest : public QObject {
    Q_OBJECT
private slots:
    void paletteDecidesWhenNothingElseIsSet();
    void desktopSettingIsRead_data();
    void desktopSettingIsRead();
};

void SystemThemeTest::paletteDecidesWhenNothingElseIsSet() {
    QTemporaryDir home;
    RealFolders real;
    // An empty home folder keeps the settings of whoever runs the test from deciding the result.
    EnvironmentValue homeVar("HOME", home.path().toUtf8());
    EnvironmentValue xdg("XDG_CONFIG_HOME", std::nullopt);
    EnvironmentValue gtk("GTK_THEME", std::nullopt);

    const QPalette platform = QApplication::palette();
    // QCOMPARE returns from the function when it fails, so the palette is put back by a guard
    // rather than by a last statement.
    const auto restore = qScopeGuard([&] { QApplication::setPalette(platform); });
    QPalette dark = platform;
    // The lightness is (0x20 + 0x24) / 2 = 34 of 255, about 0.13, well on the dark side.
    dark.setColor(QPalette::Window, QColor(0x20, 0x22, 0x24));
    QApplication::setPalette(dark);
    QCOMPARE(torvan::theme::systemBrightness(), Brightness::Dark);
    QApplication::setPalette(platform);
    // Holds only where the platform's own palette is light; the data row without any setting
    // relies on the same.
    QCOMPARE(torvan::theme::systemBrightness(), Brightness::Light);
}

void SystemThemeTest::desktopSettingIsRead_data() {
    QTest::addColumn<QByteArray>("gtkTheme");  // "-" leaves it unset
    QTest::addColumn<QByteArray>("gtk4");      // settings.ini texts, "" writes none
    QTest::addColumn<QByteArray>("gtk3");
    QTest::addColumn<bool>("viaXdg");          // under XDG_CONFIG_HOME, else HOME/.config
    QTest::addColumn<bool>("dark");

    const QByteArray preferDark = "[Settings]\ngtk-application-prefer-dark-theme=1\n";
    const QByteArray darkName = "[Settings]\ngtk-theme-name=Yaru-dark\n";
    // Both keys say light, so this file is a definite answer and not a missing one.
    const QByteArray lightName = "[Settings]\ngtk-theme-name=Adwaita\ngtk-application-prefer-dark-theme=0\n";
    QTest::newRow("GTK_THEME dark variant") << QByteArray("Adwaita:dark") << lightName << lightName << true << true;
    // A theme name without ":dark" already decides for light, although both files ask for dark.
    QTest::newRow("GTK_THEME light wins over files") << QByteArray("Adwaita") << preferDark << preferDark << true << false;
    QTest::newRow("gtk-3 prefers dark, XDG folder") << QByteArray("-") << QByteArray() << preferDark << true << true;
    QTest::newRow("gtk-3 prefers dark, HOME/.config") << QByteArray("-") << QByteArray() << preferDark << false << true;
    QTest::newRow("gtk-4 dark theme name") << QByteArray("-") << darkName << QByteArray() << true << true;
    // The files disagree: the light answer from gtk-4.0 must end the search before gtk-3.0 can say
    // dark.
    QTest::newRow("gtk-4 read before gtk-3") << QByteArray("-") << lightName << preferDark << true << false;
    QTest::newRow("light theme name") << QByteArray("-") << QByteArray() << lightName << false << false;
    QTest::newRow("no setting: the light platform palette") << QByteArray("-") << QByteArray() << QByteArray() << true
                                                             << false;
}

void SystemThemeTest::desktopSettingIsRead() {
    QFETCH(QByteArray, gtkTheme);
    QFETCH(QByteArray, gtk4);
    QFETCH(QByteArray, gtk3);
    QFETCH(bool, viaXdg);
    QFETCH(bool, dark);

    QTemporaryDir home;
    QTemporaryDir xdgFolder;
    const QString config = viaXdg ? xdgFolder.path() : home.filePath(QStringLiteral(".config"));
    if (!gtk4.isEmpty()) writeFile(config + QStringLiteral("/gtk-4.0/settings.ini"), gtk4);
    if (!gtk3.isEmpty()) writeFile(config + QStringLiteral("/gtk-3.0/settings.ini"), gtk3);

    RealFolders real;
    // HOME is replaced in every row. When XDG_CONFIG_HOME is used the home folder stays empty, so
    // the settings can only be found through that variable.
    EnvironmentValue homeVar("HOME", home.path().toUtf8());
    EnvironmentValue xdg("XDG_CONFIG_HOME", viaXdg ? std::optional(xdgFolder.path().toUtf8()) : std::nullopt);
    EnvironmentValue gtk("GTK_THEME", gtkTheme == "-" ? std::nullopt : std::optional(gtkTheme));

    const Brightness expected = dark ? Brightness::Dark : Brightness::Light;
    // Checked before the controller exists: the controller sets the application's palette, which
    // systemBrightness() falls back on when nothing else is set.
    QCOMPARE(torvan::theme::systemBrightness(), expected);
    // The program's theme controller in the system mode reads the same.
    torvan::theme::ThemeController controller(*qApp, ThemeMode::System);
    QCOMPARE(controller.brightness(), expected);
    // Tells dark from light by the middle of the lightness range, so the test does not depend on
    // the theme's exact window colour.
    const bool darkWindow = QApplication::palette().color(QPalette::Window).lightnessF() < 0.5;
    QCOMPARE(darkWindow, dark);
}

QTEST_MAIN(SystemThemeTest)
#include "system_theme_test.moc"
