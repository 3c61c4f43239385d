#pragma once
// A long unbroken text (a chain's head hash) in a small monospace font:
// broken anywhere to the width, drawn on at most `maxLines` lines, the last
// one cut with an ellipsis. Only the drawing is wrapped and cut: selecting
// and copying read the whole text, and a selection that reaches the
// ellipsis takes the hidden rest too.

#include <QWidget>

namespace torvan::passports {

class HashLine : public QWidget {
    Q_OBJECT
public:
    explicit HashLine(int maxLines, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return _text; }
    // The selected part of the whole text.
    QString selectedText() const;
    void selectAll();
    // The lines as drawn, the cut one with its ellipsis.
    QStringList drawnLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // One drawn line: the characters [start, start + length) of the text,
    // followed by an ellipsis when the rest is hidden.
    struct Line {
        qsizetype start = 0;
        qsizetype length = 0;
        bool cut = false;
    };
    QList<Line> _lines(int width) const;
    // The place in the whole text under `point`.
    qsizetype _positionAt(QPoint point) const;
    void _copy() const;
    // Height for the lines at the current width.
    void _fitHeight();

    QString _text;
    int _maxLines;
    qsizetype _anchor = 0;
    qsizetype _cursor = 0;
};

}  // namespace torvan::passports
