/*
 * Paints a filled circle with a letter in its middle, at a size fixed on construction. The setters
 * store a value and ask for a repaint. paintEvent() then chooses the colours, so no setter depends
 * on another having been called first.
 */
#include "widgets/common/letter_avatar.h"

#include "core/brand_colors.h"
#include "widgets/kit/kit_style.h"

#include <QPainter>

namespace torvan::common {

LetterAvatar::LetterAvatar(int diameter, int letterSize, int weight, QWidget* parent)
    : QWidget(parent), _diameter(diameter), _letterSize(letterSize), _weight(weight) {
    setFixedSize(diameter, diameter);
}

void LetterAvatar::setLetter(const QString& letter) {
    if (letter == _letter) return;
    _letter = letter;
    update();
}

void LetterAvatar::setThemeColors(bool themed) {
    if (themed == _themed) return;
    _themed = themed;
    update();
}

void LetterAvatar::setFillColor(const QColor& color) {
    _fill = color;
    update();
}

void LetterAvatar::setLetterColor(const QColor& color) {
    _letterColor = color;
    update();
}

void LetterAvatar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const auto& c = kit::colors(this);
    // An invalid QColor means "not set" and falls back to the default. Theme colours win over both
    // set colours but do not erase them.
    const QColor fill = _fill.isValid() ? _fill : QColor::fromRgba(brand::kOrange);
    painter.setBrush(_themed ? c.primaryContainer : fill);
    painter.drawEllipse(QRectF(rect()));
    // The circle was drawn without a pen to have no outline; the text needs one.
    painter.setPen(_themed ? c.onPrimaryContainer : _letterColor.isValid() ? _letterColor : QColor(Qt::white));
    painter.setFont(kit::font(_letterSize, _weight));
    painter.drawText(rect(), Qt::AlignCenter, _letter);
}

}  // namespace torvan::common
