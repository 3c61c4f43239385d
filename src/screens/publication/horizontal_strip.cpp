/*
 * Keeps the items in an inner row widget that takes its natural width, and lets the scroll area
 * move it sideways. Each change of the items or of the strip's own size leads to _fitHeight(),
 * which adds or drops the room for the scroll bar.
 */
#include "screens/publication/horizontal_strip.h"

#include <QHBoxLayout>
#include <QScrollBar>

namespace torvan::publication {

// The layout is constructed on _row, so _row must stay declared before _layout in the class.
HorizontalStrip::HorizontalStrip(int itemHeight, int spacing, QWidget* parent)
    : QScrollArea(parent), _itemHeight(itemHeight), _row(new QWidget), _layout(new QHBoxLayout(_row)) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(spacing);
    // Ties the row to its layout's size hint. With widgetResizable off, the viewport can't squeeze
    // it, which is what makes it scroll.
    _layout->setSizeConstraint(QLayout::SetFixedSize);
    _row->setAutoFillBackground(false);
    setWidget(_row);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    _fitHeight();
}

void HorizontalStrip::addItem(QWidget* item) {
    _layout->addWidget(item);
    _row->adjustSize();
    _fitHeight();
}

void HorizontalStrip::clear() {
    while (QLayoutItem* item = _layout->takeAt(0)) {
        // A layout item doesn't own its widget, so both have to be deleted.
        delete item->widget();
        delete item;
    }
    _row->adjustSize();
    _fitHeight();
}

int HorizontalStrip::count() const { return _layout->count(); }

QWidget* HorizontalStrip::itemAt(int index) const {
    QLayoutItem* item = _layout->itemAt(index);
    return item ? item->widget() : nullptr;
}

QSize HorizontalStrip::sizeHint() const { return {_row->sizeHint().width(), height()}; }
QSize HorizontalStrip::minimumSizeHint() const { return {0, height()}; }

void HorizontalStrip::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    _fitHeight();
}

// Four items of 112 with gaps of 7 need 469 px: a strip 400 wide gets the bar's height plus 2, one
// 480 wide gets none. Setting the height causes another resizeEvent(), which returns here; the
// comparison ends that round trip.
void HorizontalStrip::_fitHeight() {
    const bool scrolls = _row->sizeHint().width() > width();
    const int bar = scrolls ? horizontalScrollBar()->sizeHint().height() + 2 : 0;
    if (height() != _itemHeight + bar) setFixedHeight(_itemHeight + bar);
}

}  // namespace torvan::publication
