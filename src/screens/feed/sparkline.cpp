/*
 * Holds the current chart painter and draws it at the widget's size whenever Qt asks for a paint.
 */
#include "screens/feed/sparkline.h"

#include <QPainter>

namespace torvan::feed {

Sparkline::Sparkline(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("market-sparkline"));
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Sparkline::setPainter(LineChartPainter painter) {
    // The comparison has to come first: the next line overwrites _painter and moves from the
    // argument.
    const bool repaint = painter.shouldRepaint(_painter);
    _painter = std::move(painter);
    if (!repaint) return;
    ++_repaintRequests;
    update();
}

void Sparkline::paintEvent(QPaintEvent*) {
    QPainter p(this);
    _painter.paint(p, QSizeF(size()));
}

}  // namespace torvan::feed
