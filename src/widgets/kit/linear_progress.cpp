/*
 * Paints a rounded track with a bar on it, as long as the value says or sweeping when there is
 * none. The timer moves _phase and runs only while the widget is visible and indeterminate, so
 * setValue() and the show and hide events each start or stop it.
 */
#include "widgets/kit/linear_progress.h"

#include "widgets/kit/kit_style.h"

#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace torvan::kit {

LinearProgress::LinearProgress(QWidget* parent) : QWidget(parent), _timer(new QTimer(this)) {
    setFixedHeight(4);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    _timer->setInterval(16);
    connect(_timer, &QTimer::timeout, this, [this] {
        // The phase wraps at 1; at 0.012 per 16 ms tick one sweep takes about 1.3 s.
        _phase = std::fmod(_phase + 0.012, 1.0);
        update();
    });
}

void LinearProgress::setValue(std::optional<qreal> value) {
    if (value) value = std::clamp(*value, 0.0, 1.0);
    _value = value;
    if (isVisible() && isIndeterminate()) _timer->start();
    else _timer->stop();
    update();
}

void LinearProgress::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (isIndeterminate()) _timer->start();
}

void LinearProgress::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    _timer->stop();
}

void LinearProgress::setColors(const QColor& bar, const QColor& track) {
    _bar = bar;
    _track = track;
    update();
}

void LinearProgress::paintEvent(QPaintEvent*) {
    const auto& c = colors(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const qreal r = height() / 2.0;
    painter.setBrush(_track.isValid() ? _track : c.surfaceContainerHighest);
    painter.drawRoundedRect(QRectF(rect()), r, r);
    painter.setBrush(_bar.isValid() ? _bar : c.primary);
    if (_value) {
        painter.drawRoundedRect(QRectF(0, 0, width() * *_value, height()), r, r);
        return;
    }
    // A bar of 40 % of the width sweeping from left to right.
    const qreal barWidth = width() * 0.4;
    // The bar enters and leaves past the edges, and the drawing below clips it. At width 200 it is
    // 80 wide: phase 0.5 puts it at 60 to 140, phase 0.1 at -52 to 28, drawn as 0 to 28.
    const qreal left = -barWidth + (width() + barWidth) * _phase;
    painter.drawRoundedRect(QRectF(std::max(0.0, left), 0, std::min(left + barWidth, qreal(width())) - std::max(0.0, left),
                                   height()),
                            r, r);
}

}  // namespace torvan::kit
