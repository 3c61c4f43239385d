/*
 * Checks the theme against tables of exact colours and sizes, then checks how it reaches a running
 * application. The first tests build theme values and compare them without touching the
 * application. Later ones let a controller or theme::apply change the palette and font of the one
 * QApplication, then read back the palette, theme::current() or pixels grabbed from real windows.
 * That application state is shared by the tests, so a test that switches it to dark applies light
 * again at its end.
 */
#include "core/theme.h"
#include "support/widget_helpers.h"
#include "widgets/system_theme.h"
#include "widgets/theme_controller.h"
#include "widgets/theme_widgets.h"

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace torvan;
using theme::Brightness;

namespace {

// Goes through fromRgba because the QColor constructor for a QRgb ignores the alpha byte; the
// table literals therefore carry an explicit FF alpha.
QColor argb(QRgb value) { return QColor::fromRgba(value); }

// Lets a data row pick a colour by name, since QTest tables cannot easily hold a member to read.
// Keys must match the strings in the role column.
QColor role(const theme::ColorScheme& s, const QString& name) {
    const QHash<QString, QColor> roles{
        {QStringLiteral("primary"), s.primary},   {QStringLiteral("onPrimary"), s.onPrimary},
        {QStringLiteral("secondary"), s.secondary}, {QStringLiteral("onSecondary"), s.onSecondary},
        {QStringLiteral("error"), s.error},       {QStringLiteral("onError"), s.onError},
        {QStringLiteral("surface"), s.surface},   {QStringLiteral("onSurface"), s.onSurface},
        {QStringLiteral("pageBackground"), s.pageBackground}, {QStringLiteral("divider"), s.divider},
    };
    // An unknown name yields an invalid QColor, which equals no valid table colour, so a misspelt
    // row fails instead of passing unnoticed.
    return roles.value(name);
}

// Everything of the theme that is not a colour, for comparing the two variants.
QList<int> shapes(const theme::TorvanTheme& t) {
    // The order is part of the contract: darkDiffersOnlyInColours compares this list by position
    // with literal numbers. A new entry here needs its number at the same place there.
    return {t.cornerRadius,
            t.appBar.elevation, t.appBar.scrolledUnderElevation, t.appBar.centerTitle, t.appBar.title.size,
            t.appBar.title.weight,
            t.card.elevation, t.card.margin, t.card.radius, t.card.borderWidth,
            t.input.filled, t.input.padding, t.input.radius,
            t.filledButton.minimumWidth, t.filledButton.minimumHeight, t.filledButton.radius,
            t.filledButton.label.size, t.filledButton.label.weight,
            t.outlinedButton.minimumWidth, t.outlinedButton.minimumHeight, t.outlinedButton.radius,
            t.outlinedButton.label.size, t.outlinedButton.label.weight,
            t.textButton.label.size, t.textButton.label.weight,
            t.navigationBar.height, t.navigationBar.labelSize, t.navigationBar.selectedWeight,
            t.navigationBar.unselectedWeight};
}

}  // namespace

// Qt Test runs the private slots in the order declared here. A slot ending in _data is not a test;
// it fills the table for the slot of the same name, which then runs once per row.
class ThemeTest : public QObject {
    Q_OBJECT
private slots:
    void colorSchemeFollowsTable_data();
    void colorSchemeFollowsTable();
    void generatedRolesFollowBrightness();
    void textStyles();
    void componentColors_data();
    void componentColors();
    void darkDiffersOnlyInColours();
    void selectedNavigationLabelIsBolder_data();
    void selectedNavigationLabelIsBolder();
    void forcedLightIgnoresDarkSystem();
    void systemModeFollowsSystem();
    void systemChangeSwitchesWithCrossFade();
    void gtkSettings_data();
    void gtkSettings();
    void paletteAndInputsTakeThemeColours();
    void fontsAreRobotoWithCyrillic();
    void scrolledPageShowsPageBackground_data();
    void scrolledPageShowsPageBackground();
};

