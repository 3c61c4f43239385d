#include "widgets/kit/keyed_list.h"

#include "widgets/kit/row_column.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace torvan::kit {
namespace {

void setShown(QWidget* widget, bool visible) {
    if (widget->isHidden() == visible) widget->setVisible(visible);
}

}  // namespace

KeyedRows::KeyedRows(RowColumn* column) : QObject(column), _column(column) {}

void KeyedRows::setLeading(QList<QWidget*> rows) { _leading = std::move(rows); }

void KeyedRows::setTrailing(QList<QWidget*> rows) { _trailing = std::move(rows); }

void KeyedRows::setInterleaved(QWidget* row, int afterShown) {
    _interleaved = row;
    _interleavedAfter = afterShown;
}

void KeyedRows::setBatch(int batch) {
    _batch = batch;
    _limit = std::max(_limit, batch);
}

int KeyedRows::shownCount() const {
    const auto count = int(itemCount());
    return _batch > 0 ? std::min(_limit, count) : count;
}

bool KeyedRows::showMore() {
    if (_batch <= 0 || _limit >= itemCount()) return false;
    _limit += _batch;
    sync();
    return true;
}

void KeyedRows::followScrollArea(QAbstractScrollArea* area, int aheadPx) {
    _area = area;
    _aheadPx = aheadPx;
    QScrollBar* bar = area->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this] { _onScrolled(true); });
    connect(bar, &QScrollBar::rangeChanged, this, [this] { _onScrolled(false); });
}

void KeyedRows::_onScrolled(bool byUser) {
    // The bar's range follows new rows once they are laid out, which calls
    // this again; so one batch is added per call.
    // A list hidden in its own place (a loading view on show instead) is
    // not near its end, however short the area has become.
    if (_column->isHidden()) return;
    const QScrollBar* bar = _area->verticalScrollBar();
    const int left = _fromEnd ? bar->value() - bar->minimum() : bar->maximum() - bar->value();
    if (left >= _aheadPx) return;
    if (showMore()) return;
    // The end of a list still being built is not the end of the list.
    if (byUser && !_building) emit nearEnd();
}

void KeyedRows::sync() {
    const qsizetype count = itemCount();
    const qsizetype reach = shownCount();

    _shown.resize(std::size_t(count));
    int passing = 0;
    for (qsizetype i = 0; i < count; ++i) {
        _shown[std::size_t(i)] = itemShown(i);
        passing += _shown[std::size_t(i)];
    }
    const int interleaveAfter = _interleaved && passing > 0 ? std::min(_interleavedAfter, passing - 1) : -1;

    QHash<Key, Entry> previous;
    previous.swap(_rows);
    _rows.reserve(count);
    QHash<qint64, int> occurrences;
    QList<QWidget*> order;
    order.reserve(_leading.size() + reach + _trailing.size() + 1);
    order += _leading;
    _itemRows.clear();
    _itemRows.reserve(reach);

    // One pass a turn makes rows: a sync that comes while the next pass waits
    // leaves the new items to it.
    int budget = _budget <= 0 ? std::numeric_limits<int>::max() : _passScheduled ? 0 : _budget;
    bool interleavedPlaced = false;
    int shownSoFar = 0;
    // Position p in building order is item at(p).
    const auto at = [this, count](qsizetype p) { return _fromEnd ? count - 1 - p : p; };
    qsizetype p = 0;
    for (; p < reach; ++p) {
        const qsizetype i = at(p);
        const bool shown = _shown[std::size_t(i)];
        const qint64 id = itemId(i);
        int& nth = occurrences[id];
        const Key key{id, nth};
        Entry entry = previous.take(key);
        QWidget*& row = entry.row;
        if (row) {
            if (updateRow(row, i, entry.slot)) {
                setShown(row, shown);
            } else {
                delete row;
                row = makeRow(i, entry.slot);
                if (!shown) row->hide();
            }
        } else if (budget == 0) {
            break;  // the rest follows on the next turn of the event loop
        } else {
            --budget;
            if (_freeSlots.empty()) {
                entry.slot = _slots++;
            } else {
                entry.slot = _freeSlots.back();
                _freeSlots.pop_back();
            }
            row = makeRow(i, entry.slot);
            // The column shows a new row it is given unless it was hidden.
            if (!shown) row->hide();
        }
        ++nth;
        _rows.insert(key, entry);
        _itemRows.append(row);
        order.append(row);
        if (shown && shownSoFar++ == interleaveAfter) {
            order.append(_interleaved);
            interleavedPlaced = true;
        }
    }
    _building = p < reach;
    // Rows of the items not reached wait, hidden, until they are.
    for (; p < count; ++p) {
        const qsizetype i = at(p);
        const qint64 id = itemId(i);
        const Key key{id, occurrences[id]++};
        const Entry entry = previous.take(key);
        if (entry.row) {
            setShown(entry.row, false);
            _rows.insert(key, entry);
        }
    }
    if (_interleaved) {
        if (interleaveAfter < 0) {
            order.append(_interleaved);
            interleavedPlaced = true;
        }
        setShown(_interleaved, interleaveAfter >= 0 && interleavedPlaced);
    }
    for (const Entry& gone : std::as_const(previous)) {
        delete gone.row;
        dropRow(gone.slot);
        _freeSlots.push_back(gone.slot);
    }
    if (_building && !_passScheduled) {
        _passScheduled = true;
        QTimer::singleShot(0, this, [this] {
            _passScheduled = false;
            sync();
        });
    }

    if (_fromEnd) {
        std::reverse(order.begin() + _leading.size(), order.end());
        std::reverse(_itemRows.begin(), _itemRows.end());
    }
    order += _trailing;
    _column->setRows(order);
}

}  // namespace torvan::kit
