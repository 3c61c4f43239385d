/*
 * Paints a rounded panel and, after setClickable(true), makes it answer the mouse and keyboard
 * like a button. The setters store the variant, colours and border width and ask for a repaint;
 * paintEvent then combines them with the current theme. The mouse handlers and the painting share
 * _pressed, which selects the pressed tint. The public constructor builds on the protected one and
 * adds a column layout, while the protected one leaves _layout null.
 */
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

// The delegated constructor runs first and sets the variant's margins; the layout padding adds to
// them, so an Elevated card's content starts 3 + 16 = 19 px from the edge.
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
    // Widget margins keep a layout out of the shadow room. face() takes off the same room for
    // painting, so the two must change together.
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

void Card::setBorderWidth(qreal width) {
    _borderWidth = width;
    update();
}

void Card::setClickable(bool clickable) {
    _clickable = clickable;
    setAttribute(Qt::WA_Hover, clickable);
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(clickable ? Qt::StrongFocus : Qt::NoFocus);
    update();
}

// An Elevated card of 100 × 60 loses 3.5 px per side, leaving 93 × 53. The half pixel puts a 1-px
// pen on pixel centres, which keeps the line sharp.
QRectF Card::face() const {
    const int room = _variant == Variant::Elevated ? kShadowRoom : 0;
    return QRectF(rect()).adjusted(room + 0.5, room + 0.5, -room - 0.5, -room - 0.5);
}

void Card::paintEvent(QPaintEvent*) {
    const auto& theme = themeOf(this);
    const auto& c = theme.colors;
    const qreal radius = theme.card.radius;
    QPainter painter(this);
    QColor fill = c.surface;
    if (_variant == Variant::Filled) fill = c.surfaceContainerHighest;
    if (_variant == Variant::Framed) fill = c.surfaceContainerLow.isValid() ? c.surfaceContainerLow : c.surface;
    if (_background.isValid()) fill = _background;
    // One tint applies at a time: pressed wins over hover, and hover over focus.
    qreal layer = 0;
    if (_clickable && isEnabled()) {
        if (_pressed) layer = kPressedOpacity;
        else if (underMouse()) layer = kHoverOpacity;
        else if (showsFocus(this)) layer = kFocusOpacity;
    }
    // A valid _border gives even a Filled or Elevated card an outline.
    const bool outlined = _variant == Variant::Outlined || _variant == Variant::Framed || _border.isValid();
    const QColor border = outlined ? (_border.isValid() ? _border : theme.card.border) : QColor();
    const qreal borderWidth = _borderWidth > 0 ? _borderWidth : theme.card.borderWidth;
    if (_variant != Variant::Elevated && layer == 0 && borderWidth <= 1) {
        paintRoundedBox(painter, rect(), radius, fill, border, borderWidth);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on the path, so a wide border pulls the path inwards: at width 3 the
    // inset is 1, the path runs at 1.5 px and the stroke covers 0 to 3.
    const qreal inset = (borderWidth - 1) / 2.0;
    const QRectF box = face().adjusted(inset, inset, -inset, -inset);
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    if (_variant == Variant::Elevated) {
        paintShadow(painter, box, radius, 1);
    }
    painter.fillPath(path, fill);
    if (layer > 0) painter.fillPath(path, withOpacity(c.onSurface, layer));
    if (outlined) {
        painter.setPen(QPen(border, borderWidth));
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
        // The release arrives here even when the pointer has left the card, so dragging off before
        // letting go cancels the click.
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
