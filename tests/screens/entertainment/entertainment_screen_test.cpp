/*
 * Drives the entertainment screen, mostly by mouse clicks, against a scripted service, and checks
 * both the queries sent and what is then shown. `CalendarRig` sets the clock, answers one path
 * according to the month in the query and hosts the screen in a navigator. A test fills `answers`,
 * `delays` or `failures` before the load that should meet them, calls `open`, acts, calls `settle`
 * and compares. Selecting a day or a sign has to work from the answer already held, so those tests
 * also check that no request goes out, while a month change or a refresh asks the service again.
 */
#include "screens/entertainment/entertainment_screen.h"

#include "core/app_controller_fixture.h"
#include "screens/entertainment/calendar_tab.h"
#include "screens/entertainment/entertainment_values.h"
#include "screens/entertainment/horoscope_tab.h"
#include "support/widget_helpers.h"
#include "widgets/common/empty_state.h"
#include "widgets/kit/button.h"
#include "widgets/kit/chip.h"
#include "widgets/kit/load_state_view.h"
#include "widgets/kit/message_bar.h"
#include "widgets/kit/pull_to_refresh.h"
#include "widgets/kit/tab_bar.h"
#include "widgets/nav/navigator.h"
#include "widgets/theme_widgets.h"

#include <QApplication>
#include <QDateTime>
#include <QLocale>
#include <QUrlQuery>

using namespace torvan;
using namespace torvan::test;
using torvan::entertainment::CalendarDay;
using torvan::entertainment::EntertainmentScreen;
using torvan::entertainment::HolidayRow;

