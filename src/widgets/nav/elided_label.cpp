/*
 * Paints the text itself, shortening it at each paint to the current width, so a resize needs no
 * stored state.
 */
#include "widgets/nav/elided_label.h"

#include <QPainter>

namespace torvan::nav {

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : kit::Label(text, parent) {
    // Ignoring the width hint, together with a minimum width of zero, keeps long text from
    // widening the layout.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

QSize ElidedLabel::minimumSizeHint() const { return {0, fontMetrics().height()}; }

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    const QRect box = contentsRect();
    painter.drawText(box, Qt::AlignVCenter | Qt::AlignLeft,
                     fontMetrics().elidedText(text(), Qt::ElideRight, box.width()));
}

}  // namespace torvan::nav
