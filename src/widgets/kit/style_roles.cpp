#include "widgets/kit/style_roles.h"

#include "widgets/kit/kit_style.h"
#include "widgets/theme_widgets.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPalette>
#include <QPointer>
#include <QWidget>

namespace torvan::kit {
namespace {

constexpr char kColorRoleProperty[] = "torvanTextColorRole";
constexpr char kFixedColorProperty[] = "torvanTextColor";
constexpr char kDarkColorProperty[] = "torvanTextColorDark";  // a tone's dark value

void applyTextColor(QWidget* widget, const QColor& color) {
    QPalette pal = widget->palette();
    pal.setColor(QPalette::WindowText, color);
    widget->setPalette(pal);  // no-op when unchanged
}

bool isDark(const QWidget* widget) { return themeOf(widget).brightness == theme::Brightness::Dark; }

// One filter for every widget with a text colour. A palette change (a theme
// switch, a window shown dark, the style sheet style putting back the palette it
// saved when the application style sheet is replaced) applies the colour again:
// a role's in the variant now shown, a fixed one as it was.
class TextColorKeeper : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::PaletteChange) {
            auto* widget = static_cast<QWidget*>(watched);
            const QVariant role = watched->property(kColorRoleProperty);
            if (role.isValid()) {
                applyTextColor(widget, color(widget, static_cast<ColorRole>(role.toInt())));
            } else {
                const QVariant fixed = watched->property(kFixedColorProperty);
                const QVariant dark = watched->property(kDarkColorProperty);
                if (dark.isValid() && isDark(widget)) applyTextColor(widget, dark.value<QColor>());
                else if (fixed.isValid()) applyTextColor(widget, fixed.value<QColor>());
            }
        }
        return false;
    }
};

QObject* follower() {
    static QPointer<TextColorKeeper> instance;
    if (!instance) instance = new TextColorKeeper(QCoreApplication::instance());
    return instance;
}

}  // namespace

theme::TextStyle textStyle(TextRole role) {
    static const theme::TextTheme text = theme::textTheme();
    switch (role) {
    case TextRole::HeadlineSmall: return text.headlineSmall;
    case TextRole::TitleLarge: return text.titleLarge;
    case TextRole::TitleMedium: return text.titleMedium;
    case TextRole::TitleSmall: return text.titleSmall;
    case TextRole::BodyLarge: return text.bodyLarge;
    case TextRole::BodyMedium: return text.bodyMedium;
    case TextRole::BodySmall: return text.bodySmall;
    case TextRole::LabelLarge: return text.labelLarge;
    case TextRole::LabelMedium: return text.labelMedium;
    case TextRole::LabelSmall: return text.labelSmall;
    case TextRole::AppBarTitle: return theme::themeFor(theme::Brightness::Light).appBar.title;
    }
    return text.bodyMedium;
}

QFont font(TextRole role) { return theme::font(textStyle(role)); }

QFont font(TextRole role, int weight) { return theme::font(textStyle(role).size, weight); }

QColor color(const QWidget* widget, ColorRole role) {
    const theme::ColorScheme& c = colors(widget);
    switch (role) {
    case ColorRole::OnSurfaceVariant: return c.onSurfaceVariant;
    case ColorRole::Outline: return c.outline;
    case ColorRole::Primary: return c.primary;
    case ColorRole::Secondary: return c.secondary;
    case ColorRole::Error: return c.error;
    case ColorRole::OnSurface: break;
    }
    return c.onSurface;
}

void setTextRole(QWidget* widget, TextRole role) { widget->setFont(font(role)); }

void setTextRole(QWidget* widget, TextRole role, int weight) { widget->setFont(font(role, weight)); }

void setTextColor(QWidget* widget, ColorRole role) {
    widget->setProperty(kFixedColorProperty, QVariant());
    widget->setProperty(kDarkColorProperty, QVariant());
    widget->setProperty(kColorRoleProperty, static_cast<int>(role));
    widget->installEventFilter(follower());
    applyTextColor(widget, color(widget, role));
}

void setTextColor(QWidget* widget, const QColor& color) {
    widget->setProperty(kColorRoleProperty, QVariant());
    widget->setProperty(kDarkColorProperty, QVariant());
    widget->setProperty(kFixedColorProperty, color);
    widget->installEventFilter(follower());
    applyTextColor(widget, color);
}

void setTextColor(QWidget* widget, brand::Tone tone) {
    widget->setProperty(kColorRoleProperty, QVariant());
    widget->setProperty(kFixedColorProperty, QColor::fromRgba(tone.light));
    widget->setProperty(kDarkColorProperty, QColor::fromRgba(tone.dark));
    widget->installEventFilter(follower());
    applyTextColor(widget, toneColor(widget, tone));
}

QColor toneColor(const QWidget* widget, brand::Tone tone) { return QColor::fromRgba(tone.on(isDark(widget))); }

void setTextStyle(QWidget* widget, TextRole text, ColorRole color) {
    setTextRole(widget, text);
    setTextColor(widget, color);
}

}  // namespace torvan::kit
