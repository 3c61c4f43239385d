/*
 * Builds the today page once and then fills it from the controller's dashboard. A change of the
 * workspace or session area calls _sync, which picks the signed-out or signed-in page and passes a
 * changed dashboard to _showDashboard, where it is split among the shift card, the counters and
 * four lists. Clicks go the other way and leave as signals, so the page does not switch tabs
 * itself. Lists report only a row index, so data needed after a click is kept in vectors that run
 * parallel to the rows.
 */
#include "screens/workspace/today_tab.h"

#include "core/app_controller.h"
#include "core/async.h"
#include "core/brand_colors.h"
#include "screens/workspace/overview_rows.h"
#include "screens/workspace/shift_card.h"
#include "screens/workspace/sign_in_hint.h"
#include "screens/workspace/summary_tiles.h"
#include "screens/workspace/today_values.h"
#include "widgets/common/app_message.h"
#include "widgets/common/area_subscription.h"
#include "widgets/common/empty_state.h"
#include "widgets/common/page_scaffold.h"
#include "widgets/kit/button.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/label.h"
#include "widgets/kit/pull_to_refresh.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace torvan::workspace {

namespace {

kit::Label* heading(const QString& text, QWidget* parent) {
    auto* label = new kit::Label(text, kit::TextRole::TitleMedium, kit::ColorRole::OnSurface, parent);
    // The 8 px above set a section apart from the one before it, on top of the column's own
    // spacing.
    label->setContentsMargins(0, 8, 0, 0);
    return label;
}

common::EmptyState* emptyView(const QString& icon, const QString& title, const QString& name) {
    // Created without a parent; it is handed straight to the OverviewList being built.
    auto* empty = new common::EmptyState(icon, title);
    empty->setObjectName(name);
    return empty;
}

// Turns at most `cap` items into rows, in their given order: 7 items with a cap of 5 give rows 0
// to 4, and an empty list gives no rows. `row` is a plain function pointer, so a lambda with
// captures does not fit.
std::vector<OverviewRow> firstRows(const JsonList& items, std::size_t cap, OverviewRow (*row)(const Json&)) {
    std::vector<OverviewRow> rows;
    for (std::size_t i = 0; i < items.size() && i < cap; ++i) rows.push_back(row(items[i]));
    return rows;
}

}  // namespace

