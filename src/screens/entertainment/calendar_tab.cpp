/*
 * Shows one month with its events and reports what was tapped. setData() fills the texts, has the
 * grid replace its day tiles, replaces the event rows and ends in setSelectedDate(), which marks
 * the tiles and rows whose date text equals the selected day's key. A tap goes the other way: a
 * tile or row leads to dateSelected, and the mark moves only when the owner calls
 * setSelectedDate(). Tiles and rows are deleted on each setData(), so pointers taken from the grid
 * or from eventRows() must not be kept across it.
 */
#include "screens/entertainment/calendar_tab.h"

#include "core/brand_colors.h"
#include "screens/entertainment/entertainment_values.h"
#include "widgets/common/empty_state.h"
#include "widgets/kit/button.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/label.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace torvan::entertainment {
namespace {

constexpr int kCellRadius = 6;
constexpr int kDot = 7;
constexpr int kDotBottom = 6;
// The holiday rows of a month; a longer list is not a month's.
constexpr int kMaxMonthEvents = 100;

// Monday comes first, which matches "first_weekday" counting from 1 in setData(); indexes 5 and 6
// are the weekend.
const QStringList kWeekdays{QStringLiteral("Пн"), QStringLiteral("Вт"), QStringLiteral("Ср"), QStringLiteral("Чт"),
                            QStringLiteral("Пт"), QStringLiteral("Сб"), QStringLiteral("Вс")};

// A fixed gap in a column.
void gap(QVBoxLayout* column, int pixels) { column->addSpacing(pixels); }

// A horizontal rule centred in a band `height` px high.
class Divider : public QWidget {
public:
    // The line is painted at half the fixed height: a band of 32 px has 16 px above the line and
    // 15 below it.
    explicit Divider(int height, QWidget* parent = nullptr) : QWidget(parent) { setFixedHeight(height); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(QRect(0, height() / 2, width(), 1), kit::colors(this).divider);
    }
};

}  // namespace

// --- CalendarDay ---------------------------------------------------------

CalendarDay::CalendarDay(Json day, QWidget* parent)
    : QAbstractButton(parent),
      _date(json::text(day, "date")),
      _day(json::displayText(day, "day")),
      _weekend(json::isTrue(day, "weekend")),
      _today(json::isTrue(day, "today")) {
    // Only the first event decides the dot's colour. Without events `_dot` stays invalid, and
    // paintEvent() tests for that.
    const JsonList events = maps(json::at(day, "events"));
    if (!events.empty()) _dot = eventColor(json::text(events.front(), "type"));
    setCursor(Qt::PointingHandCursor);
    // Makes Qt send the hover events on which event() repaints.
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setText(_day);
    const QDate date = dayOf(day, QDate());
    // A day whose date cannot be read is announced by its number alone.
    setAccessibleName(date.isValid() ? fullDate(date) : _day);
}

void CalendarDay::setSelected(bool selected) {
    // setSelectedDate() calls this on every tile; returning early limits the repaint to tiles
    // whose state changes.
    if (selected == _selected) return;
    _selected = selected;
    update();
}

bool CalendarDay::event(QEvent* e) {
    // The hover tint is drawn by paintEvent(), so entering and leaving must ask for a repaint. The
    // event still goes to the base class, which handles the clicks and keys.
    if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverLeave) update();
    return QAbstractButton::event(e);
}

