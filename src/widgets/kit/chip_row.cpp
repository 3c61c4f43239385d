/*
 * Lays chips side by side at their preferred widths and scrolls by moving them: the bar's value is
 * subtracted from their x positions. Adding, removing or toggling a chip, resizing the row, moving
 * the bar and a chip's LayoutRequest all end in relayout. The row is the parent of its chips and
 * also filters their events, so that focus and the wheel over a chip can scroll it.
 */
#include "widgets/kit/chip_row.h"

#include "widgets/kit/chip.h"

#include <QEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace torvan::kit {
namespace {

constexpr int kChipHeight = 32;
constexpr int kBarGap = 2;
constexpr int kBarHeight = 6;

}  // namespace

ChipRow::ChipRow(QWidget* parent) : QWidget(parent), _bar(new QScrollBar(Qt::Horizontal, this)) {
    setObjectName(QStringLiteral("chip-row"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The bar's strip is reserved even while the bar is hidden, 32 + 2 + 6 = 40 px, so the height
    // stays the same when overflow begins.
    setFixedHeight(kChipHeight + kBarGap + kBarHeight);
    _bar->setObjectName(QStringLiteral("chip-row-scroll"));
    _bar->setFixedHeight(kBarHeight);
    _bar->setSingleStep(24);
    _bar->hide();
    connect(_bar, &QScrollBar::valueChanged, this, &ChipRow::relayout);
}

ChipRow::~ChipRow() {
    // The chips die with the row; their last signals must not reach it half destroyed.
    for (Chip* chip : std::as_const(_chips)) chip->disconnect(this);
}

void ChipRow::addChip(Chip* chip) {
    chip->setParent(this);
    chip->installEventFilter(this);
    _chips.append(chip);
    connect(chip, &QAbstractButton::toggled, this, [this, chip](bool checked) {
        if (_exclusive && checked) {
            for (Chip* other : std::as_const(_chips)) {
                if (other != chip && other->isChecked()) {
                    // Blocking keeps the other chip's toggled from running this handler again, so
                    // one click gives one selectionChanged. It also silences the chip's own
                    // geometry slot, hence the explicit calls below.
                    const QSignalBlocker block(other);
                    other->setChecked(false);
                    other->updateGeometry();
                    other->update();
                }
            }
        }
        relayout();
        emit selectionChanged();
    });
    // By now only the QObject part of the chip is left, so the pointer serves for the list lookup
    // alone. It must leave _chips before relayout asks the chips for their sizes.
    connect(chip, &QObject::destroyed, this, [this, chip] {
        _chips.removeOne(chip);
        relayout();
    });
    // setParent hides a widget, so the chip has to be shown explicitly.
    chip->show();
    relayout();
    updateGeometry();
}

Chip* ChipRow::addFilterChip(const QString& text, bool selected) {
    auto* chip = new Chip(text, Chip::Kind::Filter, this);
    // Checked before addChip connects the signals, so the initial state does not emit
    // selectionChanged.
    chip->setChecked(selected);
    addChip(chip);
    return chip;
}

void ChipRow::clear() {
    // The list is emptied and each chip disconnected before deletion, so no destroyed handler runs
    // and one relayout is enough.
    const QList<Chip*> chips = std::exchange(_chips, {});
    for (Chip* chip : chips) {
        chip->disconnect(this);
        delete chip;
    }
    relayout();
}

QList<int> ChipRow::selectedIndices() const {
    QList<int> result;
    for (int i = 0; i < _chips.size(); ++i) {
        if (_chips[i]->isChecked()) result.append(i);
    }
    return result;
}

void ChipRow::setSpacing(int spacing) {
    _spacing = spacing;
    relayout();
}

int ChipRow::contentWidth() const {
    int width = 0;
    for (const Chip* chip : _chips) width += chip->sizeHint().width();
    if (!_chips.isEmpty()) width += _spacing * (static_cast<int>(_chips.size()) - 1);
    return width;
}

void ChipRow::relayout() {
    // Chips of 100, 80 and 120 px with 8-px gaps take 316 px; in a 250-px row the overflow is 66.
    // Scrolled to 66, the last chip starts at 130 and ends flush at 250.
    const int overflow = std::max(0, contentWidth() - width());
    {
        // A shrinking range can clamp the value and emit valueChanged, which would enter relayout
        // again; the clamped value is read below anyway.
        const QSignalBlocker block(_bar);
        _bar->setRange(0, overflow);
        _bar->setPageStep(std::max(1, width()));
    }
    _bar->setVisible(overflow > 0);
    _bar->setGeometry(0, kChipHeight + kBarGap, width(), kBarHeight);
    int x = -_bar->value();
    for (Chip* chip : std::as_const(_chips)) {
        const QSize hint = chip->sizeHint();
        chip->setGeometry(x, 0, hint.width(), kChipHeight);
        x += hint.width() + _spacing;
    }
}

void ChipRow::ensureVisible(const Chip* chip) {
    const QRect g = chip->geometry();
    // Testing the left edge first shows the start of a chip that is wider than the row. On the
    // right, an edge at 279 in a 250-px row scrolls by 279 - 250 + 1 = 30.
    if (g.left() < 0) _bar->setValue(_bar->value() + g.left());
    else if (g.right() >= width()) _bar->setValue(_bar->value() + g.right() - width() + 1);
}

QSize ChipRow::sizeHint() const { return {contentWidth(), kChipHeight + kBarGap + kBarHeight}; }

QSize ChipRow::minimumSizeHint() const { return {0, kChipHeight + kBarGap + kBarHeight}; }

void ChipRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void ChipRow::wheelEvent(QWheelEvent* event) {
    // A plain wheel turns into sideways scrolling; the page around scrolls when the row cannot.
    const int delta = event->angleDelta().x() != 0 ? event->angleDelta().x() : event->angleDelta().y();
    const int before = _bar->value();
    if (delta != 0) _bar->setValue(before - delta / 2);
    // The bar clamps its value, so an unchanged value means the end is reached or nothing
    // overflows.
    if (_bar->value() != before) {
        event->accept();
        return;
    }
    event->ignore();
}

bool ChipRow::event(QEvent* event) {
    // A chip whose size changed asks its parent for a new layout.
    if (event->type() == QEvent::LayoutRequest) relayout();
    return QWidget::event(event);
}

bool ChipRow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (auto* chip = qobject_cast<Chip*>(watched)) ensureVisible(chip);
    } else if (event->type() == QEvent::Wheel && watched != this) {
        // Wheel over a chip scrolls the row.
        wheelEvent(static_cast<QWheelEvent*>(event));
        // False lets an unused wheel event go on to the chip and from there to the parents.
        return event->isAccepted();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace torvan::kit
