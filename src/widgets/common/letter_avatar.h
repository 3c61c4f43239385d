#pragma once
// A round avatar: one white letter on brand orange, or the theme's default
// avatar colours (primary container) when asked.

#include <QWidget>

namespace torvan {

namespace common {

class LetterAvatar : public QWidget {
    Q_OBJECT
public:
    // The letter is drawn `letterSize` px high at the given font weight.
    LetterAvatar(int diameter, int letterSize, int weight, QWidget* parent = nullptr);

    void setLetter(const QString& letter);
    QString letter() const { return _letter; }
    // The theme's avatar colours instead of the brand's.
    void setThemeColors(bool themed);
    bool hasThemeColors() const { return _themed; }
    // A fixed fill under the white letter instead of brand orange.
    void setFillColor(const QColor& color);
    QColor fillColor() const { return _fill; }
    // The letter in this colour instead of white (a tinted fill).
    void setLetterColor(const QColor& color);
    QColor letterColor() const { return _letterColor; }

    QSize sizeHint() const override { return {_diameter, _diameter}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int _diameter;
    int _letterSize;
    int _weight;
    QString _letter;
    bool _themed = false;
    QColor _fill;
    QColor _letterColor;
};

}  // namespace common
}  // namespace torvan
