/*
 * Shows the splash alone at a fixed size and checks it twice: by the geometry and properties of
 * its three named widgets, then by the pixels of a grabbed image. The layout is read only once the
 * window is exposed, because positions may not be settled before that.
 */
#include "app/splash_screen.h"
#include "core/brand_colors.h"
#include "support/widget_helpers.h"
#include "widgets/kit/progress_ring.h"

#include <QImage>
#include <QLabel>
#include <QTest>

using namespace torvan;

class SplashScreenTest : public QObject {
    Q_OBJECT
private slots:
    void showsTileNameAndRingOnDarkGrey();
};

void SplashScreenTest::showsTileNameAndRingOnDarkGrey() {
    app::SplashScreen splash;
    splash.resize(800, 600);
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));

    auto* tile = test::findNamed<QLabel>(&splash, QStringLiteral("splash-tile"));
    auto* title = test::findNamed<QLabel>(&splash, QStringLiteral("splash-title"));
    auto* ring = test::findNamed<kit::ProgressRing>(&splash, QStringLiteral("splash-progress"));
    QVERIFY(tile && title && ring);
    QCOMPARE(tile->text(), QStringLiteral("T"));
    QCOMPARE(tile->size(), QSize(76, 76));
    QCOMPARE(title->text(), QStringLiteral("Torvan"));
    QCOMPARE(title->font().pixelSize(), 30);
    QCOMPARE(ring->size(), QSize(30, 30));
    QCOMPARE(ring->color(), QColor(brand::kOrange));

    // Centred one above the other with the gaps between them.
    QVERIFY(qAbs(tile->geometry().x() + tile->width() / 2 - splash.width() / 2) <= 1);
    // QRect::bottom() is top + height - 1, hence the extra 1: a tile at y = 100 ends at 175, and a
    // title at 194 leaves 194 - 175 - 1 = 18 free pixels.
    QCOMPARE(title->geometry().top() - tile->geometry().bottom() - 1, 18);
    QCOMPARE(ring->geometry().top() - title->geometry().bottom() - 1, 24);

    const QImage image = splash.grab().toImage();
    QCOMPARE(image.pixelColor(5, 5), QColor(brand::kDarkGrey));
    // The point lies near the tile's top edge, so it samples the fill and not the letter.
    QCOMPARE(image.pixelColor(tile->geometry().topLeft() + QPoint(20, 5)), QColor(brand::kOrange));
    test::saveScreenshot(&splash, QStringLiteral("splash"));
}

QTEST_MAIN(SplashScreenTest)
#include "splash_screen_test.moc"
