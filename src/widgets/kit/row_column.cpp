/*
 * Stacks widgets in a column and remembers their heights, so that a change measures again only
 * what it touched. Changes drop the cached totals in _changed(), which posts one LayoutRequest;
 * event() answers it by placing the rows, with _fit() choosing their heights and squeeze() sharing
 * out a shortage. An event filter on the rows reports changes in their own layouts or visibility.
 * Row heights, the column's total and its minimum are separate caches, and the last two must be
 * dropped whenever a row height or the set of shown rows changes.
 */
#include "widgets/kit/row_column.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QResizeEvent>

#include <algorithm>

namespace torvan::kit {
namespace {

// Unused slots hold width -1, so they match no width from zero up. On a miss `height` is left
// untouched.
bool lookUp(const int (&widths)[2], const int (&heights)[2], int width, int* height) {
    for (int i = 0; i < 2; ++i) {
        if (widths[i] == width) {
            *height = heights[i];
            return true;
        }
    }
    return false;
}

// A row's least height as a box layout takes it (qSmartMinSize).
int smartMinimumHeight(const QWidget* row) {
    const QSizePolicy::Policy policy = row->sizePolicy().verticalPolicy();
    int height = 0;
    if (policy != QSizePolicy::Ignored) {
        // A row that may shrink can go down to its minimum hint; for others the size hint is the
        // floor as well.
        height = (policy & QSizePolicy::ShrinkFlag) ? row->minimumSizeHint().height()
                                                    : std::max(row->sizeHint().height(), row->minimumSizeHint().height());
    }
    height = std::min(height, row->maximumHeight());
    // An explicit minimum height replaces the computed one and is applied last, so it wins even
    // over the maximum height.
    if (row->minimumHeight() > 0) height = row->minimumHeight();
    return std::max(height, 0);
}

// Sizes of items between their least and wished sizes in `space`, taken as
// qGeomCalc takes them for a box layout without stretch.
void squeeze(QList<int>& sizes, const QList<int>& minimums, int space) {
    space = std::max(space, 0);
    const auto count = int(sizes.size());
    const QList<int> hints = sizes;
    int hintSum = 0;
    int minimumSum = 0;
    for (int i = 0; i < count; ++i) {
        hintSum += hints[i];
        minimumSum += minimums[i];
    }
    if (space < minimumSum) {
        // Below the least sizes: the biggest give first.
        QList<int> sorted = minimums;
        std::sort(sorted.begin(), sorted.end());
        int sum = 0;
        int index = 0;
        int used = 0;
        int current = 0;
        // Looks for the height at which the tallest rows must be cut. Minimums 20, 50, 80 in 90
        // px: at 20 all three use 60, at 50 they use 20 + 2 * 50 = 120, which is enough. The two
        // larger rows share the excess of 30 and get 35 each, the small one keeps 20. With no
        // space at all the loop does not run, `largest` stays 0 and every row gets 0.
        while (index < count && used < space) {
            current = sorted[index];
            used = sum + current * (count - index);
            sum += current;
            ++index;
        }
        --index;
        const int items = count - index;
        const int deficit = used - space;
        const int remainder = deficit % items;
        const int largest = current - deficit / items;
        int rest = 0;
        for (int i = 0; i < count; ++i) {
            int most = largest;
            rest += remainder;
            // Spreads the pixels the division left over among the rows. With 91 px in the example
            // above the deficit is 29, the limit 36, and one of the two larger rows gives one
            // pixel more: 20, 35, 36.
            if (rest >= items) {
                --most;
                rest -= items;
            }
            sizes[i] = std::min(minimums[i], most);
        }
        return;
    }
    // Between: the overdraft is taken evenly, in 1/256 px, from rows above their least.
    QList<bool> done(count, false);
    int open = count;
    int overdraft = hintSum - space;
    for (int i = 0; i < count; ++i) {
        // A row already at its least height has nothing to give and takes no share.
        if (minimums[i] >= hints[i]) {
            done[i] = true;
            --open;
        }
    }
    // Rounds 1/256 px to whole pixels, halves upwards: 127 becomes 0, 128 becomes 1.
    const auto round = [](qint64 fixed) { return int(fixed % 256 < 128 ? fixed / 256 : 1 + fixed / 256); };
    bool finished = open == 0;
    while (!finished) {
        finished = true;
        const qint64 over = qint64(overdraft) * 256;
        qint64 taken = 0;
        for (int i = 0; i < count; ++i) {
            if (done[i]) continue;
            taken += over / open;
            const int w = round(taken);
            sizes[i] = hints[i] - w;
            // The rounding error passes to the next row, so the shares add up. One pixel over two
            // rows is 128 each: the first gives 1 and carries -128, the second then gives 0.
            taken -= qint64(w) * 256;
            // A row pushed below its least height is fixed there, and the pass starts again
            // because the others must give more. Wishes 50 and 100, minimums 40 and 20, space 110:
            // 20 each would leave the first at 30, so it stays at 40 and the second gives the
            // remaining 30, ending at 70.
            if (sizes[i] < minimums[i]) {
                done[i] = true;
                sizes[i] = minimums[i];
                finished = false;
                overdraft -= hints[i] - minimums[i];
                --open;
                break;
            }
        }
    }
}

}  // namespace

RowColumn::RowColumn(QWidget* parent) : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void RowColumn::setSpacing(int spacing) {
    if (spacing == _spacing) return;
    _spacing = spacing;
    _changed();
}

void RowColumn::setSqueezes(bool squeezes) {
    if (squeezes == _squeezes) return;
    _squeezes = squeezes;
    _changed();
}

void RowColumn::setRows(const QList<QWidget*>& rows) {
    // Sizes first: Qt compares two empty lists with memcmp on a null pointer.
    if (rows.size() == _rows.size() && (rows.isEmpty() || rows == _rows)) return;
    for (QWidget* row : rows) {
        // An entry in _heights marks a row that was already adopted and filtered. Its cached
        // heights stay valid even while it was out of the list, since the filter kept watching it.
        if (_heights.contains(row)) continue;
        if (row->parentWidget() != this) row->setParent(this);
        row->installEventFilter(this);
        _heights.insert(row, Heights{});
        if (const int width = rowWidth(); width > 0) row->resize(width, row->height());
        // As a layout would: a row nobody hid shows with the column.
        if (isVisible() && row->isHidden() && !row->testAttribute(Qt::WA_WState_ExplicitShowHide)) row->show();
    }
    _rows = rows;
    _changed();
}

int RowColumn::_rowHeight(QWidget* row, int width) const {
    Heights& cached = _heights[row];
    int height = 0;
    if (lookUp(cached.width, cached.height, width, &height)) return height;
    // A negative answer counts as none, and the size hint is used instead.
    height = row->hasHeightForWidth() ? row->heightForWidth(width) : -1;
    if (height < 0) height = row->sizeHint().height();
    height = std::clamp(height, row->minimumHeight(), row->maximumHeight());
    // The slot filled earlier is overwritten, so two widths asked in turn both stay cached.
    cached.width[cached.next] = width;
    cached.height[cached.next] = height;
    cached.next ^= 1;
    return height;
}

int RowColumn::heightForWidth(int width) const {
    int height = 0;
    if (lookUp(_total.width, _total.height, width, &height)) return height;
    const QMargins margins = contentsMargins();
    const int rowWidth = std::max(0, width - margins.left() - margins.right());
    int shown = 0;
    for (QWidget* row : _rows) {
        if (row->isHidden()) continue;
        height += _rowHeight(row, rowWidth);
        ++shown;
    }
    // Gaps lie only between shown rows: heights 40, 60 and 50 with spacing 8 give 150 + 16, plus
    // the margins.
    height += std::max(0, shown - 1) * _spacing + margins.top() + margins.bottom();
    _total.width[_total.next] = width;
    _total.height[_total.next] = height;
    _total.next ^= 1;
    return height;
}

QSize RowColumn::sizeHint() const {
    const QMargins margins = contentsMargins();
    // The hint follows the current width; before there is one, the rows are measured at width 0.
    const int w = width() > 0 ? width() : margins.left() + margins.right();
    return {w, heightForWidth(w)};
}

QSize RowColumn::minimumSizeHint() const {
    const QMargins margins = contentsMargins();
    if (_minimum < 0) {
        int height = 0;
        int shown = 0;
        for (QWidget* row : _rows) {
            if (row->isHidden()) continue;
            height += _rowMinimum(row);
            ++shown;
        }
        // Cached without the margins, which are added on each call.
        _minimum = height + std::max(0, shown - 1) * _spacing;
    }
    return {margins.left() + margins.right(), _minimum + margins.top() + margins.bottom()};
}

int RowColumn::_rowMinimum(QWidget* row) const {
    Heights& cached = _heights[row];
    if (cached.minimum < 0) cached.minimum = smartMinimumHeight(row);
    return cached.minimum;
}

// The result has one entry per shown row, in list order. Callers must skip hidden rows in the same
// way to match heights to rows.
QList<int> RowColumn::_fit(int width, int height) const {
    QList<int> sizes;
    int total = 0;
    for (QWidget* row : _rows) {
        if (row->isHidden()) continue;
        sizes.append(_rowHeight(row, width));
        total += sizes.back();
    }
    const int space = height - std::max(0, int(sizes.size()) - 1) * _spacing;
    if (!_squeezes || space >= total) return sizes;
    // A row with height for width keeps it as its least height, as in a box layout.
    QList<int> minimums;
    minimums.reserve(sizes.size());
    int index = 0;
    for (QWidget* row : _rows) {
        if (row->isHidden()) continue;
        minimums.append(row->hasHeightForWidth() ? sizes[index] : std::min(_rowMinimum(row), sizes[index]));
        ++index;
    }
    squeeze(sizes, minimums, space);
    return sizes;
}

void RowColumn::_forget(QWidget* row) {
    _heights[row] = Heights{};
    _changed();
}

// The pending flag merges several changes made before the event arrives into one placement. The
// LayoutRequest handler clears it, so a later change posts again.
void RowColumn::_changed() {
    _total = Heights{};
    _minimum = -1;
    updateGeometry();
    if (!_placePending) {
        _placePending = true;
        QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
    }
}

void RowColumn::_place() {
    const QRect area = contentsRect();
    const QList<int> heights = _fit(area.width(), area.height());
    int y = area.top();
    int index = 0;
    _squeezed = false;
    for (QWidget* row : std::as_const(_rows)) {
        if (row->isHidden()) continue;
        const QRect geometry(area.left(), y, area.width(), heights[index++]);
        if (row->geometry() != geometry) row->setGeometry(geometry);
        y += geometry.height() + _spacing;
        // Remembers whether a row got less than it asked for; resizeEvent() then places the rows
        // again even when only the height changes.
        _squeezed = _squeezed || geometry.height() < _rowHeight(row, area.width());
    }
}

bool RowColumn::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::LayoutRequest: {
        _placePending = false;
        // A row without a layout of its own tells of a new size only this way.
        bool reset = false;
        for (QWidget* row : std::as_const(_rows)) {
            // Rows with a layout are left alone here, because their own LayoutRequest reaches the
            // filter and drops just their entry.
            if (!row->layout()) {
                _heights[row] = Heights{};
                reset = true;
            }
        }
        if (reset) {
            _total = Heights{};
            _minimum = -1;
            updateGeometry();
        }
        // Short of height: the parent is likely still to grow the column, so
        // wait one turn rather than squeeze every row and stretch it again.
        if (_squeezes && !_waitedForParent && parentWidget() && height() < heightForWidth(width())) {
            // The flag limits the wait to one extra event: if the column is still short next time,
            // the rows are placed as they are. _placePending is set again so that _changed() does
            // not post a second request meanwhile.
            _waitedForParent = true;
            _placePending = true;
            QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
            return true;
        }
        _waitedForParent = false;
        _place();
        return true;
    }
    case QEvent::ChildRemoved: {
        // A row deleted or moved elsewhere leaves the column.
        const QObject* child = static_cast<QChildEvent*>(event)->child();
        // Only addresses are compared, since the child may be in the middle of its destruction and
        // no longer be a widget.
        const auto isChild = [child](const QWidget* row) { return static_cast<const QObject*>(row) == child; };
        if (std::any_of(_rows.cbegin(), _rows.cend(), isChild)) {
            _rows.removeIf(isChild);
            _changed();
        }
        // Done for every removed child, as one that left the list earlier still has an entry.
        _heights.remove(child);
        break;
    }
    case QEvent::StyleChange:
    case QEvent::FontChange:
    case QEvent::ContentsRectChange:
        // Font, style or margins can alter every row's height, so no measurement is kept.
        for (Heights& heights : _heights) heights = Heights{};
        _changed();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool RowColumn::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::LayoutRequest:  // the row's own layout changed: measure it again
    case QEvent::ShowToParent:   // a row that was hidden may have changed meanwhile
        _forget(static_cast<QWidget*>(watched));
        break;
    case QEvent::HideToParent:
        // The row's own heights stay cached; just the column's sums change.
        _changed();
        break;
    default:
        break;
    }
    // The filter only observes: the row still gets the event.
    return false;
}

void RowColumn::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A change of height alone moves rows only when they are, or would be, squeezed.
    if (event->size().width() != event->oldSize().width() || _squeezed ||
        (_squeezes && event->size().height() < heightForWidth(event->size().width()))) {
        // Placed at once rather than through a posted event, so the rows follow the resize
        // directly.
        _place();
    }
}

}  // namespace torvan::kit
