/*
 * Checks the behaviour of the kit's widgets through their public interface, with simulated clicks
 * and keys, signal spies and single pixels read from grabbed images. The light theme is applied
 * once before the first test, and expected colours and sizes are mostly read from the current
 * theme instead of being written out. The tests build their own widgets and share no state but
 * that theme, so they do not depend on each other's order. Tests that click usually wait until the
 * window is exposed, and changes that may arrive late are polled with the QTRY macros. Layout and
 * badge rules are driven by tables of rows.
 */
#include "support/widget_helpers.h"
#include "widgets/kit/app_bar.h"
#include "widgets/kit/badge.h"
#include "widgets/kit/button.h"
#include "widgets/kit/card.h"
#include "widgets/kit/chip.h"
#include "widgets/kit/chip_row.h"
#include "widgets/kit/expandable_section.h"
#include "widgets/kit/flow_layout.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/linear_progress.h"
#include "widgets/kit/progress_ring.h"
#include "widgets/kit/responsive_grid.h"
#include "widgets/kit/segmented_button.h"
#include "widgets/kit/switch.h"
#include "widgets/kit/tab_bar.h"
#include "widgets/theme_widgets.h"

#include <QFile>
#include <QLabel>
#include <QVBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace torvan;

namespace {

// A widget of a fixed size, for layout tests.
QWidget* box(QWidget* parent, int width, int height) {
    auto* w = new QWidget(parent);
    // Minimum and maximum are both pinned, so a layout cannot stretch the widget and the expected
    // positions follow from item size and gaps alone.
    w->setFixedSize(width, height);
    return w;
}

}  // namespace

// Qt Test runs the private slots as tests. A slot ending in _data is not a test itself: it fills
// the table for the slot of the same name, which then runs once per row.
class KitTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void busyButtonIsDisabledAndShowsRing();
    void busyKeepsAnEarlierDisabledButtonDisabled();
    void busyIconButtonHidesIconBehindRing();
    void buttonShapesFollowTheme();
    void filterChipToggles();
    void inputChipAsksForRemoval();
    void exclusiveChipRowKeepsOneSelected();
    void chipRowScrollsSideways();
    void segmentedSingleSelection();
    void segmentedMultiSelection();
    void switchToggles();
    void expandableSectionShowsAndKeepsContent();
    void flowLayoutWraps_data();
    void flowLayoutWraps();
    void responsiveColumns_data();
    void responsiveColumns();
    void responsiveGridLaysOutEqualColumns();
    void badgeText_data();
    void badgeText();
    void badgeFollowsAnchor();
    void clickableCardEmitsClicked();
    void appBarRaisesWhenContentScrollsUnder();
    void iconsComeFromTheFont();
    void linearProgressHoldsValue();
    void tabBarSelectsAndMakesRoomForIcons();
};

// Called by Qt Test, by its name, before the other slots. A test that switches the theme has to
// restore light, or the colour checks after it compare against something else.
void KitTest::initTestCase() { theme::apply(*qApp, theme::Brightness::Light); }

// Goes through a whole busy cycle and clicks in both states. The second click proves that the
// first one was swallowed by the busy state and not by a badly aimed event.
void KitTest::busyButtonIsDisabledAndShowsRing() {
    QWidget window;
    auto* button = new kit::Button(QStringLiteral("Сохранить"), kit::Button::Variant::Filled, &window);
    button->setObjectName(QStringLiteral("save"));
    // The window has no layout, so the button must be given its size by hand.
    button->resize(button->sizeHint());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy clicked(button, &QAbstractButton::clicked);

    button->setBusy(true);
    QVERIFY(button->isBusy());
    QVERIFY(!button->isEnabled());
    QVERIFY(button->progressRing()->isVisible());
    // The ring's geometry is relative to the button, while the button's own geometry is relative
    // to the window. mapTo brings the ring's centre into window coordinates before the two are
    // compared.
    QVERIFY(button->geometry().contains(button->mapTo(&window, button->progressRing()->geometry().center())));
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicked.size(), 0);

    button->setBusy(false);
    QVERIFY(button->isEnabled());
    QVERIFY(!button->progressRing()->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicked.size(), 1);
}

