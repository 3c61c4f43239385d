#pragma once
// The modal form of the drawer: an overlay over its host that slides the drawer
// in from the left over a scrim; a click on the scrim or Esc closes it.

#include <QWidget>

class QVariantAnimation;

namespace torvan {

class AppController;

namespace app {
class TorvanDrawer;
}

namespace app {

class ModalDrawer : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSlideMs = 250;

    ModalDrawer(AppController& controller, QWidget* host);

    void open();
    void close();
    // Open or opening; false from the moment it starts closing.
    bool isOpen() const { return _open; }
    app::TorvanDrawer* drawer() const { return _drawer; }
    void setSlideDuration(int milliseconds);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void place();
    void animateTo(qreal target);

    app::TorvanDrawer* _drawer;
    QVariantAnimation* _animation;
    qreal _progress = 0;
    bool _open = false;
};

}  // namespace app
}  // namespace torvan
