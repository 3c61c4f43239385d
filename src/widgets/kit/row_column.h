#pragma once
// A column of full-width rows, top to bottom, for long lists of cards. Unlike a
// box layout it keeps each row's height for the last two widths it was asked
// (a scroll area asks with and without its scroll bar) and asks a row again
// only when that row's own layout changed, so adding rows to a list of
// hundreds costs the new rows, not the whole column.
//
// The rows are the widgets given to setRows(), in that order; hidden rows take
// no space. The column sizes itself by height for width, as a scroll area's
// resizable content or inside a layout. Given less height than its rows ask,
// it lets them run past its bottom (its parent is about to grow it), unless
// it squeezes: then it shrinks them as a vertical box layout would
// (QBoxLayout's distribution), so a list moved here from a box layout keeps
// its geometry.

#include <QHash>
#include <QList>
#include <QWidget>

namespace torvan::kit {

class RowColumn : public QWidget {
    Q_OBJECT
public:
    explicit RowColumn(QWidget* parent = nullptr);

    void setSpacing(int spacing);
    int spacing() const { return _spacing; }
    // Off by default: a scroll area's content grows instead, and squeezing
    // every row until it does would lay each one out twice.
    void setSqueezes(bool squeezes);

    // The rows in order; a widget not yet a child becomes one. A new row gets
    // the row width before the column shows it (unless it was hidden), so it
    // lays itself out once, at the width it will have. Widgets that leave the
    // list stay children (hidden rows, say) but take no place.
    void setRows(const QList<QWidget*>& rows);
    const QList<QWidget*>& rows() const { return _rows; }
    // The width a row gets now; 0 before the column has a size.
    int rowWidth() const { return contentsRect().width(); }

    // Height of the rows at `width`, what the column would take at that width.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Heights of one row at the last two widths it was measured at.
    struct Heights {
        int width[2] = {-1, -1};
        int height[2] = {0, 0};
        int next = 0;
        int minimum = -1;  // as a box layout counts it; -1 until asked
    };

    int _rowHeight(QWidget* row, int width) const;
    int _rowMinimum(QWidget* row) const;
    // Heights of the shown rows in `height`, squeezed when it is short.
    QList<int> _fit(int width, int height) const;
    void _forget(QWidget* row);
    void _changed();
    void _place();

    QList<QWidget*> _rows;
    int _spacing = 0;
    // By object, so a row can be dropped while it is being destroyed.
    mutable QHash<const QObject*, Heights> _heights;
    // The column's own height at the last two widths.
    mutable Heights _total;
    mutable int _minimum = -1;
    bool _squeezes = false;
    bool _squeezed = false;
    bool _waitedForParent = false;
    bool _placePending = false;
};

}  // namespace torvan::kit
