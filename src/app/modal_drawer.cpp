/*
 * Slides the drawer in and out over a scrim that covers the host. _open is the wanted state and
 * _progress, from 0 to 1, is how far the slide has come; place() and paintEvent() both read
 * _progress, so drawer and scrim move together. open() and close() set _open before they call
 * animateTo(), because the end of a slide decides by _open whether to hide the overlay.
 */
#include "app/modal_drawer.h"

#include "app/torvan_drawer.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/material_roles.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace torvan::app {

ModalDrawer::ModalDrawer(AppController& controller, QWidget* host)
    : QWidget(host),
      _drawer(new app::TorvanDrawer(controller, false, nullptr, this)),
      _animation(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("modal-drawer-overlay"));
    setFocusPolicy(Qt::StrongFocus);
    _animation->setDuration(kSlideMs);
    _animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        _progress = value.toReal();
        place();
        update();
    });
    // One animation serves both directions, so its end may hide the overlay only after a close.
    connect(_animation, &QVariantAnimation::finished, this, [this] {
        if (!_open) hide();
    });
    connect(_drawer, &app::TorvanDrawer::closeRequested, this, &ModalDrawer::close);
    host->installEventFilter(this);
    hide();
}

void ModalDrawer::setSlideDuration(int milliseconds) { _animation->setDuration(milliseconds); }

void ModalDrawer::open() {
    if (_open) return;
    _open = true;
    setGeometry(parentWidget()->rect());
    show();
    raise();
    // Esc arrives in keyPressEvent() only if the overlay has the focus or a focused child passes
    // the key up.
    setFocus(Qt::PopupFocusReason);
    animateTo(1.0);
}

void ModalDrawer::close() {
    if (!_open) return;
    _open = false;
    animateTo(0.0);
}

void ModalDrawer::animateTo(qreal target) {
    _animation->stop();
    // With a duration of 0 no animation runs and finished never comes, so the last position and
    // the hiding are settled here.
    if (_animation->duration() <= 0) {
        _progress = target;
        place();
        if (!_open) hide();
        return;
    }
    // Starting from the present _progress lets a slide turn round midway: closed at 0.4, it runs
    // from 0.4 to 0 without a jump.
    _animation->setStartValue(_progress);
    _animation->setEndValue(target);
    _animation->start();
}

void ModalDrawer::place() {
    const int w = _drawer->width();
    // For a drawer 300 wide, progress 0 gives x = -300, just outside the left edge, 0.5 gives -150
    // and 1 gives 0.
    _drawer->setGeometry(int(-w + w * _progress), 0, w, height());
}

bool ModalDrawer::eventFilter(QObject* watched, QEvent* event) {
    // Follows the host's size, even in the middle of a slide; place() then passes the new height
    // on to the drawer.
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        place();
    }
    return QWidget::eventFilter(watched, event);
}

void ModalDrawer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kit::withOpacity(kit::roles::scrim(), _progress));
}

void ModalDrawer::mousePressEvent(QMouseEvent* event) {
    if (!_drawer->geometry().contains(event->position().toPoint())) close();
}

void ModalDrawer::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace torvan::app
