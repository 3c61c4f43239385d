/*
 * Decides whether the desktop is light or dark by asking sources in order and taking the first
 * that answers. Windows reads a registry value; other platforms read the GTK theme variable and
 * then a GTK settings file. If these give nothing, the lightness of the palette decides,
 * preferably the one stored by `rememberPlatformPalette`, which must therefore run before a theme
 * replaces the application's palette.
 */
#include "widgets/system_theme.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPalette>
#include <QSettings>
#include <QStandardPaths>
#include <QStyle>

#include <optional>

namespace torvan::theme {
namespace {

std::optional<Brightness> fromNameSuffix(const QString& themeName) {
    // No name is no answer, but a name without "dark" counts as Light: "Adwaita:dark" is Dark,
    // "Adwaita" is Light.
    if (themeName.isEmpty()) return std::nullopt;
    return themeName.contains(QStringLiteral("dark"), Qt::CaseInsensitive) ? Brightness::Dark : Brightness::Light;
}

#ifndef Q_OS_WIN
QString readGtkSettings() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    for (const QString& name : {QStringLiteral("gtk-4.0/settings.ini"), QStringLiteral("gtk-3.0/settings.ini")}) {
        QFile file(QDir(base).filePath(name));
        // The first file that opens is the only one used, even if it holds no theme keys.
        if (file.open(QIODevice::ReadOnly)) return QString::fromUtf8(file.readAll());
    }
    return {};
}
#endif

std::optional<QPalette>& rememberedPalette() {
    static std::optional<QPalette> palette;
    return palette;
}

QPalette platformPalette() {
    if (rememberedPalette()) return *rememberedPalette();
    return QGuiApplication::instance() ? QGuiApplication::palette() : QPalette();
}

}  // namespace

void rememberPlatformPalette() {
    // Only the first successful call stores a palette, so a later one cannot overwrite it with a
    // themed palette.
    if (!rememberedPalette() && QGuiApplication::instance()) rememberedPalette() = QGuiApplication::palette();
}

std::optional<Brightness> brightnessFromGtk(const QString& gtkThemeVariable, const QString& settingsIni) {
    if (!gtkThemeVariable.isEmpty()) return fromNameSuffix(gtkThemeVariable);
    std::optional<Brightness> fromName;
    for (QString line : settingsIni.split(u'\n')) {
        line = line.trimmed();
        const int eq = line.indexOf(u'=');
        // Section headers and other lines without "=" are skipped.
        if (eq < 0) continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QStringLiteral("gtk-application-prefer-dark-theme")) {
            if (value == QStringLiteral("1") || value.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0) {
                // Wins over the theme name wherever it stands in the file; any other value leaves
                // the decision to the name.
                return Brightness::Dark;
            }
        } else if (key == QStringLiteral("gtk-theme-name")) {
            fromName = fromNameSuffix(value);
        }
    }
    return fromName;
}

Brightness brightnessFromPalette(const QPalette& palette) {
    return palette.color(QPalette::Window).lightnessF() < 0.5 ? Brightness::Dark : Brightness::Light;
}

Brightness systemBrightness() {
#ifdef Q_OS_WIN
    const QSettings personalize(
        QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
        QSettings::NativeFormat);
    const QVariant value = personalize.value(QStringLiteral("AppsUseLightTheme"));
    // A missing value falls through to the palette.
    if (value.isValid()) return value.toInt() == 0 ? Brightness::Dark : Brightness::Light;
#else
    if (const auto gtk = brightnessFromGtk(qEnvironmentVariable("GTK_THEME"), readGtkSettings())) return *gtk;
#endif
    return brightnessFromPalette(platformPalette());
}

}  // namespace torvan::theme
