#pragma once
// The rows of a list of records in a RowColumn, kept by key: the n-th item of
// one id keeps the n-th row of that id, so a duplicate id gets a row of its own.
// On sync() an item equal to the one its row was given costs a comparison; a
// changed item goes to the screen's update, which changes the row in place (or
// asks for a new row); rows of items that are gone are deleted, new items get a
// new row, and the kept rows are moved into the items' order, never rebuilt.
//
// Long lists need not be built at once: a build budget makes at most that many
// new rows per turn of the event loop and finishes on the next turns
// (isBuilding() meanwhile), and a batch gives rows only to the first items,
// one batch more each time the followed scroll area nears its end. A list
// built from the end starts with its last items and grows toward the top.
//
// KeyedRows is the untyped core; a screen uses KeyedList<Row, Item> and gives
// the items, the id of an item, "make a row" and "update a row".

#include "core/json.h"

#include <QHash>
#include <QList>
#include <QObject>

#include <functional>
#include <utility>
#include <vector>

class QAbstractScrollArea;
class QWidget;

namespace torvan::kit {

class RowColumn;

class KeyedRows : public QObject {
    Q_OBJECT
public:
    // The list lives with `column` and shows its rows there.
    explicit KeyedRows(RowColumn* column);

    RowColumn* column() const { return _column; }

    // Rows of the screen's own the column shows above and below the items.
    void setLeading(QList<QWidget*> rows);
    void setTrailing(QList<QWidget*> rows);
    // `row` follows the shown item number `afterShown` (from 0), or the last
    // shown one when fewer show; it is hidden while no item shows.
    void setInterleaved(QWidget* row, int afterShown);

    // New rows made per turn of the event loop; 0 makes every row at once.
    void setBuildBudget(int rowsPerTurn) { _budget = rowsPerTurn; }
    // True while some items still wait for their rows.
    bool isBuilding() const { return _building; }

    // Rows only for the first `batch` items, `batch` more per showMore(); 0 for all.
    void setBatch(int batch);
    // From the end: the last items get their rows first (and the first batch),
    // and the followed scroll area's end is its top. The column still shows
    // the rows in the items' order (a chat: newest at the bottom, built first).
    void setFromEnd(bool fromEnd) { _fromEnd = fromEnd; }
    bool isFromEnd() const { return _fromEnd; }
    // How many items have, or are due, a row.
    int shownCount() const;
    // The next batch; false when every item is due its row already.
    bool showMore();

    // Follows `area`'s vertical scroll bar: within `aheadPx` of the end it shows
    // the next batch, and with every item built a scroll there says nearEnd().
    // While the column itself is hidden, nothing is added.
    void followScrollArea(QAbstractScrollArea* area, int aheadPx);

    // Brings the rows in step with the items.
    void sync();

    // The rows of the items, in the items' order, shown or not; the items not
    // reached yet have none.
    const QList<QWidget*>& itemRows() const { return _itemRows; }

signals:
    // The user scrolled the followed area near its end and every row is built.
    void nearEnd();

protected:
    // Each row has a slot, a small number the typed list keeps the row's item under.
    virtual qsizetype itemCount() const = 0;
    virtual qint64 itemId(qsizetype index) const = 0;
    virtual bool itemShown(qsizetype index) const = 0;
    virtual QWidget* makeRow(qsizetype index, int slot) = 0;
    // False when `row` cannot show the item: a new row takes its place.
    virtual bool updateRow(QWidget* row, qsizetype index, int slot) = 0;
    virtual void dropRow(int slot) = 0;

private:
    using Key = std::pair<qint64, int>;  // id and occurrence of that id
    struct Entry {
        QWidget* row = nullptr;
        int slot = -1;
    };

    void _onScrolled(bool byUser);

    RowColumn* _column;
    QList<QWidget*> _leading;
    QList<QWidget*> _trailing;
    QWidget* _interleaved = nullptr;
    int _interleavedAfter = 0;
    int _budget = 0;
    int _batch = 0;
    int _limit = 0;
    QHash<Key, Entry> _rows;
    QList<QWidget*> _itemRows;
    std::vector<int> _freeSlots;
    int _slots = 0;
    std::vector<char> _shown;
    QAbstractScrollArea* _area = nullptr;
    int _aheadPx = 0;
    bool _building = false;
    bool _passScheduled = false;
    bool _fromEnd = false;
};

template <class Row, class Item = Json>
class KeyedList final : public KeyedRows {
public:
    using Items = std::function<const std::vector<Item>&()>;
    using Id = std::function<qint64(const Item&)>;
    using Make = std::function<Row*(const Item&)>;
    // Called for a changed item only; returns false when the row cannot show
    // it and a new one is wanted.
    using Update = std::function<bool(Row*, const Item&)>;
    using Shown = std::function<bool(const Item&)>;

    // `items` is read on every pass, so it must return the current list.
    KeyedList(RowColumn* column, Items items, Id id, Make make, Update update)
        : KeyedRows(column),
          _items(std::move(items)),
          _id(std::move(id)),
          _make(std::move(make)),
          _update(std::move(update)) {}

    // Items that fail `shown` keep their rows, hidden.
    void setShownWhen(Shown shown) { _shownWhen = std::move(shown); }

    QList<Row*> rows() const {
        QList<Row*> result;
        result.reserve(itemRows().size());
        for (QWidget* row : itemRows()) result.append(static_cast<Row*>(row));
        return result;
    }

protected:
    qsizetype itemCount() const override { return qsizetype(_items().size()); }
    qint64 itemId(qsizetype index) const override { return _id(_items()[std::size_t(index)]); }
    bool itemShown(qsizetype index) const override {
        return !_shownWhen || _shownWhen(_items()[std::size_t(index)]);
    }
    QWidget* makeRow(qsizetype index, int slot) override {
        const Item& item = _items()[std::size_t(index)];
        if (std::size_t(slot) >= _given.size()) _given.resize(std::size_t(slot) + 1);
        _given[std::size_t(slot)] = item;
        return _make(item);
    }
    bool updateRow(QWidget* row, qsizetype index, int slot) override {
        const Item& item = _items()[std::size_t(index)];
        Item& given = _given[std::size_t(slot)];
        if (given == item) return true;
        if (!_update(static_cast<Row*>(row), item)) return false;
        given = item;
        return true;
    }
    void dropRow(int slot) override { _given[std::size_t(slot)] = Item(); }

private:
    // The item each row was last given, by slot.
    std::vector<Item> _given;
    Items _items;
    Id _id;
    Make _make;
    Update _update;
    Shown _shownWhen;
};

// The id most lists key by: the record's integer "id".
inline qint64 recordId(const Json& record) { return json::integer(record, "id"); }

}  // namespace torvan::kit
