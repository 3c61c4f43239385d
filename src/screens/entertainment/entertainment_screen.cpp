/*
 * Holds the month, the selected day and the sign for two tabs, and loads the one answer both of
 * them show. Changing the month sets `_month` and `_selected` first and then loads; when the
 * answer arrives, _show() records the pair as shown and fills both tabs. If loading fails with an
 * earlier answer on screen, load() puts the shown pair back, so the selection fits what is
 * visible. Picking a day or a sign only updates the tabs, without a request.
 */
#include "screens/entertainment/entertainment_screen.h"

#include "core/app_controller.h"
#include "core/async.h"
#include "screens/entertainment/calendar_tab.h"
#include "screens/entertainment/entertainment_values.h"
#include "screens/entertainment/horoscope_tab.h"
#include "widgets/common/app_message.h"
#include "widgets/common/screen_load.h"
#include "widgets/kit/load_state_view.h"
#include "widgets/kit/pull_to_refresh.h"
#include "widgets/kit/scroll_page.h"
#include "widgets/kit/tab_bar.h"

#include <QDateTime>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace torvan::entertainment {
namespace {

constexpr int kContentWidth = 640;

}  // namespace

EntertainmentScreen::EntertainmentScreen(AppController& controller, QWidget* parent)
    : nav::TitledPage(QStringLiteral("Календарь и гороскоп"), new QWidget, parent), _controller(controller) {
    setObjectName(QStringLiteral("entertainment-screen"));
    const QDate today = _today();
    // `_month` is kept on the 1st of its month, here and in selectToday(); comparing it with
    // `_shownMonth` and stepping by months rely on that.
    _month = QDate(today.year(), today.month(), 1);
    _selected = today;
    _shownMonth = _month;
    _shownSelected = _selected;

    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _tabs = new kit::TabBar({}, body());
    _tabs->setObjectName(QStringLiteral("entertainment-tabs"));
    _tabs->setKeyboardScope(this);
    _tabs->addTab(QStringLiteral("Календарь"), QStringLiteral("calendar_month"));
    _tabs->addTab(QStringLiteral("Гороскоп"), QStringLiteral("auto_awesome"));
    layout->addWidget(_tabs);

    _states = new kit::LoadStateView(body());
    _states->setObjectName(QStringLiteral("entertainment-states"));
    _states->setFillsSpace(true);
    layout->addWidget(_states, 1);
    // The answer on show stays while the next month loads and when it fails.
    _load = new common::ScreenLoad(this, _states);
    _load->setKeepsContent(true);
    _load->setRetry([this] { _reload(); });

    _calendar = new CalendarTab;
    _calendar->setMaximumWidth(kContentWidth);
    _calendarRefresh = new kit::PullToRefresh(kit::centredScrollArea(_calendar, QStringLiteral("calendar-scroll")));
    _calendarRefresh->setObjectName(QStringLiteral("calendar-refresh"));
    // The refresh gets the task itself, so it has something to wait for; _reload() starts the same
    // load without handing it back.
    _calendarRefresh->setOnRefresh([this] { return load(); });
    _horoscope = new HoroscopeTab;
    _horoscope->setMaximumWidth(kContentWidth);
    _horoscopeRefresh =
        new kit::PullToRefresh(kit::centredScrollArea(_horoscope, QStringLiteral("horoscope-scroll")));
    _horoscopeRefresh->setObjectName(QStringLiteral("horoscope-refresh"));
    _horoscopeRefresh->setOnRefresh([this] { return load(); });
    _pages = new QStackedWidget;
    _pages->setObjectName(QStringLiteral("entertainment-pages"));
    _pages->addWidget(_calendarRefresh);
    _pages->addWidget(_horoscopeRefresh);
    _states->setContent(_pages);
    // The tab's index is used directly as the page's, so tabs and pages must be added in the same
    // order.
    connect(_tabs, &kit::TabBar::currentChanged, _pages, &QStackedWidget::setCurrentIndex);

    connect(_calendar, &CalendarTab::previousMonth, this, [this] { shiftMonth(-1); });
    connect(_calendar, &CalendarTab::nextMonth, this, [this] { shiftMonth(1); });
    connect(_calendar, &CalendarTab::today, this, &EntertainmentScreen::selectToday);
    connect(_calendar, &CalendarTab::dateSelected, this, &EntertainmentScreen::selectDate);
    connect(_horoscope, &HoroscopeTab::signSelected, this, &EntertainmentScreen::selectSign);
}

