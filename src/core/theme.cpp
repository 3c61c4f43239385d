/*
 * Builds the light and dark themes from a seed colour, fixed colours and fixed sizes.
 * buildTorvanTheme is the top step: it takes its colours from colorScheme, which first has
 * generated derive a full set from tonal palettes and then overwrites chosen roles with exact
 * values. Roles not overwritten, such as the containers and outlines, stay generated. Nothing is
 * cached, so each call builds a new value.
 */
#include "core/theme.h"

#include "core/brand_colors.h"
#include "core/tonal_palette.h"

#include <algorithm>
#include <cmath>

namespace torvan::theme {

const QRgb kSeedColor = brand::kRust;

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;

struct CorePalette {
    // corePalette fills these by position, so their order must match its return list.
    TonalPalette primary, secondary, tertiary, neutral, neutralVariant, error;
};

// The tertiary hue is the seed's turned by 60 degrees and wrapped at 360: a hue of 330 becomes 30.
// The error palette is fixed and ignores both seeds.
CorePalette corePalette(const QColor& seed, const QColor& neutralSeed) {
    const TonalPalette source = TonalPalette::fromColor(seed);
    const double hue = source.hue();
    // Neutrals take the hue of the fixed blue-grey surfaces, so generated containers
    // match them instead of leaning towards the rust accent.
    const double neutralHue = TonalPalette::fromColor(neutralSeed).hue();
    // A dull seed is raised to chroma 48, while a stronger one keeps its own: 30 becomes 48, 70
    // stays 70.
    return {TonalPalette(hue, std::max(48.0, source.chroma())),
            TonalPalette(hue, 16.0),
            TonalPalette(std::fmod(hue + 60.0, 360.0), 24.0),
            TonalPalette(neutralHue, 4.0),
            TonalPalette(neutralHue, 8.0),
            TonalPalette(25.0, 84.0)};
}

ColorScheme generated(Brightness brightness) {
    const CorePalette p = corePalette(QColor::fromRgba(kSeedColor), QColor::fromRgba(kNeutralSeedColor));
    ColorScheme s;
    s.brightness = brightness;
    const bool light = brightness == Brightness::Light;
    // Tones run from 0 (black) to 100 (white), so each role names one tone per brightness.
    const auto pick = [light](const TonalPalette& palette, double lightTone, double darkTone) {
        return palette.tone(light ? lightTone : darkTone);
    };
    // A colour and its "on" partner lie far apart to keep text readable: 40 against 100 in light,
    // 80 against 20 in dark, 60 tones both times.
    s.primary = pick(p.primary, 40, 80);
    s.onPrimary = pick(p.primary, 100, 20);
    s.primaryContainer = pick(p.primary, 90, 30);
    s.onPrimaryContainer = pick(p.primary, 10, 90);
    // The tones of `primary` swapped, to suit the inverse surface, which is dark in the light
    // theme and light in the dark one.
    s.inversePrimary = pick(p.primary, 80, 40);
    s.secondary = pick(p.secondary, 40, 80);
    s.onSecondary = pick(p.secondary, 100, 20);
    s.secondaryContainer = pick(p.secondary, 90, 30);
    s.onSecondaryContainer = pick(p.secondary, 10, 90);
    s.tertiary = pick(p.tertiary, 40, 80);
    s.onTertiary = pick(p.tertiary, 100, 20);
    s.tertiaryContainer = pick(p.tertiary, 90, 30);
    s.onTertiaryContainer = pick(p.tertiary, 10, 90);
    s.error = pick(p.error, 40, 80);
    s.onError = pick(p.error, 100, 20);
    s.errorContainer = pick(p.error, 90, 30);
    s.onErrorContainer = pick(p.error, 10, 90);
    s.surface = pick(p.neutral, 98, 6);
    s.onSurface = pick(p.neutral, 10, 90);
    s.surfaceVariant = pick(p.neutralVariant, 90, 30);
    s.onSurfaceVariant = pick(p.neutralVariant, 30, 80);
    // From lowest to highest the containers darken in light (100 down to 90) and lighten in dark
    // (4 up to 22). Keep both runs in order, or the levels stop reading as steps.
    s.surfaceContainerLowest = pick(p.neutral, 100, 4);
    s.surfaceContainerLow = pick(p.neutral, 96, 10);
    s.surfaceContainer = pick(p.neutral, 94, 12);
    s.surfaceContainerHigh = pick(p.neutral, 92, 17);
    s.surfaceContainerHighest = pick(p.neutral, 90, 22);
    s.outline = pick(p.neutralVariant, 50, 60);
    s.outlineVariant = pick(p.neutralVariant, 80, 30);
    s.inverseSurface = pick(p.neutral, 20, 90);
    s.onInverseSurface = pick(p.neutral, 95, 20);
    s.shadow = QColor(0, 0, 0);
    s.scrim = QColor(0, 0, 0);
    return s;
}

}  // namespace

BrandColors brandColors() {
    return {QColor::fromRgba(brand::kOrange), QColor::fromRgba(brand::kTeal), QColor::fromRgba(brand::kDarkGrey)};
}

