#pragma once
// The widget side of the theme: fonts, QPalette and application style sheet built
// from theme::buildTorvanTheme, and installing them into the application.

#include "core/theme.h"

#include <QFont>
#include <QPalette>
#include <QString>

class QApplication;

namespace torvan::theme {

// Loads the fonts embedded at build time (Roboto, Material Icons) once.
// Returns true when Roboto is available; DejaVu Sans stands in otherwise.
bool loadFonts();
bool robotoLoaded();
// "Material Icons" when the icon font is loaded, else an empty text.
QString iconFontFamily();

// The theme's font for a text style (Roboto with the DejaVu Sans fallback).
QFont font(const TextStyle& style);
QFont font(int pixelSize, int weight);

QPalette buildPalette(const TorvanTheme& theme);
QString buildStyleSheet(const TorvanTheme& theme);

// Both variants, built once.
const TorvanTheme& themeFor(Brightness brightness);
// The variant whose page background a palette carries (dark when its window is dark).
Brightness brightnessOf(const QPalette& palette);
// The variant installed by apply(); light before the first call.
const TorvanTheme& current();

// Installs palette, style sheet and font into the application at once.
void apply(QApplication& app, Brightness brightness);

}  // namespace torvan::theme
