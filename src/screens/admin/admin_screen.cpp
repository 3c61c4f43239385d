/*
 * Runs the administration page: it loads one overview record, shows counters, disputes,
 * competencies and a filterable user list, and sends staff decisions to the controller. load
 * fetches the overview, and _showOverview stores its parts in members from which the cards and
 * rows are then refreshed. A decision first asks for its details, then runs under an ActionRunner
 * kept for that record, and the run includes the reload that follows. The review coroutines and
 * _thenReload hold a QPointer to the screen and stop if it is destroyed while they wait.
 */
#include "screens/admin/admin_screen.h"

#include "core/api_exception.h"
#include "core/app_controller.h"
#include "core/async.h"
#include "core/external_links.h"
#include "screens/admin/admin_cards.h"
#include "widgets/common/action_runner.h"
#include "widgets/common/app_message.h"
#include "widgets/common/empty_state.h"
#include "widgets/common/screen_load.h"
#include "widgets/kit/app_bar.h"
#include "widgets/kit/bottom_sheet.h"
#include "widgets/kit/button.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/keyed_list.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/label.h"
#include "widgets/kit/load_state_view.h"
#include "widgets/kit/pull_to_refresh.h"
#include "widgets/kit/row_column.h"
#include "widgets/kit/scroll_page.h"
#include "widgets/kit/text_field.h"
#include "widgets/kit/text_prompt.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace torvan::admin {
namespace {

constexpr int kContentWidth = 640;
// Message of the 403 that load raises itself for an account that is not staff.
const QString kStaffOnly = QStringLiteral("Раздел доступен только администрации.");

kit::Label* sectionTitle(const QString& text, QWidget* parent) {
    return new kit::Label(text, kit::TextRole::TitleMedium, kit::ColorRole::OnSurface, parent);
}

// One entry of the dispute's status sheet: an icon and a label.
class SheetEntry : public QWidget {
public:
    SheetEntry(const QString& icon, const QString& text, QWidget* parent) : QWidget(parent) {
        setCursor(Qt::PointingHandCursor);
        // Lets the entry take focus by Tab as well as by click; without focus keyPressEvent would
        // get no keys.
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(text);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(24, 14, 24, 14);
        row->setSpacing(16);
        row->addWidget(new kit::IconView(icon, 24, kit::ColorRole::OnSurfaceVariant, this));
        row->addWidget(new kit::Label(text, kit::TextRole::BodyLarge, kit::ColorRole::OnSurface, this), 1);
    }
    // Set by the creator after construction. Both event handlers test it first, so an entry
    // without a handler does nothing.
    std::function<void()> onTap;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Fires on release and only inside the entry, so a press can be called off by dragging
        // away.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap) onTap();
    }
    void keyPressEvent(QKeyEvent* event) override {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Space) && onTap) {
            onTap();
            return;
        }
        // The base class ignores keys it has no use for, which lets them travel on to the parent
        // widgets.
        QWidget::keyPressEvent(event);
    }
};

// status is the value sent to the controller and also ends the row's object name; label is UTF-8
// text for the screen.
struct StatusEntry {
    const char* status;
    const char* icon;
    const char* label;
};

// The sheet lists the entries in this order. "reviewing" is the one status reviewDispute sends
// without asking for a written resolution.
constexpr StatusEntry kDisputeStatuses[] = {
    {"reviewing", "schedule", "Принять в работу"},
    {"resolved_customer", "person", "Решение в пользу заказчика"},
    {"resolved_contractor", "engineering", "Решение в пользу исполнителя"},
    {"closed", "check_circle", "Закрыть спор"},
};

}  // namespace