// Ending the busy state must bring back the enabled state from before it, not simply enable the
// button. The order matters: the button is disabled first, then goes busy and back.
void KitTest::busyKeepsAnEarlierDisabledButtonDisabled() {
    kit::Button button(QStringLiteral("Отправить"), kit::Button::Variant::Outlined);
    button.setEnabled(false);
    button.setBusy(true);
    button.setBusy(false);
    QVERIFY(!button.isEnabled());
}

void KitTest::busyIconButtonHidesIconBehindRing() {
    QWidget window;
    auto* button = new kit::IconButton(QStringLiteral("refresh"), QStringLiteral("Обновить"),
                                       kit::IconButton::Variant::Tonal, &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Nothing resized the button, so 40 × 40 is the size it takes by itself.
    QCOMPARE(button->size(), QSize(40, 40));
    QCOMPARE(button->toolTip(), QStringLiteral("Обновить"));
    button->setBusy(true);
    QVERIFY(!button->isEnabled());
    QVERIFY(button->progressRing()->isVisible());
    button->setBusy(false);
    QVERIFY(button->isEnabled());
    QVERIFY(!button->progressRing()->isVisible());
}

// Only size hints are compared, so the buttons can be temporaries that are never shown.
void KitTest::buttonShapesFollowTheme() {
    const auto& t = theme::current();
    QCOMPARE(kit::Button(QStringLiteral("Да")).sizeHint().height(), t.filledButton.minimumHeight);
    QCOMPARE(kit::Button(QStringLiteral("Да"), kit::Button::Variant::Outlined).sizeHint().height(),
             t.outlinedButton.minimumHeight);
    // A lower bound only, because the label with its padding may need more than the minimum width.
    QVERIFY(kit::Button(QStringLiteral("Да")).sizeHint().width() >= t.filledButton.minimumWidth);
    // An icon widens the button.
    QVERIFY(kit::Button(QStringLiteral("add"), QStringLiteral("Добавить")).sizeHint().width() >
            kit::Button(QStringLiteral("Добавить")).sizeHint().width());
}

void KitTest::filterChipToggles() {
    QWidget window;
    auto* chip = new kit::Chip(QStringLiteral("MIG/MAG"), kit::Chip::Kind::Filter, &window);
    chip->resize(chip->sizeHint());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Taken before the first click, as the width without a check mark. The chip must grow from it
    // when selected and return to exactly this value afterwards.
    const int plainWidth = chip->sizeHint().width();
    QSignalSpy toggled(chip, &QAbstractButton::toggled);

    QTest::mouseClick(chip, Qt::LeftButton);
    QVERIFY(chip->isSelected());
    QCOMPARE(toggled.size(), 1);
    // The check mark takes room before the label.
    QVERIFY(chip->sizeHint().width() > plainWidth);

    // Near the left edge and halfway down the 32 px height: this part of the chip has to toggle it
    // just as the centre does.
    QTest::mouseClick(chip, Qt::LeftButton, {}, QPoint(5, 16));
    QVERIFY(!chip->isSelected());
    QCOMPARE(chip->sizeHint().width(), plainWidth);
    QCOMPARE(chip->sizeHint().height(), 32);
}

// An input chip has two click zones. A press on the label counts as a click, while one near the
// right end only emits removeRequested and leaves the chip itself in place for its owner to deal
// with.
void KitTest::inputChipAsksForRemoval() {
    QWidget window;
    auto* chip = new kit::Chip(QStringLiteral("Москва"), kit::Chip::Kind::Input, &window);
    chip->resize(chip->sizeHint());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy removed(chip, &kit::Chip::removeRequested);
    QSignalSpy clicked(chip, &QAbstractButton::clicked);

    QTest::mouseClick(chip, Qt::LeftButton, {}, QPoint(14, 16));
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(removed.size(), 0);
    // 18 px in from the right edge, in the removal zone. The click count checked below must stay
    // at 1, so one press never triggers both signals.
    QTest::mouseClick(chip, Qt::LeftButton, {}, QPoint(chip->width() - 18, 16));
    QCOMPARE(removed.size(), 1);
    QCOMPARE(clicked.size(), 1);
    QVERIFY(!chip->isCheckable());
}

// Covers both modes: clicking a second chip in an exclusive row clears the first, while a row left
// at its default accepts several selected chips.
void KitTest::exclusiveChipRowKeepsOneSelected() {
    kit::ChipRow row;
    row.setExclusive(true);
    auto* all = row.addFilterChip(QStringLiteral("Все"), true);
    auto* open = row.addFilterChip(QStringLiteral("Открытые"));
    row.addFilterChip(QStringLiteral("Закрытые"));
    row.resize(500, row.sizeHint().height());
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));
    QSignalSpy changed(&row, &kit::ChipRow::selectionChanged);

    QTest::mouseClick(open, Qt::LeftButton);
    QCOMPARE(row.selectedIndices(), QList<int>{1});
    QVERIFY(!all->isChecked());
    // At least one and not exactly one: moving the selection changes two chips, and the test does
    // not fix how many signals that gives.
    QVERIFY(changed.size() >= 1);

    kit::ChipRow multi;
    multi.addFilterChip(QStringLiteral("A"), true);
    multi.addFilterChip(QStringLiteral("B"), true);
    QCOMPARE(multi.selectedIndices(), (QList<int>{0, 1}));
}