// The order matters at the end: _sync uses the pages, the card, the counters and the lists, so it
// can run only after all of them exist.
TodayTabView::TodayTabView(AppController& controller, QWidget* parent) : QWidget(parent), _controller(controller) {
    setObjectName(QStringLiteral("today-tab"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _pages = new common::SignedInStack(this);
    layout->addWidget(_pages);

    _hint = _pages->makeSignedOutView<SignInHint>(
        QStringLiteral("today-hint-scroll"), QStringLiteral("shield"), QStringLiteral("Рабочая сводка"),
        QStringLiteral("Войдите, чтобы видеть назначенные соединения, контроль, записи и паспорта проектов."), true);
    _hint->setObjectName(QStringLiteral("today-sign-in"));
    connect(_hint, &SignInHint::signInRequested, this, &TodayTabView::signInRequested);

    const common::PageColumn page = _pages->addColumn(QStringLiteral("today-scroll"));
    _refresh = page.refresh;
    QWidget* content = page.content;
    QVBoxLayout* column = page.layout;

    const common::PageHeader header = common::addPageHeader(
        page, QStringLiteral("Оперативная сводка"), QStringLiteral("Задачи, готовность и контроль на текущей смене."));
    kit::setTextColor(header.subtitle, QColor::fromRgba(brand::kLockGrey));
    _refreshButton = new kit::IconButton(QStringLiteral("refresh"), QStringLiteral("Обновить"),
                                         kit::IconButton::Variant::Tonal, content);
    _refreshButton->setObjectName(QStringLiteral("today-refresh"));
    connect(_refreshButton, &QAbstractButton::clicked, this, [this] {
        // A failure is not reported: the button becomes usable again.
        async::spawn(this, _controller.loadWelderDashboard(), [](const ApiException&) {});
    });
    header.addAction(_refreshButton, Qt::AlignTop);

    _shift = new ShiftCard(controller, content);
    connect(_shift, &ShiftCard::jointChosen, this, &TodayTabView::jointChosen);
    column->addWidget(_shift);

    _summary = new SummaryGrid(content);
    connect(_summary, &SummaryGrid::tabRequested, this, &TodayTabView::tabRequested);
    column->addWidget(_summary);

    column->addWidget(heading(QStringLiteral("Требует внимания"), content));
    _attention = new OverviewList({.badge = false, .chevron = true, .titleWeight = 700, .subtitleLines = 2}, nullptr,
                                  content);
    _attention->setObjectName(QStringLiteral("today-attention"));
    connect(_attention, &OverviewList::rowClicked, this, [this](int index) {
        // The index is checked against the stored targets before use, as it comes from the list
        // widget and not from this vector.
        if (index >= int(_attentionTargets.size())) return;
        // Any target other than Profile leads to the journal, RowTarget::None included. Rows with
        // None are therefore kept out by the clickable flags set in _showDashboard.
        if (RowTarget(_attentionTargets[std::size_t(index)]) == RowTarget::Profile) {
            emit signInRequested();
        } else {
            emit tabRequested(JournalTab);
        }
    });
    column->addWidget(_attention);

    column->addWidget(heading(QStringLiteral("Групповые задания"), content));
    _groupTasks = new OverviewList({}, emptyView(QStringLiteral("groups"), QStringLiteral("Групповых заданий нет"),
                                                 QStringLiteral("today-group-tasks-empty")),
                                   content);
    _groupTasks->setObjectName(QStringLiteral("today-group-tasks"));
    // The row index is ignored: each group task leads to the same team tab.
    connect(_groupTasks, &OverviewList::rowClicked, this, [this] { emit tabRequested(TeamTab); });
    column->addWidget(_groupTasks);

    column->addWidget(heading(QStringLiteral("Назначенные соединения"), content));
    _joints = new OverviewList({.badge = true, .chevron = false, .titleWeight = 800, .subtitleLines = 2},
                               emptyView(QStringLiteral("assignment_turned_in"), QStringLiteral("Активных заданий нет"),
                                         QStringLiteral("today-joints-empty")),
                               content);
    _joints->setObjectName(QStringLiteral("today-joints"));
    connect(_joints, &OverviewList::rowClicked, this, [this](int index) {
        // Index 1 takes the second stored joint, so _jointItems must keep the order and the start
        // of the rows shown.
        if (index < int(_jointItems.size())) emit jointChosen(_jointItems[std::size_t(index)]);
    });
    column->addWidget(_joints);

    column->addWidget(heading(QStringLiteral("Последние записи"), content));
    _recent = new OverviewList({}, emptyView(QStringLiteral("receipt_long"), QStringLiteral("Журнал пока пуст"),
                                             QStringLiteral("today-recent-empty")),
                               content);
    _recent->setObjectName(QStringLiteral("today-recent"));
    connect(_recent, &OverviewList::rowClicked, this, [this] { emit tabRequested(JournalTab); });
    column->addWidget(_recent);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    _newRecord = new kit::Button(QStringLiteral("add"), QStringLiteral("Новая запись"), kit::Button::Variant::Filled,
                                 content);
    _newRecord->setObjectName(QStringLiteral("today-new-record"));
    connect(_newRecord, &QAbstractButton::clicked, this, &TodayTabView::newRecordRequested);
    buttons->addWidget(_newRecord, 1);
    _calculators = new kit::Button(QStringLiteral("calculate"), QStringLiteral("Расчеты"),
                                   kit::Button::Variant::Outlined, content);
    _calculators->setObjectName(QStringLiteral("today-calculators"));
    connect(_calculators, &QAbstractButton::clicked, this, [this] { emit tabRequested(CalculatorsTab); });
    buttons->addWidget(_calculators, 1);
    column->addSpacing(4);
    column->addLayout(buttons);
    column->addStretch(1);

    _refresh->setObjectName(QStringLiteral("today-refresh-area"));
    // Pulling reloads the dashboard, the records and the projects, whereas the refresh button
    // loads the dashboard alone.
    _refresh->setOnRefresh([this] { return refreshAll(); });

    // Both areas are needed: Session for signing in and out, Workspace for the dashboard and its
    // loading state.
    common::AreaSubscription::subscribe(this, controller, Areas(Area::Workspace) | Area::Session, [this] { _sync(); });
    // Fills the page at once instead of leaving it until the next change.
    _sync();
}

bool TodayTabView::showsHint() const { return _pages->showsSignedOut(); }

// Brings the page in line with the controller's state. It may be called as often as wanted, since
// an unchanged dashboard is not laid out again.
void TodayTabView::_sync() {
    if (!_controller.isSignedIn()) {
        _pages->showSignedOut();
        // Leaves _shown as it was, so signing in again rebuilds the lists only if the dashboard
        // differs from the one last shown.
        return;
    }
    _pages->setCurrentWidget(_refresh);
    // Has to come before the comparison below: loading starts and ends without the dashboard
    // necessarily changing, and the button would otherwise stay busy.
    _refreshButton->setBusy(_controller.dashboardLoading());
    const Json& dashboard = _controller.welderDashboard();
    // _built covers the first pass, when a dashboard equal to the initial _shown would otherwise
    // count as already displayed and the sections would never be filled.
    if (_built && dashboard == _shown) return;
    _built = true;
    _shown = dashboard;
    _showDashboard(dashboard);
}

// Refills each section from one dashboard. The click data is replaced in the same pass as the
// rows, so an index from a list refers to what is on screen.
void TodayTabView::_showDashboard(const Json& dashboard) {
    const JsonList joints = mapItems(json::at(dashboard, "assigned_joints"));
    // The card is told whether there are any assigned joints at all, judged by the full list and
    // not by the shortened one shown below.
    _shift->setShift(json::at(dashboard, "current_shift"), !joints.empty());
    _summary->setTiles(summaryTiles(dashboard));

    const std::vector<AttentionRow> attention = attentionRows(dashboard);
    std::vector<OverviewRow> attentionShown;
    std::vector<bool> attentionClickable;
    // Cleared and refilled with one entry for each row, None included, so that targets, rows and
    // clickable flags share the same index.
    _attentionTargets.clear();
    for (const AttentionRow& row : attention) {
        attentionShown.push_back({row.icon, row.color, row.title, row.subtitle, {}, row.titleWeight});
        attentionClickable.push_back(row.target != RowTarget::None);
        // Stored as an int and cast back to RowTarget in the click handler.
        _attentionTargets.push_back(int(row.target));
    }
    _attention->setRows(attentionShown, attentionClickable);

    const std::vector<OverviewRow> tasks =
        firstRows(mapItems(json::at(dashboard, "assigned_group_tasks")), kGroupTaskRows, groupTaskRow);
    // Every row is clickable, so the flags are simply as many true values as there are rows after
    // the cap.
    _groupTasks->setRows(tasks, std::vector<bool>(tasks.size(), true));

    // Keeps its own copy of the joints shown, because `joints` is gone when this method returns
    // and a click comes later. The minimum keeps the end iterator within the list: with 2 joints,
    // 2 are copied however large the cap is.
    _jointItems.assign(joints.begin(), joints.begin() + std::min<std::ptrdiff_t>(joints.size(), kJointRows));
    // Built from the stored copy, so rows and click data cannot differ; the cap has already been
    // applied.
    const std::vector<OverviewRow> jointRows = firstRows(_jointItems, kJointRows, jointRow);
    _joints->setRows(jointRows, std::vector<bool>(jointRows.size(), true));

    const std::vector<OverviewRow> recent =
        firstRows(mapItems(json::at(dashboard, "recent_records")), kRecentRows, recentRecordRow);
    _recent->setRows(recent, std::vector<bool>(recent.size(), true));
}

// A coroutine that may outlive the view: the tab can be destroyed while the loads run. What it
// needs from the members is put into locals before the await.
QCoro::Task<> TodayTabView::refreshAll() {
    AppController& controller = _controller;
    // Becomes null when the view is destroyed, which the raw `this` would not reveal.
    QPointer<TodayTabView> self(this);
    // Copies: the journal's load stores its filter again while it runs.
    const QString kind = controller.weldingRecordsKind();
    const QString search = controller.weldingRecordsSearch();
    try {
        // One await covers the three loads, so the refresh does not finish after the dashboard
        // alone.
        auto loading = async::whenAllSettled(controller.loadWelderDashboard(), controller.loadWeldingRecords(kind, search),
                                             controller.loadWeldingProjects());
        co_await std::move(loading);
    } catch (const ApiException& e) {
        // `this` may be used only behind this check. If the view is gone, the failure is dropped,
        // as there is no widget left to show it on.
        if (self) common::showAppMessage(this, e.message, true);
    }
}

}  // namespace torvan::workspace
