/*
 * Shows short messages one at a time in frameless tool windows laid over the bottom edge of a
 * top-level window. The free functions find or create the window's host, which builds a bar,
 * places it, starts a single-shot timer and keeps waiting messages in a queue. A bar leaves by
 * timeout, by its button, by replacement, by clear() or along with its owner. Except after a
 * replacement, which shows its own message directly, the next bar is fetched by showNext from the
 * event loop, not from within the call that removed the old one.
 */
#include "widgets/kit/message_bar.h"

#include "core/brand_colors.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/label.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/material_roles.h"
#include "widgets/kit/style_roles.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace torvan::kit {

namespace {

// Shared by the hosts of all windows.
int gDefaultDurationMs = 4000;
constexpr int kMargin = 12;
constexpr int kMaxWidth = 600;
constexpr int kRadius = 6;
constexpr int kShadow = 6;  // transparent edge around the bar for its shadow

// Climbs past dialogs to the outermost owner. window() alone stops at a dialog, which is a window
// itself, so a field in a dialog over the main window would otherwise get the dialog and not the
// main window.
QWidget* topWindow(QWidget* widget) {
    QWidget* window = widget->window();
    while (window->parentWidget()) window = window->parentWidget()->window();
    return window;
}

}  // namespace

MessageBar::MessageBar(const Message& message, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                          Qt::NoDropShadowWindowHint) {
    setObjectName(QStringLiteral("message-bar"));
    // Together with the no-focus flags this keeps the keyboard where the user is typing when a bar
    // appears.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Needed for the shadow edge and the rounded corners, which would otherwise show as an opaque
    // rectangle.
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    QWidget* reference = parent ? parent : this;
    // The colours are resolved once, so a bar on show keeps them when the palette changes. A
    // message with its own background but no foreground gets white text.
    _background = message.background.value_or(roles::inverseSurface(reference));
    _foreground = message.foreground.value_or(message.background ? QColor(Qt::white)
                                                                 : roles::onInverseSurface(reference));

    auto* layout = new QHBoxLayout(this);
    // The right margin shrinks from 22 to 14 when there is an action, because the button brings 12
    // px of padding of its own.
    layout->setContentsMargins(kShadow + 16, kShadow + 6, kShadow + (message.actionLabel.isEmpty() ? 16 : 8),
                               kShadow + 6);
    layout->setSpacing(8);
    _label = new Label(message.text, this);
    _label->setObjectName(QStringLiteral("message-bar-text"));
    _label->setWordWrap(true);
    _label->setFont(kit::font(14));
    // Matches the button's minimum height, so a one-line bar is as tall with an action as without:
    // 36 plus two margins of 12 is 60, of which 48 is the visible face.
    _label->setMinimumHeight(36);
    _label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setTextColor(_label, _foreground);
    layout->addWidget(_label, 1);

    if (!message.actionLabel.isEmpty()) {
        _action = new QPushButton(message.actionLabel, this);
        _action->setObjectName(QStringLiteral("message-bar-action"));
        _action->setFlat(true);
        _action->setCursor(Qt::PointingHandCursor);
        _action->setFont(kit::font(14, 700));
        _action->setFocusPolicy(Qt::NoFocus);
        const QColor actionColor = message.background ? QColor(Qt::white) : roles::inversePrimary(reference);
        _action->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; background: transparent; border: none;"
                           " padding: 0 12px; min-height: 36px; }"
                           "QPushButton:hover { background: rgba(255, 255, 255, 20); }")
                .arg(actionColor.name()));
        connect(_action, &QPushButton::clicked, this, &MessageBar::actionTriggered);
        layout->addWidget(_action, 0, Qt::AlignVCenter);
    }
}

QString MessageBar::text() const {
    return _label->text();
}

void MessageBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The window is kShadow larger than the face on each side. The shadow is painted into that
    // edge first, and the face then covers its middle.
    const QRectF face = QRectF(rect()).adjusted(kShadow, kShadow, -kShadow, -kShadow);
    paintShadow(p, face, kRadius, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(_background);
    p.drawRoundedRect(face, kRadius, kRadius);
}

// The window's own child list serves as the register of hosts: the host is looked up there and
// dies with the window, so no separate map needs upkeep. A null widget gives null.
MessageBarHost* MessageBarHost::of(QWidget* widget) {
    if (!widget) return nullptr;
    QWidget* window = topWindow(widget);
    if (auto* host = window->findChild<MessageBarHost*>(QString(), Qt::FindDirectChildrenOnly)) return host;
    return new MessageBarHost(window);
}

MessageBarHost::MessageBarHost(QWidget* window) : QObject(window), _window(window), _timer(new QTimer(this)) {
    setObjectName(QStringLiteral("message-bar-host"));
    _timer->setSingleShot(true);
    connect(_timer, &QTimer::timeout, this, &MessageBarHost::hideCurrent);
    // The bar is a separate window and does not move with its owner; eventFilter repositions it.
    window->installEventFilter(this);
}

MessageBarHost::~MessageBarHost() {
    // Bars parented to a dialog outlive the host otherwise.
    delete _current.data();
}

// The queue is left alone, so messages already waiting follow after the new bar. _current is reset
// before showNow puts the new bar there.
void MessageBarHost::showReplacing(Message message) {
    if (_current) retire(_currentBar());
    _current = nullptr;
    showNow(std::move(message));
}

