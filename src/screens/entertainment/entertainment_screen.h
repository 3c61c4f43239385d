#pragma once
// The page "Календарь и гороскоп": the tabs "Календарь" and "Гороскоп" over one
// answer of the service, asked for the month shown and the sign chosen. The
// screen keeps the answer, the month, the selected day and the sign itself.
// Only the newest load shows its outcome; a failed one leaves the answer on
// show and brings the month and the day back to it.

#include "core/json.h"
#include "widgets/nav/titled_page.h"

#include <qcorotask.h>

#include <QDate>

#include <optional>

class QStackedWidget;

namespace torvan {

class AppController;

namespace common {
class ScreenLoad;
}

namespace kit {
class LoadStateView;
class PullToRefresh;
class TabBar;
}  // namespace kit

namespace entertainment {

class CalendarTab;
class HoroscopeTab;

class EntertainmentScreen : public nav::TitledPage {
    Q_OBJECT
public:
    explicit EntertainmentScreen(AppController& controller, QWidget* parent = nullptr);

    // Asks for the month shown with today's date and the sign.
    QCoro::Task<> load();
    // A month back or forward (`step` −1 or +1), its first day selected; loads.
    void shiftMonth(int step);
    // The current month with today selected; loads.
    void selectToday();
    // A day "yyyy-MM-dd" of the grid or an event row; no request.
    void selectDate(const QString& date);
    // A sign's key; no request.
    void selectSign(const QString& key);

    QDate month() const { return _month; }
    QDate selectedDate() const { return _selected; }
    QString sign() const { return _sign; }
    bool loading() const;
    std::optional<QString> error() const;
    const std::optional<Json>& data() const { return _data; }

    kit::TabBar* tabBar() const { return _tabs; }
    kit::LoadStateView* states() const { return _states; }
    CalendarTab* calendar() const { return _calendar; }
    HoroscopeTab* horoscope() const { return _horoscope; }
    kit::PullToRefresh* calendarRefresh() const { return _calendarRefresh; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QDate _today() const;
    void _show(Json answer);
    void _reload();

    AppController& _controller;
    kit::TabBar* _tabs;
    QStackedWidget* _pages;
    kit::LoadStateView* _states;
    common::ScreenLoad* _load;
    CalendarTab* _calendar;
    HoroscopeTab* _horoscope;
    kit::PullToRefresh* _calendarRefresh;
    kit::PullToRefresh* _horoscopeRefresh;

    QDate _month;
    QDate _selected;
    // The month and day that go with the answer on show.
    QDate _shownMonth;
    QDate _shownSelected;
    std::optional<Json> _data;
    QString _sign = QStringLiteral("aries");
    bool _started = false;
};

}  // namespace entertainment
}  // namespace torvan