ColorScheme colorScheme(Brightness brightness) {
    // Must come first: the assignments below replace parts of this result.
    ColorScheme s = generated(brightness);
    const bool light = brightness == Brightness::Light;
    // fromRgba takes the alpha from the top byte, so the constants need their leading FF:
    // 0xFF168B88 is opaque, 0x168B88 would be fully transparent.
    const auto c = [](QRgb rgba) { return QColor::fromRgba(rgba); };
    // In light this is the seed colour itself, not its tone 40.
    s.primary = c(light ? brand::kRust : 0xFFFF8A4C);
    s.onPrimary = c(kWhite);
    s.secondary = c(0xFF168B88);
    s.onSecondary = c(kWhite);
    s.error = c(light ? 0xFFB5362D : 0xFFFF8A80);
    s.onError = c(kWhite);
    s.surface = c(light ? kWhite : 0xFF252A31);
    s.onSurface = c(light ? 0xFF151922 : 0xFFF5F7FA);
    // generated sets neither `pageBackground` nor `divider`; they get their values only here.
    s.pageBackground = c(light ? 0xFFF3F5F7 : 0xFF171A1F);
    s.divider = c(light ? 0xFFD7DDE5 : 0xFF3B424C);
    return s;
}

TextTheme textTheme() {
    // Material 3 type scale, with the application's own sizes and weights.
    TextTheme t;
    t.displayLarge = {57, 400, 0};
    t.displayMedium = {45, 400, 0};
    t.displaySmall = {36, 400, 0};
    t.headlineLarge = {32, 400, 0};
    t.headlineMedium = {28, 400, 0};
    t.headlineSmall = {24, 800, 0};
    t.titleLarge = {19, 800, 0};
    t.titleMedium = {17, 700, 0};
    t.titleSmall = {14, 500, 0};
    t.bodyLarge = {16, 400, 1.4};
    t.bodyMedium = {15, 400, 1.4};
    t.bodySmall = {12, 400, 0};
    t.labelLarge = {14, 700, 0};
    t.labelMedium = {12, 500, 0};
    t.labelSmall = {11, 500, 0};
    return t;
}

TorvanTheme buildTorvanTheme(Brightness brightness) {
    const bool light = brightness == Brightness::Light;
    const auto c = [](QRgb rgba) { return QColor::fromRgba(rgba); };
    TorvanTheme t;
    t.brightness = brightness;
    t.fontFamily = kFontFamily;
    // The card and the input carry their own 8 below, so changing this one does not reach them.
    t.cornerRadius = 8;
    // Set before the dividers and the card border, which copy from it.
    t.colors = colorScheme(brightness);
    t.text = textTheme();
    t.brand = brandColors();
    t.divider = t.colors.divider;

    // The bar uses the brand grey in dark, not the scheme's surface; background and foreground
    // swap roles between the brightnesses.
    t.appBar.background = c(light ? kWhite : brand::kDarkGrey);
    t.appBar.foreground = light ? c(brand::kDarkGrey) : c(kWhite);
    t.appBar.elevation = 0;
    t.appBar.scrolledUnderElevation = 1;
    t.appBar.centerTitle = false;
    t.appBar.title = {21, 900, 0};

    t.card.border = t.colors.divider;
    t.card.elevation = 0;
    t.card.margin = 0;
    t.card.radius = 8;
    t.card.borderWidth = 1;

    t.input.fill = c(light ? kWhite : 0xFF20242B);
    t.input.enabledBorder = c(light ? 0xFFB8C0CB : 0xFF48515C);
    t.input.filled = true;
    t.input.padding = 14;
    t.input.radius = 8;

    // Filled by position: reordering the button type's fields would shift these numbers without an
    // error.
    t.filledButton = {48, 50, 8, {14, 800, 0}};
    t.outlinedButton = {48, 48, 8, {14, 700, 0}};
    t.textButton = {0, 40, 8, {14, 700, 0}};

    t.navigationBar.background = c(light ? kWhite : brand::kDarkGrey);
    t.navigationBar.selectedLabel = c(light ? brand::kRust : 0xFFFFA06C);
    t.navigationBar.unselectedLabel = c(light ? brand::kSlate : 0xFFB8C0CB);
    QColor indicator = c(brand::kOrange);
    // About 41 of 255, so the bar's background shows through the orange in both brightnesses.
    indicator.setAlphaF(0.16f);
    t.navigationBar.indicator = indicator;
    t.navigationBar.height = 72;
    t.navigationBar.labelSize = 12;
    t.navigationBar.selectedWeight = 800;
    t.navigationBar.unselectedWeight = 600;
    return t;
}

Brightness resolveBrightness(ThemeMode mode, Brightness system) {
    switch (mode) {
    case ThemeMode::Light: return Brightness::Light;
    case ThemeMode::Dark: return Brightness::Dark;
    // The system's brightness counts only in this mode. With no default label, compilers can warn
    // when a new mode is left out.
    case ThemeMode::System: break;
    }
    return system;
}

}  // namespace torvan::theme
