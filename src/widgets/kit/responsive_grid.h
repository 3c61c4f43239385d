#pragma once
// A grid whose number of columns follows the width it is given: as many columns
// of at least the minimum width as fit (at most the maximum), all of equal width;
// each row as tall as its tallest item.

#include <QLayout>
#include <QList>
#include <QWidget>

namespace torvan::kit {

class ResponsiveGridLayout : public QLayout {
public:
    explicit ResponsiveGridLayout(QWidget* parent = nullptr, int minimumColumnWidth = 280, int maximumColumns = 4,
                                  int spacing = 12);
    ~ResponsiveGridLayout() override;

    // Columns for a width: floor((width + spacing) / (minimum + spacing)), held within 1..maximum.
    static int columnsFor(int width, int minimumColumnWidth, int maximumColumns, int spacing);
    int columnCount(int width) const;
    // Columns of the last layout pass.
    int currentColumns() const { return _columns; }

    void setMinimumColumnWidth(int width) { _minimumColumnWidth = width; invalidate(); }
    void setMaximumColumns(int columns) { _maximumColumns = columns; invalidate(); }
    void setGridSpacing(int spacing) { _spacing = spacing; invalidate(); }

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(_items.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    int doLayout(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> _items;
    int _minimumColumnWidth;
    int _maximumColumns;
    int _spacing;
    mutable int _columns = 1;
};

// A widget holding a ResponsiveGridLayout.
class ResponsiveGrid : public QWidget {
    Q_OBJECT
public:
    explicit ResponsiveGrid(int minimumColumnWidth = 280, int maximumColumns = 4, QWidget* parent = nullptr);

    void addWidget(QWidget* widget);
    void clear();
    ResponsiveGridLayout* gridLayout() const { return _layout; }
    int columns() const { return _layout->currentColumns(); }

private:
    ResponsiveGridLayout* _layout;
};

}  // namespace torvan::kit
