#pragma once
// The month of the calendar: the month row with its arrows and "Сегодня", the
// weekday header, the grid of days (blank cells before the first one), the
// disclaimer and every event of the month. The tab only shows what it is
// given and says what was tapped; the screen keeps the month and the day.

#include "core/json.h"

#include <QAbstractButton>
#include <QDate>
#include <QWidget>

class QVBoxLayout;

namespace torvan {

namespace common {
class EmptyState;
}

namespace kit {
class Button;
class IconButton;
class IconView;
class Label;
}  // namespace kit

namespace entertainment {

// One day of the grid, painted as a rounded tile.
class CalendarDay : public QAbstractButton {
    Q_OBJECT
public:
    explicit CalendarDay(Json day, QWidget* parent = nullptr);

    QString date() const { return _date; }
    bool isSelected() const { return _selected; }
    void setSelected(bool selected);
    bool isWeekend() const { return _weekend; }
    bool isToday() const { return _today; }
    // The dot's colour; invalid when the day has no events.
    QColor dotColor() const { return _dot; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QString _date;
    QString _day;
    bool _weekend;
    bool _today;
    bool _selected = false;
    QColor _dot;
};

// Seven columns, 5 px apart both ways, each cell a little taller than wide.
class MonthGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int kGap = 5;
    static constexpr int kMaxCells = 42;  // six weeks
    static constexpr double kAspect = 0.88;  // width over height

    explicit MonthGrid(QWidget* parent = nullptr);

    // `blanks` empty cells, then one cell per day.
    void setDays(int blanks, const JsonList& days);
    int blanks() const { return _blanks; }
    const QList<CalendarDay*>& days() const { return _days; }
    // The cell rectangle of grid position `index` (blanks included) at the current width.
    QRect cellRect(int index) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    void dayTapped(const QString& date);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _place();

    int _blanks = 0;
    QList<CalendarDay*> _days;
};

// One event of the month.
class HolidayRow : public QWidget {
    Q_OBJECT
public:
    HolidayRow(const Json& event, QDate today, QWidget* parent = nullptr);

    QString date() const { return _date; }
    QString name() const;
    QString typeLabel() const;
    bool isSelected() const { return _selected; }
    void setSelected(bool selected);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString _date;
    QColor _color;
    bool _selected = false;
    kit::Label* _name;
    kit::Label* _type;
};

class CalendarTab : public QWidget {
    Q_OBJECT
public:
    explicit CalendarTab(QWidget* parent = nullptr);

    // Shows `data` (the whole answer) with `selected` as the selected day.
    void setData(const Json& data, QDate selected, QDate today);
    // Moves the selection without rebuilding.
    void setSelectedDate(QDate selected);

    QString monthLabel() const;
    QString heading() const;
    QString disclaimer() const;
    MonthGrid* grid() const { return _grid; }
    QList<HolidayRow*> eventRows() const { return _rows; }
    common::EmptyState* noEvents() const { return _noEvents; }

signals:
    void previousMonth();
    void nextMonth();
    void today();
    void dateSelected(const QString& date);

private:
    kit::Label* _label;
    kit::Label* _disclaimer;
    kit::Label* _heading;
    MonthGrid* _grid;
    QWidget* _eventsBox;
    QVBoxLayout* _events;
    common::EmptyState* _noEvents;
    QList<HolidayRow*> _rows;
    JsonList _eventRecords;
};

}  // namespace entertainment
}  // namespace torvan
