/*
 * Lays out an optional icon and a wrapped label and paints the box behind them. The colours given
 * on construction steer both: the layout leaves room for the bar, and paintEvent() draws ground,
 * border and bar in that order.
 */
#include "widgets/common/notice_box.h"

#include "widgets/kit/icon.h"
#include "widgets/kit/label.h"
#include "widgets/kit/style_roles.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace torvan::common {

namespace {

constexpr int kBarWidth = 4;
constexpr qreal kRadius = 8;
constexpr int kIconSize = 20;

}  // namespace

NoticeBox::NoticeBox(const QString& text, Colors colors, bool bold, QWidget* parent)
    : QWidget(parent), _colors(std::move(colors)) {
    auto* layout = new QHBoxLayout(this);
    // The bar's width is added to the left margin: 16 px with a bar, 12 without.
    layout->setContentsMargins(_colors.bar ? 12 + kBarWidth : 12, 10, 12, 10);
    layout->setSpacing(10);
    if (!_colors.icon.isEmpty()) {
        _icon = new kit::IconView(_colors.icon, kIconSize, this);
        _icon->setColor(kit::toneColor(this, _colors.text));
        layout->addWidget(_icon, 0, Qt::AlignTop);
    }
    _label = new kit::Label(text, this);
    kit::setTextRole(_label, kit::TextRole::BodyMedium, bold ? 700 : 400);
    kit::setTextColor(_label, _colors.text);
    _label->setWordWrap(true);
    layout->addWidget(_label, 1);
}

QString NoticeBox::text() const { return _label->text(); }

void NoticeBox::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The icon was handed a finished colour, so it must get a new one when the palette changes.
    if (event->type() == QEvent::PaletteChange && _icon) _icon->setColor(kit::toneColor(this, _colors.text));
}

void NoticeBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    // A 1 px line runs centred on its path, so the path moves in by half a pixel. At width 100 it
    // runs from 0.5 to 99.5 and the line stays inside the widget.
    const QRectF face = _colors.border ? QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5) : QRectF(rect());
    box.addRoundedRect(face, kRadius, kRadius);
    painter.fillPath(box, kit::toneColor(this, _colors.ground));
    if (_colors.border) {
        painter.setPen(QPen(kit::toneColor(this, *_colors.border), 1));
        painter.drawPath(box);
    }
    if (_colors.bar) {
        // The clip rounds the bar's outer corners along with the box.
        painter.setClipPath(box);
        painter.fillRect(QRect(0, 0, kBarWidth, height()), QColor::fromRgba(_colors.bar));
    }
}

}  // namespace torvan::common