AdminScreen::AdminScreen(AppController& controller, QWidget* parent)
    : nav::TitledPage(QStringLiteral("Управление"), new QWidget, parent),
      _controller(controller) {
    setObjectName(QStringLiteral("admin-screen"));
    auto* web = appBar()->addAction(QStringLiteral("open_in_new"), QStringLiteral("Полная веб-админка"),
                                    QStringLiteral("admin-web"));
    connect(web, &QAbstractButton::clicked, this, [] {
        // When siteLink yields no link, the click does nothing.
        if (const auto link = common::siteLink(kWebAdminPath)) openExternalUrl(*link);
    });
    auto* refresh = appBar()->addAction(QStringLiteral("refresh"), QStringLiteral("Обновить"),
                                        QStringLiteral("admin-refresh"));
    connect(refresh, &QAbstractButton::clicked, this, [this] { async::spawn(this, load()); });

    auto* outer = new QVBoxLayout(body());
    outer->setContentsMargins(0, 0, 0, 0);
    _states = new kit::LoadStateView(body());
    _states->setObjectName(QStringLiteral("admin-states"));
    _states->setFillsSpace(true);
    outer->addWidget(_states);
    _load = new common::ScreenLoad(this, _states);
    // The 403 made by load for a non-staff account also arrives here, so it gets the lock and its
    // own message.
    _load->setErrorView([](const ApiException& failure) {
        // A refusal of the service is "no access"; anything else failed to load.
        const bool refused = failure.statusCode == 401 || failure.statusCode == 403;
        auto* placeholder = new common::EmptyState(refused ? QStringLiteral("lock") : QStringLiteral("cloud_off"),
                                           refused ? QStringLiteral("Нет доступа")
                                                   : QStringLiteral("Не удалось загрузить данные"),
                                           failure.message);
        placeholder->setObjectName(QStringLiteral("admin-placeholder"));
        return placeholder;
    });

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("admin-content"));
    content->setMaximumWidth(kContentWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(12);
    column->addWidget(sectionTitle(QStringLiteral("Состояние платформы"), content));
    _stats = new StatGrid(content);
    column->addWidget(_stats);

    // Heading and cards share one box, so hiding the box hides both. The heading is not a
    // DisputeCard and therefore survives the rebuild in _buildDecisions. The competencies box
    // works the same way.
    _disputesBox = new QWidget(content);
    _disputesBox->setObjectName(QStringLiteral("admin-disputes"));
    _disputes = new QVBoxLayout(_disputesBox);
    _disputes->setContentsMargins(0, 8, 0, 0);
    _disputes->setSpacing(8);
    _disputes->addWidget(sectionTitle(QStringLiteral("Арбитраж Инженерного центра"), _disputesBox));
    column->addWidget(_disputesBox);

    _competenciesBox = new QWidget(content);
    _competenciesBox->setObjectName(QStringLiteral("admin-competencies"));
    _competencies = new QVBoxLayout(_competenciesBox);
    _competencies->setContentsMargins(0, 8, 0, 0);
    _competencies->setSpacing(8);
    _competencies->addWidget(sectionTitle(QStringLiteral("Проверка компетенций"), _competenciesBox));
    column->addWidget(_competenciesBox);

    column->addSpacing(8);
    _filter = new kit::TextField(QStringLiteral("Поиск пользователей"), content);
    _filter->setObjectName(QStringLiteral("admin-user-filter"));
    _filter->setLeadingIcon(kit::icon(QStringLiteral("search"), kit::color(this, kit::ColorRole::OnSurfaceVariant)));
    // Typing filters the users already loaded; no request is sent.
    connect(_filter, &kit::TextField::textChanged, this, [this] { _syncUsers(); });
    column->addWidget(_filter);
    _usersHeading = sectionTitle(QString(), content);
    _usersHeading->setObjectName(QStringLiteral("admin-users-heading"));
    column->addWidget(_usersHeading);
    _userColumn = new kit::RowColumn(content);
    _userColumn->setSpacing(8);
    column->addWidget(_userColumn);
    column->addStretch(1);
    // Rows are matched to records by kit::recordId, and an existing card is refilled through
    // setUser. The explicit return type of the first lambda hands out _users itself; a deduced one
    // would copy the whole list on each call.
    _userList = new kit::KeyedList<UserCard, Json>(
        _userColumn, [this]() -> const JsonList& { return _users; }, kit::recordId,
        [](const Json& user) { return new UserCard(user); },
        [](UserCard* card, const Json& user) {
            card->setUser(user);
            return true;
        });
    // A user who fails the filter keeps a card that is merely hidden, which is why shownUsers
    // tests isHidden.
    _userList->setShownWhen([this](const Json& user) { return _passesFilter(user); });

    auto* scroll = kit::centredScrollArea(content, QStringLiteral("admin-scroll"));
    auto* pull = new kit::PullToRefresh(scroll);
    pull->setObjectName(QStringLiteral("admin-refresh-area"));
    // Returns the task instead of spawning it, so the pull area has the load itself to wait for.
    pull->setOnRefresh([this] { return load(); });
    _states->setContent(pull);
    appBar()->watchScrollArea(scroll);

    // Both calls need the boxes, the filter and the row list created above. With no records yet
    // they hide the two decision boxes and set the heading to a count of 0. The first load is
    // started last, once everything it writes to exists.
    _buildDecisions();
    _syncUsers();
    _states->showLoading();
    async::spawn(this, load());
}

QCoro::Task<> AdminScreen::load() {
    // Checked before the request, so an account that is not staff sends no overview call and sees
    // the error view straight away.
    if (!_controller.isStaff()) {
        _load->fail(ApiException(kStaffOnly, 403));
        co_return;
    }
    auto loading = _load->run([this] { return _controller.loadAdminOverview(); },
                              [this](Json overview) { _showOverview(overview); });
    co_await std::move(loading);
}

