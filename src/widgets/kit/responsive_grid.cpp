/*
 * Arranges items in equal-width columns whose number follows the given width. Measuring and
 * placing share doLayout: heightForWidth runs it without touching the items, setGeometry runs it
 * again to move them, so the promised height and the placed rows agree. Adding or taking an item
 * invalidates the layout. The widget at the end owns such a layout and can empty it.
 */
#include "widgets/kit/responsive_grid.h"

#include <QWidget>

namespace torvan::kit {

ResponsiveGridLayout::ResponsiveGridLayout(QWidget* parent, int minimumColumnWidth, int maximumColumns, int spacing)
    : QLayout(parent), _minimumColumnWidth(minimumColumnWidth), _maximumColumns(maximumColumns), _spacing(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

// Deletes the layout items only; the widgets they wrap are not deleted here.
ResponsiveGridLayout::~ResponsiveGridLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

int ResponsiveGridLayout::columnsFor(int width, int minimumColumnWidth, int maximumColumns, int spacing) {
    // n columns need n - 1 gaps, so one spacing is added to the width to count each column with a
    // gap. Width 900, minimum 280 and spacing 12 give 912 / 292 = 3.
    const int fit = (width + spacing) / std::max(1, minimumColumnWidth + spacing);
    // The inner max keeps the clamp bounds in order when the maximum is zero or negative.
    return std::clamp(fit, 1, std::max(1, maximumColumns));
}

int ResponsiveGridLayout::columnCount(int width) const {
    const QMargins m = contentsMargins();
    return columnsFor(width - m.left() - m.right(), _minimumColumnWidth, _maximumColumns, _spacing);
}

void ResponsiveGridLayout::addItem(QLayoutItem* item) {
    _items.append(item);
    invalidate();
}

QLayoutItem* ResponsiveGridLayout::itemAt(int index) const {
    return index >= 0 && index < _items.size() ? _items[index] : nullptr;
}

QLayoutItem* ResponsiveGridLayout::takeAt(int index) {
    if (index < 0 || index >= _items.size()) return nullptr;
    QLayoutItem* item = _items.takeAt(index);
    invalidate();
    return item;
}

int ResponsiveGridLayout::heightForWidth(int width) const { return doLayout(QRect(0, 0, width, 0), false); }

QSize ResponsiveGridLayout::minimumSize() const {
    int height = 0;
    for (const QLayoutItem* item : _items) height = std::max(height, item->minimumSize().height());
    const QMargins m = contentsMargins();
    // At most 120 is asked for, so the grid can become narrower than one minimum column; it then
    // keeps a single, narrower column.
    return {std::min(_minimumColumnWidth, 120) + m.left() + m.right(), height + m.top() + m.bottom()};
}

QSize ResponsiveGridLayout::sizeHint() const {
    const QMargins m = contentsMargins();
    const int width = _minimumColumnWidth + m.left() + m.right();
    return {width, heightForWidth(width)};
}

void ResponsiveGridLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    doLayout(rect, true);
}

int ResponsiveGridLayout::doLayout(const QRect& rect, bool apply) const {
    const QMargins m = contentsMargins();
    const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    const int columns = columnsFor(area.width(), _minimumColumnWidth, _maximumColumns, _spacing);
    // Measuring at a trial width must not change what currentColumns() reports.
    if (apply) _columns = columns;
    // The division drops a remainder, which stays unused at the right edge.
    const int columnWidth = std::max(0, (area.width() - (columns - 1) * _spacing) / columns);
    int y = area.y();
    int index = 0;
    QList<QLayoutItem*> visible;
    for (QLayoutItem* item : _items) {
        // Empty items, such as hidden widgets, leave no hole: later ones move up.
        if (!item->isEmpty()) visible.append(item);
    }
    while (index < visible.size()) {
        int rowHeight = 0;
        const int end = std::min(index + columns, static_cast<int>(visible.size()));
        for (int i = index; i < end; ++i) {
            QLayoutItem* item = visible[i];
            const int h = item->hasHeightForWidth() ? item->heightForWidth(columnWidth) : item->sizeHint().height();
            rowHeight = std::max(rowHeight, h);
        }
        for (int i = index; i < end; ++i) {
            if (apply) {
                const int x = area.x() + (i - index) * (columnWidth + _spacing);
                visible[i]->setGeometry(QRect(x, y, columnWidth, rowHeight));
            }
        }
        y += rowHeight + _spacing;
        index = end;
    }
    // The loop adds a gap after the last row too. Two rows of 100 with spacing 12 reach 224,
    // corrected to 212.
    if (!visible.isEmpty()) y -= _spacing;
    return y - rect.y() + m.bottom();
}

ResponsiveGrid::ResponsiveGrid(int minimumColumnWidth, int maximumColumns, QWidget* parent)
    : QWidget(parent), _layout(new ResponsiveGridLayout(this, minimumColumnWidth, maximumColumns)) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ResponsiveGrid::addWidget(QWidget* widget) { _layout->addWidget(widget); }

void ResponsiveGrid::clear() {
    // The item leaves the layout before its widget is deleted, so the layout never holds an item
    // for a dead widget.
    while (QLayoutItem* item = _layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

}  // namespace torvan::kit
