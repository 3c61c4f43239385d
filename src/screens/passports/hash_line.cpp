/*
 * Paints a long text in wrapped lines and lets the user select and copy it. _lines is the single
 * layout pass: painting, hit testing, the height and drawnLines all call it with the current
 * width, which keeps them in agreement. The selection is a pair of indexes into the whole text,
 * not into the drawn lines, so copying is unaffected by wrapping or cutting. A change of text,
 * width or font can change the number of lines, so each of them fits the height again.
 */
#include "screens/passports/hash_line.h"

#include "widgets/kit/style_roles.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace torvan::passports {

namespace {

const QString kEllipsis = QStringLiteral("…");
constexpr int kMinWidth = 40;

// The length of the character (or surrogate pair) at `at`.
qsizetype charLength(const QString& text, qsizetype at) {
    // The bounds test comes first, so the last character is never looked past; a lone surrogate
    // counts as one.
    return at + 1 < text.size() && text.at(at).isHighSurrogate() && text.at(at + 1).isLowSurrogate() ? 2 : 1;
}

}  // namespace

HashLine::HashLine(int maxLines, QWidget* parent) : QWidget(parent), _maxLines(std::max(1, maxLines)) {
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(kit::font(kit::TextRole::BodySmall).pixelSize());
    setFont(mono);
    // Ignored lets the layout choose the width whatever the hint says, so a long text cannot push
    // its parent wider. The height is fixed by _fitHeight.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Without focus the widget would get no key events, so a click has to give it focus for the
    // copy and select-all shortcuts.
    setFocusPolicy(Qt::ClickFocus);
    setCursor(Qt::IBeamCursor);
    _fitHeight();
}

void HashLine::setText(const QString& text) {
    // Setting the same text again keeps the selection. A new text resets it, as the old indexes
    // could lie past its end.
    if (text == _text) return;
    _text = text;
    _anchor = _cursor = 0;
    setAccessibleName(text);
    _fitHeight();
    update();
}

QString HashLine::selectedText() const {
    // Dragging backwards leaves the anchor behind the cursor, so the two are ordered first: anchor
    // 8 and cursor 3 select the 5 characters from index 3.
    const auto [from, to] = std::minmax(_anchor, _cursor);
    return _text.mid(from, to - from);
}

void HashLine::selectAll() {
    _anchor = 0;
    _cursor = _text.size();
    update();
}

QStringList HashLine::drawnLines() const {
    QStringList drawn;
    for (const Line& line : _lines(width())) drawn << _text.mid(line.start, line.length) + (line.cut ? kEllipsis : QString());
    return drawn;
}

QSize HashLine::sizeHint() const { return {kMinWidth, height()}; }

QSize HashLine::minimumSizeHint() const { return sizeHint(); }

// Fills each line character by character. With room 40, characters and ellipsis 8 wide and 2 lines
// at most, 12 characters give a first line of 5 and a second of 4 plus the ellipsis; 10 characters
// give two full lines of 5 and no cut.
QList<HashLine::Line> HashLine::_lines(int width) const {
    const QFontMetricsF metrics(font());
    const qreal room = std::max(kMinWidth, width);
    const qreal ellipsis = metrics.horizontalAdvance(kEllipsis);
    QList<Line> lines;
    qsizetype at = 0;
    while (at < _text.size() && lines.size() < _maxLines) {
        const bool last = lines.size() + 1 == _maxLines;
        Line line{at, 0, false};
        qreal used = 0;
        // Where the last line would end to leave room for the ellipsis.
        qsizetype cutEnd = at;
        qsizetype end = at;
        while (end < _text.size()) {
            const qsizetype step = charLength(_text, end);
            const qreal advance = metrics.horizontalAdvance(_text.mid(end, step));
            // At least one character a line, however narrow.
            if (used + advance > room && end > at) break;
            used += advance;
            end += step;
            if (used + ellipsis <= room) cutEnd = end;
        }
        // Cut only when text remains after the last line. The shorter cutEnd is ignored when the
        // rest fits completely.
        if (last && end < _text.size()) {
            line.length = cutEnd - at;
            line.cut = true;
            lines.append(line);
            break;
        }
        line.length = end - at;
        lines.append(line);
        at = end;
    }
    return lines;
}

void HashLine::_fitHeight() {
    const QFontMetrics metrics(font());
    // An empty text has no lines but still keeps the height of one.
    const qsizetype count = std::max<qsizetype>(1, _lines(width()).size());
    setFixedHeight(metrics.lineSpacing() * int(count) + 2);
}

