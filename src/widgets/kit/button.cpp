/*
 * Paints a push button in one of four variants, with an optional leading icon whose place a
 * progress ring takes while the button is busy. accent() yields an override colour or an invalid
 * one, and containerColor() and contentColor() turn that into the fill and the label colour,
 * falling back to the theme. The ring is a child widget, so placeRing() must repeat the
 * measurements of paintEvent() to put it in the room left there. Setters that can change the width
 * also call updateGeometry().
 */
#include "widgets/kit/button.h"

#include "widgets/kit/icon.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/progress_ring.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace torvan::kit {
namespace {

constexpr int kIconSize = 18;
constexpr int kIconGap = 8;

// Tonal has no shape of its own: it shares radius, label font and minimum size with Filled, and
// only the colours differ.
const theme::ButtonStyle& shapeFor(const theme::TorvanTheme& theme, Button::Variant variant) {
    switch (variant) {
    case Button::Variant::Filled:
    case Button::Variant::Tonal: return theme.filledButton;
    case Button::Variant::Outlined: return theme.outlinedButton;
    case Button::Variant::Text: break;
    }
    return theme.textButton;
}

}  // namespace

Button::Button(const QString& text, Variant variant, QWidget* parent) : Button(QString(), text, variant, parent) {}

Button::Button(const QString& iconName, const QString& text, Variant variant, QWidget* parent)
    : QAbstractButton(parent), _variant(variant), _iconName(iconName), _ring(new ProgressRing(kIconSize, this)) {
    setObjectName(QStringLiteral("button"));
    setText(text);
    setCursor(Qt::PointingHandCursor);
    // Makes Qt send the hover events that event() turns into repaints.
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    _ring->setStrokeWidth(2.0);
    _ring->hide();
}

void Button::setVariant(Variant variant) {
    _variant = variant;
    updateGeometry();
    update();
}

void Button::setIconName(const QString& name) {
    _iconName = name;
    updateGeometry();
    update();
}

void Button::setAccentColor(const QColor& color) {
    _accent = color;
    update();
}

void Button::setDestructive(bool destructive) {
    _destructive = destructive;
    placeRing();
    update();
}

QColor Button::accent() const {
    // The error colour wins over a colour from setAccentColor(), which is kept and applies again
    // once the flag is cleared.
    if (_destructive) return colors(this).error;
    return _accent;  // invalid: the variant's own colours
}

void Button::setBusy(bool busy) {
    // A repeated setBusy(true) must stop here: it would save the already disabled state, and the
    // button would stay disabled after setBusy(false).
    if (busy == _busy) return;
    _busy = busy;
    if (busy) {
        _enabledBeforeBusy = isEnabled();
        setEnabled(false);
    } else {
        setEnabled(_enabledBeforeBusy);
    }
    _ring->setVisible(busy);
    // leadingWidth() counts the ring like an icon, so a button without an icon needs 26 px more
    // for its content while busy.
    updateGeometry();
    placeRing();
    update();
}

int Button::contentPadding() const { return _variant == Variant::Text ? 12 : 16; }

// With a padding of 16, 60 px of content in a 100 px button starts at x = 20; 90 px of content
// would start at 5 and is held at 16.
int Button::contentLeft(int contentWidth) const {
    // Centred; a button squeezed below its size starts at the padding and cuts the label.
    return std::max(contentPadding(), (width() - contentWidth) / 2);
}

int Button::leadingWidth() const { return (_iconName.isEmpty() && !_busy) ? 0 : kIconSize + kIconGap; }

QSize Button::sizeHint() const {
    const auto& shape = shapeFor(themeOf(this), _variant);
    const QFont labelFont = kit::font(shape.label);
    const int lead = leadingWidth();
    // Material pads 24 px (12 for text buttons), less on the side of an icon.
    const bool text = _variant == Variant::Text;
    const int left = lead ? (text ? 12 : 16) : (text ? 12 : 24);
    const int right = lead && text ? 16 : (text ? 12 : 24);
    // For a 50 px label a filled button asks for 24 + 50 + 24 = 98, with an icon for 16 + 26 + 50
    // + 24 = 116; a text button with an icon asks for 12 + 26 + 50 + 16 = 104. The theme's minimum
    // width applies afterwards.
    const int width = left + lead + textWidth(labelFont, this->text()) + right;
    return {std::max(width, shape.minimumWidth), std::max(shape.minimumHeight, QFontMetrics(labelFont).height() + 16)};
}

// The same as the hint, so a layout does not shrink the button below its full label.
QSize Button::minimumSizeHint() const { return sizeHint(); }

