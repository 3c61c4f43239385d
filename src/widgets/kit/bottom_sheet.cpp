/*
 * Covers a window with a translucent overlay and slides a panel with scrollable content up from
 * the bottom edge. One number, the progress from 0 to 1, drives both the scrim's opacity and the
 * panel's offset; layoutPanel() combines it with the drag state and the size options. open()
 * starts the slide in; close(), reached through done() or dismiss(), emits finished() at once, and
 * the sheet is deleted when the slide out ends. exec() wraps this cycle in a coroutine that
 * resumes on finished().
 */
#include "widgets/kit/bottom_sheet.h"

#include "widgets/kit/await_signal.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/material_roles.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace torvan::kit {

namespace {

// Shared by all sheets. At 0, animateTo() jumps to the end state within the call.
int gAnimationMs = 220;
constexpr int kMaxWidth = 640;
constexpr int kTopGap = 24;  // a content-sized sheet never reaches the window's top
constexpr int kRadius = 28;
constexpr int kHandleHeight = 22;

}  // namespace

namespace detail {

// The sheet's face: surface colour with rounded top corners. It takes every
// click so that clicks inside never reach the scrim.
class SheetPanel : public QWidget {
public:
    explicit SheetPanel(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("bottom-sheet")); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        const QRectF r = rect();
        path.moveTo(r.left(), r.bottom() + 1);
        path.lineTo(r.left(), r.top() + kRadius);
        // Qt measures angles counter-clockwise from three o'clock, so a start of 180 with a span
        // of -90 runs clockwise from the left edge to the top. The bottom corners stay square.
        path.arcTo(QRectF(r.left(), r.top(), 2 * kRadius, 2 * kRadius), 180, -90);
        path.lineTo(r.right() + 1 - kRadius, r.top());
        path.arcTo(QRectF(r.right() + 1 - 2 * kRadius, r.top(), 2 * kRadius, 2 * kRadius), 90, -90);
        path.lineTo(r.right() + 1, r.bottom() + 1);
        path.closeSubpath();
        p.fillPath(path, roles::surface(this));
    }
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
};

// The pill at the top of the sheet; dragging it moves the sheet.
class SheetHandle : public QWidget {
public:
    SheetHandle(BottomSheet* sheet, QWidget* parent) : QWidget(parent), _sheet(sheet) {
        setObjectName(QStringLiteral("bottom-sheet-handle"));
        setFixedHeight(kHandleHeight);
        setCursor(Qt::SizeVerCursor);
        setToolTip(QStringLiteral("Потяните вниз, чтобы закрыть"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kit::withOpacity(roles::onSurfaceVariant(this), 0.4));
        p.drawRoundedRect(QRectF((width() - 32) / 2.0, 9, 32, 4), 2, 2);
    }
    void mousePressEvent(QMouseEvent* event) override {
        // Global coordinates, because the handle moves with the panel during the drag and a local
        // position would shift under the cursor.
        _pressY = event->globalPosition().y();
        _dragging = true;
        // dragBy() receives the whole distance since the press, not the last step, so it needs the
        // fraction from which the drag began.
        _sheet->_dragStartFraction = _sheet->_fraction;
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (_dragging) _sheet->dragBy(int(event->globalPosition().y() - _pressY));
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (_dragging) {
            _dragging = false;
            _sheet->dragEnded();
        }
        event->accept();
    }

private:
    BottomSheet* _sheet;
    qreal _pressY = 0;
    bool _dragging = false;
};

}  // namespace detail

// The parent is the context's window, not the context itself, so the overlay can cover the whole
// window. Without a context there is no window and open() does nothing.
BottomSheet::BottomSheet(QWidget* context, Options options)
    : QWidget(context ? context->window() : nullptr),
      _options(options),
      _window(context ? context->window() : nullptr) {
    setObjectName(QStringLiteral("bottom-sheet-overlay"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();

    if (_options.draggable) {
        auto& d = *_options.draggable;
        // The order matters: each value is clamped against those already settled, which gives 0.05
        // <= minimum <= initial <= maximum <= 1. A minimum of 0.9 with a maximum of 0.5 ends as
        // 0.9 for both, a sheet of one fixed height.
        d.minimum = std::clamp(d.minimum, 0.05, 1.0);
        d.maximum = std::clamp(d.maximum, d.minimum, 1.0);
        d.initial = std::clamp(d.initial, d.minimum, d.maximum);
        _fraction = d.initial;
    }

    _panel = new detail::SheetPanel(this);
    auto* layout = new QVBoxLayout(_panel);
    // Without a handle a 16 px margin stands in its place; layoutPanel() adds the same 16 px, or
    // the handle's height, to the content's height.
    layout->setContentsMargins(0, _options.dragHandle ? 0 : 16, 0, 0);
    layout->setSpacing(0);
    if (_options.dragHandle) {
        _handle = new detail::SheetHandle(this, _panel);
        layout->addWidget(_handle);
    }
    _scroll = new QScrollArea(_panel);
    _scroll->setObjectName(QStringLiteral("bottom-sheet-scroll"));
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->viewport()->setAutoFillBackground(false);
    _scroll->setAutoFillBackground(false);
    layout->addWidget(_scroll, 1);

    _animation = new QVariantAnimation(this);
    _animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        _progress = value.toDouble();
        layoutPanel();
        update();
    });
    connect(_animation, &QVariantAnimation::finished, this, [this] {
        // The slide in ends here too, and after that one the sheet must stay.
        if (_closing) {
            hide();
            deleteLater();
        }
    });

    if (_window) _window->installEventFilter(this);
}

