/*
 * Shows a modal calendar dialog and returns the chosen day, either blocking through getDate or as
 * a coroutine through pick. CalendarGrid holds the selected day and the shown month; DatePicker
 * builds the surroundings and derives its title, headline and arrow states from the grid. Changes
 * flow one way: a click, a key or an arrow button alters the grid, the grid calls onChanged, and
 * refresh updates the labels. The selected day is kept within the allowed range, while the shown
 * month can be browsed without touching the selection.
 */
#include "widgets/kit/date_picker.h"

#include "widgets/kit/await_signal.h"
#include "widgets/kit/label.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/material_roles.h"
#include "widgets/kit/style_roles.h"
#include "widgets/kit/painted_icons.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace torvan::kit {

namespace {

// A fixed locale keeps day and month names in step with the Russian texts in this dialog, whatever
// the system language.
QLocale russian() {
    return QLocale(QLocale::Russian);
}

// Russian day and month names come in lower case, but here they start a title or a heading.
QString capitalized(QString text) {
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
}

// Months are compared and stored by their first day, so two dates in the same month become equal.
QDate firstOfMonth(QDate date) {
    return QDate(date.year(), date.month(), 1);
}

}  // namespace

namespace detail {

// The month's days in a 7 × 6 grid, Monday first; the selected day is the
// keyboard cursor.
class CalendarGrid : public QWidget {
public:
    // The weekday labels above the grid use the same width, which keeps the columns aligned.
    static constexpr int kCell = 40;

    CalendarGrid(QDate first, QDate last, QWidget* parent) : QWidget(parent), _first(first), _last(last) {
        setObjectName(QStringLiteral("date-picker-grid"));
        setFocusPolicy(Qt::StrongFocus);
        // Six rows are enough for the worst case: a 31-day month starting on Sunday takes 6 + 31 =
        // 37 of the 42 cells.
        setFixedSize(kCell * 7, kCell * 6);
        setAccessibleName(QStringLiteral("Календарь"));
    }

    // The class has no Q_OBJECT and so no signals of its own; the dialog sets these callbacks
    // instead. Both are tested before use because they may be empty.
    std::function<void()> onChanged;
    std::function<void()> onAccept;

    QDate selected() const { return _selected; }
    QDate month() const { return _month; }

    // Dates outside the range land on the nearest limit, and the view moves to the month of the
    // result. std::clamp needs _first <= _last, which the DatePicker constructor ensures by
    // swapping.
    void select(QDate date) {
        _selected = std::clamp(date, _first, _last);
        _month = firstOfMonth(_selected);
        update();
        if (onChanged) onChanged();
    }

    // Browsing leaves _selected alone, so the selected day may lie outside the shown month. The
    // month's limits are checked by DatePicker::showMonth, not here.
    void setMonth(QDate month) {
        _month = firstOfMonth(month);
        update();
        if (onChanged) onChanged();
    }

