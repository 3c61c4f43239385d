#pragma once
// Wraps the window's navigator: in a window at least 1100 wide the permanent
// drawer (292 wide) and a 1-px divider stand at the left of every page.

#include <QWidget>

namespace torvan {

class AppController;
class Navigator;

namespace app {

class TorvanDrawer;

class AdaptiveAppFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWideWidth = 1100;

    // `child` is the navigator, or null for an empty box.
    AdaptiveAppFrame(AppController& controller, Navigator* navigatorKey, QWidget* child, QWidget* parent = nullptr);

    bool isWide() const { return _wide; }
    TorvanDrawer* permanentDrawer() const { return _drawer; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyWidth(int width);

    TorvanDrawer* _drawer;
    QWidget* _divider;
    bool _wide = false;
};

}  // namespace app
}  // namespace torvan