namespace {

const QString kPath = QStringLiteral("/api/entertainment");

// Noon keeps clear of midnight, where a clock change could skip the time or move it to another
// date.
qint64 localNoon(QDate date) { return QDateTime(date, QTime(12, 0)).toMSecsSinceEpoch(); }

// Without a description the key is left out, not stored as null or as empty text.
Json eventRecord(const QString& date, const char* type, const char* name, const char* description = nullptr) {
    Json record{{"date", date.toStdString()}, {"type", type}, {"name", name}};
    if (description) record["description"] = description;
    return record;
}

// The answer for `month` as the service composes it: every day of the month,
// weekends, today's mark, the events under their days.
Json monthAnswer(QDate month, QDate today, JsonList events = {}, std::optional<int> firstWeekday = {}) {
    // `month` has to be the first day of a valid month, because the loop below starts at it and
    // runs until the month number changes: after 2026-12-31 comes month 1, and the loop ends with
    // 31 days.
    Json calendar = Json::object();
    // The standalone form is the one used without a day: "декабрь", not "декабря". Russian month
    // names come in lower case, so the first letter is raised to give "Декабрь 2026".
    QString label = QLocale(QLocale::Russian).standaloneMonthName(month.month()) + u' ' + QString::number(month.year());
    label[0] = label[0].toUpper();
    calendar["label"] = label.toStdString();
    // A given value replaces the real weekday, which lets a test contradict the calendar.
    // Otherwise Qt's numbering applies, Monday 1 to Sunday 7: 1 December 2026 is a Tuesday and
    // gives 2.
    if (firstWeekday) calendar["first_weekday"] = *firstWeekday;
    else calendar["first_weekday"] = month.dayOfWeek();
    calendar["days"] = Json::array();
    for (QDate day = month; day.month() == month.month(); day = day.addDays(1)) {
        Json record{{"date", entertainment::dateKey(day).toStdString()},
                    {"day", day.day()},
                    {"weekend", day.dayOfWeek() >= 6},
                    {"today", day == today}};
        // A day without events still has the key, with an empty array.
        record["events"] = Json::array();
        for (const Json& e : events) {
            if (json::text(e, "date") == entertainment::dateKey(day)) record["events"].push_back(e);
        }
        calendar["days"].push_back(record);
    }
    // The same events once more as a flat list. One dated outside the month would appear here but
    // under no day.
    calendar["events"] = Json::array();
    for (const Json& e : events) calendar["events"].push_back(e);
    Json answer{{"calendar", calendar}};
    // Aries has all its fields, while Taurus has just the basic ones, so the card also meets a
    // record with gaps. The sign tests rely on there being two signs in this order.
    answer["horoscopes"] = Json::array({
        Json{{"key", "aries"}, {"name", "Овен"}, {"date", "2026-12-14"}, {"element", "Огонь"},
             {"period", "21 марта — 19 апреля"}, {"summary", "День для аккуратных швов."}, {"focus", "Порядок"},
             {"color", "Красный"}, {"number", 7}, {"best_time", "10:00–12:00"}, {"work", "Проверьте оснастку."},
             {"communication", "Договоритесь о приёмке."}, {"rest", "Прогулка."}, {"caution", "Не спешите."}},
        Json{{"key", "taurus"}, {"name", "Телец"}, {"date", "2026-12-14"}, {"element", "Земля"},
             {"summary", "Хороший день для сборки."}},
    });
    return answer;
}

// Holds the service's behaviour in three tables keyed by month, such as "2026-12". The reply reads
// them when a request arrives, so a test may change them between two loads.
struct CalendarRig {
    explicit CalendarRig(QDate today = QDate(2026, 12, 14)) : today(today) {
        // The controller's clock; the `date` in the queries comes from it, so the tests do not
        // depend on the day they run.
        rig.now = localNoon(today);
        // Each month answered with its own grid; `delays` and `failures` per month.
        rig.script.answer("GET", kPath, [this](const RecordedRequest& request) {
            const QUrlQuery query(request.query());
            const QString month = query.queryItemValue(QStringLiteral("month"));
            // Checked first, so a month listed here fails at once, even if it also has a delay or
            // an answer.
            if (failures.contains(month)) return jsonAnswer(Json{{"message", failures.value(month).toStdString()}}, 503);
            const QDate first = QDate::fromString(month + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
            // A month without an entry gets a generated grid, so tests can move to other months
            // without preparing them. `this->` is needed because the plain name would mean the
            // constructor's parameter, which the lambda does not capture.
            FakeAnswer answer = jsonAnswer(answers.contains(month) ? answers.value(month) : monthAnswer(first, this->today));
            answer.delayMs = delays.value(month, 0);
            return answer;
        });
        navigator.resize(520, 1100);
    }
    EntertainmentScreen* open() {
        screen = new EntertainmentScreen(*rig.controller);
        navigator.setRoot(screen);
        navigator.show();
        settle();
        return screen;
    }
    // Two waits, because `loading` follows the newest load only: it can be false while an older,
    // replaced request is still under way.
    void settle() {
        QTRY_VERIFY(!screen->loading());
        QTRY_COMPARE(rig.controller->api().requestsInFlight(), 0);
        QApplication::processEvents();
    }
    // In order of arrival and never cleared, so a count includes the first load made by `open`.
    QStringList queries() const {
        QStringList shown;
        for (const auto& request : rig.service.requestsTo(kPath)) shown << request.query();
        return shown;
    }
    void click(const char* name) { QTest::mouseClick(findNamed<QWidget>(screen, QString::fromLatin1(name)), Qt::LeftButton); }
    QString monthLabel() const { return screen->calendar()->monthLabel(); }

    QDate today;
    QHash<QString, Json> answers;
    QHash<QString, int> delays;
    QHash<QString, QString> failures;
    // Declared after the tables its reply reads and before the navigator. Destruction runs in
    // reverse, so the screen goes before the controller, and the tables outlive the service.
    ControllerRig rig;
    Navigator navigator;
    EntertainmentScreen* screen = nullptr;
};

// Empty when there is no bar, so comparing with a text also checks that a bar is on show.
QString shownMessage(QWidget* widget) {
    auto* host = kit::MessageBarHost::of(widget);
    return host && host->currentBar() ? host->currentBar()->text() : QString();
}

}  // namespace

class EntertainmentScreenTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the tests, so they all start from the light theme; the screenshots put it
    // back after themselves.
    void initTestCase() { theme::apply(*qApp, theme::Brightness::Light); }
    void firstLoadAsksForTodayMonthAndSign();
    void firstLoadUsesTheRealDate();
    void monthShiftsAcrossTheYearEnd_data();
    void monthShiftsAcrossTheYearEnd();
    void leadingBlanks_data();
    void leadingBlanks();
    void aMalformedMonthBuildsSixWeeksAtMost_data();
    void aMalformedMonthBuildsSixWeeksAtMost();
    void headingFollowsTheSelectedDay();
    void dayMarksAndEventLabels();
    void firstFailureShowsTheErrorAndRetries();
    void failedMonthChangeReturnsToTheShownMonth();
    void onlyTheNewestAnswerIsShown();
    void signChipsChangeTheCardWithoutARequest();
    void missingPartsShowTheirDefaults();
    void screenshots_data();
    void screenshots();
};

