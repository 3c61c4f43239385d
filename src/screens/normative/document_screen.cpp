/*
 * Draws one document record as a scrolling card, and rebuilds that card whole when a new record
 * comes in. The constructor shows the record it was given and starts the load; the answer then
 * goes through the same _showDocument, so the early and the full view share one path. _document is
 * the common state: the card, the app bar and the official action read it. _showStatus is separate
 * and only decides whether the ring, the failure or the card is on show. Clicks end in the
 * official action, the pin dialog, a file download or openSource.
 */
#include "screens/normative/document_screen.h"

#include "core/app_controller.h"
#include "core/async.h"
#include "core/brand_colors.h"
#include "core/external_links.h"
#include "core/formatting.h"
#include "screens/normative/document_sections.h"
#include "screens/normative/document_values.h"
#include "screens/normative/normative_parts.h"
#include "screens/normative/normative_values.h"
#include "screens/normative/official_action.h"
#include "screens/normative/pin_dialog.h"
#include "widgets/common/action_runner.h"
#include "widgets/common/app_message.h"
#include "widgets/common/empty_state.h"
#include "widgets/common/page_scaffold.h"
#include "widgets/common/screen_load.h"
#include "widgets/common/notice_box.h"
#include "widgets/common/tint_badge.h"
#include "widgets/kit/app_bar.h"
#include "widgets/kit/button.h"
#include "widgets/kit/expandable_section.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/label.h"
#include "widgets/kit/load_state_view.h"
#include "widgets/kit/pull_to_refresh.h"

#include <QEvent>
#include <QPointer>
#include <QVBoxLayout>

#include <stdexcept>

