/*
 * Shows the signed-in user's saved profiles as cards, or a prompt to sign in. The tab owns the
 * list in _profiles; setProfiles and changes of the session replace or clear it, and _sync then
 * brings the pages, the empty note and the cards into line. Cards hold a copy of their record and
 * report clicks as signals: the tab opens the dossier itself and passes a recheck request on to
 * its owner.
 */
#include "screens/normative/profiles_tab.h"

#include "core/app_controller.h"
#include "core/async.h"
#include "core/formatting.h"
#include "screens/normative/normative_values.h"
#include "widgets/common/action_runner.h"
#include "widgets/common/area_subscription.h"
#include "widgets/common/empty_state.h"
#include "widgets/common/page_scaffold.h"
#include "widgets/common/tint_badge.h"
#include "widgets/kit/button.h"
#include "widgets/kit/flow_layout.h"
#include "widgets/kit/keyed_list.h"
#include "widgets/kit/label.h"
#include "widgets/kit/pull_to_refresh.h"
#include "widgets/kit/row_column.h"
#include "widgets/nav/route.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace torvan::normative {

// Builds the widgets with empty texts and leaves the filling to setProfile, so a new card and an
// updated one take the same path. That call has to stay last, because it writes to labels created
// above it.
ProfileCard::ProfileCard(const Json& profile, QWidget* parent) : kit::Card(kit::Card::Variant::Outlined, parent) {
    setObjectName(QStringLiteral("normative-profile"));
    QVBoxLayout* layout = contentLayout();
    layout->setSpacing(8);
    _name = new kit::Label(QString(), kit::TextRole::TitleMedium, this);
    _name->setWordWrap(true);
    layout->addWidget(_name);
    auto* badges = new QWidget(this);
    auto* flow = new kit::FlowLayout(badges, 6, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    _state = new common::TintBadge(QString(), tealMark(), badges);
    _documents = new common::TintBadge(QString(), orangeMark(), badges);
    flow->addWidget(_state);
    flow->addWidget(_documents);
    layout->addWidget(badges);
    _asOf = new kit::Label(QString(), kit::TextRole::BodyMedium, kit::ColorRole::OnSurfaceVariant, this);
    layout->addWidget(_asOf);
    _latestRun = new kit::Label(QString(), kit::TextRole::BodyMedium, kit::ColorRole::OnSurfaceVariant, this);
    layout->addWidget(_latestRun);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    _dossier = new kit::Button(QStringLiteral("Досье"), kit::Button::Variant::Filled, this);
    _dossier->setObjectName(QStringLiteral("normative-profile-dossier"));
    _dossier->setIconName(QStringLiteral("folder_open"));
    _recheck = new kit::Button(QStringLiteral("Пересчитать"), kit::Button::Variant::Outlined, this);
    _recheck->setObjectName(QStringLiteral("normative-profile-recheck"));
    _recheck->setIconName(QStringLiteral("refresh"));
    buttons->addWidget(_dossier, 1);
    buttons->addWidget(_recheck, 1);
    layout->addLayout(buttons);
    // Both handlers read _profile at the click and not at construction, so a card that has been
    // given another record reports the current one.
    connect(_dossier, &QAbstractButton::clicked, this,
            [this] { emit dossierRequested(normativeText(_profile, "public_id")); });
    connect(_recheck, &QAbstractButton::clicked, this, [this] { emit recheckRequested(_profile); });
    setProfile(profile);
}

// Replaces everything the card shows, including the accessible name, so nothing of an earlier
// record is left when the card is reused.
void ProfileCard::setProfile(const Json& profile) {
    _profile = profile;
    _name->setText(common::clipForDisplay(normativeText(profile, "name")));
    setAccessibleName(_name->text());
    _state->setText(reviewStateLabel(normativeText(profile, "review_state")));
    // A missing or unreadable count shows as "0 док.".
    _documents->setText(QString::number(normativeInteger(json::at(profile, "document_count")).value_or(0)) +
                        QStringLiteral(" док."));
    _asOf->setText(QStringLiteral("Дата требований: ") + normativeDate(json::at(profile, "as_of")));
    // Whether a check has run is decided by the text being non-empty. A text that is present but
    // does not parse as a date still shows the line, with "не установлена" in place of the date.
    const bool checked = !normativeText(profile, "latest_run_at").isEmpty();
    _latestRun->setText(checked ? QStringLiteral("Последняя проверка: ") +
                                      normativeDate(json::at(profile, "latest_run_at"))
                                : QString());
    _latestRun->setVisible(checked);
}

QString ProfileCard::name() const { return _name->text(); }
QStringList ProfileCard::badgeTexts() const { return {_state->text(), _documents->text()}; }
QString ProfileCard::asOfText() const { return _asOf->text(); }
// isVisibleTo asks whether the label would show if the card did, so the text is also returned
// while the card itself is not on screen. isVisible would be false there.
QString ProfileCard::latestRunText() const { return _latestRun->isVisibleTo(this) ? _latestRun->text() : QString(); }

ProfilesTab::ProfilesTab(AppController& controller, common::ActionRunner* evaluations, QWidget* parent)
    : QWidget(parent), _controller(controller), _evaluations(evaluations) {
    setObjectName(QStringLiteral("normative-profiles"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    _pages = new common::SignedInStack(this);
    outer->addWidget(_pages);
    _pages->makeSignedOutView<common::EmptyState>(QStringLiteral("normative-profiles-signed-out"), QStringLiteral("lock"),
                                          QStringLiteral("Войдите в аккаунт"),
                                          QStringLiteral("Профили сохраняют параметры объекта и историю нормативных "
                                                         "расчетов."));
    const common::PageColumn page = _pages->addColumn(QStringLiteral("normative-profiles-scroll"));
    page.refresh->setObjectName(QStringLiteral("normative-profiles-refresh"));
    page.refresh->setOnRefresh([this] { return reload(); });
    common::addPageHeader(page, QStringLiteral("Профили проектов"),
                          QStringLiteral("Повторная проверка использует те же исходные данные и фиксирует версию "
                                         "правил и хэш результата."));
    _column = new kit::RowColumn(page.content);
    _column->setSpacing(12);
    _empty = new common::EmptyState(QStringLiteral("bookmarks"), QStringLiteral("Профилей пока нет"),
                            QStringLiteral("Заполните подбор и сохраните параметры объекта."), _column);
    _empty->setObjectName(QStringLiteral("normative-profiles-empty"));
    page.layout->addWidget(_column);
    page.layout->addStretch(1);
    // The list reads _profiles through a reference and matches cards to records by recordId, so
    // each change of _profiles needs a _sync before it shows. The last callback fills an existing
    // card with the new data instead of building another.
    _cards = new kit::KeyedList<ProfileCard, Json>(
        _column, [this]() -> const JsonList& { return _profiles; }, kit::recordId,
        [this](const Json& profile) {
            auto* card = new ProfileCard(profile, _column);
            // Each new card hands its recheck button to the shared runner, which the tab uses
            // without checking for null, so evaluations must be given.
            _evaluations->addControl(card->recheckButton());
            connect(card, &ProfileCard::dossierRequested, this,
                    [this](const QString& publicId) { nav::open(this, nav::Route::normativeDossier(publicId)); });
            connect(card, &ProfileCard::recheckRequested, this, &ProfilesTab::recheckRequested);
            return card;
        },
        [](ProfileCard* card, const Json& profile) {
            card->setProfile(profile);
            return true;
        });
    _cards->setLeading({_empty});
    // The subscription covers the whole session area, so notifications that leave the signed-in
    // state as it was are dropped by the comparison; without it they would clear the list and load
    // it again.
    common::AreaSubscription::subscribe(this, controller, Area::Session, [this] {
        const bool signedIn = _controller.isSignedIn();
        if (signedIn == _signedIn) return;
        _signedIn = signedIn;
        // Another user's list never shows: signing out empties it, signing in loads it.
        _profiles.clear();
        // The load is started without being waited for, so the _sync below can run before the
        // answer arrives; setProfiles syncs again when it does.
        if (signedIn) async::spawn(this, reload());
        _sync();
    });
    // The starting state is only recorded here and no load is started. For a user already signed
    // in, the cards come from a later setProfiles or reload.
    _signedIn = controller.isSignedIn();
    _sync();
}

void ProfilesTab::setProfiles(JsonList profiles) {
    _profiles = std::move(profiles);
    _sync();
}

// Used by the pull to refresh and after signing in. The tab may be destroyed during the wait, so
// the result is applied only while the QPointer still holds.
QCoro::Task<> ProfilesTab::reload() {
    QPointer<ProfilesTab> self(this);
    try {
        auto loading = _controller.loadNormativeProfiles();
        JsonList profiles = co_await std::move(loading);
        if (self) self->setProfiles(std::move(profiles));
    } catch (...) {
        // A failed refresh keeps the list as it was.
    }
}

QList<ProfileCard*> ProfilesTab::cards() const { return _cards->rows(); }

// The one place that decides what is visible; call it after changing _signedIn or _profiles. When
// signed out it returns early and leaves the cards untouched behind the sign-in page.
void ProfilesTab::_sync() {
    if (!_signedIn) {
        _pages->showSignedOut();
        return;
    }
    // Index 1 is the scrolling page, which the constructor adds after the signed-out view; another
    // order there would break this.
    _pages->setCurrentIndex(1);
    _empty->setVisible(_profiles.empty());
    _cards->sync();
}

}  // namespace torvan::normative