void EntertainmentScreenTest::firstLoadAsksForTodayMonthAndSign() {
    CalendarRig c;
    c.open();
    // Comparing with a list of one checks the number of requests as well as the query. `aries` is
    // the sign in use before one is chosen.
    QCOMPARE(c.queries(), QStringList{QStringLiteral("date=2026-12-14&month=2026-12&sign=aries")});
    QCOMPARE(c.screen->tabBar()->currentIndex(), 0);
    QCOMPARE(c.monthLabel(), QStringLiteral("Декабрь 2026"));
    QCOMPARE(c.screen->selectedDate(), QDate(2026, 12, 14));
    auto* todayCell = findNamed<CalendarDay>(c.screen, "calendar-day-2026-12-14");
    QVERIFY(todayCell->isSelected() && todayCell->isToday());

    // A refresh of either tab asks again for the same month.
    c.screen->calendarRefresh()->refresh();
    c.settle();
    QCOMPARE(c.queries().size(), 2);
    // The refresh has to repeat the first query in full, with the same date, month and sign.
    QCOMPARE(c.queries().last(), c.queries().first());
}

// The program's own clock: the request carries the real date.
void EntertainmentScreenTest::firstLoadUsesTheRealDate() {
    CalendarRig c;
    // Built without the rig's clock but with its store, preferences and service. The real month
    // needs no preparation, since the rig generates a grid for a month it has no answer for.
    AppController real(AppEnvironment{c.rig.store, *c.rig.preferences, c.rig.service.apiBaseUrl()});
    Navigator navigator;
    auto* screen = new EntertainmentScreen(real);
    navigator.setRoot(screen);
    navigator.show();
    // Waits for the request to arrive first, so the check of `loading` cannot pass before a load
    // has begun.
    QTRY_VERIFY(c.rig.service.requestsTo(kPath).size() == 1);
    QTRY_VERIFY(!screen->loading());
    QTRY_COMPARE(real.api().requestsInFlight(), 0);
    const QDate today = QDate::currentDate();
    QCOMPARE(c.queries().first(), QStringLiteral("date=") + entertainment::dateKey(today) + QStringLiteral("&month=")
                                      + today.toString(QStringLiteral("yyyy-MM")) + QStringLiteral("&sign=aries"));
}

void EntertainmentScreenTest::monthShiftsAcrossTheYearEnd_data() {
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("label");
    // The year has to change along with the month, in both directions: 2026-12 plus one is
    // 2027-01, not 2026-13.
    QTest::newRow("December, next") << QDate(2026, 12, 14) << "calendar-next" << "2027-01" << "Январь 2027";
    QTest::newRow("January, previous") << QDate(2027, 1, 20) << "calendar-previous" << "2026-12" << "Декабрь 2026";
    // Starts from the last day of June, to show that the day number is not carried into July; the
    // 1st is selected.
    QTest::newRow("June, next") << QDate(2026, 6, 30) << "calendar-next" << "2026-07" << "Июль 2026";
}

