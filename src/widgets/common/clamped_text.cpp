/*
 * Shapes text into a limited number of lines and draws them. clampLines() does the wrapping and
 * cutting; _layoutFor() keeps its results for two widths, and heights, line queries and painting
 * read from there. A change of text, font, line limit or line height must go through
 * _invalidate(), which drops those results and the size hint, while colour and tone need only a
 * repaint.
 */
#include "widgets/common/clamped_text.h"

#include "core/formatting.h"
#include "widgets/kit/kit_style.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace torvan::common {

ClampedLines clampLines(const QString& source, const QFont& font, int width, int maxLines) {
    ClampedLines result;
    if (source.isEmpty()) return result;
    width = std::max(1, width);
    maxLines = std::max(1, maxLines);
    QString text = source;
    // QTextLayout breaks lines at a line separator, not at a newline. One character replaces one,
    // so the length stays the same.
    text.replace(u'\n', QChar::LineSeparator);
    const QFontMetrics metrics(font);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    qreal firstWidth = 0;
    layout.beginLayout();
    while (result.lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        if (result.lines.isEmpty()) firstWidth = line.naturalTextWidth();
        const int start = line.textStart();
        // With maxLines 2, a second line that starts at 20 and is 15 long ends at 35; in a text of
        // 50 characters more follows, so everything from 20 on goes to elidedText().
        if (result.lines.size() == maxLines - 1 && start + line.textLength() < text.size()) {
            // The last line allowed: whatever remains, cut with an ellipsis.
            QString rest = text.mid(start);
            // Later breaks become spaces, because the whole rest is drawn on one row.
            rest.replace(QChar::LineSeparator, u' ');
            result.lines.append(metrics.elidedText(rest.trimmed(), Qt::ElideRight, width));
            result.elided = true;
            break;
        }
        QString piece = text.mid(start, line.textLength());
        // The separator that ended this line counts in its length but must not be drawn.
        piece.remove(QChar::LineSeparator);
        result.lines.append(piece);
    }
    layout.endLayout();
    result.firstLineWidth = firstWidth;
    // A line too long for one row even without wrapping points.
    if (!result.elided && result.lines.size() == 1 && firstWidth > width) {
        result.lines.first() = metrics.elidedText(result.lines.first(), Qt::ElideRight, width);
        result.elided = true;
    }
    return result;
}

ClampedText::ClampedText(int maxLines, QWidget* parent) : QWidget(parent), _maxLines(std::max(1, maxLines)) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAttribute(Qt::WA_TranslucentBackground);
}

void ClampedText::setText(const QString& text) {
    // Clipped before comparing, so texts that clip to the same result cause no new layout; text()
    // returns the clipped form.
    const QString shown = clipForDisplay(text);
    if (shown == _text) return;
    _text = shown;
    _invalidate();
}

void ClampedText::setMaxLines(int maxLines) {
    maxLines = std::max(1, maxLines);
    if (maxLines == _maxLines) return;
    _maxLines = maxLines;
    _invalidate();
}

void ClampedText::setLineHeight(double factor) {
    _lineHeightFactor = factor;
    _invalidate();
}

void ClampedText::setTone(Tone tone) {
    _tone = tone;
    update();
}

void ClampedText::setColor(const QColor& color) {
    _color = color;
    update();
}

void ClampedText::setTextFont(const QFont& font) {
    setFont(font);
    _invalidate();
}

void ClampedText::_invalidate() {
    // A fresh Layout has width -1, which no lookup matches because _layoutFor() raises its width
    // to at least 1.
    _cache[0] = Layout{};
    _cache[1] = Layout{};
    _hint = QSize();
    updateGeometry();
    update();
}

int ClampedText::_lineHeight() const {
    const QFontMetrics metrics(font());
    if (_lineHeightFactor <= 0) return metrics.lineSpacing();
    // pixelSize() is -1 for a font sized in points, and the font's height stands in. At 14 px and
    // factor 1.5 a row is 21 px, unless the font itself is taller.
    const int size = font().pixelSize() > 0 ? font().pixelSize() : metrics.height();
    return std::max(metrics.height(), static_cast<int>(std::lround(size * _lineHeightFactor)));
}