namespace torvan::normative {
namespace {

// Rows made per list of the answer; a longer list shows its first ones.
constexpr std::size_t kMaxRows = 200;

// The text is clipped before it reaches the label, and the role starts as BodyMedium. Callers that
// want another look, such as the designation and the title, change it on the returned label.
kit::Label* addText(QVBoxLayout* layout, const QString& text, QWidget* parent) {
    auto* label = new kit::Label(common::clipForDisplay(text), kit::TextRole::BodyMedium, parent);
    label->setWordWrap(true);
    layout->addWidget(label);
    return label;
}

}  // namespace

// The order of the steps matters. _showDocument builds the card, which needs _column,
// _columnLayout, _appBarAction and _pins already set, and both _load and _showStatus use _loader.
NormativeDocumentScreen::NormativeDocumentScreen(AppController& controller, QString publicId, QString asOf,
                                                 Json initialDocument, QWidget* parent)
    : nav::TitledPage(QString(), new kit::LoadStateView, parent),
      _controller(controller),
      _publicId(std::move(publicId)),
      _asOf(std::move(asOf)) {
    setObjectName(QStringLiteral("normative-document-screen"));
    // The cast holds because the body is the LoadStateView given to the base class in the
    // initializer list; the two must change together.
    _states = static_cast<kit::LoadStateView*>(body());
    const common::PageColumn page = common::makePageColumn(QStringLiteral("normative-document-scroll"), _states);
    page.refresh->setRefreshEnabled(false);
    _states->setFillsSpace(true);
    _states->setContent(page.refresh);
    _column = page.content;
    _columnLayout = page.layout;
    // The stretch stays last and keeps the card at the top, since _buildCard inserts at index 0,
    // ahead of it.
    _columnLayout->addStretch(1);
    appBar()->watchScrollArea(page.scroll);
    _appBarAction = appBar()->addAction(QStringLiteral("download"), QString(), QStringLiteral("normative-document-official"));
    connect(_appBarAction, &QAbstractButton::clicked, this, [this] { downloadDocument(); });
    _pins = new common::ActionRunner(this);
    _loader = new common::ScreenLoad(this, nullptr);
    connect(_loader, &common::ScreenLoad::changed, this, [this] { _showStatus(); });
    _showDocument(normativeMap(initialDocument));
    async::spawn(this, _load());
    // Later changes arrive through the loader's signal; this call sets the first state by hand.
    // With a record in hand it brings up the card without waiting for the answer.
    _showStatus();
}

// isVisibleTo tells whether the button would show once the app bar does. isVisible() would be
// false for as long as the page itself is not on screen, even for an offered action.
kit::IconButton* NormativeDocumentScreen::appBarAction() const {
    return _appBarAction->isVisibleTo(appBar()) ? _appBarAction : nullptr;
}

// The first callable makes the request and the second takes its answer, of which only the
// "document" member is used. Loading and error states reach the page through the loader's signal,
// not through this coroutine.
QCoro::Task<> NormativeDocumentScreen::_load() {
    auto loading = _loader->run([this] { return _controller.loadNormativeDocument(_publicId, _asOf); },
                                [this](Json answer) { _showDocument(normativeMap(json::at(answer, "document"))); });
    co_await std::move(loading);
}

// The branches are tried in order. A load under way over a non-empty record falls past the first
// one, so the record stays readable. An error takes the place of the card even if a record was
// already on show.
void NormativeDocumentScreen::_showStatus() {
    if (_loader->loading() && _document.empty()) {
        _states->showLoading();
    } else if (_loader->error()) {
        auto* failed = new common::EmptyState(QStringLiteral("cloud_off"), QStringLiteral("Карточка недоступна"),
                                              *_loader->error());
        failed->setObjectName(QStringLiteral("normative-document-failed"));
        _states->setErrorView(failed);
        _states->setState(kit::LoadStateView::State::Error);
    } else {
        _states->showContent();
    }
}

// Runs for the initial record and again for the loaded one. _document has to be replaced first,
// because the title, the action and _buildCard all read it.
void NormativeDocumentScreen::_showDocument(Json document) {
    _document = std::move(document);
    appBar()->setTitle(common::clipForDisplay(normativeText(_document, "designation")));
    const bool offered = offersOfficialAction(_document);
    // Any state other than "download", a missing one included, gives the open-in-new look.
    // _buildCard makes the same test for its own button, so a change here belongs there too, or
    // the two buttons will disagree.
    const bool download = normativeText(normativeMap(json::at(_document, "original_access")), "state") ==
                          QLatin1String("download");
    _appBarAction->setIconName(download ? QStringLiteral("download") : QStringLiteral("open_in_new"));
    if (download) {
        _appBarAction->setToolTip(QStringLiteral("Скачать оригинал с официального сайта"));
    } else {
        _appBarAction->setToolTip(QStringLiteral("Открыть официальный источник"));
    }
    _appBarAction->setVisible(offered);
    _buildCard();
}

// Builds the card from _document from scratch instead of updating its parts, so a section missing
// from the new record cannot linger from the old one.
void NormativeDocumentScreen::_buildCard() {
    // Deleting the card deletes its child widgets, the badges among them, so the list of badge
    // pointers is emptied in the same step. On the first call _card is null and the delete does
    // nothing.
    delete _card;
    _pills.clear();
    _card = new QWidget(_column);
    _card->setObjectName(QStringLiteral("normative-document-card"));
    auto* layout = new QVBoxLayout(_card);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    const Json& document = _document;

    auto* designation = addText(layout, normativeText(document, "designation"), _card);
    designation->setObjectName(QStringLiteral("normative-document-designation"));
    kit::setTextRole(designation, kit::TextRole::TitleMedium, QFont::Black);
    kit::setTextColor(designation, orangeMark());
    auto* title = addText(layout, normativeText(document, "title"), _card);
    title->setObjectName(QStringLiteral("normative-document-title"));
    kit::setTextRole(title, kit::TextRole::HeadlineSmall);

    const Json status = normativeMap(json::at(document, "status_on_date"));
    QList<std::pair<QString, QColor>> pills;
    const QString subject = normativeText(document, "subject");
    // The subject badge goes first and only when there is a subject: the row has three badges with
    // it and two without. changeEvent relies on this position when it recolours the first badge.
    if (!subject.isEmpty()) {
        const QString label = subjectLabel(subject);
        // A subject that has no label is shown as its raw value, so the badge is not blank.
        pills.append({label.isEmpty() ? subject : label, kit::toneColor(this, brand::kSubjectSlate)});
    }
    pills.append({legalStatusLabel(normativeText(status, "legal_status")), tealMark()});
    pills.append({verificationLabel(normativeText(document, "verification_level")), blueMark()});
    for (auto& pill : pills) pill.first = common::clipForDisplay(pill.first);
    layout->addWidget(makeBadgeRow(pills, _card, &_pills));

    auto* notice = makeNormativeNotice(statusNoticeText(document, _asOf), _card);
    notice->setObjectName(QStringLiteral("normative-document-status"));
    layout->addWidget(notice);
    // The old button went with the old card. Unlike _add, this one is not made for every record,
    // so the pointer must be null when no action is offered; officialButton() hands it out as it
    // is.
    _official = nullptr;
    if (offersOfficialAction(document)) {
        const bool download = normativeText(normativeMap(json::at(document, "original_access")), "state") ==
                              QLatin1String("download");
        _official = new kit::Button(download ? QStringLiteral("download") : QStringLiteral("open_in_new"),
                                    common::clipForDisplay(officialButtonText(document)), kit::Button::Variant::Filled,
                                    _card);
        _official->setObjectName(QStringLiteral("normative-document-download"));
        connect(_official, &QAbstractButton::clicked, this, [this] { downloadDocument(); });
        layout->addWidget(_official);
    }
    // The access notice is shown in either case: the record's own words if it has them, otherwise
    // a fixed sentence.
    const QString accessNotice = normativeText(normativeMap(json::at(document, "original_access")), "notice");
    auto* access = makeNormativeNotice(
        accessNotice.isEmpty() ? QStringLiteral("Официальная публикация проходит автоматическую проверку.") : accessNotice,
        _card);
    access->setObjectName(QStringLiteral("normative-document-access"));
    layout->addWidget(access);
    _add = new kit::Button(QStringLiteral("folder"), QStringLiteral("Добавить в нормативное досье"),
                           kit::Button::Variant::Outlined, _card);
    _add->setObjectName(QStringLiteral("normative-document-add"));
    // The button is new on each rebuild, so it has to be registered with the runner again;
    // addToDossier starts its work through that same runner.
    _pins->addControl(_add);
    connect(_add, &QAbstractButton::clicked, this, [this] { addToDossier(); });
    layout->addWidget(_add);

    // Two ways to open a link: the catalog section's goes out unchanged, while those of the
    // versions are first resolved against the service's address.
    const OpenLink openAsIs = [this](const Json& link) { openSource(normativeText(link)); };
    const OpenLink openResolved = [this](const Json& link) { _openResolved(link); };
    const Json catalog = normativeMap(json::at(document, "official_catalog"));
    if (!catalog.empty()) layout->addWidget(makeCatalogSection(catalog, openAsIs, _card));
    // A section with no text is left out together with its heading, so no heading stands alone.
    const auto addSection = [&](const char* key, const QString& heading) {
        const QString text = normativeText(document, key);
        if (text.isEmpty()) return;
        layout->addWidget(makeSectionHeading(heading, _card));
        addText(layout, text, _card);
    };
    addSection("annotation", QStringLiteral("Аннотация"));
    addSection("scope", QStringLiteral("Область применения"));
    // The editorial block draws its tiles even for blank texts, so the check for an analysis has
    // to be made here.
    if (!normativeMap(json::at(document, "engineering_analysis")).empty()) {
        layout->addWidget(makeEditorialBlock(document, _card));
    }
    const JsonList versions = normativeList(json::at(document, "versions"));
    if (!versions.empty()) {
        layout->addWidget(makeSectionHeading(QStringLiteral("Редакции"), _card));
        // With 250 versions the loop stops after index 199. The events, relations and publications
        // below are capped in the same way.
        for (std::size_t i = 0; i < versions.size() && i < kMaxRows; ++i) {
            layout->addWidget(makeVersionTile(versions[i], openResolved, _card));
        }
    }
    const JsonList events = normativeList(json::at(document, "events"));
    if (!events.empty()) {
        layout->addWidget(makeSectionHeading(QStringLiteral("История статуса"), _card));
        for (std::size_t i = 0; i < events.size() && i < kMaxRows; ++i) {
            const Json& event = events[i];
            // normativeJoin takes Json values, so the formatted date and label are wrapped back
            // into Json beside the raw designation.
            const QString text = normativeJoin({Json(normativeDate(json::at(event, "event_date")).toStdString()),
                                                Json(documentEventLabel(normativeText(event, "type")).toStdString()),
                                                json::at(event, "basis_designation")});
            layout->addWidget(makeTraceRow(QStringLiteral("history"), text, _card));
        }
    }
    const JsonList relations = normativeList(json::at(document, "relations"));
    if (!relations.empty()) {
        layout->addWidget(makeSectionHeading(QStringLiteral("Связанные документы"), _card));
        for (std::size_t i = 0; i < relations.size() && i < kMaxRows; ++i) {
            // The related document is a record nested inside the relation; the type that names the
            // link sits on the relation itself.
            const Json related = normativeMap(json::at(relations[i], "document"));
            const QString text = normativeJoin({Json(relationLabel(normativeText(relations[i], "type")).toStdString()),
                                                json::at(related, "designation"), json::at(related, "title")});
            layout->addWidget(makeTraceRow(QStringLiteral("account_tree"), text, _card));
        }
    }
    const JsonList publications = normativeList(json::at(document, "publications"));
    if (!publications.empty()) {
        layout->addWidget(makeSectionHeading(QStringLiteral("Источники документа"), _card));
        for (std::size_t i = 0; i < publications.size() && i < kMaxRows; ++i) {
            auto* row = new PublicationRow(publications[i], _card);
            // The row hands back its own publication, so the handler needs no index into the local
            // list, which is gone once this method returns.
            connect(row, &PublicationRow::openRequested, this, [this](const Json& item) { openPublication(item); });
            layout->addWidget(row);
        }
    }
    // The card enters the column only when it is complete, above the stretch added in the
    // constructor.
    _columnLayout->insertWidget(0, _card);
}

// The rows are looked up in the widget tree rather than kept in a list, so there are no row
// pointers to clear on a rebuild.
QList<PublicationRow*> NormativeDocumentScreen::publicationRows() const {
    return _card ? _card->findChildren<PublicationRow*>() : QList<PublicationRow*>();
}

QStringList NormativeDocumentScreen::pillTexts() const {
    QStringList texts;
    for (const common::TintBadge* pill : _pills) texts.append(pill->text());
    return texts;
}

void NormativeDocumentScreen::changeEvent(QEvent* event) {
    nav::TitledPage::changeEvent(event);
    // The subject's colour is worked out for this widget, so it is computed anew when the palette
    // changes. Without a subject the first badge is the legal status, which must keep its own
    // colour; hence the check on the record and not just on the list.
    if (event->type() == QEvent::PaletteChange && !_pills.isEmpty() &&
        !normativeText(_document, "subject").isEmpty()) {
        _pills.first()->setColor(kit::toneColor(this, brand::kSubjectSlate));
    }
}

// Shared by the app bar's action and the card's button, so both act on whatever record _document
// holds at the time of the click.
void NormativeDocumentScreen::downloadDocument() {
    async::spawn(this, openNormativeOfficialAction(this, _document, _controller.api().baseUrl(), _controller.now()));
}

void NormativeDocumentScreen::addToDossier() {
    _pins->trigger([this] { return _pin(); });
}

// Checks the sign-in before asking for the profiles, and opens the dialog only if there is at
// least one to pin to.
QCoro::Task<> NormativeDocumentScreen::_pin() {
    // The page can be closed while the profiles load. The guarded pointer then turns null, and the
    // check after the wait returns before any member is touched.
    QPointer<NormativeDocumentScreen> self(this);
    if (!_controller.isSignedIn()) {
        common::showAppMessage(this, QStringLiteral("Войдите, чтобы добавлять документы в досье."));
        co_return;
    }
    auto loading = _controller.loadNormativeProfiles();
    JsonList profiles = co_await std::move(loading);
    if (!self) co_return;
    if (profiles.empty()) {
        common::showAppMessage(this, QStringLiteral("Сначала создайте нормативный профиль в разделе «Проекты»."));
        co_return;
    }
    auto running = runPinDialog(_controller, this, _publicId, std::move(profiles));
    co_await std::move(running);
}

// With no access link it does nothing. A "document_file" is downloaded; any other kind is resolved
// and opened as a source.
void NormativeDocumentScreen::openPublication(const Json& publication) {
    const Json& link = json::at(publication, "access_url");
    if (normativeText(link).isEmpty()) return;
    if (normativeText(publication, "link_kind") == QLatin1String("document_file")) {
        async::spawn(this, downloadPublicationFile(this, _document, link, _controller.api().baseUrl(), _controller.now()));
        return;
    }
    _openResolved(link);
}

void NormativeDocumentScreen::_openResolved(const Json& link) {
    // normativeActionUri reports a link it cannot turn into an address by throwing
    // std::invalid_argument. The result is written fully encoded because openSource parses it
    // strictly; a space, for example, travels as %20.
    try {
        openSource(normativeActionUri(link, _controller.api().baseUrl()).toString(QUrl::FullyEncoded));
    } catch (const std::invalid_argument&) {
        common::showAppMessage(this, QStringLiteral("Не удалось открыть источник."), true);
    }
}

void NormativeDocumentScreen::openSource(const QString& link) {
    const QUrl url(link, QUrl::StrictMode);
    // The tests run from left to right, so openExternalUrl is reached only with a non-empty, valid
    // address. Its own refusal leads to the same message.
    if (link.isEmpty() || !url.isValid() || !openExternalUrl(url)) {
        common::showAppMessage(this, QStringLiteral("Не удалось открыть источник."), true);
    }
}

}  // namespace torvan::normative
