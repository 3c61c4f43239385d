/*
 * Shows the controller's notifications as cards and keeps them in step with it. The page holds no
 * list of its own: a load changes the controller, the area subscription calls sync(), and sync()
 * updates the cards, the state view and the pull gesture. Cards get their date text through a
 * callback into the screen, so one clock serves them all. Marking everything read sends a request
 * and leaves the cards to the next sync().
 */
#include "screens/notifications/notifications_screen.h"

#include "core/app_controller.h"
#include "core/async.h"
#include "core/formatting.h"
#include "widgets/common/app_message.h"
#include "widgets/common/area_subscription.h"
#include "widgets/common/empty_state.h"
#include "widgets/kit/app_bar.h"
#include "widgets/kit/button.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/keyed_list.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/label.h"
#include "widgets/kit/load_state_view.h"
#include "widgets/kit/pull_to_refresh.h"
#include "widgets/kit/row_column.h"
#include "widgets/kit/scroll_page.h"
#include "widgets/kit/style_roles.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QTimeZone>
#include <QVBoxLayout>

namespace torvan::notifications {
namespace {

constexpr int kCardGap = 8;
constexpr qreal kUnreadTintOpacity = 0.35;

// A record without a "read" field counts as unread.
bool isUnread(const Json& notification) { return !json::isTrue(notification, "read"); }

}  // namespace

NotificationsScreen::NotificationsScreen(AppController& controller, QWidget* parent)
    : nav::TitledPage(QStringLiteral("Уведомления"), new QWidget, parent), _controller(controller) {
    setObjectName(QStringLiteral("notifications-screen"));

    // No busy state: each press sends its own request.
    _readAll = new kit::Button(QStringLiteral("Прочитать все"), kit::Button::Variant::Text, appBar());
    _readAll->setObjectName(QStringLiteral("notifications-read-all"));
    connect(_readAll, &QAbstractButton::clicked, this, [this] { async::spawn(this, _readAllNotifications()); });
    appBar()->addTrailingWidget(_readAll);

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("notifications-content"));
    content->setMaximumWidth(kit::kContentWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(0);

    _states = new kit::LoadStateView(content);
    _states->setObjectName(QStringLiteral("notifications-states"));
    // Capturing the reference parameter by reference binds to the controller itself, not to the
    // constructor's argument, so the lambda stays valid after the constructor returns, as long as
    // the controller lives.
    connect(_states, &kit::LoadStateView::retryRequested, this,
            [&controller] { async::spawn(&controller, controller.loadNotifications()); });
    column->addWidget(_states, 1);

    _column = new kit::RowColumn;
    _column->setObjectName(QStringLiteral("notifications-list"));
    _column->setSpacing(kCardGap);
    _states->setContent(_column);
    auto* empty = new common::EmptyState(QStringLiteral("notifications_none"), QStringLiteral("Новых уведомлений нет"));
    empty->setObjectName(QStringLiteral("notifications-empty"));
    _states->setEmptyView(empty);

    // Cards are matched to records by kit::recordId. The first callback builds a card for a
    // record, the second rewrites an existing card in place. The list getter spells out its return
    // type because a plain lambda would deduce JsonList by value and copy the whole list on each
    // call.
    _cards = new kit::KeyedList<NotificationCard, Json>(
        _column, [this]() -> const JsonList& { return _controller.notifications(); }, kit::recordId,
        [this](const Json& notification) {
            return new NotificationCard(notification, [this](const Json& n) { return _date(n); });
        },
        [](NotificationCard* card, const Json& notification) {
            card->setNotification(notification);
            return true;
        });

    auto* scroll = kit::centredScrollArea(content, QStringLiteral("notifications-scroll"));
    _refresh = new kit::PullToRefresh(scroll, body());
    _refresh->setObjectName(QStringLiteral("notifications-refresh"));
    // The load task is returned to the refresh area here, whereas the retry button spawns it.
    _refresh->setOnRefresh([&controller] { return controller.loadNotifications(); });
    auto* outer = new QVBoxLayout(body());
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_refresh);

    // The order matters: subscribing first means that no change caused by the load is missed, and
    // the direct sync() shows what the controller already holds before the answer arrives.
    common::AreaSubscription::subscribe(this, controller, Area::Notifications, [this] { sync(); });
    sync();
    async::spawn(&controller, controller.loadNotifications());
}

NotificationsScreen::~NotificationsScreen() = default;

// Cards do not follow the clock by themselves, so the ones already built are asked for their date
// text again. An empty function brings back the formatting without an explicit "now".
void NotificationsScreen::setClock(Clock clock) {
    _clock = std::move(clock);
    for (NotificationCard* card : cards()) card->refreshDate();
}

