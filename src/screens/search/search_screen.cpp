/*
 * Runs a platform-wide search and shows the answer as titled sections of hits. search() hands the
 * request to the ScreenLoad, whose success callback showResults() stores the answer and marks the
 * sections stale; _render() then builds them when needed and lets the load pick the view to show.
 * Reading goes through items(), which filters by the user's role, so the counts, the empty state
 * and the sections agree. A role change marks the sections stale again, and they are rebuilt from
 * the stored answer without a new request. Clicks on hits open routes or bottom sheets.
 */
#include "screens/search/search_screen.h"

#include "core/app_controller.h"
#include "core/async.h"
#include "screens/search/search_hits.h"
#include "screens/search/search_sheets.h"
#include "widgets/common/area_subscription.h"
#include "widgets/common/empty_state.h"
#include "widgets/common/publication_card.h"
#include "widgets/common/screen_load.h"
#include "widgets/kit/bottom_sheet.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/load_state_view.h"
#include "widgets/kit/row_column.h"
#include "widgets/kit/scroll_page.h"
#include "widgets/kit/style_roles.h"
#include "widgets/kit/text_field.h"
#include "widgets/nav/route.h"

#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

namespace torvan::search {
namespace {

// The cap includes the 16 px side margins, so the hits themselves are at most 728 wide.
constexpr int kContentWidth = 760;
constexpr int kSectionGap = 22;

// The key serves both as the answer's JSON key and as the tail of the section widget's object
// name, which section() looks up.
struct SectionInfo {
    const char* key;
    const char* title;
};

// The sections in the order shown.
constexpr std::array<SectionInfo, 10> kSections{{
    {"publications", "Публикации"},
    {"people", "Люди"},
    {"companies", "Компании"},
    {"resources", "База знаний"},
    {"products", "Товары"},
    {"manufacturers", "Производители"},
    {"service_centers", "Сервисы"},
    {"tests", "Профессиональные тесты"},
    {"discussions", "Обсуждения"},
    {"sections", "Разделы платформы"},
}};

// Which placeholder the Empty state holds; _render() compares it with the one already installed.
enum EmptyKind { Welcome, NothingFound };

}  // namespace

// The order matters: the field, its submit button, the state view and the load must exist before
// the area subscription and the final _render(), since rendering uses the last three. That final
// call puts up the welcome before any search.
SearchScreen::SearchScreen(AppController& controller, QWidget* parent)
    : nav::TitledPage(QStringLiteral("Поиск"), new QWidget, parent), _controller(controller) {
    setObjectName(QStringLiteral("search-screen"));

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("search-content"));
    content->setMaximumWidth(kContentWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(14);

    _query = new kit::TextField(QStringLiteral("Поиск по всей платформе"), content);
    _query->setObjectName(QStringLiteral("search-field"));
    _query->setLeadingIcon(kit::icon(QStringLiteral("search"), kit::color(this, kit::ColorRole::OnSurfaceVariant)));
    _submit = _query->setTrailingIcon(
        kit::icon(QStringLiteral("arrow_forward"), kit::color(this, kit::ColorRole::Primary)), QStringLiteral("Найти"));
    _submit->setObjectName(QStringLiteral("search-submit"));
    _submit->setAccessibleName(QStringLiteral("Найти"));
    // Enter in the field and a click on the arrow start the same coroutine.
    connect(_query, &kit::TextField::submitted, this, [this] { async::spawn(this, search()); });
    connect(_query, &kit::TextField::trailingClicked, this, [this] { async::spawn(this, search()); });
    column->addWidget(_query);

    _states = new kit::LoadStateView(content);
    _states->setObjectName(QStringLiteral("search-states"));
    _states->setLoadingRing(36, 36);
    _states->view(kit::LoadStateView::State::Loading)->setObjectName(QStringLiteral("search-loading"));
    column->addWidget(_states, 1);
    _load = new common::ScreenLoad(this, _states);
    _load->setErrorView([](const ApiException& failure) {
        auto* failed = new common::EmptyState(QStringLiteral("search_off"), QStringLiteral("Поиск не выполнен"), failure.message);
        failed->setObjectName(QStringLiteral("search-error"));
        return failed;
    });
    // Uses the filtered total, so an answer holding nothing but products counts as empty for a
    // user who is not an admin.
    _load->setEmptyWhen([this] { return total() == 0; });
    connect(_load, &common::ScreenLoad::changed, this, [this] { _render(); });

    auto* scroll = kit::centredScrollArea(content, QStringLiteral("search-scroll"));
    auto* outer = new QVBoxLayout(body());
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    // Only the role matters here: it decides the products and the market's entry.
    common::AreaSubscription::subscribe(this, controller, Area::Session, [this] {
        // The sections are rebuilt only if the role differs from the one they were built for;
        // other session changes just render again.
        if (_controller.isAdmin() != _builtForAdmin) _sectionsStale = true;
        _render();
    });
    _render();
}

// Built on the first call from kSections and then shared, so the keys keep the order of display.
const QStringList& SearchScreen::sectionKeys() {
    static const QStringList keys = [] {
        QStringList result;
        for (const SectionInfo& info : kSections) result << QString::fromLatin1(info.key);
        return result;
    }();
    return keys;
}

void SearchScreen::showEvent(QShowEvent* event) {
    nav::TitledPage::showEvent(event);
    // The field takes the focus on the first show only; coming back to the screen later leaves the
    // focus where it is.
    if (!_focusedOnce) {
        _focusedOnce = true;
        _query->editor()->setFocus(Qt::OtherFocusReason);
    }
}

QCoro::Task<> SearchScreen::search() {
    // The screen may be destroyed while the request is pending. The guarded pointer lives in the
    // coroutine's own frame, so it can still be tested after the wait, before any member is
    // touched.
    QPointer<SearchScreen> self(this);
    _query->editor()->clearFocus();
    // The text is read when the search starts, so typing during the wait does not change the
    // request. It is passed on as typed, without trimming or a check for an empty text.
    auto searching = _load->run([this, query = _query->text()] { return _controller.searchAll(query); },
                                [this](Json answer) { showResults(std::move(answer)); });
    const common::ScreenLoad::Outcome outcome = co_await std::move(searching);
    // Success needs nothing more, as showResults() has stored the answer by then; any other
    // outcome but a failure leaves the current results alone.
    if (!self || outcome != common::ScreenLoad::Outcome::Failed) co_return;
    // A failure drops the results on show.
    _results.reset();
    // Without results total() is 0 and nothing is built, so the flag simply stays set until the
    // next answer.
    _sectionsStale = true;
}

// The new answer replaces the old one whole. If the load still counts as running at this point,
// _render() skips the build and the stale flag carries it over to a later render.
void SearchScreen::showResults(Json answer) {
    _results = std::move(answer);
    _sectionsStale = true;
    _render();
}

bool SearchScreen::loading() const { return _load->loading(); }

std::optional<QString> SearchScreen::error() const { return _load->error(); }

// The one place where the role limits what is shown: without admin rights the products are
// dropped, and so is the platform section that opens the market. Before the first answer, or after
// a failed search, each key gives an empty list.
JsonList SearchScreen::items(const QString& key) const {
    if (!_results) return {};
    const bool admin = _controller.isAdmin();
    if (key == QStringLiteral("products") && !admin) return {};
    // The name is qualified because inside the class a plain items() would find this method, not
    // the free function.
    JsonList hits = torvan::search::items(*_results, key.toStdString());
    if (key == QStringLiteral("sections") && !admin) {
        std::erase_if(hits, [](const Json& hit) { return json::text(hit, "view") == QStringLiteral("market"); });
    }
    return hits;
}

// With 3 people, 1 company and 5 products the total is 9 for an admin and 4 for others.
int SearchScreen::total() const {
    int sum = 0;
    for (const QString& key : sectionKeys()) sum += int(items(key).size());
    return sum;
}

common::EmptyState* SearchScreen::placeholder() const {
    using State = kit::LoadStateView::State;
    // Loading and Content hold no placeholder, so they give null; the cast also gives null if the
    // view is of another type.
    if (_states->state() != State::Error && _states->state() != State::Empty) return nullptr;
    return qobject_cast<common::EmptyState*>(_states->view(_states->state()));
}

QWidget* SearchScreen::section(const QString& key) const {
    QWidget* content = _states->view(kit::LoadStateView::State::Content);
    if (!content) return nullptr;
    // Relies on the sections being direct children of the content, as _buildSections() makes them.
    // A key without hits has no widget and gives null.
    return content->findChild<QWidget*>(QStringLiteral("search-section-") + key, Qt::FindDirectChildrenOnly);
}

// Cheap to call repeatedly: the placeholder is replaced only when its kind changes, and the
// sections are built only when stale.
void SearchScreen::_render() {
    _submit->setEnabled(!_load->loading());
    // The welcome until an answer has come, then "nothing found" for an empty one.
    const int kind = _results ? NothingFound : Welcome;
    if (_emptyKind != kind) {
        _emptyKind = kind;
        _states->setEmptyView(kind == Welcome
                                  ? new common::EmptyState(QStringLiteral("manage_search"),
                                                   QStringLiteral("Единый поиск Torvan"),
                                                   QStringLiteral("Введите название, город, специализацию или код материала."))
                                  : new common::EmptyState(QStringLiteral("search_off"), QStringLiteral("Ничего не найдено")));
        // The name goes on after setEmptyView(), since the view is fetched back from the state
        // view.
        _states->view(kit::LoadStateView::State::Empty)
            ->setObjectName(kind == Welcome ? QStringLiteral("search-welcome") : QStringLiteral("search-nothing"));
    }
    // A build waits until the load is idle and without failure. If a role change leaves no visible
    // hits, nothing is built and the flag stays set, so the sections come back up to date once
    // there are hits again.
    if (!_load->loading() && !_load->failure() && _sectionsStale && total() > 0) _buildSections();
    _load->showStatus();
}

void SearchScreen::_buildSections() {
    // Cleared together with noting the role, so the subscription compares against what is really
    // on show.
    _sectionsStale = false;
    _builtForAdmin = _controller.isAdmin();
    // Each widget is made under its final parent: moving a built tree under
    // another parent restyles all of it again.
    auto* sections = new kit::RowColumn(_states);
    sections->setObjectName(QStringLiteral("search-sections"));
    sections->setSpacing(kSectionGap);
    QList<QWidget*> rows;
    for (int i = 0; i < int(kSections.size()); ++i) {
        const JsonList hits = items(QString::fromLatin1(kSections[std::size_t(i)].key));
        // Kinds without hits get no heading, so an answer with only people and tests makes two
        // rows.
        if (hits.empty()) continue;
        rows << _buildSection(i, hits, sections);
    }
    sections->setRows(rows);
    _states->setContent(sections);
}

// `index` must be a valid position in kSections; it is not checked. The heading's count is the
// number of hits left after the role filter.
QWidget* SearchScreen::_buildSection(int index, const JsonList& hits, QWidget* parent) {
    const SectionInfo& info = kSections[std::size_t(index)];
    const QString key = QString::fromLatin1(info.key);
    auto* section = new QWidget(parent);
    // section() finds the widget by this name, so the two prefixes must stay the same.
    section->setObjectName(QStringLiteral("search-section-") + key);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(key == QStringLiteral("publications") ? 9 : 8);
    // The titles are Cyrillic and need fromUtf8(), while the keys are plain ASCII and go through
    // fromLatin1().
    column->addWidget(new SectionTitle(QString::fromUtf8(info.title), int(hits.size()), section));
    for (const Json& hit : hits) {
        column->addWidget(_hitCard(key, hit, section));
    }
    return section;
}

// Picks the card and its click action by section key. The handlers copy the hit, or the part they
// need, because the list it comes from is local to _buildSections() and gone by the time of a
// click.
QWidget* SearchScreen::_hitCard(const QString& key, const Json& hit, QWidget* parent) {
    // Holds the hit by reference, which is fine as the helper is used only during this call and is
    // not stored in a handler.
    const auto tile = [&hit, parent](const char* icon, std::string_view title, const QString& line, int lines,
                                     bool arrow) {
        return new HitTile(QString::fromLatin1(icon), json::displayText(hit, title), line, lines, arrow, parent);
    };
    if (key == QStringLiteral("publications")) {
        auto* card = new PublicationCard(hit, true, parent);
        connect(card, &PublicationCard::opened, this,
                [this](const Json& record) { nav::open(this, nav::Route::publication(record)); });
        return card;
    }
    HitTile* card = nullptr;
    if (key == QStringLiteral("people")) {
        card = HitTile::person(hit, parent);
        connect(card, &kit::Card::clicked, this, [this, hit] { showPerson(hit); });
    } else if (key == QStringLiteral("companies")) {
        card = tile("apartment", "name", companyLine(hit), 1, true);
        connect(card, &kit::Card::clicked, this, [this, hit] { showCompany(hit); });
    } else if (key == QStringLiteral("resources")) {
        card = tile("menu_book", "title", json::displayText(hit, "summary"), 2, true);
        connect(card, &kit::Card::clicked, this, [this, hit] {
            nav::open(this, nav::Route::knowledgeResource(json::integer(hit, "id"), hit));
        });
    } else if (key == QStringLiteral("products")) {
        card = tile("inventory_2", "name", productLine(hit), 2, true);
        // A product opens the market as a whole, not the product itself; manufacturers and tests
        // likewise open their general screens.
        connect(card, &kit::Card::clicked, this, [this] { openSection(QStringLiteral("market")); });
    } else if (key == QStringLiteral("manufacturers")) {
        card = tile("factory", "name", manufacturerLine(hit), 2, true);
        connect(card, &kit::Card::clicked, this, [this] { openSection(QStringLiteral("manufacturers")); });
    } else if (key == QStringLiteral("service_centers")) {
        card = tile("build", "name", serviceCenterLine(hit), 2, true);
        // Stays empty when the hit has no usable id, and the service centres are then opened
        // without one.
        const std::optional<qint64> id = json::optionalInteger(hit, "id");
        connect(card, &kit::Card::clicked, this, [this, id] { openSection(QStringLiteral("service-centers"), id); });
    } else if (key == QStringLiteral("tests")) {
        card = tile("checklist", "title", testLine(hit), 2, true);
        connect(card, &kit::Card::clicked, this, [this] { openSection(QStringLiteral("tests")); });
    } else if (key == QStringLiteral("discussions")) {
        // A discussion leads nowhere: it has no arrow and no handler.
        card = tile("forum", "publication_title", json::displayText(hit, "body"), 2, false);
    } else {
        const QString view = json::text(hit, "view");
        card = tile("dashboard", "title", json::displayText(hit, "description"), 2, opensSomething(view));
        // Connected for any view, but a view that opensSomething() does not know leaves the card
        // unclickable, and openSection() would ignore it.
        connect(card, &kit::Card::clicked, this, [this, view] { openSection(view); });
    }
    return card;
}

void SearchScreen::openSection(const QString& view, std::optional<qint64> serviceCenterId) {
    using Kind = nav::Route::Kind;
    if (view == QStringLiteral("market")) {
        // The role is checked again at the click, apart from the filter in items(), as this method
        // can be reached with any view name.
        if (_controller.isAdmin()) nav::open(this, nav::Route::to(Kind::Market));
    } else if (view == QStringLiteral("manufacturers")) {
        nav::open(this, nav::Route::to(Kind::Manufacturers));
    } else if (view == QStringLiteral("service-centers")) {
        nav::open(this, nav::Route::serviceCenters(serviceCenterId));
    } else if (view == QStringLiteral("tests")) {
        nav::open(this, nav::Route::to(Kind::ProfessionalTests));
    }
}

// The content is set before the sheet opens, and the open sheet is returned to the caller. The
// sheet is a child of the screen and so cannot outlive it.
kit::BottomSheet* SearchScreen::showCompany(const Json& company) {
    auto* sheet = new kit::BottomSheet(this);  // a drag handle by default
    sheet->setObjectName(QStringLiteral("search-company"));
    sheet->setContent(companySheetContent(company));
    sheet->open();
    return sheet;
}

// Works like showCompany(), with the person's content and its own object name to tell the two
// sheets apart.
kit::BottomSheet* SearchScreen::showPerson(const Json& person) {
    auto* sheet = new kit::BottomSheet(this);  // a drag handle by default
    sheet->setObjectName(QStringLiteral("search-person"));
    sheet->setContent(personSheetContent(person));
    sheet->open();
    return sheet;
}

}  // namespace torvan::search
