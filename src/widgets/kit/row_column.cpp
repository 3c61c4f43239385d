#include "widgets/kit/row_column.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QResizeEvent>

#include <algorithm>

namespace torvan::kit {
namespace {

bool lookUp(const int (&widths)[2], const int (&heights)[2], int width, int* height) {
    for (int i = 0; i < 2; ++i) {
        if (widths[i] == width) {
            *height = heights[i];
            return true;
        }
    }
    return false;
}

}  // namespace

RowColumn::RowColumn(QWidget* parent) : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void RowColumn::setSpacing(int spacing) {
    if (spacing == _spacing) return;
    _spacing = spacing;
    _changed();
}

void RowColumn::setRows(const QList<QWidget*>& rows) {
    // Sizes first: Qt compares two empty lists with memcmp on a null pointer.
    if (rows.size() == _rows.size() && (rows.isEmpty() || rows == _rows)) return;
    for (QWidget* row : rows) {
        if (_heights.contains(row)) continue;
        if (row->parentWidget() != this) row->setParent(this);
        row->installEventFilter(this);
        _heights.insert(row, Heights{});
        if (const int width = rowWidth(); width > 0) row->resize(width, row->height());
        // As a layout would: a row nobody hid shows with the column.
        if (isVisible() && row->isHidden() && !row->testAttribute(Qt::WA_WState_ExplicitShowHide)) row->show();
    }
    _rows = rows;
    _changed();
}

int RowColumn::_rowHeight(QWidget* row, int width) const {
    Heights& cached = _heights[row];
    int height = 0;
    if (lookUp(cached.width, cached.height, width, &height)) return height;
    height = row->hasHeightForWidth() ? row->heightForWidth(width) : -1;
    if (height < 0) height = row->sizeHint().height();
    height = std::clamp(height, row->minimumHeight(), row->maximumHeight());
    cached.width[cached.next] = width;
    cached.height[cached.next] = height;
    cached.next ^= 1;
    return height;
}

int RowColumn::heightForWidth(int width) const {
    int height = 0;
    if (lookUp(_total.width, _total.height, width, &height)) return height;
    const QMargins margins = contentsMargins();
    const int rowWidth = std::max(0, width - margins.left() - margins.right());
    int shown = 0;
    for (QWidget* row : _rows) {
        if (row->isHidden()) continue;
        height += _rowHeight(row, rowWidth);
        ++shown;
    }
    height += std::max(0, shown - 1) * _spacing + margins.top() + margins.bottom();
    _total.width[_total.next] = width;
    _total.height[_total.next] = height;
    _total.next ^= 1;
    return height;
}

QSize RowColumn::sizeHint() const {
    const QMargins margins = contentsMargins();
    const int w = width() > 0 ? width() : margins.left() + margins.right();
    return {w, heightForWidth(w)};
}

QSize RowColumn::minimumSizeHint() const {
    const QMargins margins = contentsMargins();
    return {margins.left() + margins.right(), margins.top() + margins.bottom()};
}

void RowColumn::_forget(QWidget* row) {
    _heights[row] = Heights{};
    _changed();
}

void RowColumn::_changed() {
    _total = Heights{};
    updateGeometry();
    if (!_placePending) {
        _placePending = true;
        QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
    }
}

void RowColumn::_place() {
    const QRect area = contentsRect();
    int y = area.top();
    for (QWidget* row : std::as_const(_rows)) {
        if (row->isHidden()) continue;
        const QRect geometry(area.left(), y, area.width(), _rowHeight(row, area.width()));
        if (row->geometry() != geometry) row->setGeometry(geometry);
        y += geometry.height() + _spacing;
    }
}

bool RowColumn::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::LayoutRequest: {
        _placePending = false;
        // A row without a layout of its own tells of a new size only this way.
        bool reset = false;
        for (QWidget* row : std::as_const(_rows)) {
            if (!row->layout()) {
                _heights[row] = Heights{};
                reset = true;
            }
        }
        if (reset) {
            _total = Heights{};
            updateGeometry();
        }
        _place();
        return true;
    }
    case QEvent::ChildRemoved: {
        // A row deleted or moved elsewhere leaves the column.
        const QObject* child = static_cast<QChildEvent*>(event)->child();
        const auto isChild = [child](const QWidget* row) { return static_cast<const QObject*>(row) == child; };
        if (std::any_of(_rows.cbegin(), _rows.cend(), isChild)) {
            _rows.removeIf(isChild);
            _changed();
        }
        _heights.remove(child);
        break;
    }
    case QEvent::StyleChange:
    case QEvent::FontChange:
    case QEvent::ContentsRectChange:
        for (Heights& heights : _heights) heights = Heights{};
        _changed();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool RowColumn::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::LayoutRequest:  // the row's own layout changed: measure it again
    case QEvent::ShowToParent:   // a row that was hidden may have changed meanwhile
        _forget(static_cast<QWidget*>(watched));
        break;
    case QEvent::HideToParent:
        _changed();
        break;
    default:
        break;
    }
    return false;
}

void RowColumn::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (event->size().width() != event->oldSize().width()) _place();
}

}  // namespace torvan::kit
