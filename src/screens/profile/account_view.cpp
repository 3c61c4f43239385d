/*
 * Builds the signed-in profile column and turns its buttons into requests to the controller. The
 * child widgets only emit signals; the handlers here open a route or spawn a coroutine, and the
 * saving, verification, archiving and sign-out calls go through action runners that hold their
 * busy state. Data comes back by another path: sync() copies the controller's user and
 * publications into the children. The constructor calls it once and nothing here subscribes to the
 * controller, so later calls have to come from outside.
 */
#include "screens/profile/account_view.h"

#include "widgets/nav/route.h"
#include "core/api_exception.h"
#include "core/app_controller.h"
#include "core/async.h"
#include "screens/profile/own_publications.h"
#include "screens/profile/user_card.h"
#include "screens/profile/verification_banner.h"
#include "widgets/common/action_runner.h"
#include "widgets/common/app_message.h"
#include "widgets/kit/button.h"
#include "widgets/kit/pull_to_refresh.h"
#include "widgets/kit/scroll_page.h"
#include "widgets/kit/text_field.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace torvan::profile {
namespace {

// Without a user the result is a shared empty object, so callers can read keys without a null
// check. Otherwise it refers to the controller's own record and should not be held across a
// co_await.
const Json& currentUser(const AppController& controller) {
    static const Json none = Json::object();
    return controller.user() ? *controller.user() : none;
}

}  // namespace

AccountView::AccountView(AppController& controller, QWidget* parent) : QWidget(parent), _controller(controller) {
    setObjectName(QStringLiteral("account-view"));
    const Json& user = currentUser(controller);

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("account-content"));
    content->setMaximumWidth(kit::kContentWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(16);

    // The callbacks read _userCard and _banner only when they run, so the runners can be made
    // first; no action may start before both widgets are set below.
    _saveAction = new common::ActionRunner(this, [this](bool busy) { _userCard->setSaving(busy); });
    _verifyAction = new common::ActionRunner(this, [this](bool busy) { _banner->setVerifying(busy); });
    _archiveAction = new common::ActionRunner(this);
    _signOutAction = new common::ActionRunner(this);

    _banner = new VerificationBanner(content);
    connect(_banner, &VerificationBanner::resendRequested, this, [this] { async::spawn(this, resendVerification()); });
    connect(_banner, &VerificationBanner::checkRequested, this, [this] { async::spawn(this, checkVerification()); });
    column->addWidget(_banner);

    _userCard = new UserCard(user, content);
    connect(_userCard, &UserCard::saveRequested, this, [this] { async::spawn(this, save()); });
    connect(_userCard, &UserCard::passportRequested, this, [this] {
        emit passportRequested();
        nav::open(this, nav::Route::ownPassport());
    });
    column->addWidget(_userCard);

    _publications = new OwnPublications(content);
    // This task is given the controller as its context, not the view: it uses nothing of the view,
    // and it goes through no runner, so no busy state is shown for it here.
    connect(_publications, &OwnPublications::refreshRequested, this,
            [this] { async::spawn(&_controller, _controller.loadMyPublications()); });
    connect(_publications, &OwnPublications::archiveRequested, this,
            [this](qint64 id) { async::spawn(this, archive(id)); });
    connect(_publications, &OwnPublications::editRequested, this, [this](const Json& publication) {
        nav::open(this, nav::Route::compose(publication));
    });
    connect(_publications, &OwnPublications::opened, this, [this](const Json& publication) {
        nav::open(this, nav::Route::publication(publication));
    });
    column->addWidget(_publications);

    _logout = new kit::Button(QStringLiteral("logout"), QStringLiteral("Выйти"), kit::Button::Variant::Outlined,
                              content);
    _logout->setObjectName(QStringLiteral("profile-logout"));
    connect(_logout, &QAbstractButton::clicked, this, [this] { async::spawn(this, signOut()); });
    column->addWidget(_logout, 0, Qt::AlignLeft);
    column->addStretch(1);

    auto* scroll = kit::centredScrollArea(content, QStringLiteral("account-scroll"));
    _refresh = new kit::PullToRefresh(scroll, this);
    _refresh->setObjectName(QStringLiteral("account-refresh"));
    _refresh->setOnRefresh([this] { return refresh(); });
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_refresh);

    // Last, because it writes to the banner, the card and the publications.
    sync();
}

void AccountView::sync() {
    const Json& user = currentUser(_controller);
    // The banner follows the user record, not the answer of checkVerification(): it goes away only
    // when sync() runs with a record that says true.
    _banner->setVisible(!json::isTrue(user, "email_verified"));
    _userCard->setUser(user);
    _publications->setPublications(_controller.myPublications());
}

