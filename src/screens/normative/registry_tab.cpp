/*
 * Shows the searchable, filtered list of normative documents and loads it page by page. The
 * constructor builds the widgets once; after that, methods change the state and call _sync(),
 * which redraws from it. A filter, a search or a new date leads to loadDocuments(), which replaces
 * the list, while the button under the list leads to loadMoreDocuments(), which extends it. Both
 * are coroutines, so the state can change or the widget can be destroyed while they wait;
 * _generation and _listVersion, compared after the wait, tell whether an answer still fits.
 */
#include "screens/normative/registry_tab.h"

#include "core/api_exception.h"
#include "core/app_controller.h"
#include "core/async.h"
#include "core/formatting.h"
#include "screens/normative/document_card.h"
#include "screens/normative/evaluation_view.h"
#include "screens/normative/normative_parts.h"
#include "screens/normative/normative_values.h"
#include "widgets/common/app_message.h"
#include "widgets/common/choice_field.h"
#include "widgets/common/empty_state.h"
#include "widgets/common/notice_box.h"
#include "widgets/common/page_scaffold.h"
#include "widgets/kit/button.h"
#include "widgets/kit/date_picker.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/keyed_list.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/label.h"
#include "widgets/kit/linear_progress.h"
#include "widgets/kit/load_state_view.h"
#include "widgets/kit/pull_to_refresh.h"
#include "widgets/kit/row_column.h"
#include "widgets/kit/text_field.h"
#include "widgets/nav/route.h"

#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace torvan::normative {
namespace {

// Rows made per turn of the event loop: a page of 30 cards in one turn, so
// the column under a long list is laid out once per page (bench/normatives).
constexpr int kBuildBudget = 30;

// Depends on public_id alone, so a document keeps its key when its other fields or its place in
// the list change.
qint64 documentKey(const Json& document) {
    return qint64(qHash(normativeText(document, "public_id")));
}

}  // namespace