void CalendarDay::paintEvent(QPaintEvent*) {
    const auto& c = kit::colors(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A theme may leave errorContainer unset; the plain error colour then tints the weekend.
    const QColor errorTone = c.errorContainer.isValid() ? c.errorContainer : c.error;
    QColor fill = c.surface;
    // Selection goes before weekend, both here and for the digits below, so a selected Sunday
    // looks like any other selected day.
    if (_selected) fill = QColor::fromRgba(brand::kDarkGrey);
    else if (_weekend) fill = kit::withOpacity(errorTone, 0.40);
    // On the dark theme the selected fill is close to the surface: its outline marks it there.
    const bool outlined = _selected && !_today && c.brightness == theme::Brightness::Dark;
    const qreal border = _today || outlined ? 2.0 : 1.0;
    QColor borderColor = kit::withOpacity(c.outlineVariant, 0.65);
    // Today's teal border holds even when today is selected, since `outlined` leaves today out.
    if (_today) borderColor = QColor::fromRgba(brand::kTeal);
    else if (outlined) borderColor = c.onSurface;
    // A pen is drawn centred on its path, so the tile is pulled in by half the border. Without
    // this the outer half of the stroke would be cut off at the widget's edge.
    const QRectF face = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    painter.setPen(QPen(borderColor, border));
    painter.setBrush(fill);
    painter.drawRoundedRect(face, kCellRadius, kCellRadius);

    QColor content = c.onSurface;
    if (_selected) content = QColor::fromRgba(brand::kOnBrand);
    else if (_weekend) content = c.error;
    // One state layer at most: pressed goes before hover, and hover before focus.
    qreal layer = 0;
    if (isDown()) layer = kit::kPressedOpacity;
    else if (underMouse()) layer = kit::kHoverOpacity;
    else if (kit::showsFocus(this)) layer = kit::kFocusOpacity;
    if (layer > 0) {
        painter.setPen(Qt::NoPen);
        // The layer takes the colour of the digits, which already follows the fill, so it shows on
        // both the dark selected tile and a light one.
        painter.setBrush(kit::withOpacity(content, layer));
        painter.drawRoundedRect(face, kCellRadius, kCellRadius);
    }
    painter.setPen(content);
    painter.setFont(kit::font(14, 800));
    painter.drawText(rect(), Qt::AlignCenter, _day);
    if (_dot.isValid()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(_dot);
        // Centred across the tile and 6 px above its bottom edge: a tile 44 px wide puts the dot's
        // left side at 18.5.
        painter.drawEllipse(QRectF((width() - kDot) / 2.0, height() - kDotBottom - kDot, kDot, kDot));
    }
}

// --- MonthGrid -----------------------------------------------------------

MonthGrid::MonthGrid(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("calendar-grid"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // With this flag the fixed height is not one number: layouts ask heightForWidth() for it.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void MonthGrid::setDays(int blanks, const JsonList& days) {
    // The tiles are deleted at once, not later, so setDays() must not run from inside a tile's own
    // click.
    qDeleteAll(_days);
    _days.clear();
    // At most six blanks keep the first day in the first week.
    _blanks = std::clamp(blanks, 0, 6);
    // Six weeks hold any month: entries past them are not the month's.
    const std::size_t shown = std::min(days.size(), std::size_t(kMaxCells - _blanks));
    // Even with 6 blanks there is room for 36 entries, more than the longest month needs.
    for (std::size_t i = 0; i < shown; ++i) {
        const Json& day = days[i];
        auto* cell = new CalendarDay(day, this);
        cell->setObjectName(QStringLiteral("calendar-day-") + cell->date());
        connect(cell, &QAbstractButton::clicked, this, [this, cell] { emit dayTapped(cell->date()); });
        _days << cell;
        // A child created while its parent is already visible stays hidden until shown, and no
        // layout manages these tiles to do it.
        cell->show();
    }
    _place();
    // The number of weeks may have changed, so the surrounding layout has to ask for the height
    // again.
    updateGeometry();
}

// Seven columns have six gaps: at 360 px, (360 - 30) / 7 gives 47. The lower limit matters below
// 30 px, where the difference turns negative.
static int cellWidthFor(int width) { return std::max(0, (width - 6 * MonthGrid::kGap) / 7); }

// Example at 360 px with 1 blank and 31 days: 32 cells make 5 rows, a cell is int(47 / 0.88) = 53
// px high, and the grid is 5 * 53 + 4 * 5 = 285 px.
int MonthGrid::heightForWidth(int width) const {
    const int cells = _blanks + int(_days.size());
    // Without this an empty grid would have 0 rows and a height of minus one gap.
    if (cells == 0) return 0;
    // Adding 6 rounds the division up, so a week begun counts as a full row.
    const int rows = (cells + 6) / 7;
    const int cellHeight = int(cellWidthFor(width) / kAspect);
    return rows * cellHeight + (rows - 1) * kGap;
}

QSize MonthGrid::sizeHint() const {
    // Cells of 44 px make the preferred width 338 px; it also stands in for the width while the
    // widget has none.
    const int narrow = 7 * 44 + 6 * kGap;
    return {narrow, heightForWidth(width() > 0 ? width() : narrow)};
}

// Example at 365 px: cells are 47 px wide and take 359 px with their gaps, so 3 px are left on
// each side. Index 8 is column 1 of row 1, at x = 3 + 52 = 55 and y = 53 + 5 = 58.
QRect MonthGrid::cellRect(int index) const {
    const int cellWidth = cellWidthFor(width());
    const int cellHeight = int(cellWidth / kAspect);
    // The spare pixels of the division go to the outer margins.
    const int left = (width() - (7 * cellWidth + 6 * kGap)) / 2;
    return {left + (index % 7) * (cellWidth + kGap), (index / 7) * (cellHeight + kGap), cellWidth, cellHeight};
}

// Cell width and height both follow the grid's width, so every resize has to lay the tiles out
// again.
void MonthGrid::resizeEvent(QResizeEvent*) { _place(); }

void MonthGrid::_place() {
    // Held at the height of the rows at this width, also where a layout goes by size hints.
    setMinimumHeight(heightForWidth(width()));
    // The blanks have no widgets; they only shift the position, so with 2 blanks the first day
    // takes index 2.
    for (int i = 0; i < _days.size(); ++i) _days[i]->setGeometry(cellRect(_blanks + i));
}

// --- HolidayRow ----------------------------------------------------------

HolidayRow::HolidayRow(const Json& event, QDate today, QWidget* parent)
    : QWidget(parent), _date(json::text(event, "date")), _color(eventColor(json::text(event, "type"))) {
    setObjectName(QStringLiteral("calendar-event"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // The parsed day serves only the number and month on show. Selecting and tapping go by
    // `_date`, the record's own text.
    const QDate day = dayOf(event, today);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 0, 13);
    row->setSpacing(8);

    auto* dateColumn = new QWidget(this);
    dateColumn->setFixedWidth(46);
    auto* dates = new QVBoxLayout(dateColumn);
    dates->setContentsMargins(0, 0, 0, 0);
    dates->setSpacing(0);
    auto* number = new kit::Label(QString::number(day.day()), kit::TextRole::TitleLarge, kit::ColorRole::OnSurface,
                                  dateColumn);
    number->setAlignment(Qt::AlignHCenter);
    auto* month = new kit::Label(shortMonth(day), kit::TextRole::LabelSmall, kit::ColorRole::OnSurfaceVariant,
                                 dateColumn);
    month->setAlignment(Qt::AlignHCenter);
    dates->addWidget(number);
    dates->addWidget(month);
    dates->addStretch(1);
    row->addWidget(dateColumn, 0, Qt::AlignTop);

    auto* text = new QVBoxLayout;
    text->setContentsMargins(0, 0, 0, 0);
    text->setSpacing(0);
    _name = new kit::Label(json::displayText(event, "name"), this);
    _name->setObjectName(QStringLiteral("calendar-event-name"));
    kit::setTextRole(_name, kit::TextRole::BodyMedium, 800);
    kit::setTextColor(_name, kit::ColorRole::OnSurface);
    _name->setWordWrap(true);
    text->addWidget(_name);
    text->addSpacing(4);
    _type = new kit::Label(eventTypeLabel(json::text(event, "type")), this);
    _type->setObjectName(QStringLiteral("calendar-event-type"));
    _type->setFont(kit::font(11, 800));
    // The same colour as the bar that paintEvent() draws when the row is selected.
    kit::setTextColor(_type, _color);
    text->addWidget(_type);
    const QString description = json::displayText(event, "description");
    text->addSpacing(5);
    auto* about = new kit::Label(description, kit::TextRole::BodySmall, kit::ColorRole::OnSurfaceVariant, this);
    about->setWordWrap(true);
    // Hidden when empty, so it takes no line of its own; the 5 px above it remain.
    about->setVisible(!description.isEmpty());
    text->addWidget(about);
    row->addLayout(text, 1);
    setAccessibleName(_name->text());
}

QString HolidayRow::name() const { return _name->text(); }
QString HolidayRow::typeLabel() const { return _type->text(); }

void HolidayRow::setSelected(bool selected) {
    if (selected == _selected) return;
    _selected = selected;
    update();
}

void HolidayRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(QRect(0, height() - 1, width(), 1), kit::colors(this).divider);
    // The bar is 3 px wide, inside the 12 px left margin, and stops above the bottom rule, so it
    // covers neither text nor line.
    if (_selected) painter.fillRect(QRect(0, 0, 3, height() - 1), _color);
    if (kit::showsFocus(this)) painter.fillRect(rect(), kit::withOpacity(kit::colors(this).onSurface, kit::kFocusOpacity));
}

void HolidayRow::mouseReleaseEvent(QMouseEvent* event) {
    // The release has to land inside the row, so dragging off it before letting go cancels the
    // tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

void HolidayRow::keyPressEvent(QKeyEvent* event) {
    // A plain QWidget has no keyboard click, so the row supplies it. These keys stop here; others
    // go to the base class, which lets the parent have them.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

// --- CalendarTab ---------------------------------------------------------

CalendarTab::CalendarTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("calendar-tab"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(0);

    auto* monthRow = new QHBoxLayout;
    monthRow->setSpacing(8);
    auto* previous = new kit::IconButton(QStringLiteral("chevron_left"), QStringLiteral("Предыдущий месяц"),
                                         kit::IconButton::Variant::Outlined, this);
    previous->setObjectName(QStringLiteral("calendar-previous"));
    auto* next = new kit::IconButton(QStringLiteral("chevron_right"), QStringLiteral("Следующий месяц"),
                                     kit::IconButton::Variant::Outlined, this);
    next->setObjectName(QStringLiteral("calendar-next"));
    _label = new kit::Label(QString(), kit::TextRole::TitleLarge, kit::ColorRole::OnSurface, this);
    _label->setObjectName(QStringLiteral("calendar-month"));
    _label->setAlignment(Qt::AlignCenter);
    monthRow->addWidget(previous);
    monthRow->addWidget(_label, 1);
    monthRow->addWidget(next);
    column->addLayout(monthRow);
    // Signal joined to signal: the tab does not change the month itself, it waits for the next
    // setData().
    connect(previous, &QAbstractButton::clicked, this, &CalendarTab::previousMonth);
    connect(next, &QAbstractButton::clicked, this, &CalendarTab::nextMonth);

    gap(column, 8);
    auto* today = new kit::Button(QStringLiteral("today"), QStringLiteral("Сегодня"), kit::Button::Variant::Text, this);
    today->setObjectName(QStringLiteral("calendar-today"));
    column->addWidget(today, 0, Qt::AlignHCenter);
    connect(today, &QAbstractButton::clicked, this, &CalendarTab::today);

    gap(column, 10);
    auto* header = new QHBoxLayout;
    // The grid's own gap and equal stretches keep each weekday name above its column.
    header->setSpacing(MonthGrid::kGap);
    for (int i = 0; i < kWeekdays.size(); ++i) {
        auto* weekday = new kit::Label(kWeekdays[i], this);
        weekday->setFont(kit::font(11, 800));
        kit::setTextColor(weekday, i >= 5 ? kit::ColorRole::Error : kit::ColorRole::Outline);
        weekday->setAlignment(Qt::AlignCenter);
        header->addWidget(weekday, 1);
    }
    column->addLayout(header);

    gap(column, 5);
    _grid = new MonthGrid(this);
    column->addWidget(_grid);
    connect(_grid, &MonthGrid::dayTapped, this, &CalendarTab::dateSelected);

    gap(column, 12);
    _disclaimer = new kit::Label(kCalendarDisclaimer, kit::TextRole::BodySmall, kit::ColorRole::OnSurfaceVariant, this);
    _disclaimer->setObjectName(QStringLiteral("calendar-disclaimer"));
    _disclaimer->setWordWrap(true);
    column->addWidget(_disclaimer);
    column->addWidget(new Divider(32, this));

    auto* headingRow = new QHBoxLayout;
    headingRow->setSpacing(9);
    auto* party = new kit::IconView(QStringLiteral("celebration"), 24, this);
    party->setColor(QColor::fromRgba(brand::kRust));
    _heading = new kit::Label(QString(), kit::TextRole::TitleMedium, kit::ColorRole::OnSurface, this);
    _heading->setObjectName(QStringLiteral("calendar-heading"));
    headingRow->addWidget(party);
    headingRow->addWidget(_heading, 1);
    column->addLayout(headingRow);

    gap(column, 8);
    // The rows have a box of their own, so setData() can replace them without disturbing the rest
    // of the column.
    _eventsBox = new QWidget(this);
    _events = new QVBoxLayout(_eventsBox);
    _events->setContentsMargins(0, 0, 0, 0);
    _events->setSpacing(0);
    column->addWidget(_eventsBox);
    _noEvents = new common::EmptyState(QStringLiteral("event"), QStringLiteral("В этом месяце событий нет"), std::nullopt, this);
    _noEvents->setObjectName(QStringLiteral("calendar-no-events"));
    column->addWidget(_noEvents);
    column->addStretch(1);
}

void CalendarTab::setData(const Json& data, QDate selected, QDate today) {
    const Json calendar = map(json::at(data, "calendar"));
    _label->setText(json::displayText(calendar, "label"));
    const Json& disclaimer = json::at(data, "calendar_disclaimer");
    // Only null brings back the built-in text; an empty text in the answer is shown as empty.
    _disclaimer->setText(disclaimer.is_null() ? kCalendarDisclaimer : json::displayText(disclaimer));
    const Json& first = json::at(calendar, "first_weekday");
    const qint64 firstWeekday = first.is_null() ? 1 : json::integer(first, 1);
    // A first weekday of 3 gives 2 blanks, so the 1st stands under "Ср"; 9 is held to 7 and gives
    // 6. The clamp works on 64 bits, before the value is narrowed to int.
    _grid->setDays(int(std::clamp<qint64>(firstWeekday, 1, 7) - 1), maps(json::at(calendar, "days")));

    // Deleting a widget also takes it out of its layout, so `_events` is empty again before the
    // new rows go in.
    qDeleteAll(_rows);
    _rows.clear();
    _eventRecords = maps(json::at(calendar, "events"));
    // Cut before the rows are built, so no widgets are made for the surplus.
    if (_eventRecords.size() > std::size_t(kMaxMonthEvents)) _eventRecords.resize(kMaxMonthEvents);
    for (const Json& event : _eventRecords) {
        auto* row = new HolidayRow(event, today, _eventsBox);
        connect(row, &HolidayRow::clicked, this, [this, row] { emit dateSelected(row->date()); });
        _events->addWidget(row);
        _rows << row;
    }
    _noEvents->setVisible(_rows.isEmpty());
    // Has to come last: the new tiles and rows start unselected, and the heading depends on which
    // rows exist.
    setSelectedDate(selected);
}

void CalendarTab::setSelectedDate(QDate selected) {
    // Days are compared as text, so a record's date must be written just as dateKey() writes it. A
    // day that is not on show marks nothing and clears the earlier mark.
    const QString key = dateKey(selected);
    for (CalendarDay* day : _grid->days()) day->setSelected(day->date() == key);
    bool hasEvents = false;
    for (HolidayRow* row : _rows) {
        row->setSelected(row->date() == key);
        hasEvents = hasEvents || row->date() == key;
    }
    // The full date appears only when a row has that date; for a day without events the heading
    // stays that of the month.
    _heading->setText(hasEvents ? fullDate(selected) : QStringLiteral("События месяца"));
}

QString CalendarTab::monthLabel() const { return _label->text(); }
QString CalendarTab::heading() const { return _heading->text(); }
QString CalendarTab::disclaimer() const { return _disclaimer->text(); }

}  // namespace torvan::entertainment