    // Turns a point into a day of the shown month, or an invalid date for an empty cell. In a
    // month that starts on Wednesday the offset is 2, so the point (90, 50) is column 2, row 1 and
    // gives 7 + 2 - 2 + 1 = day 8.
    QDate dateAt(QPoint pos) const {
        const int column = pos.x() / kCell;
        const int row = pos.y() / kCell;
        if (column < 0 || column > 6 || row < 0 || row > 5) return {};
        const int offset = _month.dayOfWeek() - 1;  // Monday = 0
        const int day = row * 7 + column - offset + 1;
        if (day < 1 || day > _month.daysInMonth()) return {};
        return QDate(_month.year(), _month.month(), day);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QDate today = QDate::currentDate();
        const int offset = _month.dayOfWeek() - 1;
        const QColor primary = roles::primary(this);
        for (int day = 1; day <= _month.daysInMonth(); ++day) {
            const QDate date(_month.year(), _month.month(), day);
            // The inverse of dateAt: with offset 2, day 8 has index 9, which is row 1, column 2.
            // The two formulas must stay in step, or clicks would hit other days than those drawn.
            const int index = offset + day - 1;
            const QRectF cell(index % 7 * kCell, index / 7 * kCell, kCell, kCell);
            const QRectF circle = cell.adjusted(2, 2, -2, -2);
            const bool enabled = date >= _first && date <= _last;
            const bool selected = date == _selected;
            QColor text = roles::onSurface(this);
            if (selected) {
                p.setPen(Qt::NoPen);
                p.setBrush(primary);
                p.drawEllipse(circle);
                text = roles::onPrimary(this);
                // The translucent outer ring appears only with keyboard focus, and the filled
                // circle is inset by 2 px to leave room for it.
                if (hasFocus()) {
                    p.setPen(QPen(kit::withOpacity(primary, 0.45), 2));
                    p.setBrush(Qt::NoBrush);
                    p.drawEllipse(cell.adjusted(0.5, 0.5, -0.5, -0.5));
                }
            } else if (date == today) {
                p.setPen(QPen(primary, 1));
                p.setBrush(Qt::NoBrush);
                p.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
                text = primary;
            }
            // Comes after the other colour choices so that a day out of range is dimmed even when
            // it is today; its ring stays.
            if (!enabled) text = kit::withOpacity(roles::onSurface(this), 0.38);
            p.setPen(text);
            p.setFont(kit::font(14, selected || date == today ? 700 : 400));
            p.drawText(cell, Qt::AlignCenter, QString::number(day));
        }
    }

    void mousePressEvent(QMouseEvent* event) override {
        const QDate date = dateAt(event->position().toPoint());
        // Days out of range are ignored here. Without the check select would clamp them, and the
        // selection would jump to a limit the user did not click.
        if (date.isValid() && date >= _first && date <= _last) select(date);
        setFocus(Qt::MouseFocusReason);
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override {
        const QDate date = dateAt(event->position().toPoint());
        // The first press of the double click has already selected the day. Comparing with
        // _selected keeps a double click on a day out of range from closing the dialog.
        if (date.isValid() && date == _selected && onAccept) onAccept();
    }

    // Keys move from the selected day, not from the shown month, so after browsing an arrow key
    // brings the view back to the selection. The targets go through select and are clamped: with
    // 10 March as the first allowed day, Up from 12 March gives 5 March and lands on 10 March.
    void keyPressEvent(QKeyEvent* event) override {
        QDate target;
        const bool shift = event->modifiers() & Qt::ShiftModifier;
        switch (event->key()) {
            case Qt::Key_Left:
                target = _selected.addDays(-1);
                break;
            case Qt::Key_Right:
                target = _selected.addDays(1);
                break;
            case Qt::Key_Up:
                target = _selected.addDays(-7);
                break;
            case Qt::Key_Down:
                target = _selected.addDays(7);
                break;
            case Qt::Key_PageUp:
                // addMonths shortens the day where needed, so a month back from 31 March is the
                // last day of February.
                target = shift ? _selected.addYears(-1) : _selected.addMonths(-1);
                break;
            case Qt::Key_PageDown:
                target = shift ? _selected.addYears(1) : _selected.addMonths(1);
                break;
            case Qt::Key_Home:
                target = QDate(_selected.year(), _selected.month(), 1);
                break;
            case Qt::Key_End:
                target = QDate(_selected.year(), _selected.month(), _selected.daysInMonth());
                break;
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Space:
                // Returning without the base handler keeps the event accepted, so the dialog does
                // not handle Return a second time.
                if (onAccept) onAccept();
                return;
            default:
                // The base handler ignores the key, which lets it reach the dialog; Escape closes
                // it that way.
                QWidget::keyPressEvent(event);
                return;
        }
        select(target);
    }

    void focusInEvent(QFocusEvent* event) override {
        QWidget::focusInEvent(event);
        update();
    }
    void focusOutEvent(QFocusEvent* event) override {
        QWidget::focusOutEvent(event);
        update();
    }

private:
    // Once select has run, _selected lies between _first and _last, and _month is the first day of
    // a month.
    QDate _first, _last, _selected, _month;
};

}  // namespace detail

DatePicker::DatePicker(QDate initial, QDate first, QDate last, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("date-picker"));
    setWindowTitle(QStringLiteral("Выбор даты"));
    // Missing limits become a wide default range and reversed ones are swapped, so the grid
    // receives two valid dates in order. The initial day needs no range check here because select
    // clamps it.
    if (!first.isValid()) first = QDate(1900, 1, 1);
    if (!last.isValid()) last = QDate(2200, 12, 31);
    if (last < first) std::swap(first, last);
    _first = first;
    _last = last;
    if (!initial.isValid()) initial = QDate::currentDate();

