/*
 * Declares a ring widget of fixed diameter that spins while it is shown and whose colour and
 * stroke width can be changed later.
 */
#pragma once

#include <QColor>
#include <QWidget>

class QTimer;

namespace torvan::kit {

// An indeterminate circular progress indicator: a rotating arc.
class ProgressRing : public QWidget {
    Q_OBJECT
public:
    explicit ProgressRing(int diameter = 30, QWidget* parent = nullptr);

    void setColor(const QColor& color);
    QColor color() const { return _color; }
    void setStrokeWidth(qreal width);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int _diameter;
    qreal _strokeWidth = 4.0;
    QColor _color;
    // Rotation in degrees, kept within 0 to 359 by the timer.
    int _angle = 0;
    QTimer* _timer;
};

}  // namespace torvan::kit