// Starts no load: the tab shows the empty view until a caller begins one. _sync() touches nearly
// all the widgets made here, so it has to stay the last step, after _cards, which itself needs
// _column.
RegistryTab::RegistryTab(AppController& controller, QString asOf, QWidget* parent)
    : QWidget(parent), _controller(controller), _asOf(std::move(asOf)) {
    setObjectName(QStringLiteral("normative-registry"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    const common::PageColumn page = common::makePageColumn(QStringLiteral("normative-registry-scroll"), this);
    _refresh = page.refresh;
    _refresh->setObjectName(QStringLiteral("normative-registry-refresh"));
    outer->addWidget(_refresh);
    QWidget* content = page.content;
    QVBoxLayout* column = page.layout;

    auto* caption = new kit::Label(QStringLiteral("НОРМАТИВНЫЙ НАВИГАТОР"), kit::TextRole::LabelMedium, content);
    kit::setTextRole(caption, kit::TextRole::LabelMedium, 900);
    kit::setTextColor(caption, kit::ColorRole::Primary);
    column->addWidget(caption);
    auto* headline = new kit::Label(QStringLiteral("Требования к сварке в одном контуре"), kit::TextRole::HeadlineSmall,
                                    content);
    headline->setWordWrap(true);
    column->addWidget(headline);
    auto* lead = new kit::Label(
        QStringLiteral("Статус документа, редакция на выбранную дату и подтвержденный официальный источник."),
        kit::TextRole::BodyMedium, kit::ColorRole::OnSurfaceVariant, content);
    lead->setWordWrap(true);
    column->addWidget(lead);

    // The fields start without entries; _syncFilters() fills them, first at the end of the
    // constructor and again on each _sync().
    const auto makeSelect = [content, column](const QString& caption, const QString& name) {
        auto* field = new common::ChoiceField(caption, {}, QString(), content);
        field->setObjectName(name);
        column->addWidget(field);
        return field;
    };
    _family = makeSelect(QStringLiteral("Семейство документов"), QStringLiteral("normative-family"));
    _collection = makeSelect(QStringLiteral("Коллекция организации"), QStringLiteral("normative-collection"));
    _type = makeSelect(QStringLiteral("Вид документа"), QStringLiteral("normative-type"));
    _subject = makeSelect(QStringLiteral("Тематика ГОСТ"), QStringLiteral("normative-subject"));
    connect(_family, &common::ChoiceField::chosen, this,
            [this](const QString& code) { _chosen([this, code] { _filters.chooseFamily(code); }); });
    connect(_collection, &common::ChoiceField::chosen, this,
            [this](const QString& code) { _chosen([this, code] { _filters.chooseSource(code); }); });
    connect(_type, &common::ChoiceField::chosen, this,
            [this](const QString& code) { _chosen([this, code] { _filters.chooseType(code); }); });
    connect(_subject, &common::ChoiceField::chosen, this,
            [this](const QString& code) { _chosen([this, code] { _filters.chooseSubject(code); }); });

    _search = new kit::TextField(QStringLiteral("Документ, обозначение или тема"), content);
    _search->setObjectName(QStringLiteral("normative-search"));
    _searchButton = _search->setTrailingIcon(
        kit::icon(QStringLiteral("arrow_forward"), kit::color(this, kit::ColorRole::OnSurfaceVariant)),
        QStringLiteral("Найти"));
    _searchButton->setObjectName(QStringLiteral("normative-search-submit"));
    // Submitting from the field is not blocked by a running load, unlike the button, which _sync()
    // disables. The newer load then takes over through its higher generation.
    connect(_search, &kit::TextField::submitted, this, [this] { async::spawn(this, loadDocuments()); });
    connect(_search, &kit::TextField::trailingClicked, this, [this] { async::spawn(this, loadDocuments()); });
    column->addWidget(_search);

    _date = new kit::Button(QString(), kit::Button::Variant::Outlined, content);
    _date->setObjectName(QStringLiteral("normative-date"));
    _date->setIconName(QStringLiteral("event"));
    connect(_date, &QAbstractButton::clicked, this, [this] { async::spawn(this, pickDate()); });
    column->addWidget(_date, 0, Qt::AlignLeft);

    column->addWidget(makeNormativeNotice(
        QStringLiteral("Применимость документа и его юридическая сила оцениваются раздельно. Итог требует "
                       "инженерной проверки исходных данных."),
        content));
    _progress = new kit::LinearProgress(content);
    _progress->setObjectName(QStringLiteral("normative-registry-progress"));
    column->addWidget(_progress);

    _states = new kit::LoadStateView(content);
    _states->setObjectName(QStringLiteral("normative-registry-states"));
    auto* empty = new common::EmptyState(QStringLiteral("rule_folder"),
                                 QStringLiteral("Проверенные документы готовятся к публикации"),
                                 QStringLiteral("Реестр не заполняется непроверенными карточками. Публикация проходит "
                                                "эксперта и контроль источника."));
    empty->setObjectName(QStringLiteral("normative-registry-empty"));
    _states->setEmptyView(empty);
    _list = new QWidget;
    auto* list = new QVBoxLayout(_list);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(12);
    _heading = new kit::Label(QString(), kit::TextRole::TitleMedium, _list);
    _heading->setObjectName(QStringLiteral("normative-registry-heading"));
    list->addWidget(_heading);
    _column = new kit::RowColumn(_list);
    _column->setSpacing(12);
    list->addWidget(_column);
    _more = new kit::Button(QString(), kit::Button::Variant::Outlined, _list);
    _more->setObjectName(QStringLiteral("normative-registry-more"));
    connect(_more, &QAbstractButton::clicked, this, [this] { async::spawn(this, loadMoreDocuments()); });
    list->addWidget(_more);
    _states->setContent(_list);
    column->addWidget(_states);
    column->addStretch(1);

    // The list is handed over as a function returning a reference, so a sync reads the current
    // _documents even after the whole list was replaced.
    _cards = new kit::KeyedList<DocumentCard, Json>(
        _column, [this]() -> const JsonList& { return _documents; }, documentKey,
        [this](const Json& document) {
            auto* card = new DocumentCard(document, _column);
            // _asOf is read when the card is opened, not when it is made, so a card that outlives
            // a date change opens its document for the new date.
            connect(card, &DocumentCard::openRequested, this, [this](const Json& item) {
                nav::open(this, nav::Route::normativeDocument(normativeText(item, "public_id"), _asOf, item));
            });
            connect(card, &DocumentCard::officialRequested, this, &RegistryTab::officialRequested);
            return card;
        },
        [](DocumentCard* card, const Json& document) {
            card->setDocument(document);
            return true;
        });
    _cards->setBuildBudget(kBuildBudget);
    // Gives _shownQuery a valid value before the first answer. Nothing can be asked with it yet,
    // because _page and _pages both start at 1 and loadMoreDocuments() returns at once.
    _shownQuery = firstPageQuery(QString());
    _sync();
}

void RegistryTab::setOnRefresh(std::function<QCoro::Task<>()> refresh) { _refresh->setOnRefresh(std::move(refresh)); }

// The search text is a parameter rather than read from the field, so the caller fixes what is
// asked, and text typed later cannot slip into a query already sent.
NormativeDocumentQuery RegistryTab::firstPageQuery(const QString& search) const {
    NormativeDocumentQuery query;
    query.asOf = _asOf;
    query.page = 1;
    query.search = search;
    query.source = _filters.source;
    query.subject = _filters.subject;
    query.type = _filters.type;
    query.typeGroup = _filters.typeGroup;
    return query;
}

// Raising _listVersion makes the answer of a next page still under way stale, while the old
// documents stay on show. The caller must hand the returned number to applyFirstPage() or
// failFirstPage(); otherwise _firstPageRunning stays set, which keeps the progress bar visible and
// blocks further pages until a later load ends.
quint64 RegistryTab::beginFirstPage() {
    ++_listVersion;
    _firstPageRunning = true;
    _error.reset();
    _sync();
    return ++_generation;
}

void RegistryTab::applyFirstPage(quint64 generation, const NormativeDocumentQuery& query, const Json& answer) {
    // With loads 1 and 2 under way, _generation is 2, so the answer of load 1 is ignored whenever
    // it arrives. _firstPageRunning is left set on purpose, as load 2 has yet to finish.
    if (generation != _generation) return;
    // Raised a second time for callers that read listVersion() between beginFirstPage() and this
    // point: their page belonged to the list replaced here.
    ++_listVersion;
    _firstPageRunning = false;
    _documents = normativeList(json::at(answer, "items"));
    // Stored on success only. After a failed load the old documents remain, and _shownQuery still
    // describes them.
    _shownQuery = query;
    _applyPagination(answer, 1);
    _sync();
}

// Keeps the documents and the page numbers. Without a message _error stays empty, so _sync() goes
// back to the old list, or to the empty view when there is none.
void RegistryTab::failFirstPage(quint64 generation, const std::optional<QString>& message) {
    if (generation != _generation) return;
    _firstPageRunning = false;
    _error = message;
    _sync();
}

void RegistryTab::appendPage(quint64 listVersion, qint64 requestedPage, const Json& answer) {
    if (listVersion != _listVersion) return;
    for (Json& item : normativeList(json::at(answer, "items"))) _documents.push_back(std::move(item));
    _applyPagination(answer, requestedPage);
    _sync();
}

// Renews the entries and counts of the filters without loading documents. The chosen codes stay as
// they are, even when the new overview no longer offers them.
void RegistryTab::setOverview(const Json& overview) {
    _overview = overview;
    _sync();
}

QCoro::Task<> RegistryTab::loadDocuments() {
    // The widget may be destroyed during the wait. The pointer is then null, and no member may be
    // touched after co_await before it is checked.
    QPointer<RegistryTab> self(this);
    const NormativeDocumentQuery query = firstPageQuery(_search->text());
    const quint64 generation = beginFirstPage();
    try {
        auto loading = _controller.loadNormativeDocuments(query);
        const Json answer = co_await std::move(loading);
        if (self) applyFirstPage(generation, query, answer);
    } catch (const ApiException& failure) {
        if (self) failFirstPage(generation, failure.message);
    } catch (...) {
        // A malformed answer ends the load without a message.
        if (self) failFirstPage(generation, std::nullopt);
    }
}

QCoro::Task<> RegistryTab::loadMoreDocuments() {
    // Lets one next-page request run at a time, and none beside a first-page load or past the last
    // page. On page 2 of 3 it asks for page 3; once that is applied, 3 >= 3 ends further calls.
    if (_loadingMore || _firstPageRunning || _page >= _pages) co_return;
    QPointer<RegistryTab> self(this);
    NormativeDocumentQuery query = _shownQuery;
    query.page = _page + 1;
    const quint64 version = _listVersion;
    _loadingMore = true;
    _sync();
    try {
        auto loading = _controller.loadNormativeDocuments(query);
        const Json answer = co_await std::move(loading);
        if (!self) co_return;
        appendPage(version, query.page, answer);
    } catch (const ApiException& failure) {
        // A failure for a list that is gone is not reported. Otherwise the documents and _page
        // stay unchanged, so pressing the button again asks for the same page.
        if (self && version == _listVersion) common::showAppMessage(self, failure.message, true);
    } catch (...) {
    }
    if (!self) co_return;
    // Reset even when the answer was dropped or the request failed; otherwise the button would
    // stay busy and the check at the top would refuse later requests.
    _loadingMore = false;
    _sync();
}

// Closing the picker without a date changes nothing. A chosen date goes into _asOf before
// loadDocuments() builds its query from it, and that load also picks up search text typed but not
// yet submitted.
QCoro::Task<> RegistryTab::pickDate() {
    QPointer<RegistryTab> self(this);
    QDate initial = QDate::fromString(_asOf, QStringLiteral("yyyy-MM-dd"));
    if (!initial.isValid()) initial = QDate::currentDate();
    auto picking = kit::DatePicker::pick(this, initial, QDate(1990, 1, 1), QDate(2100, 1, 1),
                                         QStringLiteral("Дата применения требований"));
    const std::optional<QDate> chosen = co_await std::move(picking);
    if (!self || !chosen) co_return;
    _asOf = common::isoDate(*chosen);
    _sync();
    co_await loadDocuments();
}

QList<DocumentCard*> RegistryTab::cards() const { return _cards->rows(); }

// Must run after _documents was updated, because its size stands in for a missing total. An answer
// with 30 items and no pagination gives page 1 of 1 and a total of 30, which hides the button for
// more.
void RegistryTab::_applyPagination(const Json& answer, qint64 fallbackPage) {
    const Json pagination = normativeMap(json::at(answer, "pagination"));
    _page = normativeInteger(json::at(pagination, "page")).value_or(fallbackPage);
    _pages = normativeInteger(json::at(pagination, "pages")).value_or(1);
    _total = normativeInteger(json::at(pagination, "total")).value_or(qint64(_documents.size()));
}

// The change has to come first: _sync() shows or hides the dependent filters by the new codes, and
// loadDocuments() puts them into its query.
void RegistryTab::_chosen(const std::function<void()>& change) {
    change();
    _sync();
    async::spawn(this, loadDocuments());
}

// Visibility follows the choices as a chain: the type field needs a family, and the subject field
// needs the type "gost". Choosing another family clears the type and so hides the subject field as
// well.
void RegistryTab::_syncFilters() {
    const RegistryChoices choices = registryChoices(_overview, _filters.typeGroup);
    _family->setChoices(choices.families);
    _family->setCode(_filters.typeGroup);
    _collection->setChoices(choices.collections);
    _collection->setCode(_filters.source);
    _collection->setVisible(!choices.collections.isEmpty());
    _type->setChoices(choices.types);
    _type->setCode(_filters.type);
    _type->setVisible(!_filters.typeGroup.isEmpty());
    _subject->setChoices(choices.subjects);
    _subject->setCode(_filters.subject);
    _subject->setVisible(_filters.type == QLatin1String("gost"));
}

// Rebuilds what is shown from the members alone, so it can be called after any change of state, in
// whatever order the changes came.
void RegistryTab::_sync() {
    _syncFilters();
    _date->setText(QStringLiteral("Статус на ") + normativeDate(Json(json::toStd(_asOf))));
    _progress->setVisible(_firstPageRunning);
    _searchButton->setEnabled(!_firstPageRunning);
    _cards->sync();
    _heading->setText(_total > 0 ? QStringLiteral("Найдено документов: ") + QString::number(_total)
                                 : QStringLiteral("Документы"));
    _more->setVisible(_page < _pages);
    _more->setBusy(_loadingMore);
    _more->setEnabled(!_loadingMore && !_firstPageRunning);
    _more->setText(_loadingMore ? QStringLiteral("Загрузка...")
                                : QStringLiteral("Показать еще (%1 из %2)").arg(_documents.size()).arg(_total));
    // An error outranks documents that are still held, so they are hidden behind it until the next
    // beginFirstPage() clears _error.
    if (_error) {
        // _sync() also runs for changes unrelated to the error. The comparison keeps the view
        // already on show instead of building an equal one again.
        if (_states->state() != kit::LoadStateView::State::Error || _states->errorMessage() != *_error) {
            auto* failed = new common::EmptyState(QStringLiteral("cloud_off"), QStringLiteral("Не удалось загрузить реестр"),
                                          *_error);
            failed->setObjectName(QStringLiteral("normative-registry-error"));
            _states->setErrorView(failed);
            _states->showError(*_error);
        }
    } else if (!_documents.empty()) {
        _states->showContent();
    } else {
        _states->showEmpty();
    }
}

}  // namespace torvan::normative
