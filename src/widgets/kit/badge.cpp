/*
 * Shows a count or a dot as a rounded pill and keeps it over a corner of an anchor widget. Changes
 * of count or mode go through refresh(), which sets visibility, size and position in that order,
 * since the position depends on the size. attachTo() makes the badge a sibling of its anchor, and
 * an event filter on the anchor calls place() again when it moves or resizes.
 */
#include "widgets/kit/badge.h"

#include "core/brand_colors.h"
#include "widgets/kit/kit_style.h"

#include <QEvent>
#include <QPainter>

namespace torvan::kit {
namespace {

constexpr int kHeight = 16;
constexpr int kDot = 6;

QFont badgeFont() { return kit::font(11, 700); }

}  // namespace

Badge::Badge(QWidget* parent)
    : QWidget(parent), _background(QColor::fromRgba(brand::kOrange)), _foreground(Qt::white) {
    // Clicks on the badge go through to the widget beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    refresh();
}

QString Badge::textFor(int count) {
    if (count <= 0) return {};
    return count > 99 ? QStringLiteral("99+") : QString::number(count);
}

void Badge::setCount(int count) {
    _count = count;
    refresh();
}

void Badge::setDot(bool dot) {
    _dot = dot;
    refresh();
}

void Badge::setColor(const QColor& background, const QColor& foreground) {
    _background = background;
    _foreground = foreground;
    update();
}

QSize Badge::sizeHint() const {
    if (_dot) return {kDot, kDot};
    const int textWidth = QFontMetrics(badgeFont()).horizontalAdvance(text());
    // Never narrower than high: a text 6 px wide gives a 16 px circle, one 20 px wide gives a 28
    // px pill.
    return {std::max(kHeight, textWidth + 8), kHeight};
}

void Badge::refresh() {
    // A badge without a parent stays hidden until shown, so it never opens a window of its own.
    const bool shown = _dot || _count > 0;
    if (!shown) hide();
    else if (parentWidget()) show();
    setFixedSize(sizeHint());
    place();
    update();
}

void Badge::attachTo(QWidget* anchor) {
    if (_anchor) _anchor->removeEventFilter(this);
    _anchor = anchor;
    // setParent() hides the widget; refresh() below shows it again if there is something to show.
    if (parentWidget() != anchor->parentWidget()) setParent(anchor->parentWidget());
    anchor->installEventFilter(this);
    refresh();
    raise();
}

void Badge::place() {
    if (!_anchor) return;
    // Both geometry() and move() use the parent's coordinates. For an anchor 40 px wide at x =
    // 100, right() is 139, so a 16 px count badge lands at x = 139 - 8 - 6 = 125.
    const QRect g = _anchor->geometry();
    // Centred on the corner's inner edge, as Material places badges on icons.
    const int x = g.right() - width() / 2 - (_dot ? 4 : 6);
    const int y = g.top() + (_dot ? 4 : 2);
    move(x, y);
    raise();
}

bool Badge::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _anchor && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) place();
    if (watched == _anchor && event->type() == QEvent::Destroy) _anchor = nullptr;
    return QWidget::eventFilter(watched, event);
}

void Badge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(_background);
    const QRectF box(rect());
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    if (_dot) return;
    painter.setFont(badgeFont());
    painter.setPen(_foreground);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

}  // namespace torvan::kit
