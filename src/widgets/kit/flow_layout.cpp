/*
 * Wraps items into lines much as text wraps words. One routine, doLayout(), decides every line
 * break: setGeometry() runs it to move the items, while heightForWidth() and lineCount() run it as
 * a dry run, so measuring and placing agree for the same width. Empty items, such as hidden
 * widgets, are skipped there and leave no gap. The layout owns its items until takeAt() hands them
 * over.
 */
#include "widgets/kit/flow_layout.h"

#include <QWidget>

namespace torvan::kit {

FlowLayout::FlowLayout(QWidget* parent, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent), _hSpacing(horizontalSpacing), _vSpacing(verticalSpacing) {
    setContentsMargins(0, 0, 0, 0);
}

// Deletes the layout items, not the widgets they wrap, which belong to their parent widget.
FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) {
    _items.append(item);
    invalidate();
}

// Null for an index past the end is what tells code walking a QLayout to stop.
QLayoutItem* FlowLayout::itemAt(int index) const {
    return index >= 0 && index < _items.size() ? _items[index] : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= _items.size()) return nullptr;
    QLayoutItem* item = _items.takeAt(index);
    invalidate();
    return item;
}

int FlowLayout::heightForWidth(int width) const { return doLayout(QRect(0, 0, width, 0), false); }

int FlowLayout::lineCount(int width) const {
    int lines = 0;
    doLayout(QRect(0, 0, width, 0), false, &lines);
    return lines;
}

// The narrowest useful form is one item per line, so the largest single item counts: 60x20 and
// 40x30 give 60x30 plus margins.
QSize FlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : _items) size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const {
    // One line of everything; the height follows the width through heightForWidth.
    int width = 0;
    int height = 0;
    int visible = 0;
    for (const QLayoutItem* item : _items) {
        if (item->isEmpty()) continue;
        const QSize hint = item->sizeHint();
        // Spacing goes before each visible item but the first: widths 50, 30 and 20 with spacing 8
        // make 116.
        width += hint.width() + (visible++ ? _hSpacing : 0);
        height = std::max(height, hint.height());
    }
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    doLayout(rect, true);
}

int FlowLayout::doLayout(const QRect& rect, bool apply, int* lines) const {
    const QMargins m = contentsMargins();
    const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    int lineTotal = 0;
    // Items of the current line with their x and size; placed when the line is complete,
    // centred on the line's height.
    struct Placed {
        QLayoutItem* item;
        int x;
        QSize size;
    };
    QList<Placed> line;
    const auto flush = [&] {
        if (apply) {
            for (const Placed& p : std::as_const(line)) {
                p.item->setGeometry(QRect(QPoint(p.x, y + (lineHeight - p.size.height()) / 2), p.size));
            }
        }
        line.clear();
    };
    for (QLayoutItem* item : _items) {
        if (item->isEmpty()) continue;
        const QSize hint = item->sizeHint();
        // An item wider than the area is narrowed to it; margins wider than the rectangle give 0,
        // not a negative width.
        const int width = std::min(hint.width(), std::max(0, area.width()));
        if (lineTotal == 0) lineTotal = 1;
        // The first test keeps an item at the start of a line from wrapping again. With an area of
        // 100, spacing 8 and three items 40 wide, the third would span 96 to 136, so it opens line
        // two.
        if (x > area.x() && x + width > area.x() + area.width()) {
            flush();
            x = area.x();
            y += lineHeight + _vSpacing;
            lineHeight = 0;
            ++lineTotal;
        }
        line.append({item, x, QSize(width, hint.height())});
        x += width + _hSpacing;
        lineHeight = std::max(lineHeight, hint.height());
    }
    // The last line has no wrap after it to place it.
    flush();
    if (lines) *lines = lineTotal;
    // y already includes the top margin, so without visible items the result is just both vertical
    // margins.
    return y + lineHeight - rect.y() + m.bottom();
}

}  // namespace torvan::kit
