#pragma once
// A Material 3 switch: a 52 × 32 track with a thumb that grows and slides when on.

#include <QAbstractButton>

class QVariantAnimation;

namespace torvan::kit {

class Switch : public QAbstractButton {
    Q_OBJECT
public:
    explicit Switch(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {52, 32}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    bool event(QEvent* event) override;

private:
    qreal _position = 0;  // 0 off .. 1 on
    QVariantAnimation* _animation;
};

}  // namespace torvan::kit