// Each row holds one role with both variants, so a single run of the test checks the light and the
// dark scheme.
void ThemeTest::colorSchemeFollowsTable_data() {
    QTest::addColumn<QString>("role");
    QTest::addColumn<QColor>("light");
    QTest::addColumn<QColor>("dark");
    const QColor white = argb(0xFFFFFFFF);
    QTest::newRow("primary") << "primary" << argb(0xFFBF4519) << argb(0xFFFF8A4C);
    QTest::newRow("on primary") << "onPrimary" << white << white;
    // Secondary keeps the same value in both variants, unlike primary, error and the surfaces.
    QTest::newRow("secondary") << "secondary" << argb(0xFF168B88) << argb(0xFF168B88);
    QTest::newRow("on secondary") << "onSecondary" << white << white;
    QTest::newRow("error") << "error" << argb(0xFFB5362D) << argb(0xFFFF8A80);
    QTest::newRow("on error") << "onError" << white << white;
    QTest::newRow("surface") << "surface" << white << argb(0xFF252A31);
    QTest::newRow("on surface") << "onSurface" << argb(0xFF151922) << argb(0xFFF5F7FA);
    QTest::newRow("page background") << "pageBackground" << argb(0xFFF3F5F7) << argb(0xFF171A1F);
    QTest::newRow("divider") << "divider" << argb(0xFFD7DDE5) << argb(0xFF3B424C);
}

void ThemeTest::colorSchemeFollowsTable() {
    QFETCH(QString, role);
    QFETCH(QColor, light);
    QFETCH(QColor, dark);
    // The leading :: is needed because QFETCH has declared a local string named role, which hides
    // the helper function.
    QCOMPARE(::role(theme::buildTorvanTheme(Brightness::Light).colors, role), light);
    QCOMPARE(::role(theme::buildTorvanTheme(Brightness::Dark).colors, role), dark);
}

void ThemeTest::generatedRolesFollowBrightness() {
    const auto light = theme::colorScheme(Brightness::Light);
    const auto dark = theme::colorScheme(Brightness::Dark);
    // Containers sit on the far side of their accent: lighter in light, darker in dark.
    QVERIFY(light.primaryContainer.lightnessF() > light.primary.lightnessF());
    // Lightness here is the HSL value, half the sum of the largest and smallest channel. The light
    // primary BF4519 gives (191 + 25) / 510, about 0.42, and the dark FF8A4C gives (255 + 76) /
    // 510, about 0.65, so those are the limits the containers must pass.
    QVERIFY(dark.primaryContainer.lightnessF() < dark.primary.lightnessF());
    QVERIFY(light.errorContainer.lightnessF() > 0.8);
    QVERIFY(dark.errorContainer.lightnessF() < 0.4);
    // Surface containers step away from the surface towards the text colour.
    QVERIFY(light.surfaceContainerLow.lightnessF() > light.surfaceContainerHighest.lightnessF());
    QVERIFY(dark.surfaceContainerLow.lightnessF() < dark.surfaceContainerHighest.lightnessF());
    // The primary container keeps the rust hue.
    QVERIFY(qAbs(light.primaryContainer.hslHue() - argb(theme::kSeedColor).hslHue()) < 20);
    // Holds the outline at a middle lightness, away from both the white surface and the nearly
    // black text.
    QVERIFY(light.outline.lightnessF() > 0.3 && light.outline.lightnessF() < 0.7);
}

void ThemeTest::textStyles() {
    const auto t = theme::buildTorvanTheme(Brightness::Light);
    QCOMPARE(t.fontFamily, QStringLiteral("Roboto"));
    // QCOMPARE leaves a failing function with a plain return. Inside this lambda that ends only
    // the lambda, so the remaining styles are still checked and reported after one fails.
    const auto check = [](const theme::TextStyle& style, int size, int weight, double lineHeight) {
        QCOMPARE(style.size, size);
        QCOMPARE(style.weight, weight);
        QCOMPARE(style.lineHeight, lineHeight);
    };
    check(t.text.headlineSmall, 24, 800, 0);
    check(t.text.titleLarge, 19, 800, 0);
    check(t.text.titleMedium, 17, 700, 0);
    check(t.text.bodyLarge, 16, 400, 1.4);
    check(t.text.bodyMedium, 15, 400, 1.4);
    check(t.text.labelLarge, 14, 700, 0);
}

