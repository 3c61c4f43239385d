#include "screens/entertainment/entertainment_screen.h"

#include "core/api_exception.h"
#include "core/app_controller.h"
#include "core/async.h"
#include "screens/entertainment/calendar_tab.h"
#include "screens/entertainment/entertainment_values.h"
#include "screens/entertainment/horoscope_tab.h"
#include "widgets/common/app_message.h"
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
    _month = QDate(today.year(), today.month(), 1);
    _selected = today;
    _shownMonth = _month;
    _shownSelected = _selected;

    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _tabs = new kit::TabBar({}, body());
    _tabs->setObjectName(QStringLiteral("entertainment-tabs"));
    _tabs->addTab(QStringLiteral("Календарь"), QStringLiteral("calendar_month"));
    _tabs->addTab(QStringLiteral("Гороскоп"), QStringLiteral("auto_awesome"));
    layout->addWidget(_tabs);

    _states = new kit::LoadStateView(body());
    _states->setObjectName(QStringLiteral("entertainment-states"));
    _states->setFillsSpace(true);
    _states->setErrorView(new kit::ErrorView(QStringLiteral("cloud_off")));
    connect(_states, &kit::LoadStateView::retryRequested, this, [this] { _reload(); });
    layout->addWidget(_states, 1);

    _calendar = new CalendarTab;
    _calendar->setMaximumWidth(kContentWidth);
    _calendarRefresh = new kit::PullToRefresh(kit::centredScrollArea(_calendar, QStringLiteral("calendar-scroll")));
    _calendarRefresh->setObjectName(QStringLiteral("calendar-refresh"));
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
    connect(_tabs, &kit::TabBar::currentChanged, _pages, &QStackedWidget::setCurrentIndex);

    connect(_calendar, &CalendarTab::previousMonth, this, [this] { shiftMonth(-1); });
    connect(_calendar, &CalendarTab::nextMonth, this, [this] { shiftMonth(1); });
    connect(_calendar, &CalendarTab::today, this, &EntertainmentScreen::selectToday);
    connect(_calendar, &CalendarTab::dateSelected, this, &EntertainmentScreen::selectDate);
    connect(_horoscope, &HoroscopeTab::signSelected, this, &EntertainmentScreen::selectSign);
    _render();
}

void EntertainmentScreen::showEvent(QShowEvent* event) {
    nav::TitledPage::showEvent(event);
    if (_started) return;
    _started = true;
    _reload();
}

QDate EntertainmentScreen::_today() const {
    return QDateTime::fromMSecsSinceEpoch(_controller.now(), Qt::LocalTime).date();
}

void EntertainmentScreen::_reload() { async::spawn(this, load()); }

QCoro::Task<> EntertainmentScreen::load() {
    QPointer<EntertainmentScreen> self(this);
    const quint64 generation = ++_generation;
    _loading = true;
    _error.reset();
    _render();

    const QString path = QStringLiteral("/entertainment")
                         + json::queryString({{"date", dateKey(_today())},
                                              {"month", _month.toString(QStringLiteral("yyyy-MM"))},
                                              {"sign", _sign, true}});
    std::optional<Json> answer;
    QString failure;
    try {
        auto request = _controller.api().getJson(path);
        answer = co_await std::move(request);
    } catch (const ApiException& e) {
        failure = e.message;
    } catch (...) {
        failure = ApiException::kMalformedAnswer;
    }
    // Gone, or overtaken by a later load: that one shows its own outcome.
    if (!self || self->_generation != generation) co_return;
    _loading = false;
    const QDate today = _today();
    if (answer) {
        _data = std::move(*answer);
        _shownMonth = _month;
        _shownSelected = _selected;
        _calendar->setData(*_data, _selected, today);
        _horoscope->setData(*_data, _sign, today);
    } else {
        _error = failure;
        if (_data) {
            // The answer on show stays: so do its month and its day.
            _month = _shownMonth;
            _selected = _shownSelected;
            _calendar->setSelectedDate(_selected);
            common::showAppMessage(this, failure, true);
        }
    }
    _render();
}

void EntertainmentScreen::shiftMonth(int step) {
    _month = _month.addMonths(step);
    _selected = _month;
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
    const QDateTime noon = QDateTime::fromString(date + QStringLiteral("T12:00:00"), Qt::ISODate);
    if (!noon.isValid()) return;
    _selected = noon.date();
    if (_month == _shownMonth) _shownSelected = _selected;
    _calendar->setSelectedDate(_selected);
}

void EntertainmentScreen::selectSign(const QString& key) {
    _sign = key;
    _horoscope->setSign(key);
}

void EntertainmentScreen::_render() {
    if (_data) {
        _states->showContent();
    } else if (_error) {
        _states->showError(*_error);
    } else {
        _states->showLoading();
    }
}

}  // namespace torvan::entertainment