void KitTest::chipRowScrollsSideways() {
    kit::ChipRow row;
    for (int i = 0; i < 12; ++i) row.addFilterChip(QStringLiteral("Фильтр номер %1").arg(i));
    // 300 px is far too narrow for twelve labels of this length, which forces the row to scroll.
    row.resize(300, row.sizeHint().height());
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));
    // One line of chips, never wrapped: the row keeps its height and scrolls.
    QCOMPARE(row.height(), row.sizeHint().height());
    // The scroll range may be updated only after the layout has run, so it is polled.
    QTRY_VERIFY(row.horizontalScrollBar()->maximum() > 0);
    const QList<kit::Chip*> chips = row.chips();
    QCOMPARE(chips.first()->y(), chips.last()->y());
    // One notch of an ordinary vertical wheel, turned towards the user. The pixel delta is left
    // empty, so the row has to turn the vertical angle of -120 into sideways movement.
    QWheelEvent wheel(QPointF(50, 16), row.mapToGlobal(QPointF(50, 16)), {}, QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent delivers at once, so the new scroll position can be read on the next line without
    // waiting.
    QApplication::sendEvent(&row, &wheel);
    QVERIFY(row.horizontalScrollBar()->value() > 0);
}

void KitTest::segmentedSingleSelection() {
    QWidget window;
    auto* segmented = new kit::SegmentedButton({QStringLiteral("День"), QStringLiteral("Неделя"),
                                                QStringLiteral("Месяц")},
                                               &window);
    // The segments are looked up by names built from this one plus a zero-based index, so the
    // third is "period-2".
    segmented->setObjectName(QStringLiteral("period"));
    // Selected before the spy exists, so only the change caused by the click is counted.
    segmented->setSelectedIndex(0);
    segmented->resize(360, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy changed(segmented, &kit::SegmentedButton::selectionChanged);

    auto* month = test::findNamed<QAbstractButton>(&window, QStringLiteral("period-2"));
    QVERIFY(month);
    QTest::mouseClick(month, Qt::LeftButton);
    QCOMPARE(segmented->selectedIndex(), 2);
    QCOMPARE(segmented->selectedIndices(), QList<int>{2});
    QCOMPARE(changed.size(), 1);
    // The first signal argument carries the index of the clicked segment.
    QCOMPARE(changed.first().first().toInt(), 2);
    // A click on the selected segment keeps it selected.
    QTest::mouseClick(month, Qt::LeftButton);
    QCOMPARE(segmented->selectedIndex(), 2);
    QCOMPARE(segmented->height(), 40);
}

// In this mode a click flips just its own segment: 0 and 2 give {0, 2}, and a second click on 0
// leaves {2}.
void KitTest::segmentedMultiSelection() {
    kit::SegmentedButton segmented({QStringLiteral("Пн"), QStringLiteral("Вт"), QStringLiteral("Ср")});
    segmented.setMultiSelect(true);
    segmented.resize(300, 40);
    segmented.show();
    QVERIFY(QTest::qWaitForWindowExposed(&segmented));
    QTest::mouseClick(segmented.segment(0), Qt::LeftButton);
    QTest::mouseClick(segmented.segment(2), Qt::LeftButton);
    QCOMPARE(segmented.selectedIndices(), (QList<int>{0, 2}));
    QTest::mouseClick(segmented.segment(0), Qt::LeftButton);
    QCOMPARE(segmented.selectedIndices(), QList<int>{2});
}

void KitTest::switchToggles() {
    QWidget window;
    auto* toggle = new kit::Switch(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(toggle->size(), QSize(52, 32));
    QSignalSpy toggled(toggle, &QAbstractButton::toggled);
    QTest::mouseClick(toggle, Qt::LeftButton);
    QVERIFY(toggle->isChecked());
    // Key events are meant for the focused widget, so focus is set before the space key is sent.
    toggle->setFocus();
    QTest::keyClick(toggle, Qt::Key_Space);
    QVERIFY(!toggle->isChecked());
    // One signal from the mouse and one from the key. The count is checked before setChecked below
    // adds another.
    QCOMPARE(toggled.size(), 2);

    // On: the track takes the primary colour once the thumb has slid over.
    toggle->setChecked(true);
    // (8, 16) is near the left end of the 52 × 32 switch at mid-height, where the thumb rests
    // while off. The colour is polled because the thumb needs time to slide away.
    QTRY_COMPARE(toggle->grab().toImage().pixelColor(8, 16), theme::current().colors.primary);
}

// Closing a section must hide its content and not destroy it: text typed while it is open has to
// be there after closing and opening again.
void KitTest::expandableSectionShowsAndKeepsContent() {
    kit::ExpandableSection section(QStringLiteral("Дополнительно"));
    section.setObjectName(QStringLiteral("extra"));
    auto* field = new QLineEdit;
    section.contentLayout()->addWidget(field);
    section.resize(400, 300);
    section.show();
    QVERIFY(QTest::qWaitForWindowExposed(&section));
    // The section itself is on screen here, so the field is hidden only because sections start
    // closed.
    QVERIFY(!field->isVisible());
    QSignalSpy changed(&section, &kit::ExpandableSection::expandedChanged);

    // The header's name comes from the section's object name plus "-header", which is why that
    // name is set above.
    auto* header = test::findNamed<QAbstractButton>(&section, QStringLiteral("extra-header"));
    QVERIFY(header);
    QTest::mouseClick(header, Qt::LeftButton);
    QVERIFY(section.isExpanded());
    QVERIFY(field->isVisible());
    field->setText(QStringLiteral("ГОСТ"));
    QTest::mouseClick(header, Qt::LeftButton);
    QVERIFY(!field->isVisible());
    QTest::mouseClick(header, Qt::LeftButton);
    QCOMPARE(field->text(), QStringLiteral("ГОСТ"));
    // Open, close, open: one signal for each of the three header clicks.
    QCOMPARE(changed.size(), 3);
}

void KitTest::flowLayoutWraps_data() {
    // n items in a line need n * 100 + (n - 1) * 8 px, so five need 532 and three need 316. In one
    // line the fourth item starts at 3 * 108 = 324.
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QPoint>("fourthAt");
    // Five 100 × 30 items, 8 px apart.
    QTest::newRow("all on one line") << 600 << 1 << QPoint(324, 0);
    // The fourth item opens the second line, one item height and one gap down: 30 + 8 = 38.
    QTest::newRow("three per line") << 330 << 2 << QPoint(0, 38);
    // An exact fit still counts as fitting: no gap is charged after the last item.
    QTest::newRow("exactly three") << 316 << 2 << QPoint(0, 38);
    // One pixel less than three items need, so two remain per line and the fourth is the second
    // item of line two, at x 108.
    QTest::newRow("two per line") << 315 << 3 << QPoint(108, 38);
    // An item wider than the line still gets a line of its own, so the fourth is at 3 * 38 = 114.
    QTest::newRow("narrower than an item") << 60 << 5 << QPoint(0, 114);
}

void KitTest::flowLayoutWraps() {
    QFETCH(int, width);
    QFETCH(int, lines);
    QFETCH(QPoint, fourthAt);
    QWidget host;
    auto* flow = new kit::FlowLayout(&host, 8, 8);
    QList<QWidget*> items;
    for (int i = 0; i < 5; ++i) {
        items.append(box(&host, 100, 30));
        flow->addWidget(items.last());
    }
    QCOMPARE(flow->lineCount(width), lines);
    // Gaps lie only between lines: three lines take 3 * 30 + 2 * 8 = 106 px.
    QCOMPARE(flow->heightForWidth(width), lines * 30 + (lines - 1) * 8);
    // Setting the geometry directly places the items, so the host need not be shown or resized.
    flow->setGeometry(QRect(0, 0, width, flow->heightForWidth(width)));
    QCOMPARE(items[3]->pos(), fourthAt);
}

void KitTest::responsiveColumns_data() {
    // n columns need n * 280 + (n - 1) * 12 px: two need 572 and three need 864. Hence 571 still
    // gives one column and 900 gives three.
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("columns");
    // Columns of at least 280 px, 12 px apart, at most 3.
    QTest::newRow("phone") << 360 << 1;
    QTest::newRow("just below two") << 571 << 1;
    QTest::newRow("two") << 572 << 2;
    QTest::newRow("three") << 900 << 3;
    // Six columns would fit in 2000 px, but the limit of 3 holds.
    QTest::newRow("wide stays at the maximum") << 2000 << 3;
    // Never less than one column, even when nothing fits, as before a first layout.
    QTest::newRow("zero width") << 0 << 1;
}

void KitTest::responsiveColumns() {
    QFETCH(int, width);
    QFETCH(int, columns);
    // The arguments are the available width, the minimum column width, the maximum number of
    // columns and the gap.
    QCOMPARE(kit::ResponsiveGridLayout::columnsFor(width, 280, 3, 12), columns);
}

void KitTest::responsiveGridLaysOutEqualColumns() {
    kit::ResponsiveGrid grid(280, 3);
    QList<QWidget*> items;
    for (int i = 0; i < 5; ++i) {
        auto* item = new QWidget;
        // Heights of 40, 50, 60, 70 and 80 px. They differ so that the check for equal row height
        // further down means something.
        item->setMinimumHeight(40 + i * 10);
        items.append(item);
        grid.addWidget(item);
    }
    grid.resize(900, 400);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QCOMPARE(grid.columns(), 3);
    QCOMPARE(items[1]->width(), items[0]->width());
    // With three columns the fourth item wraps to the start of the second row.
    QCOMPARE(items[3]->x(), 0);
    QVERIFY(items[3]->y() > items[0]->y());
    // The row is as tall as its tallest item.
    QCOMPARE(items[0]->height(), items[2]->height());

    grid.resize(600, 400);
    // 600 px cannot hold three columns of 280, which need 840 even without gaps. The third item
    // then moves to x 0.
    QTRY_COMPARE(grid.columns(), 2);
    QCOMPARE(items[2]->x(), 0);
    grid.resize(400, 400);
    QTRY_COMPARE(grid.columns(), 1);
    // A single column takes the whole width, so the grid adds no side margins.
    QCOMPARE(items[1]->width(), 400);
}

void KitTest::badgeText_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("shown");
    // Counts of zero and below give no text and hide the badge altogether.
    QTest::newRow("zero") << 0 << "" << false;
    QTest::newRow("negative") << -3 << "" << false;
    QTest::newRow("one") << 1 << "1" << true;
    // 99 is the last count written out in full; from 100 on the text stays "99+", so the badge
    // does not keep growing.
    QTest::newRow("ninety-nine") << 99 << "99" << true;
    QTest::newRow("hundred") << 100 << "99+" << true;
    QTest::newRow("thousands") << 12345 << "99+" << true;
}

void KitTest::badgeText() {
    QFETCH(int, count);
    QFETCH(QString, text);
    QFETCH(bool, shown);
    QWidget window;
    auto* badge = new kit::Badge(&window);
    badge->setCount(count);
    // isVisible() is true only when the parent window is shown too, so without this the visible
    // rows would fail.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(badge->text(), text);
    QCOMPARE(kit::Badge::textFor(count), text);
    QCOMPARE(badge->isVisible(), shown);
}

void KitTest::badgeFollowsAnchor() {
    QWidget window;
    auto* anchor = new kit::IconButton(QStringLiteral("notifications"), QStringLiteral("Уведомления"),
                                       kit::IconButton::Variant::Standard, &window);
    anchor->move(100, 20);
    // Badge and anchor share a parent, so their geometries are in the same coordinates and can be
    // compared directly.
    auto* badge = new kit::Badge(&window);
    badge->setCount(7);
    badge->attachTo(anchor);
    window.resize(300, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(badge->geometry().intersects(anchor->geometry()));
    QVERIFY(badge->x() > anchor->geometry().center().x());
    // Moved after attaching, with no wait before the checks: the badge has to follow during the
    // move itself.
    anchor->move(200, 40);
    QVERIFY(badge->geometry().intersects(anchor->geometry()));
    QVERIFY(badge->x() > anchor->geometry().center().x());
    QCOMPARE(badge->palette().color(QPalette::Window).isValid(), true);
}

void KitTest::clickableCardEmitsClicked() {
    kit::Card card;
    card.contentLayout()->addWidget(new QLabel(QStringLiteral("Вакансия")));
    card.resize(300, 120);
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    // Outlined by default: a 1-px border in the divider colour on the surface.
    const QImage image = card.grab().toImage();
    // The middle of the top edge, then the centre of the 300 × 120 card.
    QCOMPARE(image.pixelColor(150, 0), theme::current().card.border);
    QCOMPARE(image.pixelColor(150, 60), theme::current().colors.surface);
    card.setClickable(true);
    QSignalSpy clicked(&card, &kit::Card::clicked);
    QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(150, 100));
    QCOMPARE(clicked.size(), 1);
    // The Return key has to act like a click, so a clickable card works from the keyboard too.
    QTest::keyClick(&card, Qt::Key_Return);
    QCOMPARE(clicked.size(), 2);
}

// Ties a bar to a list and scrolls it away from the top and back. The raised state must follow the
// scroll position in both directions, so it cannot just latch on the first scroll.
void KitTest::appBarRaisesWhenContentScrollsUnder() {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* bar = new kit::AppBar(QStringLiteral("Вакансии"));
    bar->setLeadingAction(QStringLiteral("arrow_back"), QStringLiteral("Назад"), QStringLiteral("jobs-back"));
    bar->addAction(QStringLiteral("search"), QStringLiteral("Поиск"), QStringLiteral("jobs-search"));
    auto* list = new QListWidget;
    // A hundred rows are much taller than the 300 px window, so there is something to scroll.
    for (int i = 0; i < 100; ++i) list->addItem(QStringLiteral("Строка %1").arg(i));
    layout->addWidget(bar);
    layout->addWidget(list);
    window.resize(400, 300);
    bar->watchScrollArea(list);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!bar->isScrolledUnder());
    QVERIFY(test::findNamed<kit::IconButton>(&window, QStringLiteral("jobs-back")));
    QVERIFY(test::findNamed<kit::IconButton>(&window, QStringLiteral("jobs-search")));
    // Size and weight are literals here and not read from the theme, so a change to the title
    // style has to be made in this test as well.
    QCOMPARE(bar->titleLabel()->font().pixelSize(), 21);
    QCOMPARE(bar->titleLabel()->font().weight(), QFont::Black);
    // The title stands at the start, after the leading action.
    QVERIFY(bar->titleLabel()->x() < bar->width() / 4);
    // The bar's bottom pixel row, remembered as the flat look. The raised look must differ from it
    // at this same point.
    const QColor flat = bar->grab().toImage().pixelColor(200, bar->height() - 1);
    QCOMPARE(flat, theme::current().appBar.background);

    // Setting the scroll bar emits its signal at once, so the bar's state is checked without
    // waiting.
    list->verticalScrollBar()->setValue(10);
    QVERIFY(bar->isScrolledUnder());
    QVERIFY(bar->grab().toImage().pixelColor(200, bar->height() - 1) != flat);
    list->verticalScrollBar()->setValue(0);
    QVERIFY(!bar->isScrolledUnder());
}