// The members are replaced first, because _buildDecisions and _syncUsers take no arguments and
// read them. A change of order would show the previous load's records.
void AdminScreen::_showOverview(const Json& overview) {
    _statsRecord = json::object(overview, "stats");
    _users = json::mapList(json::at(overview, "users"));
    const Json verifications = json::object(overview, "verifications");
    _competencyRecords = json::mapList(json::at(verifications, "competencies"));
    _disputeRecords = json::mapList(json::at(verifications, "disputes"));
    _stats->setStats(_statsRecord);
    _buildDecisions();
    _syncUsers();
}

bool AdminScreen::loading() const { return _load->loading(); }

std::optional<QString> AdminScreen::error() const { return _load->error(); }

// Null in every state but Error, and also null if the error view is not an EmptyState.
common::EmptyState* AdminScreen::placeholder() const {
    if (_states->state() != kit::LoadStateView::State::Error) return nullptr;
    return qobject_cast<common::EmptyState*>(_states->view(kit::LoadStateView::State::Error));
}

void AdminScreen::_buildDecisions() {
    // disputeCards() returns a list of its own, so deleting the cards while walking it is no
    // problem. Each deleted card also leaves the layout.
    for (DisputeCard* card : disputeCards()) delete card;
    for (const Json& dispute : _disputeRecords) {
        auto* card = new DisputeCard(dispute, _disputesBox);
        // A rebuild can happen while this record's decision is still running, because _thenReload
        // reloads inside the run. The runner outlives the card, so the replacement card joins the
        // same run.
        _decisionRunner("dispute", json::integer(dispute, "id"))->addControl(card);
        // The record is captured by value: a reload deletes this card and replaces
        // _disputeRecords, while the review may still be waiting for an answer.
        connect(card, &kit::Card::clicked, this, [this, dispute] { async::spawn(this, reviewDispute(dispute)); });
        _disputes->addWidget(card);
    }
    _disputesBox->setVisible(!_disputeRecords.empty());

    for (CompetencyCard* card : competencyCards()) delete card;
    for (const Json& competency : _competencyRecords) {
        auto* card = new CompetencyCard(competency, _competenciesBox);
        // Both buttons are controls of one runner, so accepting and rejecting the same competency
        // count as one action.
        common::ActionRunner* decisions = _decisionRunner("competency", json::integer(competency, "id"));
        decisions->addControl(card->rejectButton());
        decisions->addControl(card->acceptButton());
        connect(card->rejectButton(), &QAbstractButton::clicked, this, [this, competency] {
            async::spawn(this, reviewCompetency(competency, QStringLiteral("rejected")));
        });
        connect(card->acceptButton(), &QAbstractButton::clicked, this, [this, competency] {
            async::spawn(this, reviewCompetency(competency, QStringLiteral("verified")));
        });
        _competencies->addWidget(card);
    }
    _competenciesBox->setVisible(!_competencyRecords.empty());
}

// Looks for the query anywhere in name, email or city, ignoring case and outer spaces: " IVAN "
// becomes "ivan" and finds "Ivanov". A blank query lets everyone through.
bool AdminScreen::_passesFilter(const Json& user) const {
    const QString query = _filter->text().trimmed().toLower();
    if (query.isEmpty()) return true;
    // The spaces keep neighbouring fields apart: a name ending in "an" and an email starting with
    // "na" do not match "anna".
    const QString haystack = json::displayText(user, "display_name") + u' ' + json::displayText(user, "email") + u' '
                             + json::displayText(user, "city");
    return haystack.toLower().contains(query);
}

// Must run after a change of _users or of the filter text. The count uses the same test as the
// rows' visibility, so with five users of whom two match, the heading ends in 2.
void AdminScreen::_syncUsers() {
    _userList->sync();
    int shown = 0;
    for (const Json& user : _users) shown += _passesFilter(user) ? 1 : 0;
    _usersHeading->setText(QStringLiteral("Пользователи: ") + QString::number(shown));
}

QString AdminScreen::usersHeading() const { return _usersHeading->text(); }

// Read from the widget tree, so there is no second list to keep in step with the rebuilds.
// Children come in order of creation, which is the order of the records.
QList<DisputeCard*> AdminScreen::disputeCards() const {
    return _disputesBox->findChildren<DisputeCard*>(Qt::FindDirectChildrenOnly);
}

QList<CompetencyCard*> AdminScreen::competencyCards() const {
    return _competenciesBox->findChildren<CompetencyCard*>(Qt::FindDirectChildrenOnly);
}

QList<UserCard*> AdminScreen::shownUsers() const {
    QList<UserCard*> shown;
    for (UserCard* card : _userList->rows()) {
        // isHidden reflects the card's own flag. isVisible would also be false for every card
        // while the screen itself is not on display.
        if (!card->isHidden()) shown << card;
    }
    return shown;
}

