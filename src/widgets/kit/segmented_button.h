#pragma once
// A Material segmented button: 40 px high, stadium-shaped outline, the selected
// segments filled with a check mark. Single selection by default (one segment is
// always selected once set); multi-selection on request.

#include <QAbstractButton>
#include <QWidget>

class QHBoxLayout;

namespace torvan::kit {

namespace detail {
class Segment;
}

class SegmentedButton : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 40;

    explicit SegmentedButton(const QStringList& labels = {}, QWidget* parent = nullptr);

    // Adds a segment; its object name is the button's own followed by "-" and the index.
    int addSegment(const QString& label, const QString& iconName = {});
    int count() const { return static_cast<int>(_segments.size()); }
    QAbstractButton* segment(int index) const;

    void setMultiSelect(bool multi) { _multi = multi; }
    bool isMultiSelect() const { return _multi; }
    // Single selection: the selected index or -1.
    int selectedIndex() const;
    void setSelectedIndex(int index);
    QList<int> selectedIndices() const;
    void setSelected(int index, bool selected);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // After a click or a change of the selection; `index` is the segment touched.
    void selectionChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void onClicked(int index);
    void nameSegments();

    QHBoxLayout* _layout;
    QList<detail::Segment*> _segments;
    bool _multi = false;
};

}  // namespace torvan::kit
