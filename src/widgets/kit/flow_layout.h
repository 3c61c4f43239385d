#pragma once
// A layout that places its items left to right and wraps them into further lines
// when the width runs out (chips, tags, small tiles).

#include <QLayout>
#include <QList>

namespace torvan::kit {

class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr, int horizontalSpacing = 8, int verticalSpacing = 8);
    ~FlowLayout() override;

    void setHorizontalSpacing(int spacing) { _hSpacing = spacing; invalidate(); }
    void setVerticalSpacing(int spacing) { _vSpacing = spacing; invalidate(); }
    int horizontalSpacing() const { return _hSpacing; }
    int verticalSpacing() const { return _vSpacing; }

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(_items.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

    // Number of lines the items take at a width (for tests and callers that size rows).
    int lineCount(int width) const;

private:
    // Lays the items out in `rect`; moves them only when `apply`. Returns the height used.
    int doLayout(const QRect& rect, bool apply, int* lines = nullptr) const;

    QList<QLayoutItem*> _items;
    int _hSpacing;
    int _vSpacing;
};

}  // namespace torvan::kit