    QPalette pal = palette();
    pal.setColor(QPalette::Window, roles::surface(this));
    setPalette(pal);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 16, 12, 8);
    layout->setSpacing(4);

    _help = new Label(QStringLiteral("Выберите дату"), this);
    _help->setObjectName(QStringLiteral("date-picker-help"));
    _help->setFont(kit::font(12, 500));
    _help->setContentsMargins(12, 0, 12, 0);
    setTextColor(_help, ColorRole::OnSurfaceVariant);
    _headline = new Label(this);
    _headline->setObjectName(QStringLiteral("date-picker-headline"));
    _headline->setFont(kit::font(28));
    _headline->setContentsMargins(12, 4, 12, 8);
    layout->addWidget(_help);
    layout->addWidget(_headline);
    auto* rule = new QFrame(this);
    rule->setFixedHeight(1);
    rule->setAutoFillBackground(true);
    QPalette rulePal = rule->palette();
    rulePal.setColor(QPalette::Window, roles::divider(this));
    rule->setPalette(rulePal);
    layout->addWidget(rule);

    auto* monthRow = new QHBoxLayout;
    monthRow->setContentsMargins(12, 6, 0, 2);
    _month = new Label(this);
    _month->setObjectName(QStringLiteral("date-picker-month"));
    _month->setFont(kit::font(14, 700));
    _previous = new QToolButton(this);
    _previous->setObjectName(QStringLiteral("date-picker-previous-month"));
    _previous->setToolTip(QStringLiteral("Предыдущий месяц"));
    _previous->setAccessibleName(_previous->toolTip());
    _previous->setIcon(icons::painted(icons::Glyph::ChevronLeft, roles::onSurfaceVariant(this)));
    _next = new QToolButton(this);
    _next->setObjectName(QStringLiteral("date-picker-next-month"));
    _next->setToolTip(QStringLiteral("Следующий месяц"));
    _next->setAccessibleName(_next->toolTip());
    _next->setIcon(icons::painted(icons::Glyph::ChevronRight, roles::onSurfaceVariant(this)));
    for (QToolButton* b : {_previous, _next}) {
        b->setAutoRaise(true);
        b->setIconSize(QSize(22, 22));
        b->setFixedSize(40, 40);
        // Clicking an arrow leaves the focus in the grid, so the keys keep moving the day; Tab
        // still reaches the buttons.
        b->setFocusPolicy(Qt::TabFocus);
    }
    monthRow->addWidget(_month, 1);
    monthRow->addWidget(_previous);
    monthRow->addWidget(_next);
    layout->addLayout(monthRow);

    auto* weekdays = new QHBoxLayout;
    weekdays->setSpacing(0);
    weekdays->setContentsMargins(0, 0, 0, 0);
    const QLocale locale = russian();
    // QLocale numbers the days from Monday = 1, the same order as the grid's columns.
    for (int day = 1; day <= 7; ++day) {
        auto* label = new Label(capitalized(locale.dayName(day, QLocale::ShortFormat)), this);
        label->setFixedSize(detail::CalendarGrid::kCell, 32);
        label->setAlignment(Qt::AlignCenter);
        label->setFont(kit::font(12, 500));
        setTextColor(label, ColorRole::OnSurfaceVariant);
        weekdays->addWidget(label);
    }
    layout->addLayout(weekdays);

    _grid = new detail::CalendarGrid(_first, _last, this);
    layout->addWidget(_grid, 0, Qt::AlignHCenter);

    // Material order: the dismissive action first, the confirming one at the end.
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 8, 0, 0);
    buttons->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("date-picker-cancel"));
    _ok = new QPushButton(QStringLiteral("ОК"), this);
    buttons->addWidget(cancel);
    buttons->addWidget(_ok);
    _ok->setObjectName(QStringLiteral("date-picker-ok"));
    for (QPushButton* b : {cancel, _ok}) {
        b->setFlat(true);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Return could then
        // press one of them.
        b->setAutoDefault(false);
        b->setFont(kit::font(14, 700));
        b->setCursor(Qt::PointingHandCursor);
        QPalette bp = b->palette();
        bp.setColor(QPalette::ButtonText, roles::primary(this));
        b->setPalette(bp);
    }
    layout->addLayout(buttons);

    connect(_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(_previous, &QToolButton::clicked, this, [this] { showMonth(shownMonth().addMonths(-1)); });
    connect(_next, &QToolButton::clicked, this, [this] { showMonth(shownMonth().addMonths(1)); });
    // The callbacks are set before the first select, which then fills the title, the headline and
    // the arrow states through refresh. The labels and buttons refresh touches must exist by this
    // point.
    _grid->onChanged = [this] { refresh(); };
    _grid->onAccept = [this] { accept(); };

    _grid->select(initial);
    _grid->setFocus();
}

