#include "widgets/kit/switch.h"

#include "widgets/kit/icon.h"
#include "widgets/kit/kit_style.h"

#include <QEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace torvan::kit {

Switch::Switch(QWidget* parent) : QAbstractButton(parent), _animation(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("switch"));
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    _animation->setDuration(150);
    _animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        _position = value.toReal();
        update();
    });
    connect(this, &QAbstractButton::toggled, this, [this](bool on) {
        _animation->stop();
        if (isVisible()) {
            _animation->setStartValue(_position);
            _animation->setEndValue(on ? 1.0 : 0.0);
            _animation->start();
        } else {
            _position = on ? 1.0 : 0.0;
        }
        update();
    });
}

bool Switch::hitButton(const QPoint& pos) const { return rect().contains(pos); }

bool Switch::event(QEvent* event) {
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) update();
    return QAbstractButton::event(event);
}

void Switch::paintEvent(QPaintEvent*) {
    const auto& c = colors(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(0, 0, 52, 32).translated((width() - 52) / 2.0, (height() - 32) / 2.0);
    const bool on = isChecked();
    const bool enabled = isEnabled();

    // Track.
    QColor trackFill = on ? c.primary : c.surfaceContainerHighest;
    QColor trackBorder = on ? trackFill : c.outline;
    if (!enabled) {
        trackFill = on ? withOpacity(c.onSurface, kDisabledContainerOpacity)
                       : withOpacity(c.surfaceContainerHighest, kDisabledContainerOpacity);
        trackBorder = on ? trackFill : withOpacity(c.onSurface, kDisabledContainerOpacity);
    }
    painter.setPen(QPen(trackBorder, 2.0));
    painter.setBrush(trackFill);
    painter.drawRoundedRect(track.adjusted(1, 1, -1, -1), 15, 15);

    // Thumb: 16 px off, 24 px on (28 px while pressed), sliding between the ends.
    const qreal p = _position;
    qreal diameter = 16 + 8 * p;
    if (isDown()) diameter = 28;
    const qreal centerX = track.left() + 16 + (track.width() - 32) * p;
    const QPointF center(centerX, track.center().y());
    if (enabled && (underMouse() || showsFocus(this) || isDown())) {
        const qreal layer = isDown() ? kPressedOpacity : underMouse() ? kHoverOpacity : kFocusOpacity;
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(on ? c.primary : c.onSurface, layer));
        painter.drawEllipse(center, 20, 20);
    }
    QColor thumb = on ? c.onPrimary : c.outline;
    if (!enabled) thumb = on ? c.surface : withOpacity(c.onSurface, kDisabledContentOpacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(thumb);
    painter.drawEllipse(center, diameter / 2, diameter / 2);
    if (on && p > 0.5) {
        const QColor mark = enabled ? c.primary : withOpacity(c.onSurface, kDisabledContentOpacity);
        paintIcon(painter, QRectF(center.x() - 8, center.y() - 8, 16, 16), QStringLiteral("check"), mark);
    }
}

}  // namespace torvan::kit
