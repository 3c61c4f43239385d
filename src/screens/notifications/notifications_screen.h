#pragma once
// The signed-in user's notifications, newest as the service orders them: an
// unread one (its "read" not exactly true) tinted with a ringing bell. The
// list is the controller's; "Прочитать все" marks everything read and the
// reloaded list decides the marks. A failure of it is shown on the message bar.
// A failed load with nothing on show shows its error and "Повторить".

#include "core/json.h"
#include "widgets/kit/card.h"
#include "widgets/kit/label.h"
#include "widgets/nav/titled_page.h"

#include <QDateTime>
#include <qcorotask.h>

#include <functional>

namespace torvan {

class AppController;

namespace kit {
class Button;
class IconView;
class LoadStateView;
class PullToRefresh;
class RowColumn;
template <class Row, class Item>
class KeyedList;
}  // namespace kit

namespace notifications {

class NotificationCard;

class NotificationsScreen : public nav::TitledPage {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    explicit NotificationsScreen(AppController& controller, QWidget* parent = nullptr);
    ~NotificationsScreen() override;

    // The "now" of the date texts; the system clock when none is set.
    void setClock(Clock clock);

    kit::Button* readAllButton() const { return _readAll; }
    kit::LoadStateView* states() const { return _states; }
    kit::PullToRefresh* refreshArea() const { return _refresh; }
    QList<NotificationCard*> cards() const;

private:
    void sync();
    QCoro::Task<> _readAllNotifications();
    QString _date(const Json& notification) const;

    AppController& _controller;
    Clock _clock;
    kit::Button* _readAll = nullptr;
    kit::LoadStateView* _states = nullptr;
    kit::PullToRefresh* _refresh = nullptr;
    kit::RowColumn* _column = nullptr;
    kit::KeyedList<NotificationCard, Json>* _cards = nullptr;
};

// One notification as a list row on a card.
class NotificationCard : public kit::Card {
    Q_OBJECT
public:
    using DateText = std::function<QString(const Json&)>;

    NotificationCard(const Json& notification, DateText date, QWidget* parent = nullptr);
    void setNotification(const Json& notification);
    // The date text again, for a new "now".
    void refreshDate();

    bool unread() const { return _unread; }
    QString iconName() const;
    QString title() const;
    QString body() const;
    QString date() const;
    // The card's fill: the tint of an unread one, else invalid.
    QColor tint() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void _applyTint();

    DateText _dateText;
    Json _notification;
    bool _unread = false;
    kit::IconView* _icon;
    kit::Label* _title;
    kit::Label* _body;
    kit::Label* _date;
};

}  // namespace notifications
}  // namespace torvan
