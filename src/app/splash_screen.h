#pragma once

#include <QWidget>

namespace torvan::app {

// The full-window page shown until the controller has something to show:
// dark grey, an orange tile with the product's first letter, the product name
// and an orange progress ring.
class SplashScreen : public QWidget {
    Q_OBJECT
public:
    explicit SplashScreen(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace torvan::app