QColor Button::containerColor() const {
    const QColor accentColor = accent();
    const auto& c = colors(this);
    const QColor tint = accentColor.isValid() ? accentColor : c.primary;
    // Checked before the variant, so a disabled button shows no accent. This covers a busy button
    // as well, while its ring keeps the accent or primary colour.
    if (!isEnabled()) {
        return (_variant == Variant::Filled || _variant == Variant::Tonal)
                   ? withOpacity(c.onSurface, kDisabledContainerOpacity)
                   : QColor(Qt::transparent);
    }
    switch (_variant) {
    case Variant::Filled: return tint;
    case Variant::Tonal:
        return accentColor.isValid() ? blend(c.surface, accentColor, 0.16) : c.secondaryContainer;
    case Variant::Outlined:
    case Variant::Text: break;
    }
    return Qt::transparent;
}

QColor Button::contentColor() const {
    const QColor accentColor = accent();
    const auto& c = colors(this);
    if (!isEnabled()) return withOpacity(c.onSurface, kDisabledContentOpacity);
    const QColor tint = accentColor.isValid() ? accentColor : c.primary;
    switch (_variant) {
    // The theme's onPrimary is matched to primary, so a fill in another colour gets a white label
    // instead.
    case Variant::Filled: return accentColor.isValid() ? QColor(Qt::white) : c.onPrimary;
    case Variant::Tonal: return accentColor.isValid() ? accentColor : c.onSecondaryContainer;
    case Variant::Outlined:
    case Variant::Text: break;
    }
    return tint;
}

void Button::placeRing() {
    const QColor accentColor = accent();
    // Same place as the leading icon in paintEvent.
    const int labelWidth = textWidth(kit::font(shapeFor(themeOf(this), _variant).label), text());
    // The ring is shown only while busy, when leadingWidth() is not zero, so icon size and gap are
    // counted without a check. With no text the gap is dropped: in a 60 px button the 18 px ring
    // is centred at x = 21.
    const int inner = kIconSize + kIconGap + labelWidth - (text().isEmpty() ? kIconGap : 0);
    _ring->move(contentLeft(inner), (height() - kIconSize) / 2);
    const auto& c = colors(this);
    _ring->setColor(accentColor.isValid() ? accentColor : c.primary);
}

void Button::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    placeRing();
}

void Button::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    // The ring stores its colour, unlike the parts that read the theme when painted, so a palette
    // change has to be pushed to it. A new font can change the label's width, and with it the
    // ring's place and the size hint.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) {
        placeRing();
        updateGeometry();
    }
}

bool Button::event(QEvent* event) {
    // paintEvent() picks the hover layer from underMouse(), so entering and leaving each need a
    // repaint.
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) update();
    return QAbstractButton::event(event);
}

void Button::paintEvent(QPaintEvent*) {
    const QColor accentColor = accent();
    const auto& theme = themeOf(this);
    const auto& shape = shapeFor(theme, _variant);
    const auto& c = theme.colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards, so the 1 px outline centred on this path covers whole pixels and is
    // not cut off at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, shape.radius, shape.radius);

    painter.fillPath(path, containerColor());
    if (_variant == Variant::Outlined) {
        const QColor border = isEnabled() ? (accentColor.isValid() ? accentColor : c.outline)
                                          : withOpacity(c.onSurface, kDisabledContainerOpacity);
        painter.setPen(QPen(border, 1.0));
        painter.drawPath(path);
    }
    const QColor content = contentColor();
    if (isEnabled()) {
        // At most one state layer is drawn, in the content colour: pressed goes before hover, and
        // hover before focus.
        qreal layer = 0;
        if (isDown()) layer = kPressedOpacity;
        else if (underMouse()) layer = kHoverOpacity;
        else if (showsFocus(this)) layer = kFocusOpacity;
        if (layer > 0) painter.fillPath(path, withOpacity(content, layer));
    }

    const QFont labelFont = kit::font(shape.label);
    const QFontMetrics metrics(labelFont);
    const int lead = leadingWidth();
    const int labelWidth = textWidth(labelFont, text());
    const int inner = lead + labelWidth - (text().isEmpty() && lead ? kIconGap : 0);
    const int padding = contentPadding();
    int x = contentLeft(inner);
    if (lead) {
        // While busy the icon is left out but its room is kept, because the ring lies over this
        // spot.
        if (!_busy) {
            paintIcon(painter, QRectF(x, (height() - kIconSize) / 2.0, kIconSize, kIconSize), _iconName, content);
        }
        x += lead;
    }
    if (!text().isEmpty()) {
        painter.setFont(labelFont);
        painter.setPen(content);
        // Example for a filled button 100 px wide with an icon and a 60 px label: the content
        // starts at 16, the text at x = 42, and 100 - 42 - 8 = 50 px remain, so the label is cut
        // to 50. The right side keeps at most 8 px, less than the padding, to leave a squeezed
        // label more room.
        const int available = width() - x - std::min(padding, 8);
        const QRect textRect(x, 0, std::max(0, available), height());
        const QString label = available >= labelWidth ? text() : metrics.elidedText(text(), Qt::ElideRight, available);
        painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, label);
    }
}

}  // namespace torvan::kit
