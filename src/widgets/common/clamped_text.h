#pragma once
// Text wrapped at word boundaries onto at most a given number of lines; the
// last line ends with an ellipsis when the text does not fit. Its height follows
// its width, so it sits in box layouts like a word-wrapped label.

#include <QFont>
#include <QWidget>

#include <vector>

namespace torvan::common {

// `text` wrapped at word boundaries into lines of `width` pixels in `font`,
// at most `maxLines` of them; the last ends with "…" when the text goes on.
struct ClampedLines {
    QStringList lines;
    bool elided = false;
    // The natural width of the first line: a text shown whole on one line
    // stays so at any width from this one up.
    qreal firstLineWidth = 0;
};
ClampedLines clampLines(const QString& text, const QFont& font, int width, int maxLines);

class ClampedText : public QWidget {
    Q_OBJECT
public:
    // The theme colour role the text is drawn in.
    enum class Tone { Primary, Secondary };

    explicit ClampedText(int maxLines = 1, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return _text; }
    void setMaxLines(int maxLines);
    int maxLines() const { return _maxLines; }
    // Line height as a multiple of the font size; 0 uses the font's own spacing.
    void setLineHeight(double factor);
    void setTone(Tone tone);
    // A fixed colour instead of the tone's; invalid restores the tone.
    void setColor(const QColor& color);
    void setTextFont(const QFont& font);

    // For the current width: the lines shown and whether the text was cut.
    int visibleLineCount() const;
    bool isElided() const;
    // The shown lines as text (the last one with its ellipsis when cut).
    QStringList visibleLines() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Layout : ClampedLines {
        int width = -1;
    };
    const Layout& _layoutFor(int width) const;
    int _lineHeight() const;
    void _invalidate();

    QString _text;
    int _maxLines;
    double _lineHeightFactor = 0;
    Tone _tone = Tone::Primary;
    QColor _color;
    mutable Layout _cache[2];
    mutable int _nextCache = 0;
    mutable QSize _hint;  // invalid until asked for
};

}  // namespace torvan::common
