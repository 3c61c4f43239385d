/*
 * Builds the passport page once and refills it after each load. The constructor sets up the
 * scrolling column, the loader and, for the own passport, the settings form, then starts load(),
 * which fetches the JSON and hands it to _show. _show replaces the identity panel and the sections
 * below it but keeps the form. Saving the settings and replacing the link both end in another
 * load(), so the page shows the service's answer and not a local guess. Coroutines that touch the
 * screen after a wait hold a QPointer to it, because it may be closed meanwhile.
 */
#include "screens/specialist_passport/specialist_passport_screen.h"

#include "core/api_exception.h"
#include "core/app_controller.h"
#include "core/async.h"
#include "core/external_links.h"
#include "screens/specialist_passport/passport_sections.h"
#include "screens/specialist_passport/passport_settings.h"
#include "screens/specialist_passport/passport_values.h"
#include "widgets/common/action_runner.h"
#include "widgets/common/app_message.h"
#include "widgets/common/page_scaffold.h"
#include "widgets/common/screen_load.h"
#include "widgets/kit/alert_dialog.h"
#include "widgets/kit/app_bar.h"
#include "widgets/kit/button.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/load_state_view.h"
#include "widgets/kit/pull_to_refresh.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QUrl>
#include <QVBoxLayout>

namespace torvan::specialist_passport {
namespace {

// The own passport's id comes from the trust answer; without one there is no passport yet.
QCoro::Task<Json> fetchPassport(AppController& controller, QString publicId, bool own) {
    // Trimming makes an id of blanks count as no id. For the own passport this value is
    // overwritten below.
    QString id = publicId.trimmed();
    if (own) {
        auto asking = controller.loadProfileTrust();
        const Json trust = co_await std::move(asking);
        id = json::displayText(json::object(trust, "passport"), "public_id").trimmed();
    }
    // Thrown before any passport request is made. The type matters: the error view set in the
    // constructor takes an ApiException and shows its message.
    if (id.isEmpty()) throw ApiException(QStringLiteral("Паспорт специалиста ещё не создан."));
    auto loading = controller.loadSpecialistPassport(id);
    co_return co_await std::move(loading);
}

}  // namespace

SpecialistPassportScreen::SpecialistPassportScreen(AppController& controller, QString publicId, bool ownPassport,
                                                   QWidget* parent)
    : nav::TitledPage(QStringLiteral("Паспорт специалиста"), new kit::LoadStateView, parent),
      _controller(controller),
      _publicId(std::move(publicId)),
      _ownPassport(ownPassport) {
    setObjectName(QStringLiteral("specialist-passport-screen"));
    // The cast relies on the body being the LoadStateView handed to the base constructor above;
    // the two must be changed together.
    _states = static_cast<kit::LoadStateView*>(body());
    const common::PageColumn page = common::makePageColumn(QStringLiteral("passport-scroll"), _states);
    page.refresh->setObjectName(QStringLiteral("passport-refresh"));
    page.refresh->setOnRefresh([this] { return load(); });
    _states->setFillsSpace(true);
    _states->setContent(page.refresh);
    _column = page.content;
    _columnLayout = page.layout;
    appBar()->watchScrollArea(page.scroll);

    // On somebody else's passport none of this is made and the three pointers stay null, which is
    // why the methods below test them before use.
    if (_ownPassport) {
        _settingsAction = appBar()->addAction(QStringLiteral("tune"), QStringLiteral("Настроить паспорт"),
                                              QStringLiteral("passport-settings-action"));
        connect(_settingsAction, &QAbstractButton::clicked, this, [this] { setSettingsOpen(!_settingsOpen); });
        _settings = new PassportSettingsForm(_column);
        _settings->setVisible(false);
        _columnLayout->addWidget(_settings);
        // The panel follows the choice at once, before anything is saved. Before the first
        // successful load there is no panel, hence the check; the next _show puts the loaded value
        // back.
        connect(_settings, &PassportSettingsForm::availabilityChosen, this, [this](const QString& code) {
            _availability = code;
            if (_identity) _identity->setAvailability(code);
        });
        connect(_settings, &PassportSettingsForm::saveRequested, this, &SpecialistPassportScreen::save);
        // The busy callback uses _settings without a check, so the runner is made only here, after
        // the form.
        _saving = new common::ActionRunner(this, [this](bool busy) { _settings->saveButton()->setBusy(busy); });
    }
    // Must stay the last item: _show inserts widgets by index above it, and the stretch takes up
    // the spare height below them.
    _columnLayout->addStretch(1);

    _load = new common::ScreenLoad(this, _states);
    _load->setErrorView([](const ApiException& failure) -> QWidget* {
        auto* failed = new kit::ErrorView(QStringLiteral("shield"), failure.message);
        failed->setObjectName(QStringLiteral("passport-failed"));
        failed->retryButton()->setVariant(kit::Button::Variant::Outlined);
        return failed;
    });
    _load->setRetry([this] { async::spawn(this, load()); });
    connect(_load, &common::ScreenLoad::changed, this, [this] { _updateSettingsAction(); });
    _updateSettingsAction();
    // Started last, because load() uses _load and _show uses the column and the form, which must
    // all be set by then.
    async::spawn(this, load());
}

// Used by the first load, the pull, the retry button and the reloads after a change. No member is
// touched after the wait, so no guard is needed here.
QCoro::Task<> SpecialistPassportScreen::load() {
    auto loading = _load->run([this] { return fetchPassport(_controller, _publicId, _ownPassport); },
                              [this](Json answer) { _show(std::move(answer)); });
    co_await std::move(loading);
}

void SpecialistPassportScreen::_show(Json answer) {
    // Stored first, since the panels below are built from the member and not from the parameter.
    _answer = std::move(answer);
    // Deleting at once, not later, also takes the widgets out of the layout, so the insert
    // positions hold: identity 0, form 1, the rest 2, then the stretch; without a form the rest
    // goes to 1. Both pointers are QPointers, so the first call deletes null. _link is a child of
    // _rest and goes with it.
    delete _identity;
    delete _rest;
    _identity = new IdentityPanel(_answer, _column);
    _columnLayout->insertWidget(0, _identity);
    _rest = new QWidget(_column);
    auto* parts = new QVBoxLayout(_rest);
    parts->setContentsMargins(0, 0, 0, 0);
    parts->setSpacing(20);
    parts->addWidget(makeMetrics(_answer, _rest));
    parts->addWidget(makeScope(_answer, _rest));
    parts->addWidget(makeDocuments(_answer, _rest));
    parts->addWidget(makeCompetencies(_answer, _rest));
    _link = new PublicLinkBlock(_answer, _ownPassport, _rest);
    connect(_link, &PublicLinkBlock::copyRequested, this, &SpecialistPassportScreen::copyLink);
    connect(_link, &PublicLinkBlock::openRequested, this, [this] {
        if (_link) openExternalUrl(QUrl(_link->link(), QUrl::StrictMode));
    });
    connect(_link, &PublicLinkBlock::replaceRequested, this, &SpecialistPassportScreen::rotateLink);
    parts->addWidget(_link);
    // The form, when there is one, stands right under the identity panel.
    _columnLayout->insertWidget(_settings ? 2 : 1, _rest);

    const Json passport = passportOf(_answer);
    // Read through settingsOf so that a null availability falls back to the same default in the
    // panel as in the form.
    _availability = settingsOf(passport).availability;
    if (_settings) _settings->applyPassport(passport);
    _identity->setAvailability(_availability);
}

// The button is hidden during a load and after a failed one, when there are no current settings to
// edit. ScreenLoad's changed signal drives this, and the constructor calls it once for the initial
// state.
void SpecialistPassportScreen::_updateSettingsAction() {
    if (!_settingsAction) return;
    _settingsAction->setVisible(!_load->loading() && !_load->failure());
}

// Only shows or hides the form. Text typed before closing is still there on reopening, until a
// load fills the form anew.
void SpecialistPassportScreen::setSettingsOpen(bool open) {
    if (!_settings) return;
    _settingsOpen = open;
    _settings->setVisible(open);
    if (open) {
        _settingsAction->setIconName(QStringLiteral("close"));
        _settingsAction->setToolTip(QStringLiteral("Закрыть настройки"));
    } else {
        _settingsAction->setIconName(QStringLiteral("tune"));
        _settingsAction->setToolTip(QStringLiteral("Настроить паспорт"));
    }
}

void SpecialistPassportScreen::save() {
    if (!_settings) return;
    // The body is fixed at this moment and captured by value, so edits made while the request runs
    // do not change what is sent.
    Json body = settingsBody(_settings->settings());
    _saving->trigger([this, body] { return _save(body); });
}

QCoro::Task<> SpecialistPassportScreen::_save(Json body) {
    QPointer<SpecialistPassportScreen> self(this);
    auto saving = _controller.updateSpecialistPassport(std::move(body));
    // A refused update leaves the coroutine here by exception, before the form is closed or
    // refilled, so the owner's input stays on screen.
    co_await std::move(saving);
    if (!self) co_return;
    setSettingsOpen(false);
    auto loading = load();
    co_await std::move(loading);
    if (self) common::showAppMessage(this, QStringLiteral("Паспорт специалиста сохранён"));
}

void SpecialistPassportScreen::copyLink() {
    // Covers both the time before the first load, when there is no block, and a passport whose
    // link came out empty.
    if (!_link || _link->link().isEmpty()) return;
    QGuiApplication::clipboard()->setText(_link->link());
    common::showAppMessage(this, QStringLiteral("Ссылка на паспорт скопирована"));
}

void SpecialistPassportScreen::rotateLink() {
    if (!_ownPassport) return;
    async::spawn(this, _rotate());
}

QCoro::Task<> SpecialistPassportScreen::_rotate() {
    // Taken before the first wait. The dialog can stay open for any length of time, and the screen
    // may be gone when it returns.
    QPointer<SpecialistPassportScreen> self(this);
    auto asking = kit::AlertDialog::confirm(this, QStringLiteral("Заменить публичную ссылку?"),
                                            QStringLiteral("Старая ссылка перестанет открываться. Документы и настройки сохранятся."),
                                            QStringLiteral("Заменить"), QColor());
    const bool confirmed = co_await std::move(asking);
    if (!self || !confirmed) co_return;
    // This coroutine is spawned directly and not run through _saving, so it reports a failure
    // itself. The reload stays outside the try, so only a failed replacement is reported as one.
    try {
        auto rotating = _controller.rotateSpecialistPassport();
        co_await std::move(rotating);
    } catch (...) {
        if (self) common::showAppMessage(this, common::failureMessage(std::current_exception()), true);
        co_return;
    }
    if (!self) co_return;
    // For the own passport each load asks for the id again, so this one picks up the replaced id
    // and the link block is rebuilt from it.
    auto loading = load();
    co_await std::move(loading);
    if (self) common::showAppMessage(this, QStringLiteral("Публичная ссылка заменена"));
}

}  // namespace torvan::specialist_passport