// An empty text restores the default prompt, so callers can pass an empty string through getDate
// or pick.
void DatePicker::setHelpText(const QString& text) {
    _help->setText(text.isEmpty() ? QStringLiteral("Выберите дату") : text);
}

QDate DatePicker::selectedDate() const {
    return _grid->selected();
}

void DatePicker::setSelectedDate(QDate date) {
    _grid->select(date);
}

QDate DatePicker::shownMonth() const {
    return _grid->month();
}

QString DatePicker::monthTitle() const {
    return _month->text();
}

void DatePicker::showMonth(QDate month) {
    month = firstOfMonth(month);
    // Compares whole months: with 15 March as the first allowed day, March can still be shown
    // although 1 March lies before the limit. A month beyond the limits leaves the view unchanged.
    if (month < firstOfMonth(_first) || month > firstOfMonth(_last)) return;
    _grid->setMonth(month);
}

void DatePicker::refresh() {
    const QLocale locale = russian();
    const QDate month = shownMonth();
    // Russian needs the standalone form for a month without a day (март), while the headline's "d
    // MMMM" gives the genitive (5 марта).
    _month->setText(capitalized(locale.standaloneMonthName(month.month())) + u' ' +
                    QString::number(month.year()));
    _headline->setText(capitalized(locale.toString(selectedDate(), QStringLiteral("ddd, d MMMM"))));
    // The same limits as in showMonth, so an arrow is enabled only while there is a month to go
    // to.
    _previous->setEnabled(month > firstOfMonth(_first));
    _next->setEnabled(month < firstOfMonth(_last));
}

std::optional<QDate> DatePicker::getDate(QWidget* parent, QDate initial, QDate first, QDate last,
                                         const QString& helpText) {
    // exec runs a nested event loop in which the parent, and the dialog with it, may be destroyed.
    // The QPointer then becomes null: the result stays empty and the delete below does nothing.
    QPointer<DatePicker> dialog = new DatePicker(initial, first, last, parent);
    dialog->setHelpText(helpText);
    const int result = dialog->exec();
    std::optional<QDate> chosen;
    if (dialog && result == QDialog::Accepted) chosen = dialog->selectedDate();
    delete dialog.data();
    return chosen;
}

QCoro::Task<std::optional<QDate>> DatePicker::pick(QWidget* parent, QDate initial, QDate first, QDate last,
                                                   QString helpText) {
    QPointer<DatePicker> dialog = new DatePicker(initial, first, last, parent);
    dialog->setHelpText(helpText);
    // The dialog deletes itself after closing, so there is no delete in this function, unlike in
    // getDate.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // open returns at once, so the caller's event loop keeps running while the coroutine waits.
    dialog->open();
    co_await signalOrDestroyed(dialog.data(), &QDialog::finished);
    // The dialog may be gone after the wait, so the pointer is tested before its result is read; a
    // destroyed dialog counts as cancelled.
    if (!dialog || dialog->result() != QDialog::Accepted) co_return std::nullopt;
    co_return dialog->selectedDate();
}

}  // namespace torvan::kit
