/*
 * Draws a 270-degree arc and turns it with a timer. Each tick advances _angle and requests a
 * repaint; the show and hide events start and stop the timer, so a hidden ring causes no wake-ups.
 */
#include "widgets/kit/progress_ring.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace torvan::kit {

ProgressRing::ProgressRing(int diameter, QWidget* parent)
    : QWidget(parent), _diameter(diameter), _color(palette().color(QPalette::Highlight)), _timer(new QTimer(this)) {
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    _timer->setInterval(16);
    connect(_timer, &QTimer::timeout, this, [this] {
        // 6 degrees every 16 ms makes a full turn in 60 ticks, just under a second.
        _angle = (_angle + 6) % 360;
        update();
    });
}

void ProgressRing::setColor(const QColor& color) {
    _color = color;
    update();
}

void ProgressRing::setStrokeWidth(qreal width) {
    _strokeWidth = width;
    update();
}

QSize ProgressRing::sizeHint() const { return {_diameter, _diameter}; }

void ProgressRing::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    _timer->start();
}

void ProgressRing::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    _timer->stop();
}

void ProgressRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(_color, _strokeWidth, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    // The pen is centred on its path, so half the stroke would be cut off at the widget's edge
    // without this inset: 2 px for a width of 4.
    const qreal inset = _strokeWidth / 2.0;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // Qt angles are in 1/16 degree, counter-clockwise from three o'clock.
    painter.drawArc(box, -_angle * 16, 270 * 16);
}

}  // namespace torvan::kit
