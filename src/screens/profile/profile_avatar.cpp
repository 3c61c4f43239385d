/*
 * Paints a filled circle of fixed size with a centred white letter. setLetter stores the text and
 * schedules a repaint, and paintEvent draws from what is stored.
 */
#include "screens/profile/profile_avatar.h"

#include "core/brand_colors.h"
#include "widgets/kit/kit_style.h"

#include <QPainter>

namespace torvan {

ProfileAvatar::ProfileAvatar(int diameter, QWidget* parent) : QWidget(parent), _diameter(diameter) {
    setObjectName(QStringLiteral("profile-avatar"));
    setFixedSize(diameter, diameter);
}

void ProfileAvatar::setLetter(const QString& letter) {
    // An unchanged letter schedules no repaint.
    if (letter == _letter) return;
    _letter = letter;
    update();
}

void ProfileAvatar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(brand::kOrange));
    painter.drawEllipse(QRectF(rect()));
    // The circle is filled with no pen to avoid an outline, but drawText takes its colour from the
    // pen, so one is set again here.
    painter.setPen(Qt::white);
    painter.setFont(kit::font(24, 900));
    painter.drawText(rect(), Qt::AlignCenter, _letter);
}

}  // namespace torvan
