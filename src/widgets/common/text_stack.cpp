/*
 * Wraps blocks of text to a width, adds up their height and paints the lines one under another.
 * heightForWidth(), lines() and paint() all go through _shapeFor(), which remembers the results
 * for four widths; paint() adds the prepared glyphs to a shape the first time it is drawn. These
 * const methods write to that cache, so one stack must not be used from two threads at once.
 */
#include "widgets/common/text_stack.h"

#include "widgets/common/clamped_text.h"

#include <QFontMetrics>
#include <QPainter>

namespace torvan::common {

void TextStack::setSpacing(int spacing) {
    _spacing = spacing;
    // Stored heights already include the spacing, so every cached shape is out of date.
    _shapes = {};
}

void TextStack::setBlocks(std::vector<Block> blocks) {
    _blocks = std::move(blocks);
    _shapes = {};
}

TextStack::Shape& TextStack::_shapeFor(int width) const {
    // An unused slot has width -1, which never matches because the callers raise the width to at
    // least 1.
    for (Shape& shape : _shapes) {
        if (shape.width == width) return shape;
    }
    Shape shape;
    shape.width = width;
    shape.lines.reserve(_blocks.size());
    bool first = true;
    for (const Block& block : _blocks) {
        QStringList lines;
        if (!block.text.isEmpty()) {
            const QFontMetrics metrics(block.font);
            // A one-line text that fits needs no wrapping.
            if (block.text.indexOf(u'\n') < 0 && metrics.horizontalAdvance(block.text) <= width) {
                lines = QStringList{block.text};
            } else {
                lines = clampLines(block.text, block.font, width, block.maxLines).lines;
            }
            // Spacing goes only between shown blocks. With the default 2, a block of two 20-px
            // lines and one of a single 16-px line make 40 + 2 + 16 = 58.
            if (!first) shape.height += _spacing;
            first = false;
            shape.height += int(lines.size()) * metrics.lineSpacing();
        }
        // An empty block still gets an entry, because lines() and paint() use the block's index to
        // find its lines.
        shape.lines.push_back(std::move(lines));
    }
    // The slots are filled in turn, so a fifth width overwrites the oldest shape. The returned
    // reference holds only until its slot is reused or the cache is reset.
    _next = (_next + 1) % int(_shapes.size());
    _shapes[std::size_t(_next)] = std::move(shape);
    return _shapes[std::size_t(_next)];
}

int TextStack::heightForWidth(int width) const { return _shapeFor(std::max(1, width)).height; }

int TextStack::oneLineHeight() const {
    int height = 0;
    bool first = true;
    for (const Block& block : _blocks) {
        if (block.text.isEmpty()) continue;
        if (!first) height += _spacing;
        first = false;
        height += QFontMetrics(block.font).lineSpacing();
    }
    return height;
}

QStringList TextStack::lines(int index, int width) const {
    const Shape& shape = _shapeFor(std::max(1, width));
    return index >= 0 && std::size_t(index) < shape.lines.size() ? shape.lines[std::size_t(index)] : QStringList();
}

void TextStack::paint(QPainter& painter, const QWidget* widget, QPoint topLeft, int width) const {
    Shape& shape = _shapeFor(std::max(1, width));
    // Glyphs are prepared at the first paint, so widths that are only measured never pay for them.
    if (shape.glyphs.empty()) {
        shape.glyphs.resize(_blocks.size());
        for (std::size_t i = 0; i < _blocks.size(); ++i) {
            for (const QString& line : shape.lines[i]) {
                QStaticText text(line);
                // Without this, QStaticText could take a text that looks like HTML for rich text.
                text.setTextFormat(Qt::PlainText);
                text.prepare(QTransform(), _blocks[i].font);
                shape.glyphs[i].push_back(std::move(text));
            }
        }
    }
    int y = topLeft.y();
    bool first = true;
    for (std::size_t i = 0; i < _blocks.size(); ++i) {
        const QStringList& lines = shape.lines[i];
        if (lines.isEmpty()) continue;
        if (!first) y += _spacing;
        first = false;
        const Block& block = _blocks[i];
        const QFontMetrics metrics(block.font);
        painter.setFont(block.font);
        // The colour is resolved at each paint and is no part of the shape, so a new role colour
        // needs no new wrapping.
        painter.setPen(block.color.isValid() ? block.color : kit::color(widget, block.role));
        for (const QStaticText& line : shape.glyphs[i]) {
            // A static text is placed by its top left corner, not its baseline, so y is the top of
            // the line.
            painter.drawStaticText(QPoint(topLeft.x(), y), line);
            y += metrics.lineSpacing();
        }
    }
}

}  // namespace torvan::common
