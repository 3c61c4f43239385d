#pragma once
// A row of fixed-size items that scrolls sideways when it is wider than the
// page. It is as high as its items, plus the scroll bar while one is needed.

#include <QScrollArea>

class QHBoxLayout;

namespace torvan::publication {

class HorizontalStrip : public QScrollArea {
    Q_OBJECT
public:
    HorizontalStrip(int itemHeight, int spacing, QWidget* parent = nullptr);

    void addItem(QWidget* item);
    // Removes and deletes every item.
    void clear();
    int count() const;
    QWidget* itemAt(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _fitHeight();

    int _itemHeight;
    QWidget* _row;
    QHBoxLayout* _layout;
};

}  // namespace torvan::publication
