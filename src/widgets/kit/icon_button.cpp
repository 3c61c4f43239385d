/*
 * Paints a round button in layers: the container disc, an outline, a state layer and then the
 * icon. While busy the button is disabled and a child ring, centred on the same spot, replaces the
 * icon. Most colours are read from the theme at paint time, but the ring holds its own and has to
 * be given a new one when the palette changes. The tool tip also serves as the accessible name.
 */
#include "widgets/kit/icon_button.h"

#include "widgets/kit/icon.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/label.h"
#include "widgets/kit/progress_ring.h"

#include <QEvent>
#include <QPainter>
#include <QTextDocumentFragment>

namespace torvan::kit {
namespace {

constexpr int kIconSize = 24;
constexpr int kRingSize = 20;

}  // namespace

IconButton::IconButton(const QString& iconName, const QString& toolTip, Variant variant, QWidget* parent)
    : QAbstractButton(parent), _iconName(iconName), _variant(variant), _ring(new ProgressRing(kRingSize, this)) {
    setObjectName(QStringLiteral("icon-button"));
    setToolTip(plainToolTip(toolTip));
    setAccessibleName(toolTip);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(kSide, kSide);
    _ring->setStrokeWidth(2.0);
    // Centres the ring by hand, as there is no layout: (40 - 20) / 2 puts it at 10, 10.
    _ring->move((kSide - kRingSize) / 2, (kSide - kRingSize) / 2);
    _ring->hide();
}

void IconButton::setIconName(const QString& name) {
    _iconName = name;
    update();
}

void IconButton::setIconColor(const QColor& color) {
    _iconColor = color;
    update();
}

void IconButton::setBusy(bool busy) {
    // Needed for more than speed: a second setBusy(true) would record the disabled state as the
    // earlier one, and the button would stay disabled after the work ends.
    if (busy == _busy) return;
    _busy = busy;
    if (busy) {
        _enabledBeforeBusy = isEnabled();
        setEnabled(false);
    } else {
        // A button that was already disabled before the busy phase stays so.
        setEnabled(_enabledBeforeBusy);
    }
    _ring->setColor(colors(this).primary);
    _ring->setVisible(busy);
    update();
}

void IconButton::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) _ring->setColor(colors(this).primary);
}

QSize IconButton::sizeHint() const { return {kSide, kSide}; }

bool IconButton::event(QEvent* event) {
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) update();
    // Screen readers name an icon button by its tool tip.
    if (event->type() == QEvent::ToolTipChange) {
        const QString tip = toolTip();
        // Rich text is reduced to its plain words so that no markup is read aloud. Each tip change
        // replaces an accessible name set by hand.
        setAccessibleName(Qt::mightBeRichText(tip) ? QTextDocumentFragment::fromHtml(tip).toPlainText() : tip);
    }
    return QAbstractButton::event(event);
}

void IconButton::paintEvent(QPaintEvent*) {
    const auto& c = colors(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the 1-px outline inside the widget: its centre runs from 0.5 to
    // 39.5, so the stroke covers 0 to 40.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);

    QColor container = Qt::transparent;
    QColor content = c.onSurfaceVariant;
    switch (_variant) {
    case Variant::Filled:
        container = c.primary;
        content = c.onPrimary;
        break;
    case Variant::Tonal:
        container = c.secondaryContainer;
        content = c.onSecondaryContainer;
        break;
    case Variant::Outlined:
    case Variant::Standard: break;
    }
    // Comes after the variant's choice and before the disabled check, so a custom colour beats the
    // variant but still greys out.
    if (_iconColor.isValid()) content = _iconColor;
    if (!isEnabled()) {
        // Only the variants with a disc of their own keep one when disabled; the others stay
        // transparent.
        container = _variant == Variant::Filled || _variant == Variant::Tonal
                        ? withOpacity(c.onSurface, kDisabledContainerOpacity)
                        : QColor(Qt::transparent);
        content = withOpacity(c.onSurface, kDisabledContentOpacity);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(container);
    painter.drawEllipse(box);
    if (_variant == Variant::Outlined) {
        painter.setPen(QPen(isEnabled() ? c.outline : withOpacity(c.onSurface, kDisabledContainerOpacity), 1.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(box);
    }
    if (isEnabled()) {
        qreal layer = 0;
        // Pressed comes before hover and hover before focus. The layer is tinted with the content
        // colour, so on a filled button it shows against the primary disc.
        if (isDown()) layer = kPressedOpacity;
        else if (underMouse()) layer = kHoverOpacity;
        else if (showsFocus(this)) layer = kFocusOpacity;
        if (layer > 0) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(withOpacity(content, layer));
            painter.drawEllipse(box);
        }
    }
    // The ring occupies the middle while busy. Otherwise the 24-px icon sits 8 px from each edge
    // of the 40-px button.
    if (!_busy) {
        const QRectF iconBox((width() - kIconSize) / 2.0, (height() - kIconSize) / 2.0, kIconSize, kIconSize);
        paintIcon(painter, iconBox, _iconName, content);
    }
}

}  // namespace torvan::kit