BottomSheet::~BottomSheet() {
    // Deleted with its window while open: whoever awaits it sees a dismissal.
    if (_open) {
        // Cleared before the emit, so a handler that calls done() or dismiss() returns at once
        // instead of starting an animation on an object being destroyed.
        _open = false;
        emit finished(false, {});
    }
}

QWidget* BottomSheet::panel() const {
    return _panel;
}

void BottomSheet::setContent(QWidget* content) {
    _content = content;
    if (content) {
        _scroll->setWidget(content);
        // QScrollArea fills its widget with the window colour; the panel paints the sheet.
        content->setAutoFillBackground(false);
        content->installEventFilter(this);
    }
    layoutPanel();
}

void BottomSheet::open() {
    // A sheet opens once: _closing is never reset, so a closed sheet waiting for its deletion
    // cannot be opened again.
    if (_open || _closing || !_window) return;
    _open = true;
    // Read before setFocus() below moves the focus into the sheet; close() gives it back if that
    // widget still exists.
    _previousFocus = QApplication::focusWidget();
    setGeometry(_window->rect());
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
    animateTo(1.0);
}

void BottomSheet::done(const QVariant& result) {
    close(true, result);
}

void BottomSheet::dismiss() {
    close(false, {});
}

void BottomSheet::close(bool accepted, const QVariant& result) {
    // Only the first close counts. A second done() or dismiss() during the slide out can neither
    // replace the result nor emit finished() twice.
    if (!_open) return;
    _open = false;
    _closing = true;
    _accepted = accepted;
    // Stored before the emit below, which resumes a waiting exec() inside this call; exec() then
    // reads _accepted and _result.
    _result = result;
    // The window beneath takes clicks again while the sheet is still sliding out.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (_previousFocus) _previousFocus->setFocus(Qt::OtherFocusReason);
    animateTo(0.0);
    emit finished(accepted, result);
}

void BottomSheet::animateTo(double progress) {
    _animation->stop();
    if (gAnimationMs <= 0) {
        _progress = progress;
        layoutPanel();
        update();
        // The animation's finished handler does not run in this branch, so its cleanup is repeated
        // here. deleteLater() waits for the event loop, which lets close() still emit finished()
        // afterwards.
        if (_closing) {
            hide();
            deleteLater();
        }
        return;
    }
    _animation->setDuration(gAnimationMs);
    // Starts from the current progress, so a sheet closed at 0.4 slides from 0.4 to 0 without
    // first jumping to fully open.
    _animation->setStartValue(_progress);
    _animation->setEndValue(progress);
    _animation->start();
}

QCoro::Task<std::optional<QVariant>> BottomSheet::exec() {
    // The sheet can be deleted while the coroutine is suspended, so after the wait its members are
    // reached only through this pointer.
    QPointer<BottomSheet> self(this);
    if (!_open && !_closing) open();
    if (!_open && !_closing) {
        // No window to show it in.
        deleteLater();
        co_return std::nullopt;
    }
    // A sheet that is already closing has emitted finished() before, so there is nothing to wait
    // for and the stored result is read directly.
    if (_open) co_await signalOrDestroyed(this, &BottomSheet::finished);
    if (!self || !self->_accepted) co_return std::nullopt;
    // A copy: `co_return self->_result;` would move the member out.
    co_return std::optional<QVariant>(self->_result);
}

int BottomSheet::contentHeight(int width) const {
    if (!_content) return 0;
    // Wrapped content grows taller as the sheet gets narrower, so its height is asked for the real
    // width where it supports that.
    if (_content->hasHeightForWidth()) return _content->heightForWidth(width);
    return _content->sizeHint().height();
}

double BottomSheet::currentFraction() const {
    return height() > 0 ? double(panelHeight()) / height() : 0.0;
}

int BottomSheet::panelHeight() const {
    return _panel->height();
}

