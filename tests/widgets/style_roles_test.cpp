// Text and colour roles: a label given a colour role follows the theme it is
// shown in by itself; a fixed colour stays; a role's font is the type scale's.

#include "widgets/kit/style_roles.h"

#include "core/brand_colors.h"
#include "widgets/kit/label.h"
#include "widgets/kit/kit_style.h"
#include "widgets/theme_widgets.h"

#include <QApplication>
#include <QTest>

// Both enums serve as test data columns, which QVariant can carry only once they are declared
// here, outside any namespace.
Q_DECLARE_METATYPE(torvan::kit::ColorRole)
Q_DECLARE_METATYPE(torvan::kit::TextRole)

using namespace torvan;
using kit::ColorRole;
using kit::TextRole;

namespace {

// WindowText is the palette entry a label draws its text with.
QColor shownColor(const QWidget* label) { return label->palette().color(QPalette::WindowText); }

// Works out the expected colour from the scheme itself, so that the label is not compared with its
// own lookup.
QColor roleColor(theme::Brightness brightness, ColorRole role) {
    const theme::ColorScheme& c = theme::themeFor(brightness).colors;
    switch (role) {
    case ColorRole::OnSurfaceVariant: return c.onSurfaceVariant;
    case ColorRole::Outline: return c.outline;
    case ColorRole::Primary: return c.primary;
    case ColorRole::Secondary: return c.secondary;
    case ColorRole::Error: return c.error;
    // OnSurface leaves the switch for the return below, which also gives the function a result on
    // every path. With no default, a compiler can warn when a new role is not handled.
    case ColorRole::OnSurface: break;
    }
    return c.onSurface;
}

}  // namespace

class StyleRolesTest : public QObject {
    Q_OBJECT
private slots:
    // The theme belongs to the application and outlives a test; some tests end in the dark one, so
    // each starts again from light.
    void init() { theme::apply(*qApp, theme::Brightness::Light); }
    void cleanupTestCase() { theme::apply(*qApp, theme::Brightness::Light); }
    void colorRoleFollowsTheApplicationTheme_data();
    void colorRoleFollowsTheApplicationTheme();
    void fixedColorEndsTheRole();
    void toneFollowsTheThemeAndAFixedColorEndsIt();
    void textRolesAreTheTypeScale_data();
    void textRolesAreTheTypeScale();
};

void StyleRolesTest::colorRoleFollowsTheApplicationTheme_data() {
    QTest::addColumn<ColorRole>("role");
    QTest::newRow("on surface") << ColorRole::OnSurface;
    QTest::newRow("on surface variant") << ColorRole::OnSurfaceVariant;
    QTest::newRow("primary") << ColorRole::Primary;
    QTest::newRow("error") << ColorRole::Error;
}

void StyleRolesTest::colorRoleFollowsTheApplicationTheme() {
    QFETCH(ColorRole, role);
    QWidget window;
    auto* label = new kit::Label(QStringLiteral("Текст"), TextRole::BodyMedium, role, &window);
    // The control: it shows that a label with no role still changes along with the application.
    auto* plain = new kit::Label(QStringLiteral("Без роли"), &window);
    window.show();
    QCOMPARE(shownColor(label), roleColor(theme::Brightness::Light, role));

    theme::apply(*qApp, theme::Brightness::Dark);
    // No events are processed after apply(), so the label must have its new colour by the time
    // that call returns.
    QCOMPARE(shownColor(label), roleColor(theme::Brightness::Dark, role));
    // A label without a role keeps the application's text colour.
    QCOMPARE(shownColor(plain), theme::themeFor(theme::Brightness::Dark).colors.onSurface);

    theme::apply(*qApp, theme::Brightness::Light);
    QCOMPARE(shownColor(label), roleColor(theme::Brightness::Light, role));
    // What is drawn follows: the label's pixels hold the light colour again.
    const QImage image = label->grab().toImage();
    // Glyph edges are blended with the background, so most text pixels differ from the pure
    // colour; a single exact match is enough. Both sides are compared as 8-bit RGB, which leaves
    // out differences in how QColor stores them.
    bool found = false;
    for (int y = 0; y < image.height() && !found; ++y) {
        for (int x = 0; x < image.width() && !found; ++x) found = image.pixelColor(x, y).rgb() == shownColor(label).rgb();
    }
    QVERIFY(found);
}

void StyleRolesTest::fixedColorEndsTheRole() {
    QWidget window;
    auto* label = new kit::Label(QStringLiteral("Цена"), &window);
    // A role is set first so that the fixed colour has something to end.
    kit::setTextColor(label, ColorRole::OnSurfaceVariant);
    const QColor rust = QColor::fromRgba(brand::kRust);
    kit::setTextColor(label, rust);
    window.show();
    // Both switches are needed: a role that was still active would put its own colour back on a
    // theme change.
    theme::apply(*qApp, theme::Brightness::Dark);
    QCOMPARE(shownColor(label), rust);
    theme::apply(*qApp, theme::Brightness::Light);
    QCOMPARE(shownColor(label), rust);
}

