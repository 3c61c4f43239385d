#pragma once
// Modal date picker in Russian: month grid starting on Monday, month names of
// the Russian locale, first and last selectable dates. Keyboard: arrows move
// the day, Page Up/Down the month (with Shift the year), Home/End the month's
// first/last day, Enter chooses, Esc cancels.

#include <qcorotask.h>
#include <QDate>
#include <QDialog>

#include <optional>

class QLabel;
class QPushButton;
class QToolButton;

namespace torvan::kit {

namespace detail {
class CalendarGrid;
}

class DatePicker : public QDialog {
    Q_OBJECT
public:
    // `initial` is moved into [first, last]; an invalid one means today.
    DatePicker(QDate initial, QDate first, QDate last, QWidget* parent = nullptr);

    // Text above the chosen date; "Выберите дату" by default.
    void setHelpText(const QString& text);

    QDate selectedDate() const;
    void setSelectedDate(QDate date);
    QDate firstDate() const { return _first; }
    QDate lastDate() const { return _last; }
    // First day of the month on show.
    QDate shownMonth() const;
    QString monthTitle() const;

    // Runs the dialog modally; the chosen date, or nothing when cancelled.
    static std::optional<QDate> getDate(QWidget* parent, QDate initial, QDate first, QDate last,
                                        const QString& helpText = {});
    // Opens the dialog window-modal and completes when it closes.
    static QCoro::Task<std::optional<QDate>> pick(QWidget* parent, QDate initial, QDate first, QDate last,
                                                  QString helpText = {});

private:
    void showMonth(QDate month);
    void refresh();

    QDate _first, _last;
    detail::CalendarGrid* _grid;
    QLabel* _help;
    QLabel* _headline;
    QLabel* _month;
    QToolButton* _previous;
    QToolButton* _next;
    QPushButton* _ok;
};

}  // namespace torvan::kit
