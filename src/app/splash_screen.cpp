/*
 * Lays out the start-up page as one centered column of tile, product name and progress ring over a
 * background painted by hand. Everything is set up in the constructor; after that the widget only
 * repaints its background.
 */
#include "app/splash_screen.h"

#include "core/brand_colors.h"
#include "widgets/kit/label.h"
#include "widgets/kit/progress_ring.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace torvan::app {
namespace {

// The family stays the application's default; only size and weight are set. The size is in pixels,
// to match the fixed pixel size of the tile.
QFont heaviest(int pixelSize) {
    QFont font;
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Black);
    return font;
}

}  // namespace

SplashScreen::SplashScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("splash"));
    // paintEvent() covers the whole widget itself, so a fill from the palette would be wasted.
    setAutoFillBackground(false);

    auto* tile = new kit::Label(brand::kProductName.left(1), this);
    tile->setObjectName(QStringLiteral("splash-tile"));
    tile->setFixedSize(76, 76);
    tile->setAlignment(Qt::AlignCenter);
    tile->setFont(heaviest(42));
    // name() writes the color as #rrggbb, a form that style sheets accept.
    tile->setStyleSheet(QStringLiteral("background-color: %1; color: white; border-radius: 8px;")
                            .arg(QColor(brand::kOrange).name()));

    auto* title = new kit::Label(brand::kProductName, this);
    title->setObjectName(QStringLiteral("splash-title"));
    title->setAlignment(Qt::AlignCenter);
    title->setFont(heaviest(30));
    title->setStyleSheet(QStringLiteral("color: white; background: transparent;"));

    auto* ring = new kit::ProgressRing(30, this);
    ring->setObjectName(QStringLiteral("splash-progress"));
    ring->setColor(QColor(brand::kOrange));
    ring->setStrokeWidth(3.0);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // This stretch and the equal one at the end share the spare height, which keeps the column in
    // the middle at any window size.
    layout->addStretch(1);
    layout->addWidget(tile, 0, Qt::AlignHCenter);
    layout->addSpacing(18);
    layout->addWidget(title, 0, Qt::AlignHCenter);
    layout->addSpacing(24);
    layout->addWidget(ring, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

void SplashScreen::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(brand::kDarkGrey));
}

}  // namespace torvan::app