// The kind is part of the key because ids may coincide: "dispute/7" and "competency/7" get
// separate runners.
common::ActionRunner* AdminScreen::_decisionRunner(const char* kind, qint64 id) {
    const QString key = QLatin1String(kind) + u'/' + QString::number(id);
    // A reference to the map's slot: a new key starts as a null pointer, and the assignment below
    // stores the runner in the map, where later calls find it.
    common::ActionRunner*& runner = _decisions[key];
    if (!runner) runner = new common::ActionRunner(this);
    return runner;
}

// The record's run holds its decision and the reload after it, so the record
// stays closed to a second decision until the reloaded lists show it.
QCoro::Task<> AdminScreen::_thenReload(QCoro::Task<> decision) {
    QPointer<AdminScreen> self(this);
    // If the decision throws, the exception leaves through this line and the reload is skipped.
    co_await std::move(decision);
    // The screen may have been destroyed during the wait, and load would then work on a dead
    // object.
    if (!self) co_return;
    auto reloading = load();
    co_await std::move(reloading);
}

// The parameters are taken by value because the coroutine goes on after its caller has returned.
// Only a rejection asks for a reason; any other status is sent with an empty one.
QCoro::Task<> AdminScreen::reviewCompetency(Json competency, QString status) {
    QPointer<AdminScreen> self(this);
    QString reason;
    if (status == QStringLiteral("rejected")) {
        auto asking = kit::promptText(this, QStringLiteral("Причина отклонения"),
                                      QStringLiteral("Что не подтверждено документом?"));
        const std::optional<QString> typed = co_await std::move(asking);
        // self comes first because the screen may be gone after the prompt, and typed is tested
        // before it is dereferenced. A cancelled or empty prompt ends the review with nothing
        // sent.
        if (!self || !typed || typed->isEmpty()) co_return;
        reason = *typed;
    }
    const qint64 id = json::integer(competency, "id");
    auto sending = _decisionRunner("competency", id)->run([this, id, status, reason] {
        return _thenReload(_controller.reviewEngineeringCompetency(id, status, reason));
    });
    // The await is evaluated before self, so the screen is checked after the run has ended. The
    // message needs both a true result and a living screen.
    if (co_await std::move(sending) && self) common::showAppMessage(self, QStringLiteral("Решение сохранено"));
}

QCoro::Task<> AdminScreen::reviewDispute(Json dispute) {
    QPointer<AdminScreen> self(this);
    auto* sheet = new kit::BottomSheet(this);  // a drag handle by default
    sheet->setObjectName(QStringLiteral("admin-dispute-sheet"));
    auto* list = new QWidget;
    auto* entries = new QVBoxLayout(list);
    entries->setContentsMargins(0, 0, 0, 8);
    entries->setSpacing(0);
    for (const StatusEntry& entry : kDisputeStatuses) {
        auto* row = new SheetEntry(QString::fromLatin1(entry.icon), QString::fromUtf8(entry.label), list);
        const QString status = QString::fromLatin1(entry.status);
        row->setObjectName(QStringLiteral("dispute-status-") + status);
        // Closes the sheet with this status as its result, which the await on exec below receives.
        row->onTap = [sheet, status] { sheet->done(status); };
        entries->addWidget(row);
    }
    sheet->setContent(list);
    // Points to the sheet only while it is open; it is cleared below whether or not an entry was
    // chosen.
    _sheet = sheet;
    auto choosing = sheet->exec();
    const std::optional<QVariant> chosen = co_await std::move(choosing);
    // Comes before the reset of _sheet, since that member no longer exists once the screen is
    // destroyed.
    if (!self) co_return;
    _sheet = nullptr;
    if (!chosen) co_return;
    const QString status = chosen->toString();

    QString resolution;
    if (status != QStringLiteral("reviewing")) {
        auto asking = kit::promptText(this, QStringLiteral("Решение по спору"),
                                      QStringLiteral("Опишите вывод и дальнейшие действия"));
        const std::optional<QString> typed = co_await std::move(asking);
        // A resolution needs at least 10 characters: one of 9 ends the review without sending, one
        // of 10 goes out. The text is not trimmed, so spaces count.
        if (!self || !typed || typed->size() < 10) co_return;
        resolution = *typed;
    }
    const qint64 id = json::integer(dispute, "id");
    // The same kind and id as in _buildDecisions give the same runner, so the dispute's card is a
    // control of this run.
    auto sending = _decisionRunner("dispute", id)->run([this, id, status, resolution] {
        return _thenReload(_controller.resolveEngineeringDispute(id, status, resolution));
    });
    if (co_await std::move(sending) && self) common::showAppMessage(self, QStringLiteral("Статус спора обновлён"));
}

}  // namespace torvan::admin
