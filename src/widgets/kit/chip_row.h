#pragma once
// A single row of chips that scrolls sideways when it is wider than its place
// (wheel, the thin scroll bar below, keyboard focus brings a chip into view).
// Exclusive rows keep at most one filter chip selected, like choice chips.

#include <QWidget>

class QScrollBar;

namespace torvan::kit {

class Chip;

class ChipRow : public QWidget {
    Q_OBJECT
public:
    explicit ChipRow(QWidget* parent = nullptr);
    ~ChipRow() override;

    void addChip(Chip* chip);
    Chip* addFilterChip(const QString& text, bool selected = false);
    void clear();
    QList<Chip*> chips() const { return _chips; }
    // Indices of the selected chips, in order.
    QList<int> selectedIndices() const;

    void setExclusive(bool exclusive) { _exclusive = exclusive; }
    bool isExclusive() const { return _exclusive; }
    void setSpacing(int spacing);

    QScrollBar* horizontalScrollBar() const { return _bar; }
    // Shows the chip whole, scrolling as little as needed.
    void ensureVisible(const Chip* chip);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void selectionChanged();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int contentWidth() const;
    void relayout();

    QScrollBar* _bar;
    QList<Chip*> _chips;
    int _spacing = 8;
    bool _exclusive = false;
};

}  // namespace torvan::kit