void EntertainmentScreenTest::monthShiftsAcrossTheYearEnd() {
    QFETCH(QDate, today);
    QFETCH(QString, button);
    QFETCH(QString, month);
    QFETCH(QString, label);
    CalendarRig c(today);
    c.open();
    c.click(button.toLatin1().constData());
    c.settle();
    const QString dateKey = entertainment::dateKey(today);
    // Only the month moves. `date` stays today's, whichever month is on show.
    QCOMPARE(c.queries().last(), QStringLiteral("date=%1&month=%2&sign=aries").arg(dateKey, month));
    QCOMPARE(c.monthLabel(), label);
    const QDate first = QDate::fromString(month + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
    QCOMPARE(c.screen->selectedDate(), first);
    QVERIFY(findNamed<CalendarDay>(c.screen, QStringLiteral("calendar-day-") + entertainment::dateKey(first))->isSelected());

    // "Сегодня" goes back to today's month with today selected.
    c.click("calendar-today");
    c.settle();
    QCOMPARE(c.queries().last(),
             QStringLiteral("date=%1&month=%2&sign=aries").arg(dateKey, today.toString(QStringLiteral("yyyy-MM"))));
    QCOMPARE(c.screen->selectedDate(), today);
    // The first load, the arrow and "Сегодня". The month of today was loaded before, yet going
    // back to it asks the service again.
    QCOMPARE(c.rig.service.requestsTo(kPath).size(), 3);
}

void EntertainmentScreenTest::leadingBlanks_data() {
    QTest::addColumn<int>("firstWeekday");  // 0: missing
    QTest::addColumn<int>("blanks");
    // Blanks are the weekday number less one: Sunday is 7, so six empty cells come before the 1st.
    QTest::newRow("Sunday") << 7 << 6;
    QTest::newRow("Monday") << 1 << 0;
    QTest::newRow("Wednesday") << 3 << 2;
    QTest::newRow("missing") << 0 << 0;
}

void EntertainmentScreenTest::leadingBlanks() {
    QFETCH(int, firstWeekday);
    QFETCH(int, blanks);
    CalendarRig c;
    Json answer = monthAnswer(QDate(2026, 12, 1), c.today);
    // Without the field the grid starts in the Monday column.
    if (firstWeekday == 0) answer["calendar"].erase("first_weekday");
    else answer["calendar"]["first_weekday"] = firstWeekday;
    c.answers.insert(QStringLiteral("2026-12"), answer);
    c.open();
    auto* grid = c.screen->calendar()->grid();
    // The real 1 December 2026 is a Tuesday, which would give one blank. No row expects 1, so the
    // number has to come from the field in the answer.
    QCOMPARE(grid->blanks(), blanks);
    QCOMPARE(grid->days().size(), 31);
    // The 1st stands in the column after the blanks, on the first row; no trailing cells.
    const QRect first = grid->days().first()->geometry();
    // Cells are counted from 0 with the blanks included, so the 1st takes the cell whose index is
    // the number of blanks.
    QCOMPARE(first, grid->cellRect(blanks));
    QCOMPARE(first.top(), 0);
    // Each column is one cell width plus the gap further right: with six blanks, six such steps
    // from the first column.
    QCOMPARE(first.left(), grid->cellRect(0).left() + blanks * (first.width() + entertainment::MonthGrid::kGap));
    // `QRect::bottom` is the last row of pixels inside the cell, so one more gives the edge. A
    // spare row below the last day would make the grid taller than this.
    QCOMPARE(grid->height(), grid->days().last()->geometry().bottom() + 1);
    // A little taller than wide.
    QVERIFY(first.height() > first.width());
}

void EntertainmentScreenTest::aMalformedMonthBuildsSixWeeksAtMost_data() {
    QTest::addColumn<int>("firstWeekday");
    QTest::addColumn<int>("cells");
    // Six weeks of seven days make 42 cells, and the blanks use up some of them: Monday has none
    // and leaves 42 days, Sunday has six and leaves 36.
    QTest::newRow("Monday") << 1 << 42;
    QTest::newRow("Sunday") << 7 << 36;
}

void EntertainmentScreenTest::aMalformedMonthBuildsSixWeeksAtMost() {
    QFETCH(int, firstWeekday);
    QFETCH(int, cells);
    CalendarRig c;
    JsonList events;
    // All on one day, so both that day's own list and the list for the month become overlong.
    for (int i = 0; i < 3000; ++i) events.push_back(Json{{"date", "2026-12-05"}, {"title", "Праздник"}, {"type", "work"}});
    Json answer = monthAnswer(QDate(2026, 12, 1), c.today, events, firstWeekday);
    Json& days = answer["calendar"]["days"];
    // A copy, because the array moves its elements as it grows and a reference to the first would
    // dangle.
    const Json first = days[0];
    while (days.size() < 3000) days.push_back(first);
    c.answers.insert(QStringLiteral("2026-12"), answer);
    c.open();
    auto* grid = c.screen->calendar()->grid();
    // Of 3000 days in the answer, only those that fit the six weeks become widgets.
    QCOMPARE(grid->days().size(), cells);
    QCOMPARE(grid->days().first()->date(), QStringLiteral("2026-12-01"));
    // The limit cuts the end: the 31 real days keep their places, with the 31st at index 30, and
    // the repeated ones fill up the rest.
    QCOMPARE(grid->days().at(30)->date(), QStringLiteral("2026-12-31"));
    QCOMPARE(grid->height(), grid->days().last()->geometry().bottom() + 1);
    // The event list has a limit of its own, since 3000 events would otherwise make 3000 rows.
    QVERIFY(c.screen->calendar()->eventRows().size() <= 100);
}

void EntertainmentScreenTest::headingFollowsTheSelectedDay() {
    CalendarRig c(QDate(2027, 3, 2));
    c.answers.insert(QStringLiteral("2027-03"),
                     monthAnswer(QDate(2027, 3, 1), c.today,
                                 {eventRecord("2027-03-08", "state", "Международный женский день"),
                                  eventRecord("2027-03-08", "community", "День сварщика цеха"),
                                  eventRecord("2027-03-27", "professional", "День сварщика")}));
    c.open();
    auto* tab = c.screen->calendar();
    // 2 March is selected from the start but has no events, so the heading names the month and not
    // the day.
    QCOMPARE(tab->heading(), QStringLiteral("События месяца"));
    QCOMPARE(tab->eventRows().size(), 3);

    QTest::mouseClick(findNamed(c.screen, "calendar-day-2027-03-08"), Qt::LeftButton);
    // Checked straight after the click; the comparison of queries at the end also covers a request
    // sent later.
    QVERIFY2(c.rig.onTheWire() == 0, "selecting a day sent a request");
    QCOMPARE(tab->heading(), QStringLiteral("8 марта 2027"));
    QList<bool> selected;
    for (HolidayRow* row : tab->eventRows()) selected << row->isSelected();
    // Both events of 8 March are marked and the one on the 27th is not. The outer parentheses keep
    // the commas in the braces from splitting the macro's arguments.
    QCOMPARE(selected, (QList<bool>{true, true, false}));
    QVERIFY(findNamed<CalendarDay>(c.screen, "calendar-day-2027-03-08")->isSelected());

    QTest::mouseClick(findNamed(c.screen, "calendar-day-2027-03-09"), Qt::LeftButton);
    QVERIFY2(c.rig.onTheWire() == 0, "selecting a day sent a request");
    // 9 March has no events, so the heading goes back to the month although a day is selected.
    QCOMPARE(tab->heading(), QStringLiteral("События месяца"));
    QCOMPARE(tab->eventRows().size(), 3);  // still the whole month
    for (HolidayRow* row : tab->eventRows()) QVERIFY(!row->isSelected());

    // A tap on an event row selects its day.
    QTest::mouseClick(tab->eventRows().last(), Qt::LeftButton);
    QVERIFY2(c.rig.onTheWire() == 0, "selecting an event's day sent a request");
    QCOMPARE(c.screen->selectedDate(), QDate(2027, 3, 27));
    QCOMPARE(tab->heading(), QStringLiteral("27 марта 2027"));
    c.settle();
    // One query for the whole test: the three selections were served from the first answer.
    QCOMPARE(c.queries(), QStringList{QStringLiteral("date=2027-03-02&month=2027-03&sign=aries")});
}

void EntertainmentScreenTest::dayMarksAndEventLabels() {
    CalendarRig c;
    c.answers.insert(QStringLiteral("2026-12"),
                     monthAnswer(QDate(2026, 12, 1), c.today,
                                 {eventRecord("2026-12-05", "professional", "День инженера", "Отмечают в цехах."),
                                  eventRecord("2026-12-05", "state", "Праздник"),
                                  eventRecord("2026-12-12", "official", "Перенос"),
                                  eventRecord("2026-12-20", "other", "Выставка")}));
    c.open();
    // Two events fall on the 5th, yet the cell has a single dot colour.
    QCOMPARE(findNamed<CalendarDay>(c.screen, "calendar-day-2026-12-05")->dotColor(), QColor::fromRgba(0xFFC06A1B));
    // A day without events has an invalid colour, which stands for no dot. The 6th is a Sunday, so
    // the weekend mark does not depend on events.
    QVERIFY(!findNamed<CalendarDay>(c.screen, "calendar-day-2026-12-06")->dotColor().isValid());
    QVERIFY(findNamed<CalendarDay>(c.screen, "calendar-day-2026-12-06")->isWeekend());
    QStringList labels;
    for (HolidayRow* row : c.screen->calendar()->eventRows()) labels << row->typeLabel();
    // The rows keep the order of the answer, and the type `other` gets the general label.
    QCOMPARE(labels, (QStringList{"Профессиональный праздник", "Государственный праздник", "Перенесенный выходной",
                                  "Событие"}));
    QCOMPARE(entertainment::eventColor(QStringLiteral("other")), QColor::fromRgba(0xFF2F6FBB));
    // Three letters without a full stop, in place of the locale's own short form.
    QCOMPARE(entertainment::shortMonth(QDate(2027, 3, 8)), QStringLiteral("мар"));
}

void EntertainmentScreenTest::firstFailureShowsTheErrorAndRetries() {
    CalendarRig c;
    c.failures.insert(QStringLiteral("2026-12"), QStringLiteral("Сервис календаря недоступен"));
    c.open();
    // With no earlier answer to keep, a failed first load fills the screen with the error and the
    // text the service sent.
    QCOMPARE(c.screen->states()->state(), kit::LoadStateView::State::Error);
    QCOMPARE(c.screen->states()->errorView()->message(), QStringLiteral("Сервис календаря недоступен"));
    QVERIFY(c.screen->states()->errorView()->isVisible());
    // Has to come before the retry, as the reply looks the month up again on each request.
    c.failures.clear();
    QTest::mouseClick(c.screen->states()->errorView()->retryButton(), Qt::LeftButton);
    c.settle();
    QCOMPARE(c.screen->states()->state(), kit::LoadStateView::State::Content);
    QCOMPARE(c.monthLabel(), QStringLiteral("Декабрь 2026"));
    // The failed load and the one retry; the screen does not repeat a request by itself.
    QCOMPARE(c.rig.service.requestsTo(kPath).size(), 2);
}

// The answer on show stays after a failed month change; the month and the day
// go back with it, so the next arrow asks for the right month.
void EntertainmentScreenTest::failedMonthChangeReturnsToTheShownMonth() {
    CalendarRig c;
    c.open();
    // Neither today, the 14th, nor the 1st, so a selection that was reset instead of restored
    // would be noticed.
    QTest::mouseClick(findNamed(c.screen, "calendar-day-2026-12-20"), Qt::LeftButton);
    c.failures.insert(QStringLiteral("2027-01"), QStringLiteral("Нет связи с сервером"));
    c.click("calendar-next");
    c.settle();
    QCOMPARE(c.monthLabel(), QStringLiteral("Декабрь 2026"));
    QCOMPARE(c.screen->month(), QDate(2026, 12, 1));
    QCOMPARE(c.screen->selectedDate(), QDate(2026, 12, 20));
    QVERIFY(findNamed<CalendarDay>(c.screen, "calendar-day-2026-12-20")->isSelected());
    // The failure goes to a message bar, and the content is not replaced by the error view as it
    // is on a first load.
    QCOMPARE(c.screen->states()->state(), kit::LoadStateView::State::Content);
    QCOMPARE(shownMessage(c.screen), QStringLiteral("Нет связи с сервером"));

    c.failures.clear();
    c.click("calendar-next");
    c.settle();
    // Had the month stayed at January after the failure, this click would have asked for 2027-02.
    QCOMPARE(c.queries().last(), QStringLiteral("date=2026-12-14&month=2027-01&sign=aries"));
    QCOMPARE(c.monthLabel(), QStringLiteral("Январь 2027"));
}

void EntertainmentScreenTest::onlyTheNewestAnswerIsShown() {
    CalendarRig c;
    c.open();
    c.delays.insert(QStringLiteral("2027-01"), 500);
    c.click("calendar-next");  // January, answered late
    // January's request has to reach the service before the second click, or the two answers might
    // not overlap.
    QTRY_COMPARE(c.rig.service.requestsTo(kPath).size(), 2);
    c.click("calendar-next");  // February, answered at once
    // Waits for the label and not with `settle`, which would also wait for January's late answer
    // and hide the moment in between.
    QTRY_COMPARE(c.monthLabel(), QStringLiteral("Февраль 2027"));
    // January is still under way here, so the flag has to belong to the newest load alone.
    QVERIFY(!c.screen->loading());
    // January's answer arrives and changes nothing.
    QTRY_COMPARE(c.rig.controller->api().requestsInFlight(), 0);
    QApplication::processEvents();
    QCOMPARE(c.monthLabel(), QStringLiteral("Февраль 2027"));
    QCOMPARE(c.screen->month(), QDate(2027, 2, 1));
    QVERIFY(findNamed<CalendarDay>(c.screen, "calendar-day-2027-02-01")->isSelected());
    // February 2027 has 28 days; 31 would mean that January's answer had replaced the grid.
    QCOMPARE(c.screen->calendar()->grid()->days().size(), 28);
}

void EntertainmentScreenTest::signChipsChangeTheCardWithoutARequest() {
    CalendarRig c;
    c.open();
    // The horoscope tab comes second; its card is filled from the same answer as the calendar.
    QTest::mouseClick(c.screen->tabBar()->tab(1), Qt::LeftButton);
    auto* tab = c.screen->horoscope();
    QVERIFY(tab->isVisible());
    QCOMPARE(tab->detail()->name(), QStringLiteral("Овен"));
    QCOMPARE(tab->chips().size(), 2);
    QVERIFY(tab->chips().at(0)->isChecked());

    QTest::mouseClick(tab->chips().at(1), Qt::LeftButton);
    QVERIFY2(c.rig.onTheWire() == 0, "choosing a sign sent a request");
    QCOMPARE(tab->detail()->name(), QStringLiteral("Телец"));
    QVERIFY(!tab->chips().at(0)->isChecked());
    QVERIFY(tab->chips().at(1)->isChecked());
    // Choosing the selected chip again keeps it selected.
    QTest::mouseClick(tab->chips().at(1), Qt::LeftButton);
    QVERIFY2(c.rig.onTheWire() == 0, "choosing the chosen sign again sent a request");
    // A checkable button normally turns off when clicked again, which would leave no sign chosen.
    QVERIFY(tab->chips().at(1)->isChecked());
    c.settle();
    QCOMPARE(c.queries(), QStringList{QStringLiteral("date=2026-12-14&month=2026-12&sign=aries")});

    // The next load sends the new sign.
    c.screen->shiftMonth(1);
    c.settle();
    QCOMPARE(c.queries().last(), QStringLiteral("date=2026-12-14&month=2027-01&sign=taurus"));
}

void EntertainmentScreenTest::missingPartsShowTheirDefaults() {
    CalendarRig c;
    // There is no calendar at all, and the text "x" stands where a horoscope object belongs. It
    // has to be skipped, which is why one chip is expected below.
    Json answer = Json{{"horoscopes", Json::array({Json{{"key", "leo"}, {"name", "Лев"}}, "x"})}};
    c.answers.insert(QStringLiteral("2026-12"), answer);
    c.open();
    auto* calendar = c.screen->calendar();
    QCOMPARE(calendar->monthLabel(), QString());
    // No days means an empty grid, not a month worked out from the clock.
    QCOMPARE(calendar->grid()->days().size(), 0);
    QCOMPARE(calendar->disclaimer(), QStringLiteral("Календарь носит справочный характер."));
    QCOMPARE(calendar->heading(), QStringLiteral("События месяца"));
    QCOMPARE(calendar->noEvents()->title(), QStringLiteral("В этом месяце событий нет"));
    QVERIFY(calendar->noEvents()->isVisible());
    // No horoscope with the remembered sign: the first is shown, the sign stays.
    auto* horoscope = c.screen->horoscope();
    QCOMPARE(horoscope->shownKey(), QStringLiteral("leo"));
    QCOMPARE(horoscope->chips().size(), 1);
    QVERIFY(horoscope->chips().first()->isChecked());
    // Showing Leo instead does not change the choice, so the next load still has the remembered
    // sign to ask for.
    QCOMPARE(c.screen->sign(), QStringLiteral("aries"));
    QCOMPARE(horoscope->disclaimer(), QStringLiteral("Гороскоп создан только для развлечения."));
}

void EntertainmentScreenTest::screenshots_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// Compares nothing: each row saves a picture of both tabs, four in all, for a person to look at.
void EntertainmentScreenTest::screenshots() {
    QFETCH(bool, dark);
    const QString suffix = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
    // Applied before the rig exists, so the widgets are built under the theme being pictured.
    theme::apply(*qApp, dark ? theme::Brightness::Dark : theme::Brightness::Light);
    CalendarRig c(QDate(2027, 3, 2));
    Json answer = monthAnswer(QDate(2027, 3, 1), c.today,
                              {eventRecord("2027-03-08", "state", "Международный женский день", "Выходной день."),
                               eventRecord("2027-03-08", "community", "День сварщика цеха"),
                               eventRecord("2027-03-27", "professional", "День сварщика", "Профессиональный праздник.")});
    // Takes the place of the default text that is shown when the answer has no disclaimer.
    answer["calendar_disclaimer"] = "Даты сверены с производственным календарём.";
    c.answers.insert(QStringLiteral("2027-03"), answer);
    c.navigator.resize(520, 1400);
    c.open();
    QTest::mouseClick(findNamed(c.screen, "calendar-day-2027-03-08"), Qt::LeftButton);
    // Lets the selection and the layout take effect before the picture is taken.
    QApplication::processEvents();
    saveScreenshot(&c.navigator, QStringLiteral("entertainment_calendar") + suffix);
    QTest::mouseClick(c.screen->tabBar()->tab(1), Qt::LeftButton);
    QApplication::processEvents();
    saveScreenshot(&c.navigator, QStringLiteral("entertainment_horoscope") + suffix);
    theme::apply(*qApp, theme::Brightness::Light);
}

// Creates a full QApplication, which the widgets need.
QTEST_MAIN(EntertainmentScreenTest)
#include "entertainment_screen_test.moc"