void ThemeTest::componentColors_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QColor>("appBarBackground");
    QTest::addColumn<QColor>("appBarForeground");
    QTest::addColumn<QColor>("cardBorder");
    QTest::addColumn<QColor>("inputFill");
    QTest::addColumn<QColor>("inputBorder");
    QTest::addColumn<QColor>("navBackground");
    QTest::addColumn<QColor>("navSelected");
    QTest::addColumn<QColor>("navUnselected");
    QTest::addColumn<QColor>("divider");
    QTest::newRow("light") << false << argb(0xFFFFFFFF) << argb(0xFF20242B) << argb(0xFFD7DDE5) << argb(0xFFFFFFFF)
                           << argb(0xFFB8C0CB) << argb(0xFFFFFFFF) << argb(0xFFBF4519) << argb(0xFF66707D)
                           << argb(0xFFD7DDE5);
    // In the light row the selected label has the primary colour BF4519, but here it is FFA06C and
    // not the dark primary FF8A4C. The label colour therefore cannot simply be taken from primary.
    QTest::newRow("dark") << true << argb(0xFF20242B) << argb(0xFFFFFFFF) << argb(0xFF3B424C) << argb(0xFF20242B)
                          << argb(0xFF48515C) << argb(0xFF20242B) << argb(0xFFFFA06C) << argb(0xFFB8C0CB)
                          << argb(0xFF3B424C);
}

void ThemeTest::componentColors() {
    QFETCH(bool, dark);
    const auto t = theme::buildTorvanTheme(dark ? Brightness::Dark : Brightness::Light);
    // QTEST compares with the named column of the current row, so only the dark flag has to be
    // fetched by hand. The name must match an addColumn call exactly.
    QTEST(t.appBar.background, "appBarBackground");
    QTEST(t.appBar.foreground, "appBarForeground");
    QTEST(t.card.border, "cardBorder");
    QTEST(t.input.fill, "inputFill");
    QTEST(t.input.enabledBorder, "inputBorder");
    QTEST(t.navigationBar.background, "navBackground");
    QTEST(t.navigationBar.selectedLabel, "navSelected");
    QTEST(t.navigationBar.unselectedLabel, "navUnselected");
    QTEST(t.divider, "divider");
    QColor indicator = argb(0xFFF36B21);
    // QColor stores 16 bits per channel, and equality compares them all. An alpha byte of 41 would
    // be 41 / 255, about 0.1608, and would not equal 0.16, so the expected colour is set through
    // the fraction.
    indicator.setAlphaF(0.16f);
    QCOMPARE(t.navigationBar.indicator, indicator);
}

void ThemeTest::darkDiffersOnlyInColours() {
    const auto light = theme::buildTorvanTheme(Brightness::Light);
    const auto dark = theme::buildTorvanTheme(Brightness::Dark);
    QCOMPARE(shapes(dark), shapes(light));
    // Equality of the two variants would also hold if both were wrong in the same way, so the
    // values are pinned too. They read in the order of shapes(): corner radius 8, then app bar 0,
    // 1, 0, 21, 900, then card 0, 0, 8, 1, and so on.
    QCOMPARE(shapes(light),
             (QList<int>{8, 0, 1, 0, 21, 900, 0, 0, 8, 1, 1, 14, 8, 48, 50, 8, 14, 800, 48, 48, 8, 14, 700, 14, 700,
                         72, 12, 800, 600}));
    // Shows that two different variants were compared; building the same theme twice would pass
    // the shape checks as well.
    QVERIFY(light.card.border != dark.card.border);
    QVERIFY(light.appBar.background != dark.appBar.background);
}

void ThemeTest::selectedNavigationLabelIsBolder_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void ThemeTest::selectedNavigationLabelIsBolder() {
    QFETCH(bool, dark);
    const auto t = theme::buildTorvanTheme(dark ? Brightness::Dark : Brightness::Light);
    QCOMPARE(t.navigationBar.selectedWeight, 800);
    QCOMPARE(t.navigationBar.unselectedWeight, 600);
    const QFont selected = theme::font(t.navigationBar.labelSize, t.navigationBar.selectedWeight);
    const QFont other = theme::font(t.navigationBar.labelSize, t.navigationBar.unselectedWeight);
    QVERIFY(selected.weight() > other.weight());
    // pixelSize() returns -1 for a font sized in points, so this also proves that theme sizes are
    // set in pixels.
    QCOMPARE(selected.pixelSize(), 12);
}