void StyleRolesTest::toneFollowsTheThemeAndAFixedColorEndsIt() {
    // Two opaque colours written as 0xAARRGGBB, the form QColor::fromRgba reads: 0xFF8A570D has
    // alpha FF, red 8A, green 57 and blue 0D.
    constexpr brand::Tone tone{0xFF8A570D, 0xFFF0C987};
    QWidget window;
    auto* label = new kit::Label(QStringLiteral("Есть обязательные действия"), &window);
    kit::setTextColor(label, tone);
    window.show();
    QCOMPARE(shownColor(label), QColor::fromRgba(tone.light));
    // toneColor() answers for the theme the widget is in, so it must agree with the label's
    // palette before and after the switch.
    QCOMPARE(kit::toneColor(label, tone), QColor::fromRgba(tone.light));
    theme::apply(*qApp, theme::Brightness::Dark);
    QCOMPARE(shownColor(label), QColor::fromRgba(tone.dark));
    QCOMPARE(kit::toneColor(label, tone), QColor::fromRgba(tone.dark));
    theme::apply(*qApp, theme::Brightness::Light);
    QCOMPARE(shownColor(label), QColor::fromRgba(tone.light));

    // A fixed colour or a role given after the tone ends it.
    const QColor rust = QColor::fromRgba(brand::kRust);
    kit::setTextColor(label, rust);
    // Going to dark would bring tone.dark if the tone were still in force.
    theme::apply(*qApp, theme::Brightness::Dark);
    QCOMPARE(shownColor(label), rust);
    // The tone is set again so that this time a role, not a fixed colour, has to end it.
    kit::setTextColor(label, tone);
    kit::setTextColor(label, ColorRole::Primary);
    // The application is already dark here. Passing through light makes the next call a real
    // change, one that a leftover tone would react to.
    theme::apply(*qApp, theme::Brightness::Light);
    theme::apply(*qApp, theme::Brightness::Dark);
    QCOMPARE(shownColor(label), roleColor(theme::Brightness::Dark, ColorRole::Primary));
}

void StyleRolesTest::textRolesAreTheTypeScale_data() {
    QTest::addColumn<TextRole>("role");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("weight");
    // The expected numbers come from the type scale, so a change to the scale needs no change
    // here.
    const theme::TextTheme t = theme::textTheme();
    QTest::newRow("headline small") << TextRole::HeadlineSmall << t.headlineSmall.size << t.headlineSmall.weight;
    QTest::newRow("title large") << TextRole::TitleLarge << t.titleLarge.size << t.titleLarge.weight;
    QTest::newRow("title medium") << TextRole::TitleMedium << t.titleMedium.size << t.titleMedium.weight;
    QTest::newRow("title small") << TextRole::TitleSmall << t.titleSmall.size << t.titleSmall.weight;
    QTest::newRow("body large") << TextRole::BodyLarge << t.bodyLarge.size << t.bodyLarge.weight;
    QTest::newRow("body medium") << TextRole::BodyMedium << t.bodyMedium.size << t.bodyMedium.weight;
    QTest::newRow("body small") << TextRole::BodySmall << t.bodySmall.size << t.bodySmall.weight;
    QTest::newRow("label large") << TextRole::LabelLarge << t.labelLarge.size << t.labelLarge.weight;
    QTest::newRow("label medium") << TextRole::LabelMedium << t.labelMedium.size << t.labelMedium.weight;
    QTest::newRow("label small") << TextRole::LabelSmall << t.labelSmall.size << t.labelSmall.weight;
    // This style is taken from the theme's app bar, not from the type scale. It is read from the
    // dark theme while the test runs in the light one, so its size and weight must be the same in
    // both.
    const theme::TextStyle bar = theme::themeFor(theme::Brightness::Dark).appBar.title;
    QTest::newRow("app bar title") << TextRole::AppBarTitle << bar.size << bar.weight;
}

void StyleRolesTest::textRolesAreTheTypeScale() {
    QFETCH(TextRole, role);
    QFETCH(int, size);
    QFETCH(int, weight);
    // A plain QWidget will do, since a role only has to set the widget's font.
    QWidget label;
    kit::setTextRole(&label, role);
    // pixelSize() is -1 for a font sized in points, so this also requires the role to set its size
    // in pixels.
    QCOMPARE(label.font().pixelSize(), size);
    QCOMPARE(int(label.font().weight()), weight);
    // Compares the whole font, so the family and the other attributes must match as well as size
    // and weight.
    QCOMPARE(label.font(), theme::font(size, weight));
    // Another weight keeps the role's size.
    kit::setTextRole(&label, role, 900);
    QCOMPARE(label.font().pixelSize(), size);
    QCOMPARE(int(label.font().weight()), 900);
}

QTEST_MAIN(StyleRolesTest)
#include "style_roles_test.moc"
