#pragma once
// A small tinted label: the text at 12 px, weight 800, in a colour on the same
// colour at 12 % opacity, corners rounded by 6, 8 by 3 px around the text.
// Status, type and role marks use it; a mark of another size sets its font
// and padding.

#include <QColor>
#include <QWidget>

namespace torvan {

namespace common {

class TintBadge : public QWidget {
    Q_OBJECT
public:
    explicit TintBadge(const QString& text = {}, const QColor& color = {}, QWidget* parent = nullptr);

    void setText(const QString& text);
    void setColor(const QColor& color);
    void set(const QString& text, const QColor& color);
    void setPadding(int horizontal, int vertical);
    QString text() const { return _text; }
    QColor color() const { return _color; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _text;
    QColor _color;
    int _paddingX = 8;
    int _paddingY = 3;
};

}  // namespace common
}  // namespace torvan