void ThemeTest::forcedLightIgnoresDarkSystem() {
    QCOMPARE(theme::resolveBrightness(theme::ThemeMode::Light, Brightness::Dark), Brightness::Light);
    // The callback stands in for the system setting and keeps answering dark, so a light result
    // can only come from the mode. Construction alone applies the theme, as the palette is read
    // right after it.
    theme::ThemeController controller(*qApp, theme::ThemeMode::Light, [] { return Brightness::Dark; });
    QCOMPARE(controller.brightness(), Brightness::Light);
    QCOMPARE(QApplication::palette().color(QPalette::Window), argb(0xFFF3F5F7));
    QCOMPARE(theme::current().brightness, Brightness::Light);
    // A later change of the system does not move a forced theme.
    controller.refresh();
    QCOMPARE(controller.brightness(), Brightness::Light);
}

void ThemeTest::systemModeFollowsSystem() {
    QCOMPARE(theme::resolveBrightness(theme::ThemeMode::System, Brightness::Dark), Brightness::Dark);
    QCOMPARE(theme::resolveBrightness(theme::ThemeMode::System, Brightness::Light), Brightness::Light);
    theme::ThemeController controller(*qApp, theme::ThemeMode::System, [] { return Brightness::Dark; });
    QCOMPARE(controller.brightness(), Brightness::Dark);
    QCOMPARE(QApplication::palette().color(QPalette::Window), argb(0xFF171A1F));
    QCOMPARE(QApplication::palette().color(QPalette::Highlight), argb(0xFFFF8A4C));
    // The controller has made the whole application dark, and its palette outlives this test.
    theme::apply(*qApp, Brightness::Light);
}

void ThemeTest::systemChangeSwitchesWithCrossFade() {
    Brightness system = Brightness::Light;
    // The callback holds a reference, so the variable is declared before the controller and is
    // destroyed after it.
    theme::ThemeController controller(*qApp, theme::ThemeMode::System, [&system] { return system; });
    QCOMPARE(theme::ThemeController::kSwitchDurationMs, 200);
    // The default duration has just been checked; a shorter fade keeps the test quick.
    controller.setSwitchDuration(60);
    QSignalSpy changed(&controller, &theme::ThemeController::brightnessChanged);

    QWidget window;
    window.resize(200, 120);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.grab().toImage().pixelColor(10, 10), argb(0xFFF3F5F7));

    system = Brightness::Dark;
    QEvent themeChange(QEvent::ThemeChange);
    // Changing the variable notifies nobody; this event makes the controller ask again, although
    // it is sent to the window. sendEvent is synchronous and does not take ownership, so an event
    // on the stack is fine.
    QApplication::sendEvent(&window, &themeChange);
    QTRY_COMPARE(changed.size(), 1);
    QCOMPARE(controller.brightness(), Brightness::Dark);
    // The old look lies over the window while it fades, and is gone afterwards.
    QCOMPARE(window.findChildren<QWidget*>().size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(window.findChildren<QWidget*>().size(), 0, 2000);
    QCOMPARE(window.grab().toImage().pixelColor(10, 10), argb(0xFF171A1F));

    // The same setting again changes nothing.
    controller.refresh();
    QCOMPARE(changed.size(), 1);
    theme::apply(*qApp, Brightness::Light);
}

void ThemeTest::gtkSettings_data() {
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("ini");
    QTest::addColumn<int>("expected");  // -1 none, 0 light, 1 dark
    QTest::newRow("nothing") << "" << "" << -1;
    QTest::newRow("variable dark") << "Adwaita:dark" << "" << 1;
    // The variable names a plain theme and yields light even though the ini text asks for dark,
    // which fixes the order of precedence.
    QTest::newRow("variable light wins over ini")
        << "Adwaita" << "[Settings]\ngtk-application-prefer-dark-theme=1\n" << 0;
    // Uses the word true and spaces around the equals sign, so the parser has to accept both.
    QTest::newRow("prefer dark") << "" << "[Settings]\ngtk-application-prefer-dark-theme = true\n" << 1;
    QTest::newRow("dark theme name") << "" << "[Settings]\ngtk-theme-name=Adwaita-dark\n" << 1;
    QTest::newRow("light theme name") << "" << "[Settings]\ngtk-theme-name=Adwaita\n" << 0;
}

void ThemeTest::gtkSettings() {
    QFETCH(QString, variable);
    QFETCH(QString, ini);
    QFETCH(int, expected);
    const auto result = theme::brightnessFromGtk(variable, ini);
    if (expected < 0) {
        QVERIFY(!result.has_value());
    } else {
        // Must come before the dereference: a failed QVERIFY returns, so an empty optional is
        // never read.
        QVERIFY(result.has_value());
        QCOMPARE(*result == Brightness::Dark, expected == 1);
    }
}

