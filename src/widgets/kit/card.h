#pragma once
// A Material card: outlined (the theme's default look: surface, 1-px divider border),
// filled, elevated, or framed (the low surface container inside the border), with the theme's corner radius. A clickable card reacts to
// hover and press over its whole face and emits clicked().

#include <QWidget>

class QVBoxLayout;

namespace torvan::kit {

class Card : public QWidget {
    Q_OBJECT
public:
    enum class Variant { Outlined, Filled, Elevated, Framed };

    explicit Card(Variant variant = Variant::Outlined, QWidget* parent = nullptr);

    Variant variant() const { return _variant; }
    void setVariant(Variant variant);
    // A fill instead of the variant's own (tinted cards); invalid restores it.
    void setBackgroundColor(const QColor& color);
    void setBorderColor(const QColor& color);
    // A border this wide instead of the theme's; 0 restores it.
    void setBorderWidth(qreal width);
    void setClickable(bool clickable);
    bool isClickable() const { return _clickable; }

    // Column with 16-px padding and 8-px spacing for the card's content;
    // none on a card that paints its content itself.
    QVBoxLayout* contentLayout() const { return _layout; }

signals:
    void clicked();

protected:
    // A card without the content column: its subclass paints what it shows
    // and answers its own size (a widget's layout would answer for it).
    struct Painted {};
    Card(Variant variant, Painted, QWidget* parent);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    QRectF face() const;

    Variant _variant;
    QColor _background;
    QColor _border;
    qreal _borderWidth = 0;
    bool _clickable = false;
    bool _pressed = false;
    QVBoxLayout* _layout;
};

}  // namespace torvan::kit