void KitTest::iconsComeFromTheFont() {
    // The icon font is optional at build time; without it the test is skipped and does not fail.
    if (theme::iconFontFamily().isEmpty()) QSKIP("built without the Material icon font");
    // The table of names is an optional resource too, so the lookups are checked only when it is
    // present. An unknown name must give 0.
    if (QFile::exists(QStringLiteral(":/torvan/fonts/material-icons-codepoints.scss"))) {
        QCOMPARE(kit::iconCodepoint(QStringLiteral("check")), char32_t(0xe5ca));
        QCOMPARE(kit::iconCodepoint(QStringLiteral("no_such_icon")), char32_t(0));
    }
    // Known names and ligature names both draw ink in the asked colour.
    for (const QString& name : {QStringLiteral("check"), QStringLiteral("home")}) {
        const QImage image = kit::iconPixmap(name, 24, QColor(Qt::red)).toImage();
        int inked = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Only nearly opaque pixels count, which keeps soft antialiased edges out of the
                // colour check.
                if (c.alpha() > 200) {
                    ++inked;
                    QCOMPARE(c.red(), 255);
                }
            }
        }
        // A blank pixmap would pass the colour check without a single comparison, so a minimum
        // amount of ink is required as well. The icon's name is printed on failure.
        QVERIFY2(inked > 20, qPrintable(name));
    }

    // An icon view in a role takes that role's colour of the theme it is shown in.
    kit::IconView view(QStringLiteral("search_off"), 44, kit::IconView::Role::Outline);
    QCOMPARE(view.size(), QSize(44, 44));
    QCOMPARE(view.color(), theme::current().colors.outline);
    // The application stays in the light theme; only this view's window colour becomes the dark
    // page background. The view must work out its theme from its palette and not from the global
    // setting.
    QPalette dark = view.palette();
    dark.setColor(QPalette::Window, theme::themeFor(theme::Brightness::Dark).colors.pageBackground);
    view.setPalette(dark);
    QCOMPARE(view.color(), theme::themeFor(theme::Brightness::Dark).colors.outline);
}

