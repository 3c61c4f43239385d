/*
 * Builds the card for a welder's current shift and carries out the changes asked for on it. A
 * stack holds two pages, one that only offers to start a shift and one with the shift itself, and
 * setShift picks between them and refills the second from the given record. Clicks go to
 * coroutines: direct changes pass through _run, which lets one run at a time and reports the
 * outcome, while adding a task, editing, completing and blocking open dialogs instead. _shift,
 * _tasks and _locked hold the last state given, and both the requests and the task rows read from
 * them.
 */
#include "screens/workspace/shift_card.h"

#include "core/app_controller.h"
#include "core/async.h"
#include "core/brand_colors.h"
#include "screens/workspace/shift_dialogs.h"
#include "screens/workspace/shift_task_row.h"
#include "screens/workspace/today_values.h"
#include "widgets/common/action_runner.h"
#include "widgets/common/change_outcome.h"
#include "widgets/common/team_metric.h"
#include "widgets/kit/alert_dialog.h"
#include "widgets/kit/button.h"
#include "widgets/kit/card.h"
#include "widgets/kit/expandable_section.h"
#include "widgets/kit/flow_layout.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/keyed_list.h"
#include "widgets/kit/label.h"
#include "widgets/kit/linear_progress.h"
#include "widgets/kit/material_roles.h"
#include "widgets/kit/row_column.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace torvan::workspace {

namespace {

// Adapts a change that yields nothing to the Json-returning shape _run expects, with a null Json
// as its result. The task is taken by value so that the coroutine frame owns it until it finishes;
// an exception from the change passes through to whoever awaits this.
QCoro::Task<Json> withoutResult(QCoro::Task<> change) {
    co_await std::move(change);
    co_return Json();
}

// Wraps the number of imported tasks in Json so that it can travel through _run as the change's
// result and reach importMessage. The controller is held by reference and has to outlive the call.
QCoro::Task<Json> importCount(AppController& controller, qint64 shiftId) {
    const qint64 imported = co_await controller.importWelderShiftTasks(shiftId);
    co_return Json(imported);
}

// Words the import result: a count of 3 ends in "Добавлено заданий: 3", while 0 says that the
// joints are already in the plan, since nothing new was added.
QString importMessage(const Json& count) {
    const qint64 imported = json::integer(count);
    return imported < 1 ? QStringLiteral("Все соединения уже в плане")
                        : QStringLiteral("Добавлено заданий: ") + QString::number(imported);
}

// A note made only of spaces or line breaks counts as blank, so it does not bring up an empty
// handover section.
bool notBlank(const Json& record, const char* key) { return !json::displayText(record, key).trimmed().isEmpty(); }

// A stacked widget as tall as the page on show, not its tallest page.
class FittingStack : public QStackedWidget {
public:
    using QStackedWidget::QStackedWidget;
    // A stack has no current widget until its first page is added, hence the null checks here and
    // in the overrides below.
    QSize sizeHint() const override { return currentWidget() ? currentWidget()->sizeHint() : QSize(); }
    QSize minimumSizeHint() const override {
        return currentWidget() ? currentWidget()->minimumSizeHint() : QSize();
    }
    // Height for width must follow the current page too: the pages hold word-wrapped labels, whose
    // height depends on the width they get.
    bool hasHeightForWidth() const override { return currentWidget() && currentWidget()->hasHeightForWidth(); }
    int heightForWidth(int width) const override {
        return currentWidget() ? currentWidget()->heightForWidth(width) : 0;
    }
};

}  // namespace

