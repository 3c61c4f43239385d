/*
 * Shows the controller's welding records as a keyed list of cards with a search, a kind filter and
 * a CSV copy, or a sign-in hint while nobody is signed in. The filters go to the controller
 * through reload() and come back through _sync, so the widgets follow the filter the list was
 * loaded with. _loadedSearch holds the last search sent or taken over, which lets _sync tell a
 * changed filter from text still being typed. Actions chosen on a card reach _onAction, which
 * emits a signal or spawns a coroutine.
 */
#include "screens/workspace/journal.h"

#include "core/app_controller.h"
#include "core/async.h"
#include "core/brand_colors.h"
#include "screens/workspace/journal_dialogs.h"
#include "screens/workspace/journal_export.h"
#include "widgets/common/choice_field.h"
#include "screens/workspace/record_card.h"
#include "screens/workspace/sign_in_hint.h"
#include "screens/workspace/workspace_values.h"
#include "widgets/common/app_message.h"
#include "widgets/common/area_subscription.h"
#include "widgets/common/empty_state.h"
#include "widgets/common/form.h"
#include "widgets/common/page_scaffold.h"
#include "widgets/kit/card.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/keyed_list.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/label.h"
#include "widgets/kit/load_state_view.h"
#include "widgets/kit/pull_to_refresh.h"
#include "widgets/kit/row_column.h"
#include "widgets/kit/text_field.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace torvan::workspace {