void BottomSheet::layoutPanel() {
    if (!_window) return;
    const int h = height();
    const int w = std::min(width(), kMaxWidth);
    int panelHeight = 0;
    if (_options.draggable) {
        panelHeight = int(h * _fraction);
    } else {
        const int chrome = _options.dragHandle ? kHandleHeight : 16;
        const int wanted = contentHeight(w) + chrome;
        const int limit = std::min(int(h * _options.maxHeightFraction), h - kTopGap);
        // Example with a handle, the default height fraction and a window 600 px high: the limit
        // is min(600, 576) = 576, so 200 px of content gives a panel of 222, while 900 px gives
        // 576 and scrolls. The inner min and max keep the lower bound from exceeding the upper one
        // in a tiny window, as clamp requires.
        panelHeight = std::clamp(wanted, std::min(chrome, limit), std::max(limit, 0));
    }
    // The part of the panel still below the window's bottom edge: at progress 0.25 a 400 px panel
    // has 300 px hidden.
    const int hidden = int((1.0 - _progress) * panelHeight);
    _panel->setGeometry((width() - w) / 2, h - panelHeight + hidden + _dragOffset, w, panelHeight);
}

void BottomSheet::dragBy(int dy) {
    if (!_open) return;
    if (_options.draggable && height() > 0) {
        const auto& d = *_options.draggable;
        const double wanted = _dragStartFraction - double(dy) / height();
        _fraction = std::clamp(wanted, d.minimum, d.maximum);
        // What the minimum cuts off becomes an offset. At a height of 1000, a start of 0.75 and a
        // minimum of 0.5, dragging down 500 px wants 0.25: the fraction stops at 0.5 and the panel
        // slides 250 px further down.
        _dragOffset = wanted < d.minimum ? int((d.minimum - wanted) * height()) : 0;
    } else {
        _dragOffset = std::max(0, dy);
    }
    // A sheet that cannot be dismissed does not move below its resting place, though a draggable
    // one still changes height between its bounds.
    if (!_options.dismissible) _dragOffset = 0;
    layoutPanel();
}

void BottomSheet::dragEnded() {
    // A 300 px panel closes when released more than 100 px below its resting place; panels lower
    // than 144 px use the fixed 48 px.
    const int threshold = std::max(48, panelHeight() / 3);
    const bool away = _dragOffset > threshold;
    _dragOffset = 0;
    if (away && _options.dismissible) {
        dismiss();
    } else {
        layoutPanel();
    }
}

bool BottomSheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _window && event->type() == QEvent::Resize) {
        setGeometry(_window->rect());
        layoutPanel();
    } else if (watched == _content &&
               (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize)) {
        // A draggable sheet takes its height from the window alone. For the others only a new size
        // request matters, since a resize of the content can itself result from laying out the
        // panel.
        if (!_options.draggable && event->type() == QEvent::LayoutRequest) layoutPanel();
    }
    return QWidget::eventFilter(watched, event);
}

void BottomSheet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), kit::withOpacity(roles::scrim(), _progress));
}

void BottomSheet::mousePressEvent(QMouseEvent* event) {
    // Accepted even when the sheet cannot be dismissed, so the click does not travel on to the
    // window beneath.
    event->accept();
    if (_options.dismissible && !_panel->geometry().contains(event->position().toPoint())) dismiss();
}

void BottomSheet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        if (_options.dismissible) dismiss();
        // Esc stops here in either case; otherwise a sheet that cannot be dismissed would pass it
        // on to its parent window.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool BottomSheet::focusNextPrevChild(bool next) {
    QWidget* current = QApplication::focusWidget();
    QWidget* candidate = current ? current : this;
    // The window's focus chain is a ring; walk it once looking for a widget of this sheet.
    for (int step = 0; step < 10000; ++step) {
        candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        // Stops after a full round. With no focused widget the start is never recognised, and the
        // step limit ends the walk.
        if (!candidate || candidate == current) break;
        const bool ours = candidate == this || isAncestorOf(candidate);
        if (ours && candidate->isVisible() && candidate->isEnabled() &&
            (candidate->focusPolicy() & Qt::TabFocus) && !candidate->focusProxy()) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    // Reports success although nothing was found, so Qt does not look further and the focus stays
    // where it is.
    return true;
}

BottomSheet* BottomSheet::containing(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* sheet = qobject_cast<BottomSheet*>(w)) return sheet;
    }
    return nullptr;
}

QList<BottomSheet*> BottomSheet::openSheets(QWidget* context) {
    QList<BottomSheet*> sheets;
    if (!context) return sheets;
    // Sheets are direct children of the window, and raise() moves a widget to the end of its
    // parent's child list, so this order is the stacking order.
    for (auto* sheet : context->window()->findChildren<BottomSheet*>(Qt::FindDirectChildrenOnly)) {
        if (sheet->isOpen()) sheets.append(sheet);
    }
    return sheets;
}

void BottomSheet::setAnimationDuration(int milliseconds) {
    gAnimationMs = std::max(0, milliseconds);
}

}  // namespace torvan::kit
