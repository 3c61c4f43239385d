#pragma once
// The application's one visual theme in a light and a dark variant: colour scheme,
// text styles and component shapes as plain data. The widget side turns it into
// palettes, fonts and style sheets (widgets/theme_widgets.h).

#include <QColor>
#include <QString>

namespace torvan::theme {

enum class Brightness { Light, Dark };

// Light when forced (the capture argument), else the system's setting.
enum class ThemeMode { System, Light, Dark };

// Seed of the generated roles (containers, outlines, surface containers).
extern const QRgb kSeedColor;  // brand::kRust
// Hue of the generated neutral roles: the dark surface's blue-grey.
inline constexpr QRgb kNeutralSeedColor = 0xFF252A31;

struct BrandColors {
    QColor orange;    // avatars, counters, administrator badge
    QColor teal;      // verified marks
    QColor darkGrey;  // splash, drawer header, neutral message bars
};
BrandColors brandColors();

struct ColorScheme {
    Brightness brightness = Brightness::Light;
    QColor primary, onPrimary, primaryContainer, onPrimaryContainer, inversePrimary;
    QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QColor tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    QColor error, onError, errorContainer, onErrorContainer;
    QColor surface, onSurface, onSurfaceVariant, surfaceVariant;
    QColor surfaceContainerLowest, surfaceContainerLow, surfaceContainer, surfaceContainerHigh,
        surfaceContainerHighest;
    QColor outline, outlineVariant;
    QColor inverseSurface, onInverseSurface;
    QColor shadow, scrim;
    QColor pageBackground;  // behind the pages (scaffold)
    QColor divider;
};

struct TextStyle {
    int size = 14;          // pixels
    int weight = 400;       // 100..900
    double lineHeight = 0;  // multiple of the size; 0 = the font's own
};

struct TextTheme {
    TextStyle displayLarge, displayMedium, displaySmall;
    TextStyle headlineLarge, headlineMedium, headlineSmall;
    TextStyle titleLarge, titleMedium, titleSmall;
    TextStyle bodyLarge, bodyMedium, bodySmall;
    TextStyle labelLarge, labelMedium, labelSmall;
};

struct AppBarStyle {
    QColor background, foreground;
    int elevation = 0;
    int scrolledUnderElevation = 1;
    bool centerTitle = false;
    TextStyle title;
};

struct CardStyle {
    QColor border;
    int elevation = 0;
    int margin = 0;
    int radius = 8;
    int borderWidth = 1;
};

struct InputStyle {
    QColor fill, enabledBorder;
    bool filled = true;
    int padding = 14;
    int radius = 8;
};

struct ButtonStyle {
    int minimumWidth = 0;
    int minimumHeight = 0;
    int radius = 8;
    TextStyle label;
};

struct NavigationBarStyle {
    QColor background, selectedLabel, unselectedLabel, indicator;
    int height = 72;
    int labelSize = 12;
    int selectedWeight = 800;
    int unselectedWeight = 600;
};

struct TorvanTheme {
    Brightness brightness = Brightness::Light;
    QString fontFamily;
    int cornerRadius = 8;
    ColorScheme colors;
    TextTheme text;
    AppBarStyle appBar;
    CardStyle card;
    InputStyle input;
    ButtonStyle filledButton, outlinedButton, textButton;
    NavigationBarStyle navigationBar;
    QColor divider;
    BrandColors brand;
};

inline const QString kFontFamily = QStringLiteral("Roboto");

ColorScheme colorScheme(Brightness brightness);
TextTheme textTheme();
TorvanTheme buildTorvanTheme(Brightness brightness);

// The brightness a mode selects, given the system's current one.
Brightness resolveBrightness(ThemeMode mode, Brightness system);

}  // namespace torvan::theme