Json AccountView::profileBody() const {
    const Json& user = currentUser(_controller);
    Json body = Json::object();
    // Emptied fields are sent as empty strings, not left out, so the service can tell that the
    // user cleared them.
    body["display_name"] = json::toStd(_userCard->nameField()->text().trimmed());
    body["city"] = json::toStd(_userCard->cityField()->text().trimmed());
    body["phone"] = json::toStd(_userCard->phoneField()->text().trimmed());
    body["telegram"] = json::toStd(_userCard->telegramField()->text().trimmed());
    // Privacy settings go back only as the record holds them: a default sent
    // for a value the client never received would overwrite the stored one.
    for (const char* key : {"privacy_phone", "privacy_email"}) {
        const Json& value = json::at(user, key);
        // Only null is skipped; a stored false is sent. A record with privacy_phone false and no
        // privacy_email gives a body with privacy_phone alone.
        if (!value.is_null()) body[key] = value;
    }
    const Json& specializations = json::at(user, "specializations");
    // Unlike the privacy settings this key is always present: the stored value, or an empty array
    // when there is none.
    body["specializations"] = specializations.is_null() ? Json::array() : specializations;
    return body;
}

bool AccountView::saving() const { return _saveAction->busy(); }
bool AccountView::verifying() const { return _verifyAction->busy(); }

QCoro::Task<> AccountView::save() {
    if (saving()) co_return;
    if (!_userCard->validate()) co_return;
    AppController& controller = _controller;
    // The body is built here, before the request starts, so later edits do not change what is
    // sent. From this line on the local variable hides the method saving().
    auto saving = _saveAction->run([&controller, body = profileBody()] { return controller.updateProfile(body); });
    // On failure the form stays in editing mode with the text the user typed.
    if (!co_await std::move(saving)) co_return;
    _userCard->setEditing(false);
    common::showAppMessage(this, QStringLiteral("Профиль сохранён"));
}

QCoro::Task<> AccountView::checkVerification() {
    AppController& controller = _controller;
    auto checking = _verifyAction->run([&controller] { return controller.refreshAccountVerification(); });
    // Two levels: no value means that the check itself did not succeed, and nothing more is said
    // here; a value of false means that it ran and the address is still unconfirmed. Only the
    // second case shows the "not found" message.
    const auto confirmed = co_await std::move(checking);
    if (!confirmed) co_return;
    common::showAppMessage(this, *confirmed ? QStringLiteral("Email подтверждён.")
                                            : QStringLiteral("Подтверждение пока не найдено."),
                           !*confirmed);
}

QCoro::Task<> AccountView::resendVerification() {
    AppController& controller = _controller;
    auto sending = _verifyAction->run([&controller] { return controller.resendEmailVerification(); });
    const auto text = co_await std::move(sending);
    // The wording comes from the controller's result, so it is not chosen here.
    if (text) common::showAppMessage(this, *text);
}

QCoro::Task<> AccountView::archive(qint64 id) {
    AppController& controller = _controller;
    auto archiving = _archiveAction->run([&controller, id] { return controller.archivePublication(id); });
    // Only the message is shown here. The entry changes in the list when sync() next passes on the
    // controller's publications.
    if (co_await std::move(archiving)) {
        common::showAppMessage(this, QStringLiteral("Публикация в архиве"));
    }
}

QCoro::Task<> AccountView::signOut() {
    // The controller's notification replaces this view: a failure goes to the window.
    _signOutAction->setFallbackHost(window());
    AppController& controller = _controller;
    // Captures the controller and not this, since the view may be destroyed while logout() is
    // suspended.
    auto signingOut = _signOutAction->run([&controller]() -> QCoro::Task<> {
        // An exception of any type becomes one ApiException with a fixed text, because the user
        // has to learn that the session ended and only the stored sign-in remained. The log line
        // records the fact without the original error.
        try {
            co_await controller.logout();
        } catch (...) {
            qCWarning(lcController) << "sign-out did not remove the stored sign-in";
            throw ApiException(
                QStringLiteral("Вы вышли из аккаунта, но сохранённый вход не удалось удалить с этого компьютера."));
        }
    });
    co_await std::move(signingOut);
}

QCoro::Task<> AccountView::refresh() {
    // Held in a local so that the second call, made after a suspension, does not have to read a
    // member of the view.
    AppController& controller = _controller;
    // The check bypasses _verifyAction, so a pull does not set the banner's busy state. If it
    // throws ApiException, the publications are not loaded either; other exceptions, and those of
    // the second call, pass on to the caller.
    try {
        co_await controller.refreshAccountVerification();
    } catch (const ApiException&) {
        co_return;  // ends the refresh without a message
    }
    co_await controller.loadMyPublications();
}

}  // namespace torvan::profile
