#pragma once
// Text and colour roles. A widget is given its place in the type scale and its
// text colour once; a colour role follows the theme variant the widget is shown in
// by itself (a theme switch, a dark window), so no screen re-colours on palette
// changes.

#include "core/brand_tone.h"
#include "core/theme.h"

#include <QColor>
#include <QFont>

class QWidget;

namespace torvan::kit {

// The application's type scale (theme::textTheme) plus the app bar's title.
enum class TextRole {
    HeadlineSmall,
    TitleLarge,
    TitleMedium,
    TitleSmall,
    BodyLarge,
    BodyMedium,
    BodySmall,
    LabelLarge,
    LabelMedium,
    LabelSmall,
    AppBarTitle,
};

// Colours of the theme's scheme that change between light and dark.
enum class ColorRole { OnSurface, OnSurfaceVariant, Outline, Primary, Secondary, Error };

theme::TextStyle textStyle(TextRole role);
QFont font(TextRole role);
// The role's size at another weight (a bold body line, a heavier label).
QFont font(TextRole role, int weight);

// The role's colour in the theme variant `widget` is shown in.
QColor color(const QWidget* widget, ColorRole role);

void setTextRole(QWidget* widget, TextRole role);
void setTextRole(QWidget* widget, TextRole role, int weight);

// Text colour by role, applied again whenever the widget's palette changes.
void setTextColor(QWidget* widget, ColorRole role);
// A fixed text colour (brand tokens, text on the dark drawer header); ends a role
// given before.
void setTextColor(QWidget* widget, const QColor& color);

// A brand tone's text colour: its light or dark value, whichever variant the
// widget is shown in, applied again whenever the widget's palette changes.
void setTextColor(QWidget* widget, brand::Tone tone);
// The tone's value in the theme variant `widget` is shown in.
QColor toneColor(const QWidget* widget, brand::Tone tone);

// Both at once.
void setTextStyle(QWidget* widget, TextRole text, ColorRole color);

}  // namespace torvan::kit
