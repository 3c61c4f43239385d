#pragma once
// The desktop's light or dark setting. Qt 6.4 has no colour-scheme API, so it is
// read where the platform keeps it: the Windows registry, GTK settings on Linux,
// else the lightness of the platform's own palette.

#include "core/theme.h"

#include <QString>

#include <optional>

class QPalette;

namespace torvan::theme {

Brightness systemBrightness();

// Keeps the platform's palette before the theme replaces it (the last resort of the detection).
void rememberPlatformPalette();

// Parts of the detection, open for tests.
// GTK: GTK_THEME ("Adwaita:dark") and a settings.ini text.
std::optional<Brightness> brightnessFromGtk(const QString& gtkThemeVariable, const QString& settingsIni);
Brightness brightnessFromPalette(const QPalette& palette);

}  // namespace torvan::theme