void EntertainmentScreen::showEvent(QShowEvent* event) {
    nav::TitledPage::showEvent(event);
    // Show events come each time the page reappears; only the first one loads.
    if (_started) return;
    _started = true;
    _reload();
}

QDate EntertainmentScreen::_today() const {
    // The controller's clock gives milliseconds since the epoch; the date is taken in the device's
    // time zone, so "today" changes at local midnight.
    return QDateTime::fromMSecsSinceEpoch(_controller.now(), Qt::LocalTime).date();
}

void EntertainmentScreen::_reload() { async::spawn(this, load()); }

QCoro::Task<> EntertainmentScreen::load() {
    // The screen can be destroyed while the request is pending. The pointer then turns null, and
    // it is tested before any member is touched.
    QPointer<EntertainmentScreen> self(this);
    // Built before the wait, so the request carries the month and sign of this moment. "date" is
    // today, not the selected day.
    const QString path = QStringLiteral("/entertainment")
                         + json::queryString({{"date", dateKey(_today())},
                                              {"month", _month.toString(QStringLiteral("yyyy-MM"))},
                                              {"sign", _sign, true}});
    auto loading = _load->run([this, path] { return _controller.api().getJson(path); },
                              [this](Json answer) { _show(std::move(answer)); });
    const common::ScreenLoad::Outcome outcome = co_await std::move(loading);
    // `!self` must stay first, as `_data` is a member. Without an earlier answer there is no month
    // to return to.
    if (!self || outcome != common::ScreenLoad::Outcome::Failed || !_data) co_return;
    // The answer on show stays: so do its month and its day.
    _month = _shownMonth;
    // Example: with 8 March selected, stepping on selects 1 April; if April fails to load, March
    // and the 8th come back.
    _selected = _shownSelected;
    _calendar->setSelectedDate(_selected);
    common::showAppMessage(this, _load->error().value_or(QString()), true);
}

void EntertainmentScreen::_show(Json answer) {
    const QDate today = _today();
    _data = std::move(answer);
    // From here on this pair is what a later failed load returns to.
    _shownMonth = _month;
    _shownSelected = _selected;
    _calendar->setData(*_data, _selected, today);
    _horoscope->setData(*_data, _sign, today);
}

bool EntertainmentScreen::loading() const { return _load->loading(); }

std::optional<QString> EntertainmentScreen::error() const { return _load->error(); }

void EntertainmentScreen::shiftMonth(int step) {
    // Starting from the 1st, a step cannot be shortened by a shorter month, as 31 January plus one
    // month would be. December steps into January of the next year.
    _month = _month.addMonths(step);
    _selected = _month;
    // Done before the load: the old tiles stay meanwhile, and their mark must not linger on a day
    // no longer selected.
    _calendar->setSelectedDate(_selected);
    _reload();
}

void EntertainmentScreen::selectToday() {
    const QDate today = _today();
    _month = QDate(today.year(), today.month(), 1);
    _selected = today;
    _calendar->setSelectedDate(_selected);
    _reload();
}

void EntertainmentScreen::selectDate(const QString& date) {
    // Adding a time makes the text parse as a full ISO date and time, and text that does not fit
    // leaves the selection alone. Midday avoids the clock changes that skip midnight in some time
    // zones.
    const QDateTime noon = QDateTime::fromString(date + QStringLiteral("T12:00:00"), Qt::ISODate);
    if (!noon.isValid()) return;
    _selected = noon.date();
    // While another month is loading, the tiles on screen still belong to the old one. A tap then
    // does not alter the day a failed load goes back to.
    if (_month == _shownMonth) _shownSelected = _selected;
    _calendar->setSelectedDate(_selected);
}

void EntertainmentScreen::selectSign(const QString& key) {
    // Kept for the next request and for _show(), which hands it to the horoscope tab with each new
    // answer.
    _sign = key;
    _horoscope->setSign(key);
}

}  // namespace torvan::entertainment
