/*
 * Draws a row of joined toggle buttons and keeps one or several of them selected. The selection
 * lives only in the segments' checked state, which the query methods read back. A click toggles
 * the segment first, then onClicked() restores the single choice if needed and emits
 * selectionChanged; selecting through the setters does not emit it. The segments paint their own
 * fill and label, while the parent paints the outline and the dividers in the gaps its layout
 * leaves.
 */
#include "widgets/kit/segmented_button.h"

#include "widgets/kit/accessibility.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/kit_style.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace torvan::kit {
namespace detail {

// One segment; its edge segments round their outer corners.
class Segment : public QAbstractButton {
public:
    Segment(const QString& label, const QString& iconName, QWidget* parent)
        : QAbstractButton(parent), _iconName(iconName) {
        setText(label);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // Set by addSegment(). A lone segment is both first and last and is rounded on both sides.
    bool first = false;
    bool last = false;

    QSize sizeHint() const override {
        const QFontMetrics metrics(labelFont());
        // A checked segment always shows a tick, so checking one without an icon widens its hint
        // by 18 + 8 = 26.
        const int iconRoom = showsIcon() ? kIconSize + kGap : 0;
        return {metrics.horizontalAdvance(text()) + iconRoom + 2 * kPadding, SegmentedButton::kHeight};
    }
    QSize minimumSizeHint() const override { return {48, SegmentedButton::kHeight}; }

protected:
    void paintEvent(QPaintEvent*) override {
        const auto& c = colors(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPainterPath path = shape();
        if (isChecked()) {
            painter.fillPath(path, isEnabled() ? c.secondaryContainer : withOpacity(c.onSurface, kDisabledContainerOpacity));
        }
        QColor content = isChecked() ? c.onSecondaryContainer : c.onSurface;
        if (!isEnabled()) {
            content = withOpacity(c.onSurface, kDisabledContentOpacity);
        } else {
            qreal layer = 0;
            // Only one state layer is painted: pressed goes before hover, hover before focus. A
            // disabled segment gets none.
            if (isDown()) layer = kPressedOpacity;
            else if (underMouse()) layer = kHoverOpacity;
            else if (showsFocus(this)) layer = kFocusOpacity;
            if (layer > 0) painter.fillPath(path, withOpacity(content, layer));
        }
        const QFont f = labelFont();
        const QFontMetrics metrics(f);
        const int iconRoom = showsIcon() ? kIconSize + kGap : 0;
        // Keeps 12 px at each side, less than the 16 in the size hint, so a label is shortened
        // only once the segment is clearly below its hint. A checked segment 120 wide has 120 - 24
        // - 26 = 70 left for text.
        const int available = width() - 2 * 12 - iconRoom;
        const QString label = metrics.elidedText(text(), Qt::ElideRight, std::max(0, available));
        const int inner = iconRoom + metrics.horizontalAdvance(label);
        // Icon and label are centred together as one group.
        int x = (width() - inner) / 2;
        if (showsIcon()) {
            // The tick takes the place of the segment's own icon while it is checked.
            const QString name = isChecked() ? QStringLiteral("check") : _iconName;
            paintIcon(painter, QRectF(x, (height() - kIconSize) / 2.0, kIconSize, kIconSize), name, content);
            x += iconRoom;
        }
        painter.setFont(f);
        painter.setPen(content);
        painter.drawText(QRect(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, label);
    }
    bool event(QEvent* e) override {
        // The hover layer depends on underMouse(), so entering and leaving must repaint.
        if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverLeave) update();
        return QAbstractButton::event(e);
    }

private:
    static constexpr int kIconSize = 18;
    static constexpr int kGap = 8;
    static constexpr int kPadding = 16;

    static QFont labelFont() { return kit::font(14, 600); }
    bool showsIcon() const { return isChecked() || !_iconName.isEmpty(); }

    QPainterPath shape() const {
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const qreal r = box.height() / 2.0;
        QPainterPath path;
        // The round end and the rectangle overlap; winding fill joins them, where the default
        // odd-even rule would leave the overlap empty.
        path.setFillRule(Qt::WindingFill);
        QRectF middle = box;
        if (first) {
            // A circle as high as the segment gives the round end, and the rectangle starts at its
            // centre, so the inner edge stays straight.
            path.addRoundedRect(QRectF(box.left(), box.top(), 2 * r, box.height()), r, r);
            middle.setLeft(box.left() + r);
        }
        if (last) {
            path.addRoundedRect(QRectF(box.right() - 2 * r, box.top(), 2 * r, box.height()), r, r);
            middle.setRight(box.right() - r);
        }
        path.addRect(middle);
        // Merges the pieces into a single outline before it is filled.
        return path.simplified();
    }

    QString _iconName;
};

}  // namespace detail

SegmentedButton::SegmentedButton(const QStringList& labels, QWidget* parent)
    : QWidget(parent), _layout(new QHBoxLayout(this)) {
    setObjectName(QStringLiteral("segmented-button"));
    installAccessibility();
    // The side margins keep the segments off the outline, and the spacing of 1 leaves a pixel
    // column between neighbours for the divider.
    _layout->setContentsMargins(1, 0, 1, 0);
    _layout->setSpacing(1);
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Renaming the button renames its segments too.
    connect(this, &QObject::objectNameChanged, this, &SegmentedButton::nameSegments);
    for (const QString& label : labels) addSegment(label);
}

int SegmentedButton::addSegment(const QString& label, const QString& iconName) {
    auto* segment = new detail::Segment(label, iconName, this);
    const int index = count();
    _segments.append(segment);
    _layout->addWidget(segment, 1);
    // Recomputed for all segments, because the one that was last until now has to lose its rounded
    // end.
    for (int i = 0; i < count(); ++i) {
        _segments[i]->first = i == 0;
        _segments[i]->last = i == count() - 1;
    }
    // The captured index stays right because segments are only ever appended.
    connect(segment, &QAbstractButton::clicked, this, [this, index] { onClicked(index); });
    nameSegments();
    update();
    return index;
}

QAbstractButton* SegmentedButton::segment(int index) const {
    return index >= 0 && index < count() ? _segments[index] : nullptr;
}

void SegmentedButton::nameSegments() {
    // Segment names derive from the button's: "segmented-button-0", "segmented-button-1" and so
    // on.
    for (int i = 0; i < count(); ++i) _segments[i]->setObjectName(objectName() + u'-' + QString::number(i));
}

// With several selected this gives the lowest index; with none, -1.
int SegmentedButton::selectedIndex() const {
    for (int i = 0; i < count(); ++i) {
        if (_segments[i]->isChecked()) return i;
    }
    return -1;
}

QList<int> SegmentedButton::selectedIndices() const {
    QList<int> result;
    for (int i = 0; i < count(); ++i) {
        if (_segments[i]->isChecked()) result.append(i);
    }
    return result;
}

void SegmentedButton::setSelectedIndex(int index) {
    // An index outside the range, such as -1, clears the selection.
    for (int i = 0; i < count(); ++i) _segments[i]->setChecked(i == index);
    // The tick comes and goes with the checked state, which changes the segments' size hints.
    updateGeometry();
}

void SegmentedButton::setSelected(int index, bool selected) {
    if (!segment(index)) return;
    // In single mode, selecting has to clear the others. Deselecting passes on to the line below
    // and can leave nothing selected.
    if (!_multi && selected) {
        setSelectedIndex(index);
        return;
    }
    _segments[index]->setChecked(selected);
}

void SegmentedButton::onClicked(int index) {
    if (!_multi) {
        // A click on the selected segment keeps it selected.
        setSelectedIndex(index);
    }
    // Sent for every click, also one on the segment already selected. With multiple selection the
    // index tells which segment was toggled, not whether it is now on.
    emit selectionChanged(index);
}

QSize SegmentedButton::sizeHint() const {
    // Starts with the two side margins and adds a pixel per segment for the gaps: hints of 80 and
    // 90 give 2 + 81 + 91 = 174.
    int width = 2;
    for (const auto* segment : _segments) width += segment->sizeHint().width() + 1;
    return {width, kHeight};
}

QSize SegmentedButton::minimumSizeHint() const { return {count() * 48, kHeight}; }

void SegmentedButton::paintEvent(QPaintEvent*) {
    const auto& c = colors(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal r = box.height() / 2.0;
    painter.setPen(QPen(isEnabled() ? c.outline : withOpacity(c.onSurface, kDisabledContainerOpacity), 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box, r, r);
    // Starts at 1, since a divider stands before each segment but the first.
    for (int i = 1; i < count(); ++i) {
        // The middle of the gap pixel: a segment starting at 100 has its divider at 99.5, so a 1
        // px pen fills exactly that column.
        const qreal x = _segments[i]->geometry().left() - 0.5;
        painter.drawLine(QPointF(x, box.top()), QPointF(x, box.bottom()));
    }
}

}  // namespace torvan::kit