Journal::Journal(AppController& controller, QWidget* parent) : QWidget(parent), _controller(controller) {
    setObjectName(QStringLiteral("journal"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _pages = new common::SignedInStack(this);
    layout->addWidget(_pages);

    _hint = _pages->makeSignedOutView<SignInHint>(
        QStringLiteral("journal-hint-scroll"), QStringLiteral("lock"), QStringLiteral("Приватный журнал"),
        QStringLiteral("Войдите в аккаунт. Записи синхронизируются с сайтом и доступны только вам."), true);
    _hint->setObjectName(QStringLiteral("journal-sign-in"));
    connect(_hint, &SignInHint::signInRequested, this, &Journal::signInRequested);

    const common::PageColumn page = _pages->addColumn(QStringLiteral("journal-scroll"));
    _refresh = page.refresh;
    QWidget* content = page.content;
    QVBoxLayout* column = page.layout;

    const QColor teal = QColor::fromRgba(brand::kTeal);
    auto* banner = new kit::Card(kit::Card::Variant::Filled, content);
    banner->setObjectName(QStringLiteral("journal-banner"));
    banner->setBackgroundColor(kit::withOpacity(teal, 0.09));
    auto* bannerRow = new QHBoxLayout;
    auto* lock = new kit::IconView(QStringLiteral("lock"), 20, banner);
    lock->setColor(teal);
    bannerRow->addWidget(lock);
    auto* bannerText = new kit::Label(QStringLiteral("Записи не публикуются в ленте или профиле."), banner);
    kit::setTextRole(bannerText, kit::TextRole::BodyMedium, QFont::Bold);
    bannerText->setWordWrap(true);
    bannerRow->addWidget(bannerText, 1);
    banner->contentLayout()->addLayout(bannerRow);
    column->addWidget(banner);

    _search = common::makeField(QStringLiteral("Объект, соединение, материал или WPS"), QStringLiteral("journal-search"),
                                content);
    _search->setLeadingIcon(kit::icon(QStringLiteral("search"), kit::color(this, kit::ColorRole::OnSurfaceVariant)));
    _search->setTrailingIcon(kit::icon(QStringLiteral("arrow_forward"), kit::color(this, kit::ColorRole::OnSurfaceVariant)),
                             QStringLiteral("Найти"));
    // The controller may hold a list loaded earlier with a search. Taking that search over fills
    // the box to match and keeps the first _sync from seeing a change.
    _loadedSearch = controller.weldingRecordsSearch();
    _search->setText(_loadedSearch);
    connect(_search, &kit::TextField::trailingClicked, this, [this] { async::spawn(this, reload()); });
    connect(_search, &kit::TextField::submitted, this, [this] { async::spawn(this, reload()); });
    column->addWidget(_search);

    auto* filterRow = new QHBoxLayout;
    filterRow->setSpacing(12);
    _kind = new common::ChoiceField(QStringLiteral("Тип записи"), journalKinds(), controller.weldingRecordsKind(), content);
    _kind->setObjectName(QStringLiteral("journal-kind"));
    // The chosen code is not needed here, because reload() reads it from the selector.
    connect(_kind, &common::ChoiceField::chosen, this, [this] { async::spawn(this, reload()); });
    filterRow->addWidget(_kind, 1);
    _export = new kit::IconButton(QStringLiteral("download"), QStringLiteral("Копировать CSV"),
                                  kit::IconButton::Variant::Tonal, content);
    _export->setObjectName(QStringLiteral("journal-export"));
    connect(_export, &QAbstractButton::clicked, this, [this] { copyCsv(); });
    filterRow->addWidget(_export, 0, Qt::AlignBottom);
    column->addLayout(filterRow);

    _states = new kit::LoadStateView(content);
    _states->setObjectName(QStringLiteral("journal-states"));
    _column = new kit::RowColumn;
    _column->setSpacing(9);
    _states->setContent(_column);
    _empty = new common::EmptyState(QStringLiteral("receipt_long"), QStringLiteral("Журнал пока пуст"),
                            QStringLiteral("Создайте первый техлист и сохраните его."));
    _empty->setObjectName(QStringLiteral("journal-empty"));
    _states->setEmptyView(_empty);
    column->addWidget(_states);
    column->addStretch(1);

    _refresh->setObjectName(QStringLiteral("journal-refresh"));
    _refresh->setOnRefresh([this] { return reload(); });

    // Cards are kept by record id: a record still in the list keeps its card and only gets the new
    // data.
    _cards = new kit::KeyedList<RecordCard, Json>(
        _column, [&controller]() -> const JsonList& { return controller.weldingRecords(); }, kit::recordId,
        [this](const Json& record) {
            auto* card = new RecordCard(record);
            // Connected once, when the card is made. The update callback below must not connect
            // again, or one choice would run the action twice.
            connect(card, &RecordCard::actionChosen, this, &Journal::_onAction);
            return card;
        },
        [](RecordCard* card, const Json& record) {
            card->setRecord(record);
            return true;
        });
    _cards->setBuildBudget(40);
    _cards->followScrollArea(page.scroll, 800);
    _cards->setBatch(60);

    // Session is watched as well as Workspace, because signing in or out swaps the whole page.
    common::AreaSubscription::subscribe(this, controller, Areas(Area::Workspace) | Area::Session, [this] { _sync(); });
    _sync();
}

QString Journal::kind() const { return _kind->code(); }

bool Journal::showsHint() const { return _pages->showsSignedOut(); }

QList<RecordCard*> Journal::cards() const { return _cards->rows(); }

void Journal::_sync() {
    // Nothing below runs while signed out. The filters and cards stay as they were behind the hint
    // until a signed-in pass brings them up to date.
    if (!_controller.isSignedIn()) {
        _pages->showSignedOut();
        return;
    }
    // The refresh area is the signed-in page, with the banner, the filters and the list inside it.
    _pages->setCurrentWidget(_refresh);
    // The selector shows the filter the list was loaded with (a load without
    // one, such as the first load after sign-in, resets it).
    if (_kind->code() != _controller.weldingRecordsKind()) _kind->setCode(_controller.weldingRecordsKind());
    // The search box likewise, when the filter changed: text typed and not
    // yet sent stays through the notifications of other loads.
    const QString& search = _controller.weldingRecordsSearch();
    // If "pipe" was sent and the user has since typed "pipe 2", a notification with the search
    // still at "pipe" finds no difference here and leaves the box alone.
    if (search != _loadedSearch) {
        _loadedSearch = search;
        // Compared without outer spaces, so a box holding "pipe " is not rewritten to "pipe" under
        // the user's cursor.
        if (_search->text().trimmed() != search) _search->setText(search);
    }
    _cards->sync();
    // Loading comes first, so a list that is empty only because its load is still running is not
    // presented as an empty journal.
    if (_controller.recordsLoading()) {
        _states->showLoading();
    } else if (_controller.weldingRecords().empty()) {
        _states->showEmpty();
    } else {
        _states->showContent();
    }
}

// The trimmed search is noted before the wait, since _sync may run while the load is under way and
// would otherwise take the search just sent for a change made elsewhere.
QCoro::Task<> Journal::reload() {
    // A failed reload keeps the previous list and shows nothing.
    _loadedSearch = _search->text().trimmed();
    try {
        co_await _controller.loadWeldingRecords(_kind->code(), _search->text());
    } catch (const ApiException&) {
    }
}

// The codes have to match those RecordCard emits; an unknown one does nothing. Passport and edit
// are left to the receiver of the signal, and the passport signal carries no record, while void
// and delete are carried out from here.
void Journal::_onAction(const QString& action, const Json& record) {
    if (action == u"passport") {
        emit passportRequested();
    } else if (action == u"edit") {
        emit editRequested(record);
    } else if (action == u"void") {
        async::spawn(this, voidRecord(record));
    } else if (action == u"delete") {
        async::spawn(this, deleteRecord(record));
    }
}

// The id is read before the wait, and the dialog gets it together with the controller. What the
// dialog returns is not used here.
QCoro::Task<> Journal::voidRecord(Json record) {
    auto asking = VoidReasonDialog::voidRecord(_controller, this, json::integer(record, "id"));
    co_await std::move(asking);
}

// Takes the record by value: the id is read only after the question is answered, and by then a
// reload may have replaced the record that the card passed by reference.
QCoro::Task<> Journal::deleteRecord(Json record) {
    // The journal can be destroyed while the question is open or the request is running. Each wait
    // is therefore followed by a check of this pointer before a member is used or a message shown.
    QPointer<Journal> self(this);
    const bool confirmed = co_await ConfirmDialog::ask(this, QStringLiteral("Удалить запись?"), deleteQuestion(record),
                                                       QStringLiteral("Удалить"));
    // The pointer is tested first, and a refusal ends here without a request.
    if (!self || !confirmed) co_return;
    try {
        // Only this call is inside the try, so a failure is reported with the message from the
        // exception and the success text below is skipped.
        co_await _controller.deleteWeldingRecord(json::integer(record, "id"));
    } catch (const ApiException& e) {
        if (self) common::showAppMessage(this, e.message, true);
        co_return;
    }
    // The card is not removed here; it goes when a _sync finds the record gone from the
    // controller's list.
    if (self) common::showAppMessage(this, QStringLiteral("Запись удалена"));
}

// Copies the records the controller holds, so the result follows the last loaded filter and not a
// search typed but not yet sent.
void Journal::copyCsv() {
    const JsonList& records = _controller.weldingRecords();
    // With no records the clipboard keeps what it had, and the user gets a message instead of an
    // empty table.
    if (records.empty()) {
        common::showAppMessage(this, QStringLiteral("В журнале пока нет записей."), true);
        return;
    }
    QGuiApplication::clipboard()->setText(journalCsv(records));
    common::showAppMessage(this, QStringLiteral("CSV скопирован в буфер обмена"));
}

}  // namespace torvan::workspace
