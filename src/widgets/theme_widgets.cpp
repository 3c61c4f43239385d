/*
 * Turns a TorvanTheme into the three things Qt widgets take, a palette, a style sheet text and
 * fonts, and installs them into the application. apply() drives it: it finds the fonts, records
 * the chosen brightness in a function-local static, then sets style, font, palette and style
 * sheet; current() reads that static back to pick the theme. A second static keeps the result of
 * the font search, which runs on the first call that needs a font. Fonts and palettes belong to
 * Qt's GUI side, so the application object has to exist first.
 */
#include "widgets/theme_widgets.h"

#include "widgets/system_theme.h"

#include <QApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QFontDatabase>
#include <QStyle>
#include <QStyleFactory>

#include <algorithm>

// Resources of a static library are registered by name, outside any namespace.
static void initFontResources() { Q_INIT_RESOURCE(torvan_fonts); }

namespace torvan::theme {
namespace {

const QString kFallbackFamily = QStringLiteral("DejaVu Sans");
// Compared exactly with the family names that font files report, so a different spelling would
// leave the icons marked as missing.
const QString kIconFamily = QStringLiteral("Material Icons");

// `loaded` means that the search has run, not that it found anything. The two families have
// separate flags because one can be present without the other.
struct FontState {
    bool loaded = false;
    bool roboto = false;
    bool icons = false;
};

FontState& fontState() {
    static FontState state;
    return state;
}

// Returns a reference so that apply() can assign through it. It shares its name with the font
// check below; the arguments tell the two apart.
Brightness& installed() {
    static Brightness brightness = Brightness::Light;
    return brightness;
}

// Opaque colours become #rrggbb, which has no room for alpha. The others use rgba() with alpha
// from 0 to 255: black at opacity 0.38 gives rgba(0, 0, 0, 97).
QString css(const QColor& color) {
    if (color.alpha() == 255) return color.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

// Works on a copy and replaces the alpha the colour had, it does not multiply it. `opacity` runs
// from 0 to 1.
QColor withAlpha(QColor color, qreal opacity) {
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

}  // namespace

namespace {

// True when the system has the family with every one of `styles` installed.
bool installed(const QString& family, const QStringList& styles) {
    // The styles are asked for only when the family exists. A system Roboto without "Medium" then
    // counts as not installed, and the embedded files are tried.
    if (!QFontDatabase::hasFamily(family)) return false;
    const QStringList present = QFontDatabase::styles(family);
    return std::all_of(styles.begin(), styles.end(), [&present](const QString& style) { return present.contains(style); });
}

}  // namespace

// Looks for each family in three places: fully installed on the system, then among the embedded
// files, then on the system again with fewer demands. Later calls return the stored answer.
bool loadFonts() {
    FontState& state = fontState();
    if (state.loaded) return state.roboto;
    // Set before the search, so a search that finds nothing is not repeated by every font() call.
    state.loaded = true;
    // A system with the fonts installed (a Linux desktop with the font
    // packages) uses them as they are: embedding the same files again costs a
    // scan of each at every start.
    state.roboto = installed(kFontFamily, {QStringLiteral("Regular"), QStringLiteral("Medium"), QStringLiteral("Bold"),
                                           QStringLiteral("Black")});
    state.icons = installed(kIconFamily, {QStringLiteral("Regular")});
    if (!state.roboto || !state.icons) {
        // Must come before the iterator: until the resources are registered, the path below holds
        // no files and the loop ends at once.
        initFontResources();
        QDirIterator it(QStringLiteral(":/torvan/fonts"), {QStringLiteral("*.ttf")});
        while (it.hasNext()) {
            const QString path = it.next();
            const bool icons = QFileInfo(path).fileName().startsWith(QStringLiteral("MaterialIcons"));
            if (icons ? state.icons : state.roboto) continue;
            // A file that cannot be loaded gives the id -1, which has no families, so the flags
            // stay as they were.
            const int id = QFontDatabase::addApplicationFont(path);
            for (const QString& family : QFontDatabase::applicationFontFamilies(id)) {
                if (family == kFontFamily) state.roboto = true;
                if (family == kIconFamily) state.icons = true;
            }
        }
    }
    // Asks for the family alone this time. A system copy rejected above for lacking a style is
    // still better than none.
    if (!state.icons) state.icons = QFontDatabase::hasFamily(kIconFamily);
    if (!state.roboto) state.roboto = QFontDatabase::hasFamily(kFontFamily);
    // Glyphs Roboto lacks (and all text when it is missing) come from DejaVu Sans.
    QFont::insertSubstitution(kFontFamily, kFallbackFamily);
    return state.roboto;
}

bool robotoLoaded() {
    loadFonts();
    return fontState().roboto;
}

QString iconFontFamily() {
    loadFonts();
    return fontState().icons ? kIconFamily : QString();
}

// Sizes are in pixels, like those in the style sheet, so text set by either way matches. `weight`
// is on QFont's own scale, where 400 is normal and 700 bold.
QFont font(int pixelSize, int weight) {
    loadFonts();
    QFont f(robotoLoaded() ? kFontFamily : kFallbackFamily);
    // Replaces the family given to the constructor. Roboto stays first even when it is missing,
    // and Qt then moves on to the next name.
    f.setFamilies({kFontFamily, kFallbackFamily});
    f.setPixelSize(pixelSize);
    f.setWeight(static_cast<QFont::Weight>(weight));
    return f;
}

QFont font(const TextStyle& style) { return font(style.size, style.weight); }

QPalette buildPalette(const TorvanTheme& theme) {
    const ColorScheme& c = theme.colors;
    QPalette p;
    // Without a colour group, setColor writes the active, inactive and disabled groups alike. The
    // disabled colours further down must therefore come last, or they would be overwritten.
    const auto set = [&p](QPalette::ColorRole role, const QColor& color) { p.setColor(role, color); };
    set(QPalette::Window, c.pageBackground);
    set(QPalette::WindowText, c.onSurface);
    set(QPalette::Base, c.surface);
    set(QPalette::AlternateBase, c.surfaceContainerLow);
    set(QPalette::Text, c.onSurface);
    set(QPalette::Button, c.surface);
    set(QPalette::ButtonText, c.onSurface);
    set(QPalette::BrightText, c.error);
    set(QPalette::Highlight, c.primary);
    set(QPalette::HighlightedText, c.onPrimary);
    set(QPalette::Link, c.primary);
    set(QPalette::LinkVisited, c.primary);
    set(QPalette::PlaceholderText, c.onSurfaceVariant);
    set(QPalette::ToolTipBase, c.inverseSurface);
    set(QPalette::ToolTipText, c.onInverseSurface);
    set(QPalette::Light, c.surfaceContainerLowest);
    set(QPalette::Midlight, c.surfaceContainerHigh);
    set(QPalette::Mid, c.outlineVariant);
    set(QPalette::Dark, c.outline);
    set(QPalette::Shadow, c.shadow);
    const QColor disabledText = withAlpha(c.onSurface, 0.38);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, disabledText);
    }
    p.setColor(QPalette::Disabled, QPalette::Highlight, withAlpha(c.onSurface, 0.12));
    p.setColor(QPalette::Disabled, QPalette::HighlightedText, disabledText);
    return p;
}

// Each arg() call fills the lowest-numbered placeholders still open, so the order of the calls
// must follow the numbers. In the first block three colours fill %1 to %3, the radius %4, the
// padding %5, two colours %6 and %7, the reduced padding %8 and the last two %9 and %10. A number
// used twice, such as %6, is filled in both places.
QString buildStyleSheet(const TorvanTheme& theme) {
    const ColorScheme& c = theme.colors;
    // On focus the border grows from 1 to 2 px and the padding shrinks by one. With a padding of
    // 14 that is 1 + 14 before and 2 + 13 after, so the text does not move.
    const InputStyle& in = theme.input;
    // In the button rules "pressed" must follow "hover": a button held down under the mouse
    // matches both, and the later rule wins.
    const ButtonStyle& tb = theme.textButton;
    QString s;
    // Text inputs: filled, outlined border of radius 8, 14-px inner padding.
    s += QStringLiteral(
             "QLineEdit, QTextEdit, QPlainTextEdit, QAbstractSpinBox, QComboBox {"
             " background-color: %1; color: %2; border: 1px solid %3; border-radius: %4px;"
             " padding: %5px; selection-background-color: %6; selection-color: %7; }\n"
             "QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QAbstractSpinBox:focus, QComboBox:focus {"
             " border: 2px solid %6; padding: %8px; }\n"
             "QLineEdit:disabled, QTextEdit:disabled, QPlainTextEdit:disabled, QAbstractSpinBox:disabled,"
             " QComboBox:disabled { color: %9; border-color: %10; }\n")
             .arg(css(in.fill), css(c.onSurface), css(in.enabledBorder))
             .arg(in.radius)
             .arg(in.padding)
             .arg(css(c.primary), css(c.onPrimary))
             .arg(in.padding - 1)
             .arg(css(withAlpha(c.onSurface, 0.38)), css(withAlpha(c.onSurface, 0.12)));
    // The drop-down list is a view of its own and needs its own rule. Selected text keeps its
    // colour because the highlight is only a 16 % tint.
    s += QStringLiteral("QComboBox QAbstractItemView { background-color: %1; color: %2;"
                        " selection-background-color: %3; selection-color: %2; }\n")
             .arg(css(c.surfaceContainer), css(c.onSurface), css(withAlpha(c.primary, 0.16)));
    // Plain push buttons (dialog buttons and the like) look like text buttons.
    s += QStringLiteral(
             "QPushButton { background-color: transparent; color: %1; border: none; border-radius: %2px;"
             " min-height: %3px; padding: 0 12px; font-size: %4px; font-weight: %5; }\n"
             "QPushButton:hover { background-color: %6; }\n"
             "QPushButton:pressed { background-color: %7; }\n"
             "QPushButton:disabled { color: %8; }\n")
             .arg(css(c.primary))
             .arg(tb.radius)
             .arg(tb.minimumHeight)
             .arg(tb.label.size)
             .arg(tb.label.weight)
             .arg(css(withAlpha(c.primary, 0.08)), css(withAlpha(c.primary, 0.12)),
                  css(withAlpha(c.onSurface, 0.38)));
    s += QStringLiteral("QToolTip { background-color: %1; color: %2; border: none; padding: 4px 8px;"
                        " border-radius: 4px; }\n")
             .arg(css(c.inverseSurface), css(c.onInverseSurface));
    s += QStringLiteral(
             "QMenu { background-color: %1; color: %2; border: 1px solid %3; border-radius: 4px; padding: 8px 0; }\n"
             "QMenu::item { padding: 8px 24px 8px 16px; }\n"
             "QMenu::item:selected { background-color: %4; }\n"
             "QMenu::item:disabled { color: %5; }\n"
             "QMenu::separator { height: 1px; background: %3; margin: 8px 0; }\n")
             .arg(css(c.surfaceContainer), css(c.onSurface), css(c.divider), css(withAlpha(c.onSurface, 0.08)),
                  css(withAlpha(c.onSurface, 0.38)));
    // Zero-sized line controls remove the arrow buttons. The 32-px minimum keeps the handle large
    // enough to grab in very long content.
    s += QStringLiteral(
             "QScrollBar:vertical { background: transparent; width: 10px; margin: 0; }\n"
             "QScrollBar:horizontal { background: transparent; height: 10px; margin: 0; }\n"
             "QScrollBar::handle { background: %1; border-radius: 4px; margin: 2px; }\n"
             "QScrollBar::handle:hover { background: %2; }\n"
             "QScrollBar::handle:vertical { min-height: 32px; }\n"
             "QScrollBar::handle:horizontal { min-width: 32px; }\n"
             "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }\n"
             "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }\n")
             .arg(css(c.outlineVariant), css(c.outline));
    // Shapes 4 and 5 are QFrame's horizontal and vertical lines. The second rule must come later:
    // it lifts the shared height limit of 1 px to Qt's maximum, without which a vertical line
    // would shrink to a dot.
    s += QStringLiteral("QFrame[frameShape=\"4\"], QFrame[frameShape=\"5\"] { color: %1; background-color: %1;"
                        " border: none; max-height: 1px; }\n"
                        "QFrame[frameShape=\"5\"] { max-width: 1px; max-height: 16777215px; }\n")
             .arg(css(theme.divider));
    s += QStringLiteral("QScrollArea { background: transparent; border: none; }\n");
    return s;
}

// The first call builds both variants, whichever is asked for. They live until the program ends,
// so callers may keep the reference.
const TorvanTheme& themeFor(Brightness brightness) {
    static const TorvanTheme light = buildTorvanTheme(Brightness::Light);
    static const TorvanTheme dark = buildTorvanTheme(Brightness::Dark);
    return brightness == Brightness::Dark ? dark : light;
}

// Lightness is halfway between the strongest and weakest channel: #121212 gives about 0.07 and is
// dark, white gives 1 and is light. Exactly 0.5 counts as light.
Brightness brightnessOf(const QPalette& palette) {
    return palette.color(QPalette::Window).lightnessF() < 0.5 ? Brightness::Dark : Brightness::Light;
}

// A reference kept from before a switch still points to the old variant, so ask again after each
// apply().
const TorvanTheme& current() { return themeFor(installed()); }

void apply(QApplication& app, Brightness brightness) {
    loadFonts();
    // Runs before setPalette() below, after which the application's palette is the theme's and no
    // longer the platform's.
    rememberPlatformPalette();
    // Set before the calls below, because they send change events to widgets, and a widget that
    // calls current() while handling one must get the new theme.
    installed() = brightness;
    const TorvanTheme& theme = themeFor(brightness);
    // Fusion draws from the palette on every platform.
    if (app.style()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) != 0) {
        // The application takes ownership of the new style.
        app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    }
    QApplication::setFont(font(theme.text.bodyMedium));
    QApplication::setPalette(buildPalette(theme));
    // Where a style sheet rule and the palette both give a colour, the rule wins; the palette
    // serves what no rule covers.
    app.setStyleSheet(buildStyleSheet(theme));
}

}  // namespace torvan::theme