qsizetype HashLine::_positionAt(QPoint point) const {
    const QList<Line> lines = _lines(width());
    if (lines.isEmpty()) return 0;
    const QFontMetricsF metrics(font());
    // Clamping lets a drag above or below the widget land on the first or last line.
    const int row = std::clamp(int(point.y() / metrics.lineSpacing()), 0, int(lines.size()) - 1);
    const Line& line = lines[row];
    qreal x = 0;
    for (qsizetype at = line.start; at < line.start + line.length;) {
        const qsizetype step = charLength(_text, at);
        const qreal advance = metrics.horizontalAdvance(_text.mid(at, step));
        // The boundary is the middle of a character: with a width of 8, x = 3 gives the place
        // before the first character and x = 5 the place after it.
        if (point.x() < x + advance / 2) return at;
        x += advance;
        at += step;
    }
    // Past the drawn characters: the line's end, or the end of the whole
    // text on a cut line, whose ellipsis stands for the rest.
    return line.cut ? _text.size() : line.start + line.length;
}

void HashLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetricsF metrics(font());
    const QColor ink = kit::color(this, kit::ColorRole::OnSurfaceVariant);
    const auto [from, to] = std::minmax(_anchor, _cursor);
    qreal top = 0;
    for (const Line& line : _lines(width())) {
        const qreal baseline = top + metrics.ascent();
        const QString shown = _text.mid(line.start, line.length);
        painter.setPen(ink);
        painter.drawText(QPointF(0, baseline), shown + (line.cut ? kEllipsis : QString()));
        // The selected part, over the plain text.
        const qsizetype selStart = std::max(from, line.start);
        const qsizetype selEnd = std::min(to, line.start + line.length);
        // The ellipsis counts as selected when the selection reaches the end of the whole text.
        // The second test excludes an empty selection sitting at that end.
        const bool ellipsisSelected = line.cut && to == _text.size() && from < _text.size();
        if (selStart < selEnd || ellipsisSelected) {
            // A selection that starts in the hidden part is moved back to the end of the drawn
            // characters. For a cut line of start 5 and length 4, selecting 10 to 12 gives begin 9
            // and no characters, so only the ellipsis is highlighted.
            const qsizetype begin = std::min(selStart, line.start + line.length);
            const QString selected = _text.mid(begin, std::max<qsizetype>(0, selEnd - begin))
                                     + (ellipsisSelected ? kEllipsis : QString());
            const qreal x = metrics.horizontalAdvance(_text.mid(line.start, begin - line.start));
            const QRectF box(x, top, metrics.horizontalAdvance(selected), metrics.lineSpacing());
            // The box covers the plain text drawn earlier, so the selected part has to be drawn
            // again on top of it.
            painter.fillRect(box, palette().color(QPalette::Highlight));
            painter.setPen(palette().color(QPalette::HighlightedText));
            painter.drawText(QPointF(x, baseline), selected);
        }
        top += metrics.lineSpacing();
    }
}

void HashLine::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    _cursor = _positionAt(event->position().toPoint());
    // With Shift held the anchor stays, so the click extends the selection instead of starting a
    // new one.
    if (!(event->modifiers() & Qt::ShiftModifier)) _anchor = _cursor;
    update();
}

void HashLine::mouseMoveEvent(QMouseEvent* event) {
    // A move event reports held buttons through buttons(); its button() is empty.
    if (!(event->buttons() & Qt::LeftButton)) return QWidget::mouseMoveEvent(event);
    _cursor = _positionAt(event->position().toPoint());
    update();
}

void HashLine::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(event);
    // Qt sends the second press here instead of to mousePressEvent, so the selection is not
    // collapsed by it.
    selectAll();
}

void HashLine::keyPressEvent(QKeyEvent* event) {
    if (event == QKeySequence::Copy) {
        _copy();
    } else if (event == QKeySequence::SelectAll) {
        selectAll();
    } else {
        QWidget::keyPressEvent(event);
    }
}

void HashLine::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* copy = menu.addAction(QStringLiteral("Копировать"), this, [this] { _copy(); });
    copy->setEnabled(_anchor != _cursor);
    menu.addAction(QStringLiteral("Выделить всё"), this, [this] { selectAll(); });
    menu.exec(event->globalPos());
}

void HashLine::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Setting the height can cause another resize event, but the line count depends on the width
    // alone, so the second pass arrives at the same height and stops.
    _fitHeight();
}

void HashLine::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) _fitHeight();
}

void HashLine::_copy() const {
    // With nothing selected the clipboard keeps its content; the shortcut gets here without the
    // menu's own check.
    if (_anchor != _cursor) QGuiApplication::clipboard()->setText(selectedText());
}

}  // namespace torvan::passports