QList<NotificationCard*> NotificationsScreen::cards() const { return _cards->rows(); }

// With a clock set, its value is passed as "now" together with the system time zone; otherwise
// formatDate() gets the timestamp alone.
QString NotificationsScreen::_date(const Json& notification) const {
    const Json& created = json::at(notification, "created_at");
    if (!_clock) return common::formatDate(created);
    return common::formatDate(created, _clock(), QTimeZone::systemTimeZone());
}

// Runs on each report of the notifications area. Emptiness is taken from the controller's list and
// decides both what the state view shows and whether pulling is possible: an empty list turns the
// gesture off, and the first record turns it on again.
void NotificationsScreen::sync() {
    _cards->sync();
    const bool empty = _controller.notifications().empty();
    _states->showList(_controller.notificationsState(), empty);
    _refresh->setRefreshEnabled(!empty);
}

QCoro::Task<> NotificationsScreen::_readAllNotifications() {
    // The page can be destroyed while the request is pending. The guarded pointer then becomes
    // null, and a failure is dropped instead of being shown through a dead page. On success
    // nothing happens here.
    QPointer<NotificationsScreen> self(this);
    try {
        auto marking = _controller.readAllNotifications();
        co_await std::move(marking);
    } catch (const std::exception& e) {
        if (self) common::showAppMessage(self, common::failureMessage(e), true);
    }
}

// The date callback given by the screen captures the screen pointer, so a card must not ask for
// its date after the screen is gone.
NotificationCard::NotificationCard(const Json& notification, DateText date, QWidget* parent)
    : kit::Card(Variant::Outlined, parent), _dateText(std::move(date)) {
    setObjectName(QStringLiteral("notification-card"));
    contentLayout()->setContentsMargins(16, 12, 16, 12);
    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    _icon = new kit::IconView(QStringLiteral("notifications_none"), 24, kit::ColorRole::Primary, this);
    _icon->setObjectName(QStringLiteral("notification-icon"));
    row->addWidget(_icon, 0, Qt::AlignVCenter);

    auto* text = new QVBoxLayout;
    text->setSpacing(4);
    _title = new kit::Label(QString(), this);
    _title->setObjectName(QStringLiteral("notification-title"));
    kit::setTextRole(_title, kit::TextRole::TitleSmall, 800);
    kit::setTextColor(_title, kit::ColorRole::OnSurface);
    _title->setWordWrap(true);
    text->addWidget(_title);
    _body = new kit::Label(QString(), kit::TextRole::BodyMedium, kit::ColorRole::OnSurfaceVariant, this);
    _body->setObjectName(QStringLiteral("notification-body"));
    _body->setWordWrap(true);
    text->addWidget(_body);
    row->addLayout(text, 1);

    _date = new kit::Label(QString(), kit::TextRole::BodySmall, kit::ColorRole::OnSurfaceVariant, this);
    _date->setObjectName(QStringLiteral("notification-date"));
    row->addWidget(_date, 0, Qt::AlignVCenter);
    contentLayout()->addLayout(row);

    // Has to come last, because it writes to the icon and the three labels created above.
    setNotification(notification);
}

// Keeps a copy of the record so that refreshDate() can format the date again later without being
// given it. _unread must be set before _applyTint(), which reads it through tint().
void NotificationCard::setNotification(const Json& notification) {
    _notification = notification;
    _unread = isUnread(notification);
    _icon->setName(_unread ? QStringLiteral("notifications_active") : QStringLiteral("notifications_none"));
    _title->setText(json::displayText(notification, "title"));
    _body->setText(json::displayText(notification, "body"));
    refreshDate();
    setAccessibleName(_title->text());
    _applyTint();
}

// Without a callback the date stays blank; calling an empty std::function would throw.
void NotificationCard::refreshDate() { _date->setText(_dateText ? _dateText(_notification) : QString()); }

QString NotificationCard::iconName() const { return _icon->name(); }
QString NotificationCard::title() const { return _title->text(); }
QString NotificationCard::body() const { return _body->text(); }
QString NotificationCard::date() const { return _date->text(); }

// Worked out on each call and not cached, so it always reflects the current palette. A read card
// yields an invalid colour, which _applyTint() passes on in place of a tint.
QColor NotificationCard::tint() const {
    if (!_unread) return {};
    return kit::withOpacity(kit::colors(this).primaryContainer, kUnreadTintOpacity);
}

void NotificationCard::changeEvent(QEvent* event) {
    kit::Card::changeEvent(event);
    // The background was set as a finished colour taken from the old palette, so a theme change
    // needs it computed again.
    if (event->type() == QEvent::PaletteChange) _applyTint();
}

void NotificationCard::_applyTint() { setBackgroundColor(tint()); }

}  // namespace torvan::notifications