void ThemeTest::paletteAndInputsTakeThemeColours() {
    const auto dark = theme::buildTorvanTheme(Brightness::Dark);
    const QPalette palette = theme::buildPalette(dark);
    QCOMPARE(palette.color(QPalette::Window), dark.colors.pageBackground);
    QCOMPARE(palette.color(QPalette::Base), dark.colors.surface);
    QCOMPARE(palette.color(QPalette::Text), dark.colors.onSurface);
    // brightnessOf must recover the variant from the palette alone, so building a palette and
    // reading it back is checked both ways.
    QCOMPARE(theme::brightnessOf(palette), Brightness::Dark);
    QCOMPARE(theme::brightnessOf(theme::buildPalette(theme::buildTorvanTheme(Brightness::Light))), Brightness::Light);

    // A plain line edit shows the input fill inside the border of the theme; the
    // focused one a primary border.
    theme::apply(*qApp, Brightness::Dark);
    QWidget form;
    // Two edits are needed, because the focused look and the resting look are sampled at the same
    // time. The form owns both.
    auto* focused = new QLineEdit(&form);
    auto* edit = new QLineEdit(&form);
    focused->setGeometry(0, 0, 200, 50);
    edit->setGeometry(0, 60, 200, 50);
    form.resize(200, 110);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    focused->setFocus();
    // Focus arrives only once the window is active, which may take some turns of the event loop.
    QTRY_VERIFY(focused->hasFocus());
    const QImage image = edit->grab().toImage();
    // At x = 4 the sample lies past the border and before the 14 pixel padding ends, so it hits
    // bare fill. At x = 0 it hits the border itself.
    QCOMPARE(image.pixelColor(4, image.height() / 2), argb(0xFF20242B));
    QCOMPARE(image.pixelColor(0, image.height() / 2), argb(0xFF48515C));
    QCOMPARE(focused->grab().toImage().pixelColor(0, 25), argb(0xFFFF8A4C));
    // The padding counts above and below the text: with a font 18 pixels high the hint must be at
    // least 46.
    QVERIFY(edit->sizeHint().height() >= 14 * 2 + QFontMetrics(edit->font()).height());
    theme::apply(*qApp, Brightness::Light);
}

void ThemeTest::fontsAreRobotoWithCyrillic() {
    if (!QFile::exists(QStringLiteral(":/torvan/fonts/Roboto-Regular.ttf"))) {
        QSKIP("built without fonts-roboto");
    }
    QVERIFY(theme::loadFonts());
    const QFont body = theme::font(theme::buildTorvanTheme(Brightness::Light).text.bodyMedium);
    // QFontInfo reports the font really in use, while QFont would only repeat the requested family
    // and hide a fallback.
    QCOMPARE(QFontInfo(body).family(), QStringLiteral("Roboto"));
    QCOMPARE(body.pixelSize(), 15);
    QVERIFY(QFontMetrics(body).inFont(QChar(u'Ж')));
    QCOMPARE(theme::iconFontFamily(), QStringLiteral("Material Icons"));
    theme::apply(*qApp, Brightness::Light);
    QCOMPARE(QFontInfo(QApplication::font()).family(), QStringLiteral("Roboto"));
}

void ThemeTest::scrolledPageShowsPageBackground_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void ThemeTest::scrolledPageShowsPageBackground() {
    QFETCH(bool, dark);
    theme::apply(*qApp, dark ? Brightness::Dark : Brightness::Light);
    QScrollArea area;
    auto* content = new QWidget;
    // Far taller than the 200 pixel area, so the scroll bar has a range that includes 300.
    content->setMinimumSize(300, 1000);
    // The scroll area takes ownership of the content, which is why it is created without a parent.
    area.setWidget(content);
    area.setWidgetResizable(true);
    area.resize(320, 200);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    area.verticalScrollBar()->setValue(300);
    // The sample lies inside the scrolled content. The background must match the page colour and
    // not the surface colour, which the palette uses as Base.
    QCOMPARE(area.grab().toImage().pixelColor(50, 100), theme::current().colors.pageBackground);
    theme::apply(*qApp, Brightness::Light);
}

// Creates the QApplication that qApp refers to throughout. The moc include below is needed because
// the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(ThemeTest)
#include "theme_test.moc"
