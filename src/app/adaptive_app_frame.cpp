/*
 * Sets a drawer, a thin divider and the child side by side, with the first two visible from
 * kWideWidth up. Each resize passes its new width to applyWidth, which switches both together and
 * keeps the result in _wide.
 */
#include "app/adaptive_app_frame.h"

#include "app/torvan_drawer.h"
#include "widgets/kit/kit_style.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>

namespace torvan::app {
namespace {

class VerticalDivider : public QWidget {
public:
    explicit VerticalDivider(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("frame-divider"));
        setFixedWidth(1);
    }

protected:
    // The colour is looked up at each paint, so a repaint picks up a changed palette.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), kit::colors(this).divider);
    }
};

}  // namespace

AdaptiveAppFrame::AdaptiveAppFrame(AppController& controller, Navigator* navigatorKey, QWidget* child,
                                   QWidget* parent)
    : QWidget(parent),
      _drawer(new TorvanDrawer(controller, true, navigatorKey, this)),
      _divider(new VerticalDivider(this)) {
    setObjectName(QStringLiteral("adaptive-frame"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_drawer);
    layout->addWidget(_divider);
    // Stretch 1 gives the child the width the others leave; a null child is replaced by an empty
    // widget.
    layout->addWidget(child ? child : new QWidget(this), 1);
    // Both stay hidden until a resize event brings a real width.
    _drawer->hide();
    _divider->hide();
}

void AdaptiveAppFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyWidth(event->size().width());
}

void AdaptiveAppFrame::applyWidth(int width) {
    const bool wide = width >= kWideWidth;
    _wide = wide;
    _drawer->setVisible(wide);
    _divider->setVisible(wide);
}

}  // namespace torvan::app
