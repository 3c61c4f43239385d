/*
 * Lays text chips out from left to right with wrapping and paints them in one pass. _boxes() is
 * the one place that works out positions; the height, the line count and the painting all use it,
 * so the room asked for matches what is drawn. The natural widths are measured on demand and kept
 * until setTexts() or a font change clears them.
 */
#include "widgets/common/tag_chips.h"

#include "widgets/kit/kit_style.h"
#include "widgets/kit/style_roles.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace torvan::common {
namespace {

constexpr int kPaddingX = 8;
constexpr int kPaddingY = 4;
constexpr qreal kRadius = 6;
constexpr QRgb kTextColor = 0xFF20242B;

// The advance is rounded up so that a fraction of a pixel never makes a chip too narrow for its
// own text: 40.2 becomes 41, plus 16 of padding gives 57.
int naturalWidth(const QFontMetricsF& metrics, const QString& text) {
    return static_cast<int>(std::ceil(metrics.horizontalAdvance(text))) + 2 * kPaddingX;
}

}  // namespace

TagChips::TagChips(QWidget* parent) : QWidget(parent) {
    kit::setTextRole(this, kit::TextRole::LabelSmall, 700);
    setAttribute(Qt::WA_TranslucentBackground);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void TagChips::setTexts(const QStringList& texts) {
    if (texts == _texts) return;
    _texts = texts;
    // Needed even when the new list is as long as the old one: _naturalWidths() compares only the
    // counts and would otherwise return the old texts' widths.
    _widths.clear();
    updateGeometry();
    update();
}

const QList<int>& TagChips::_naturalWidths() const {
    // Measuring shapes the text; layouts ask for heights far more often.
    if (_widths.size() != _texts.size()) {
        const QFontMetricsF metrics(font());
        _widths.clear();
        for (const QString& text : _texts) _widths.append(naturalWidth(metrics, text));
    }
    return _widths;
}

QList<QRect> TagChips::_boxes(int width) const {
    const QFontMetricsF metrics(font());
    const int height = static_cast<int>(std::ceil(metrics.height())) + 2 * kPaddingY;
    QList<QRect> boxes;
    int x = 0;
    int y = 0;
    for (const int natural : _naturalWidths()) {
        // A chip wider than the row is narrowed to the row, and the inner max keeps the box at
        // least 1 px wide when the width is zero or negative.
        const int w = std::min(natural, std::max(width, 1));
        // The first chip of a line never wraps, or an oversized one would leave an empty line
        // above it. At width 100, chips of 60 and 50 do not share a line: the second would start
        // at 66 and end at 116, so it moves down to x 0.
        if (x > 0 && x + w > width) {
            x = 0;
            y += height + kGap;
        }
        boxes.append(QRect(x, y, w, height));
        x += w + kGap;
    }
    return boxes;
}

int TagChips::heightForWidth(int width) const {
    const QList<QRect> boxes = _boxes(width);
    // QRect::bottom() is top plus height minus 1, so the 1 is added back to get the full height.
    return boxes.isEmpty() ? 0 : boxes.last().bottom() + 1;
}

int TagChips::lineCount() const {
    int lines = 0;
    // No box has a negative top, so the first one always counts as a new line.
    int lastTop = -1;
    for (const QRect& box : _boxes(width())) {
        if (box.top() != lastTop) {
            ++lines;
            lastTop = box.top();
        }
    }
    return lines;
}

QSize TagChips::sizeHint() const {
    int natural = 0;
    // Each chip brings its gap, the last one too: widths 50 and 60 give 56 + 66 = 122. The clamp
    // stops a long list at 480, where it wraps, and gives an empty one width 1.
    for (const int width : _naturalWidths()) natural += width + kGap;
    const int width = std::clamp(natural, 1, 480);
    return {width, heightForWidth(width)};
}

void TagChips::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        // The cached widths were measured in the old font, and the line height changes with it as
        // well.
        _widths.clear();
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

// The zero width lets a layout squeeze the widget freely; the height keeps room for one line of
// chips.
QSize TagChips::minimumSizeHint() const {
    const QFontMetricsF metrics(font());
    return {0, _texts.isEmpty() ? 0 : static_cast<int>(std::ceil(metrics.height())) + 2 * kPaddingY};
}

void TagChips::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font());
    const QFontMetricsF metrics(font());
    const QList<QRect> boxes = _boxes(width());
    for (int i = 0; i < boxes.size(); ++i) {
        // The half-pixel inset centres the 1-px border on whole pixels, so antialiasing does not
        // smear it over two.
        const QRectF box = QRectF(boxes.at(i)).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        path.addRoundedRect(box, kRadius, kRadius);
        painter.fillPath(path, QColor::fromRgba(kFill));
        painter.setPen(QPen(QColor::fromRgba(kBorder), 1));
        painter.drawPath(path);
        painter.setPen(QColor::fromRgba(kTextColor));
        // Cut only a chip wider than the whole row.
        QString text = _texts.at(i);
        // _boxes() gives a chip less than its natural width only when the row is too narrow, so
        // other texts skip the eliding.
        if (boxes.at(i).width() < naturalWidth(metrics, text)) {
            text = metrics.elidedText(text, Qt::ElideRight, boxes.at(i).width() - 2 * kPaddingX);
        }
        painter.drawText(QRectF(boxes.at(i)), Qt::AlignCenter, text);
    }
}

}  // namespace torvan::common