// The order matters: the pages are built before their buttons are registered with the runner,
// because those pointers are set only while building, and setShift comes last because it uses the
// stack and the task list.
ShiftCard::ShiftCard(AppController& controller, QWidget* parent) : QWidget(parent), _controller(controller) {
    setObjectName(QStringLiteral("shift-card"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // One card action at a time: the buttons and task menus that start one wait while it runs.
    _runner = new common::ActionRunner(this, [this](bool busy) {
        // _busyButton is null for changes started from a task row, which then mark no button as
        // busy. As a QPointer it also turns null if the button is destroyed during the run.
        if (_busyButton) _busyButton->setBusy(busy);
    });
    _pages = new FittingStack(this);
    _pages->addWidget(_buildStart());
    _pages->addWidget(_buildShift());
    // The size hints depend on the current page, so the surrounding layout has to be told to ask
    // again after a switch; otherwise the card would keep the height of the previous page.
    connect(_pages, &QStackedWidget::currentChanged, this, [this] { _pages->updateGeometry(); });
    layout->addWidget(_pages);
    // Only the three buttons that lead to _run are registered. "task", "parameters" and "complete"
    // open dialogs and do not use this runner.
    _runner->addControl(_start);
    _runner->addControl(_actions.value(QStringLiteral("activate")));
    _runner->addControl(_actions.value(QStringLiteral("import")));
    setShift(Json(), false);
}

QWidget* ShiftCard::_buildStart() {
    // Created without a parent: adding the returned card to the stack gives it one, and with it an
    // owner.
    auto* card = new kit::Card(kit::Card::Variant::Framed);
    card->setObjectName(QStringLiteral("shift-start-card"));
    auto* column = card->contentLayout();
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(10);
    auto* head = new QHBoxLayout;
    head->setSpacing(10);
    auto* icon = new kit::IconView(QStringLiteral("calendar_today"), 24, card);
    icon->setColor(QColor::fromRgba(brand::kTeal));
    head->addWidget(icon);
    auto* title = new kit::Label(QStringLiteral("Начните рабочую смену"), card);
    kit::setTextRole(title, kit::TextRole::TitleMedium, 900);
    kit::setTextColor(title, kit::ColorRole::OnSurface);
    head->addWidget(title, 1);
    column->addLayout(head);
    auto* text = new kit::Label(QStringLiteral("Назначенные соединения попадут в план автоматически."), card);
    kit::setTextRole(text, kit::TextRole::BodyMedium);
    kit::setTextColor(text, QColor::fromRgba(brand::kLockGrey));
    text->setWordWrap(true);
    column->addWidget(text);
    _start = new kit::Button(QStringLiteral("play_arrow"), QStringLiteral("Начать смену"), kit::Button::Variant::Filled,
                             card);
    _start->setObjectName(QStringLiteral("shift-start"));
    connect(_start, &QAbstractButton::clicked, this, [this] { async::spawn(this, startShift()); });
    column->addWidget(_start, 0, Qt::AlignLeft);
    return card;
}

// Lays out the shift page once, with empty texts and no task rows. setShift later fills these same
// widgets, so each one it changes is kept in a member.
QWidget* ShiftCard::_buildShift() {
    auto* card = new kit::Card(kit::Card::Variant::Framed);
    card->setObjectName(QStringLiteral("shift-current-card"));
    auto* column = card->contentLayout();
    column->setContentsMargins(18, 16, 18, 12);
    column->setSpacing(10);

    auto* head = new QHBoxLayout;
    head->setSpacing(12);
    _icon = new kit::IconView(QStringLiteral("engineering"), 28, card);
    _icon->setColor(QColor::fromRgba(brand::kTeal));
    head->addWidget(_icon, 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    _status = new kit::Label(QString(), card);
    _status->setObjectName(QStringLiteral("shift-status"));
    kit::setTextRole(_status, kit::TextRole::TitleMedium, 900);
    kit::setTextColor(_status, kit::ColorRole::OnSurface);
    titles->addWidget(_status);
    _objective = new kit::Label(QString(), card);
    _objective->setObjectName(QStringLiteral("shift-objective-text"));
    kit::setTextRole(_objective, kit::TextRole::BodySmall);
    kit::setTextColor(_objective, QColor::fromRgba(brand::kLockGrey));
    _objective->setWordWrap(true);
    titles->addWidget(_objective);
    head->addLayout(titles, 1);
    _percent = new kit::Label(QString(), card);
    _percent->setObjectName(QStringLiteral("shift-progress"));
    kit::setTextRole(_percent, kit::TextRole::TitleLarge, 900);
    kit::setTextColor(_percent, kit::ColorRole::OnSurface);
    head->addWidget(_percent, 0, Qt::AlignTop);
    column->addLayout(head);

    _progress = new kit::LinearProgress(card);
    _progress->setObjectName(QStringLiteral("shift-progress-bar"));
    _progress->setFixedHeight(7);
    _progress->setColors(QColor::fromRgba(brand::kTeal), QColor());
    column->addWidget(_progress);

    auto* metrics = new QWidget(card);
    auto* metricFlow = new kit::FlowLayout(metrics, 18, 6);
    metricFlow->setContentsMargins(0, 0, 0, 0);
    // The order is a contract with the keys array in setShift, which addresses the counters by
    // index: "блокировки" has to stay third, at index 2, to receive the blocked count.
    for (const QString& label : {QStringLiteral("в работе"), QStringLiteral("готовы"), QStringLiteral("блокировки"),
                                 QStringLiteral("осталось")}) {
        auto* metric = new common::TeamMetric(label, metrics);
        metricFlow->addWidget(metric);
        _metrics << metric;
    }
    column->addWidget(metrics);

    _actionRow = new QWidget(card);
    auto* actionFlow = new kit::FlowLayout(_actionRow, 8, 8);
    actionFlow->setContentsMargins(0, 0, 0, 0);
    // Each action name serves three purposes: the key in _actions that setShift matches against
    // the allowed actions, the end of the object name ("shift-import"), and the value _onAction
    // compares. A renamed action has to change in all those places.
    const struct {
        const char* action;
        const char* icon;
        const char* text;
        kit::Button::Variant variant;
    } buttons[] = {
        {"activate", "play_arrow", "Начать", kit::Button::Variant::Tonal},
        {"import", "playlist_add", "Назначенные", kit::Button::Variant::Outlined},
        {"task", "add_task", "Задание", kit::Button::Variant::Outlined},
        {"parameters", "tune", "Параметры", kit::Button::Variant::Outlined},
        {"complete", "flag", "Завершить", kit::Button::Variant::Outlined},
    };
    for (const auto& entry : buttons) {
        const QString action = QString::fromLatin1(entry.action);
        // The icon names are plain ASCII, but the captions are Cyrillic and have to be decoded as
        // UTF-8; fromLatin1 would garble them.
        auto* button = new kit::Button(QString::fromLatin1(entry.icon), QString::fromUtf8(entry.text), entry.variant,
                                       _actionRow);
        button->setObjectName(QStringLiteral("shift-") + action);
        // The name is captured by value because the loop variable is gone by the time of a click.
        connect(button, &QAbstractButton::clicked, this, [this, action] { _onAction(action); });
        actionFlow->addWidget(button);
        _actions.insert(action, button);
    }
    column->addWidget(_actionRow);

    auto* divider = new QFrame(card);
    divider->setFrameShape(QFrame::HLine);
    divider->setObjectName(QStringLiteral("shift-divider"));
    column->addWidget(divider);

    _empty = new kit::Label(QStringLiteral("План смены пуст. Добавьте соединения или личное задание."), card);
    _empty->setObjectName(QStringLiteral("shift-empty"));
    kit::setTextRole(_empty, kit::TextRole::BodyMedium);
    kit::setTextColor(_empty, QColor::fromRgba(brand::kLockGrey));
    _empty->setWordWrap(true);
    column->addWidget(_empty);

    _taskColumn = new kit::RowColumn(card);
    _taskColumn->setObjectName(QStringLiteral("shift-tasks"));
    column->addWidget(_taskColumn);
    // The list works on _tasks by reference, so the pattern throughout is to change _tasks first
    // and then call sync(). Rows are matched to tasks by kit::recordId.
    _taskList = new kit::KeyedList<ShiftTaskRow, Json>(
        _taskColumn, [this]() -> const JsonList& { return _tasks; }, kit::recordId,
        [this](const Json& task) {
            auto* row = new ShiftTaskRow;
            // _locked is read when the row is made or updated, so setShift has to store the new
            // lock state before it syncs.
            row->setTask(task, _locked);
            // The menu button and every entry of its menu are registered, so task changes wait for
            // a running card action just as the buttons do.
            _runner->addControl(row->menuButton());
            for (QAction* entry : row->menu()->actions()) _runner->addControl(entry);
            // The handlers ask the row for its task when the signal arrives instead of capturing
            // the one it was made with, so a row updated in place acts on its latest data.
            // Capturing the raw row pointer works because the row is the sender and its
            // connections end with it.
            connect(row, &ShiftTaskRow::statusChosen, this,
                    [this, row](const QString& status) { async::spawn(this, setTaskStatus(row->task(), status)); });
            connect(row, &ShiftTaskRow::removeChosen, this,
                    [this, row] { async::spawn(this, removeTask(row->task())); });
            connect(row, &ShiftTaskRow::jointChosen, this, [this, row] { emit jointChosen(row->task()); });
            return row;
        },
        [this](ShiftTaskRow* row, const Json& task) {
            row->setTask(task, _locked);
            return true;
        });

    _handover = new kit::ExpandableSection(QStringLiteral("Итоги и передача"), card);
    _handover->setObjectName(QStringLiteral("shift-handover-section"));
    _summaryNote = new kit::Label(QString(), kit::TextRole::BodyMedium, kit::ColorRole::OnSurface, _handover);
    _summaryNote->setObjectName(QStringLiteral("shift-summary-note"));
    _summaryNote->setWordWrap(true);
    _handover->contentLayout()->addWidget(_summaryNote);
    _handoverNote = new kit::Label(QString(), _handover);
    _handoverNote->setObjectName(QStringLiteral("shift-handover-note"));
    kit::setTextRole(_handoverNote, kit::TextRole::BodyMedium, 700);
    kit::setTextColor(_handoverNote, kit::ColorRole::OnSurface);
    _handoverNote->setWordWrap(true);
    _handover->contentLayout()->addWidget(_handoverNote);
    column->addWidget(_handover);
    return card;
}

// Shows a shift, or the start page when given anything but an object. It may be called again at
// any time with newer data: texts, counters and visibility are all set anew from the record.
void ShiftCard::setShift(const Json& shift, bool jointsAssigned) {
    if (!shift.is_object()) {
        // Dropping the tasks and syncing removes the rows of the former shift. _locked keeps its
        // last value; with no rows left nothing contradicts it, and the next shift is compared
        // with it as usual.
        _shift = Json();
        _tasks.clear();
        _pages->setCurrentIndex(0);
        _taskList->sync();
        return;
    }
    _shift = shift;
    const QString status = shiftStatus(shift);
    const bool locked = status == u"completed";
    // Compared before _locked is overwritten on the next line, since the rows on show were made
    // with the old value.
    const bool lockChanged = locked != _locked;
    _locked = locked;
    _icon->setName(locked ? QStringLiteral("done") : QStringLiteral("engineering"));
    _status->setText(shiftStatusLabel(status));
    const QString objective = json::displayText(shift, "objective");
    _objective->setText(objective.trimmed().isEmpty() ? QStringLiteral("Производственный план на текущую смену")
                                                      : objective);
    const int progress = shiftProgress(shift);
    // The label takes the whole percentage and the bar a fraction: 45 gives "45%" and 0.45.
    // Dividing by 100.0 avoids integer division, which would leave the bar at 0 until 100.
    _percent->setText(QString::number(progress) + u'%');
    _progress->setValue(progress / 100.0);
    const char* keys[] = {"in_progress", "ready", "blocked", "open"};
    for (int i = 0; i < 4; ++i) {
        const qint64 value = shiftMetric(shift, keys[i]);
        // The counter takes an int while the record may hold a 64-bit number. A value of
        // 3000000000 is shown as 2147483647 instead of wrapping around to a negative one.
        const int shown = int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
        // Only the blocked counter, index 2, can get the flag, and only when something is blocked.
        _metrics.at(i)->setValue(shown, i == 2 && value > 0);
    }
    const QStringList actions = shiftActions(shift, jointsAssigned);
    // Buttons are hidden rather than removed, so the pointers in _actions and their runner
    // registration stay valid through every status change.
    for (auto it = _actions.cbegin(); it != _actions.cend(); ++it) it.value()->setVisible(actions.contains(it.key()));
    _actionRow->setVisible(!actions.isEmpty());

    // A change of lock state changes every row: rebuild them.
    if (lockChanged) {
        // Syncing against an empty list drops the old rows, so the sync below creates each one
        // anew with the current _locked. On the first shift there are no rows yet and this does
        // nothing.
        _tasks.clear();
        _taskList->sync();
    }
    _tasks = mapItems(json::at(shift, "tasks"));
    _taskList->sync();
    _empty->setVisible(_tasks.empty());
    _taskColumn->setVisible(!_tasks.empty());

    const bool summary = notBlank(shift, "summary_note");
    const bool handover = notBlank(shift, "handover_note");
    // The notes appear only for a completed shift with at least one of them filled in; each label
    // is then hidden on its own if its note is blank.
    _handover->setVisible(locked && (summary || handover));
    _summaryNote->setText(json::displayText(shift, "summary_note"));
    _summaryNote->setVisible(summary);
    _handoverNote->setText(QStringLiteral("Следующей смене: ") + json::displayText(shift, "handover_note"));
    _handoverNote->setVisible(handover);
    // Switched last, so that the page comes up already filled.
    _pages->setCurrentIndex(1);
}

bool ShiftCard::showsShift() const { return _pages->currentIndex() == 1; }

// Lists the buttons in their order on the card; iterating _actions would give alphabetical order,
// as QMap sorts its keys.
QStringList ShiftCard::visibleActions() const {
    QStringList shown;
    for (const QString& action : {QStringLiteral("activate"), QStringLiteral("import"), QStringLiteral("task"),
                                  QStringLiteral("parameters"), QStringLiteral("complete")}) {
        // isVisibleTo ignores whether the card itself is on screen but respects hidden parents
        // below it, so the result is empty while the start page is shown.
        if (_actionRow->isVisibleTo(this) && _actions.value(action)->isVisibleTo(this)) shown << action;
    }
    return shown;
}

QString ShiftCard::statusTitle() const { return _status->text(); }
QString ShiftCard::objectiveText() const { return _objective->text(); }
QString ShiftCard::progressText() const { return _percent->text(); }
QList<ShiftTaskRow*> ShiftCard::taskRows() const { return _taskList->rows(); }
bool ShiftCard::showsEmptyPlan() const { return _empty->isVisibleTo(this); }

QString ShiftCard::handoverText() const {
    QStringList parts;
    // isHidden looks at the label's own flag and not at its parents, so a collapsed section does
    // not empty the text.
    if (!_summaryNote->isHidden()) parts << _summaryNote->text();
    if (!_handoverNote->isHidden()) parts << _handoverNote->text();
    return parts.join(u'\n');
}

// Each handler runs as a separate coroutine, and a name that matches none of these does nothing.
void ShiftCard::_onAction(const QString& action) {
    if (action == u"activate") async::spawn(this, activateShift());
    if (action == u"import") async::spawn(this, importTasks());
    if (action == u"task") async::spawn(this, addTask());
    if (action == u"parameters") async::spawn(this, editShift());
    if (action == u"complete") async::spawn(this, completeShift());
}

// The shared path of the direct changes. Arguments are taken by value because the coroutine
// outlives the expressions that created them. When successFor is given, it makes the message from
// the change's result and `success` is ignored.
QCoro::Task<> ShiftCard::_run(kit::Button* button, QString success, std::function<QCoro::Task<Json>()> change,
                              std::function<QString(const Json&)> successFor) {
    // A second request during a run is dropped, not queued. This also keeps _busyButton unchanged
    // until the run that set it is over.
    if (_runner->busy()) co_return;
    QPointer<ShiftCard> self(this);
    // Set before the run starts, because the runner's busy callback reads it.
    _busyButton = button;
    auto running = _runner->run([change] { return common::settleReload(change); });
    const std::optional<common::ChangeOutcome> outcome = co_await std::move(running);
    // The card may have been destroyed while the change was running, so no member may be touched
    // before this check. Without an outcome there is nothing to report.
    if (!self || !outcome) co_return;
    common::reportChange(this, successFor ? successFor(outcome->result) : success, *outcome);
}

// The change captures the controller and not `this`, so it does not depend on the card still
// existing. The other direct changes, except removal, do the same.
QCoro::Task<> ShiftCard::startShift() {
    AppController& controller = _controller;
    auto running = _run(_start, QStringLiteral("Смена начата"),
                        [&controller] { return withoutResult(controller.createWelderShift()); });
    co_await std::move(running);
}

QCoro::Task<> ShiftCard::activateShift() {
    AppController& controller = _controller;
    Json body = Json::object();
    body["status"] = "active";
    // The id is read now and captured by value: a reload during the run may call setShift and
    // replace _shift.
    const qint64 id = json::integer(_shift, "id");
    auto running = _run(_actions.value(QStringLiteral("activate")), QStringLiteral("Смена начата"),
                        [&controller, id, body] { return withoutResult(controller.updateWelderShift(id, body)); });
    co_await std::move(running);
}

QCoro::Task<> ShiftCard::importTasks() {
    AppController& controller = _controller;
    const qint64 id = json::integer(_shift, "id");
    // The fixed message is left empty because the text depends on the count, which importMessage
    // turns into words.
    auto running = _run(_actions.value(QStringLiteral("import")), QString(),
                        [&controller, id] { return importCount(controller, id); }, importMessage);
    co_await std::move(running);
}

QCoro::Task<> ShiftCard::addTask() {
    auto showing = showShiftTaskDialog(_controller, this, json::integer(_shift, "id"));
    co_await std::move(showing);
}

QCoro::Task<> ShiftCard::editShift() {
    auto showing = showShiftParametersDialog(_controller, this, _shift);
    co_await std::move(showing);
}

QCoro::Task<> ShiftCard::completeShift() {
    auto showing = showCompleteShiftDialog(_controller, this, _shift);
    co_await std::move(showing);
}

// Blocking goes through its own dialog, which makes the change; every other status is sent
// directly as {"status": ...}. The task and the status are copies, since the row they came from
// may be updated or removed meanwhile.
QCoro::Task<> ShiftCard::setTaskStatus(Json task, QString status) {
    const qint64 shiftId = json::integer(_shift, "id");
    if (status == u"blocked") {
        auto showing = showBlockTaskDialog(_controller, this, shiftId, task);
        co_await std::move(showing);
        co_return;
    }
    AppController& controller = _controller;
    const qint64 taskId = json::integer(task, "id");
    Json body = Json::object();
    body["status"] = json::toStd(status);
    auto running = _run(nullptr, QString(), [&controller, shiftId, taskId, body] {
        return withoutResult(controller.updateWelderShiftTask(shiftId, taskId, body));
    });
    co_await std::move(running);
}

QCoro::Task<> ShiftCard::removeTask(Json task) {
    const qint64 shiftId = json::integer(_shift, "id");
    const qint64 taskId = json::integer(task, "id");
    // The question is part of the run: no other card action starts under it.
    auto running = _run(nullptr, QString(), [this, shiftId, taskId] { return _confirmRemoval(shiftId, taskId); });
    co_await std::move(running);
}

// Asks first and cancels the task only on a yes. The result is a null Json whether the user
// declined or the removal was done, so _run gets no sign of which it was.
QCoro::Task<Json> ShiftCard::_confirmRemoval(qint64 shiftId, qint64 taskId) {
    QPointer<ShiftCard> self(this);
    auto asking = kit::AlertDialog::confirm(this, QStringLiteral("Убрать задание из смены?"),
                                            QStringLiteral("Действие останется в истории смены."),
                                            QStringLiteral("Убрать"), QColor::fromRgba(brand::kAlertRed));
    const bool confirmed = co_await std::move(asking);
    // The dialog can stay open for long, and the card may be gone when it closes; _controller is a
    // member, so it is used only after this check.
    if (!self || !confirmed) co_return Json();
    auto removing = withoutResult(_controller.cancelWelderShiftTask(shiftId, taskId));
    co_return co_await std::move(removing);
}

}  // namespace torvan::workspace
