#include "widgets/kit/card.h"

#include "widgets/kit/accessibility.h"
#include "widgets/kit/kit_style.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace torvan::kit {
namespace {

constexpr int kShadowRoom = 3;  // room kept around an elevated card for its shadow

}  // namespace

Card::Card(Variant variant, QWidget* parent) : Card(variant, Painted{}, parent) {
    _layout = new QVBoxLayout(this);
    _layout->setSpacing(8);
    _layout->setContentsMargins(16, 16, 16, 16);
}

Card::Card(Variant variant, Painted, QWidget* parent) : QWidget(parent), _variant(variant), _layout(nullptr) {
    setObjectName(QStringLiteral("card"));
    installAccessibility();
    setVariant(variant);
}

void Card::setVariant(Variant variant) {
    _variant = variant;
    const int room = variant == Variant::Elevated ? kShadowRoom : 0;
    setContentsMargins(room, room, room, room);
    update();
}

void Card::setBackgroundColor(const QColor& color) {
    _background = color;
    update();
}

void Card::setBorderColor(const QColor& color) {
    _border = color;
    update();
}

void Card::setClickable(bool clickable) {
    _clickable = clickable;
    setAttribute(Qt::WA_Hover, clickable);
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(clickable ? Qt::StrongFocus : Qt::NoFocus);
    update();
}

QRectF Card::face() const {
    const int room = _variant == Variant::Elevated ? kShadowRoom : 0;
    return QRectF(rect()).adjusted(room + 0.5, room + 0.5, -room - 0.5, -room - 0.5);
}

void Card::paintEvent(QPaintEvent*) {
    const auto& theme = themeOf(this);
    const auto& c = theme.colors;
    const qreal radius = theme.card.radius;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = face();
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);

    QColor fill = c.surface;
    if (_variant == Variant::Filled) fill = c.surfaceContainerHighest;
    if (_variant == Variant::Framed) fill = c.surfaceContainerLow.isValid() ? c.surfaceContainerLow : c.surface;
    if (_variant == Variant::Elevated) {
        paintShadow(painter, box, radius, 1);
    }
    if (_background.isValid()) fill = _background;
    painter.fillPath(path, fill);
    if (_clickable && isEnabled()) {
        qreal layer = 0;
        if (_pressed) layer = kPressedOpacity;
        else if (underMouse()) layer = kHoverOpacity;
        else if (showsFocus(this)) layer = kFocusOpacity;
        if (layer > 0) painter.fillPath(path, withOpacity(c.onSurface, layer));
    }
    if (_variant == Variant::Outlined || _variant == Variant::Framed || _border.isValid()) {
        painter.setPen(QPen(_border.isValid() ? _border : theme.card.border, theme.card.borderWidth));
        painter.drawPath(path);
    }
}

void Card::mousePressEvent(QMouseEvent* event) {
    if (_clickable && event->button() == Qt::LeftButton) {
        _pressed = true;
        update();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void Card::mouseReleaseEvent(QMouseEvent* event) {
    if (_clickable && _pressed && event->button() == Qt::LeftButton) {
        _pressed = false;
        update();
        if (rect().contains(event->position().toPoint())) emit clicked();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void Card::keyPressEvent(QKeyEvent* event) {
    if (_clickable && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                       event->key() == Qt::Key_Space)) {
        emit clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool Card::event(QEvent* event) {
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) update();
    return QWidget::event(event);
}

}  // namespace torvan::kit
