#pragma once
// The brand's orange tile holding the product name's first letter in white.

#include <QWidget>

namespace torvan::app {

class BrandTile : public QWidget {
    Q_OBJECT
public:
    BrandTile(int side, int radius, int letterPixelSize, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int _side;
    int _radius;
    int _letterPixelSize;
};

}  // namespace torvan::app