void MessageBarHost::enqueue(Message message) {
    if (_current) {
        _queue.push_back(std::move(message));
        return;
    }
    showNow(std::move(message));
}

void MessageBarHost::hideCurrent() {
    _timer->stop();
    if (!_current) return;
    retire(_currentBar());
    _current = nullptr;
    // The next bar follows once this one has gone.
    QTimer::singleShot(0, this, &MessageBarHost::showNext);
}

// The retired bar's destroyed handler may still schedule showNext, which then finds the queue
// empty.
void MessageBarHost::clear() {
    _queue.clear();
    _timer->stop();
    if (_current) retire(_currentBar());
    _current = nullptr;
}

void MessageBarHost::showNext() {
    // One departure can lead here twice, from hideCurrent and from the destroyed handler. If the
    // first run has put a bar on show, the second stops here and does not lay another over it.
    if (_current || _queue.empty()) return;
    Message next = std::move(_queue.front());
    _queue.pop_front();
    showNow(std::move(next));
}

void MessageBarHost::showNow(Message message) {
    if (!_window) return;
    // Over an open modal dialog of this window the bar belongs to the dialog:
    // it stays above it and its button is not blocked.
    QWidget* owner = _window;
    if (QWidget* modal = QApplication::activeModalWidget(); modal && topWindow(modal) == _window)
        owner = modal;

    auto* bar = new MessageBar(message, owner);
    _current = bar;
    if (message.action) {
        // Copied into the connection because the message is gone by the time the button is
        // pressed.
        auto action = message.action;
        connect(bar, &MessageBar::actionTriggered, this, [this, bar, action] {
            // The bar is hidden before the action runs, so a message that the action shows is not
            // the one hidden here.
            if (_current == bar) hideCurrent();
            action();
        });
    } else {
        connect(bar, &MessageBar::actionTriggered, this, [this, bar] {
            if (_current == bar) hideCurrent();
        });
    }
    // This also fires for bars retired in the ordinary way. If another bar is on show by then, it
    // and its timer must be left alone.
    connect(bar, &QObject::destroyed, this, [this, bar] {
        // Gone with its dialog: the queue moves on.
        if (_current && _current.data() != bar) return;
        _current = nullptr;
        _timer->stop();
        QTimer::singleShot(0, this, &MessageBarHost::showNext);
    });
    place(bar);
    bar->show();
    bar->raise();
    emit shown(message.text);
    // Zero is a valid time and hides the bar on the next pass of the event loop; a negative value
    // selects the default.
    _timer->start(message.durationMs >= 0 ? message.durationMs : gDefaultDurationMs);
}

// Works in global coordinates, since the bar is a window. The width is fixed before the height,
// which depends on how the text wraps. For an 800 x 600 window at (100, 100), the width is 600 +
// 12 = 612 and x is 100 + 188 / 2 = 194. With a height of 60, y is 700 - 12 - 60 + 6 = 634, so the
// face ends at 688, 12 px above the window's edge.
void MessageBarHost::place(MessageBar* bar) const {
    if (!_window || !bar) return;
    const QRect area(_window->mapToGlobal(QPoint(0, 0)), _window->size());
    const int width = std::clamp(area.width() - 2 * kMargin, 120, kMaxWidth) + 2 * kShadow;
    bar->setFixedWidth(width);
    const int height =
        bar->layout()->hasHeightForWidth() ? bar->layout()->heightForWidth(width) : bar->sizeHint().height();
    bar->setFixedHeight(height);
    bar->move(area.left() + (area.width() - width) / 2, area.bottom() + 1 - kMargin - height + kShadow);
}

MessageBar* MessageBarHost::_currentBar() const { return qobject_cast<MessageBar*>(_current.data()); }

// Uses deleteLater because the call can come from the bar's own button, whose signal is still
// being delivered. The caller resets _current afterwards, so slots of hidden() still find the old
// bar there.
void MessageBarHost::retire(MessageBar* bar) {
    if (!bar) return;
    const QString text = bar->text();
    bar->hide();
    bar->deleteLater();
    emit hidden(text);
}

// Only watches: the event goes on to the window as usual. A bar owned by a dialog is also placed
// by the main window's geometry.
bool MessageBarHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _window && _current &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        place(_currentBar());
    }
    return QObject::eventFilter(watched, event);
}

void MessageBarHost::setDefaultDuration(int milliseconds) {
    // Negative times become 0. A bar already on show keeps the time it was started with.
    gDefaultDurationMs = std::max(0, milliseconds);
}

int MessageBarHost::defaultDuration() {
    return gDefaultDurationMs;
}

void showReplacingMessage(QWidget* context, const QString& text, bool error) {
    MessageBarHost* host = MessageBarHost::of(context);
    if (!host) return;
    Message message;
    message.text = text;
    // The error colour comes from the host's window, not from the context widget, which may have a
    // palette of its own.
    message.background = error ? roles::error(host->window()) : QColor(brand::kDarkGrey);
    message.foreground = QColor(Qt::white);
    host->showReplacing(std::move(message));
}

void queueMessage(QWidget* context, const QString& text, bool error) {
    MessageBarHost* host = MessageBarHost::of(context);
    if (!host) return;
    Message message;
    message.text = text;
    // Without an error both colours stay unset, and the bar then picks the inverse surface colours
    // itself.
    if (error) {
        message.background = roles::error(host->window());
        message.foreground = QColor(Qt::white);
    }
    host->enqueue(std::move(message));
}

}  // namespace torvan::kit