void KitTest::linearProgressHoldsValue() {
    kit::LinearProgress bar;
    // Without a value the bar is indeterminate; the first setValue ends that.
    QVERIFY(bar.isIndeterminate());
    bar.setValue(1.7);
    // Values above 1 are clamped, so 1.7 is stored as 1.0.
    QCOMPARE(*bar.value(), 1.0);
    bar.setValue(0.25);
    // At 0.25 the filled part is 50 of 200 px: x 20 lies inside it and x 150 in the empty track,
    // both at mid-height.
    bar.resize(200, 4);
    const QImage image = bar.grab().toImage();
    QCOMPARE(image.pixelColor(20, 2), theme::current().colors.primary);
    QCOMPARE(image.pixelColor(150, 2), theme::current().colors.surfaceContainerHighest);
}

void KitTest::tabBarSelectsAndMakesRoomForIcons() {
    kit::TabBar plain({QStringLiteral("Люди"), QStringLiteral("Компании")});
    // The hint is one pixel more than the height constant. Tabs with icons use the taller constant
    // below with the same extra pixel.
    QCOMPARE(plain.sizeHint().height(), kit::TabBar::kHeight + 1);

    kit::TabBar bar;
    // Tabs are found by this name plus a zero-based index, so the name is set before they are
    // added.
    bar.setObjectName(QStringLiteral("tabs"));
    bar.addTab(QStringLiteral("Календарь"), QStringLiteral("calendar_month"));
    bar.addTab(QStringLiteral("Гороскоп"), QStringLiteral("auto_awesome"));
    bar.resize(400, bar.sizeHint().height());
    bar.show();
    QCOMPARE(bar.sizeHint().height(), kit::TabBar::kIconHeight + 1);
    // The first tab is current without any call to select it. The spy is created after that, so
    // only the click is counted.
    QCOMPARE(bar.currentIndex(), 0);
    QSignalSpy changed(&bar, &kit::TabBar::currentChanged);
    QTest::mouseClick(bar.findChild<QAbstractButton*>(QStringLiteral("tabs-1")), Qt::LeftButton);
    QCOMPARE(bar.currentIndex(), 1);
    QCOMPARE(changed.size(), 1);
    // The buttons' checked states have to agree with currentIndex, with the old tab released.
    QVERIFY(bar.tab(1)->isChecked() && !bar.tab(0)->isChecked());
}

// Creates the application before the slots run, so qApp is valid in initTestCase.
QTEST_MAIN(KitTest)
#include "kit_test.moc"
