/*
 * Shows one wrapped text on a rounded ground that it paints itself. The colours given at
 * construction serve both the label and the painting, and a bar colour of 0 drops the bar along
 * with the room kept for it.
 */
#include "screens/workspace/notice_box.h"

#include "widgets/kit/label.h"
#include "widgets/kit/style_roles.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace torvan::workspace {

namespace {

constexpr int kBarWidth = 4;
constexpr qreal kRadius = 8;

}  // namespace

NoticeBox::NoticeBox(const QString& text, Colors colors, bool bold, QWidget* parent)
    : QWidget(parent), _colors(colors) {
    auto* layout = new QVBoxLayout(this);
    // With a bar the left margin is 12 + 4 = 16 pixels, so the text stays 12 pixels clear of it.
    layout->setContentsMargins(colors.bar ? 12 + kBarWidth : 12, 10, 12, 10);
    _label = new kit::Label(text, this);
    kit::setTextRole(_label, kit::TextRole::BodyMedium, bold ? 700 : 400);
    kit::setTextColor(_label, colors.text);
    _label->setWordWrap(true);
    layout->addWidget(_label);
}

QString NoticeBox::text() const { return _label->text(); }

void NoticeBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    painter.fillPath(box, kit::toneColor(this, _colors.ground));
    if (_colors.bar) {
        // Clipping to the rounded box makes the bar follow the two left corners; without it the
        // bar's square corners would stick out.
        painter.setClipPath(box);
        painter.fillRect(QRect(0, 0, kBarWidth, height()), QColor::fromRgba(_colors.bar));
    }
}

}  // namespace torvan::workspace