const ClampedText::Layout& ClampedText::_layoutFor(int width) const {
    width = std::max(1, width);
    // Layouts ask alternately for two widths (with and without a scroll bar,
    // the hint's natural width), so the last two stay shaped.
    for (const Layout& cached : _cache) {
        if (cached.width == width) return cached;
    }
    Layout result;
    static_cast<ClampedLines&>(result) = clampLines(_text, font(), width, _maxLines);
    result.width = width;
    // Flipping the index overwrites the entry filled longer ago. The returned reference holds only
    // until its entry is refilled or invalidated.
    _nextCache = 1 - _nextCache;
    _cache[_nextCache] = std::move(result);
    return _cache[_nextCache];
}

int ClampedText::heightForWidth(int width) const {
    // Empty text has no lines but still takes the height of one.
    const int lines = std::max<int>(1, static_cast<int>(_layoutFor(width).lines.size()));
    return lines * _lineHeight();
}

QSize ClampedText::sizeHint() const {
    // Layouts ask for the hint far more often than the text changes, and the
    // natural width needs the whole text shaped.
    if (_hint.isValid()) return _hint;
    constexpr int kMaxHintWidth = 480;
    const QFontMetrics metrics(font());
    QString flat = _text;
    flat.replace(u'\n', u' ');
    // A long text is wider than the hint allows well before its end: its
    // opening is enough to tell.
    constexpr qsizetype kOpening = 160;
    int natural = metrics.horizontalAdvance(flat.left(kOpening)) + 1;
    if (natural < kMaxHintWidth && flat.size() > kOpening) natural = metrics.horizontalAdvance(flat) + 1;
    // An advance of 300 gives natural 301 and a hint that wide; an advance of 600 gives 601,
    // capped at 480, and the height then comes from wrapping at 480.
    const int width = std::max(std::min(natural, kMaxHintWidth), 1);
    // At its natural width a text without line breaks is one line.
    const bool oneLine = natural <= kMaxHintWidth && !_text.contains(u'\n');
    _hint = QSize(width, oneLine ? _lineHeight() : heightForWidth(width));
    return _hint;
}

QSize ClampedText::minimumSizeHint() const {
    const QFontMetrics metrics(font());
    // Three ellipses wide, or the hint's width when that is smaller, so a layout may shrink the
    // text far below its natural width.
    return {std::min(metrics.horizontalAdvance(QStringLiteral("…")) * 3, sizeHint().width()), _lineHeight()};
}

int ClampedText::visibleLineCount() const { return static_cast<int>(_layoutFor(width()).lines.size()); }

bool ClampedText::isElided() const { return _layoutFor(width()).elided; }

QStringList ClampedText::visibleLines() const { return _layoutFor(width()).lines; }

void ClampedText::paintEvent(QPaintEvent*) {
    const Layout& layout = _layoutFor(width());
    if (layout.lines.isEmpty()) return;
    QColor color = _color;
    if (!color.isValid()) {
        const auto& c = kit::colors(this);
        color = _tone == Tone::Primary ? c.onSurface : c.onSurfaceVariant;
    }
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(color);
    const QFontMetrics metrics(font());
    const int lineHeight = _lineHeight();
    // Centres the font's height in the row: with a row of 24, a height of 18 and an ascent of 14,
    // the baseline lies at 3 + 14 = 17.
    const int offset = (lineHeight - metrics.height()) / 2 + metrics.ascent();
    for (int i = 0; i < layout.lines.size(); ++i) {
        painter.drawText(QPoint(0, i * lineHeight + offset), layout.lines.at(i));
    }
}

void ClampedText::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    update();
}

void ClampedText::changeEvent(QEvent* event) {
    // Also catches a font inherited from a parent or set without setTextFont(); the shaped lines
    // would otherwise keep the old metrics.
    if (event->type() == QEvent::FontChange) _invalidate();
    QWidget::changeEvent(event);
}

}  // namespace torvan::common
