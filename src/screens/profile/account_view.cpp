#include "screens/profile/account_view.h"

#include "app/navigator.h"
#include "app/pending_screens.h"
#include "screens/publication/publication_detail_screen.h"
#include "screens/compose/compose_screen.h"
#include "core/api_exception.h"
#include "core/app_controller.h"
#include "core/async.h"
#include "screens/profile/own_publications.h"
#include "screens/profile/user_card.h"
#include "screens/profile/verification_banner.h"
#include "widgets/common/app_message.h"
#include "widgets/kit/button.h"
#include "widgets/kit/pull_to_refresh.h"
#include "widgets/kit/scroll_page.h"
#include "widgets/kit/text_field.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace torvan::detail {
namespace {

constexpr int kContentWidth = 720;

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
    content->setMaximumWidth(kContentWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(16);

    _banner = new VerificationBanner(content);
    connect(_banner, &VerificationBanner::resendRequested, this, [this] { async::spawn(this, resendVerification()); });
    connect(_banner, &VerificationBanner::checkRequested, this, [this] { async::spawn(this, checkVerification()); });
    column->addWidget(_banner);

    _userCard = new UserCard(user, content);
    connect(_userCard, &UserCard::saveRequested, this, [this] { async::spawn(this, save()); });
    connect(_userCard, &UserCard::passportRequested, this, [this] {
        emit passportRequested();
        if (auto* navigator = Navigator::of(this)) {
            navigator->push(new SpecialistPassportScreen(_controller, QString(), true));
        }
    });
    column->addWidget(_userCard);

    _publications = new OwnPublications(content);
    connect(_publications, &OwnPublications::refreshRequested, this,
            [this] { async::spawn(&_controller, _controller.loadMyPublications()); });
    connect(_publications, &OwnPublications::archiveRequested, this,
            [this](qint64 id) { async::spawn(this, archive(id)); });
    connect(_publications, &OwnPublications::editRequested, this, [this](const Json& publication) {
        if (auto* navigator = Navigator::of(this)) navigator->push(new ComposeScreen(_controller, publication));
    });
    connect(_publications, &OwnPublications::opened, this, [this](const Json& publication) {
        if (auto* navigator = Navigator::of(this)) {
            navigator->push(new PublicationDetailScreen(_controller, publication));
        }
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

    sync();
}

void AccountView::sync() {
    const Json& user = currentUser(_controller);
    _banner->setVisible(!json::isTrue(user, "email_verified"));
    _userCard->setUser(user);
    _publications->setPublications(_controller.myPublications());
}

Json AccountView::profileBody() const {
    const Json& user = currentUser(_controller);
    Json body = Json::object();
    body["display_name"] = json::toStd(_userCard->nameField()->text().trimmed());
    body["city"] = json::toStd(_userCard->cityField()->text().trimmed());
    body["phone"] = json::toStd(_userCard->phoneField()->text().trimmed());
    body["telegram"] = json::toStd(_userCard->telegramField()->text().trimmed());
    // Privacy settings go back only as the record holds them: a default sent
    // for a value the client never received would overwrite the stored one.
    for (const char* key : {"privacy_phone", "privacy_email"}) {
        const Json& value = json::at(user, key);
        if (!value.is_null()) body[key] = value;
    }
    const Json& specializations = json::at(user, "specializations");
    body["specializations"] = specializations.is_null() ? Json::array() : specializations;
    return body;
}

void AccountView::setSaving(bool saving) {
    _saving = saving;
    _userCard->setSaving(saving);
}

void AccountView::setVerifying(bool verifying) {
    _verifying = verifying;
    _banner->setVerifying(verifying);
}

QCoro::Task<> AccountView::save() {
    if (_saving) co_return;
    if (!_userCard->validate()) co_return;
    setSaving(true);
    QPointer<AccountView> self(this);
    try {
        co_await _controller.updateProfile(profileBody());
    } catch (const ApiException& e) {
        if (self) {
            common::showAppMessage(self, e.message, true);
            self->setSaving(false);
        }
        co_return;
    } catch (...) {
        if (self) self->setSaving(false);
        throw;
    }
    if (!self) co_return;
    _userCard->setEditing(false);
    common::showAppMessage(this, QStringLiteral("Профиль сохранён"));
    setSaving(false);
}

QCoro::Task<> AccountView::checkVerification() {
    if (_verifying) co_return;
    setVerifying(true);
    QPointer<AccountView> self(this);
    try {
        const bool confirmed = co_await _controller.refreshAccountVerification();
        if (self) {
            common::showAppMessage(self, confirmed ? QStringLiteral("Email подтверждён.")
                                                   : QStringLiteral("Подтверждение пока не найдено."),
                                   !confirmed);
        }
    } catch (const ApiException& e) {
        if (self) common::showAppMessage(self, e.message, true);
    } catch (...) {
        if (self) self->setVerifying(false);
        throw;
    }
    if (self) setVerifying(false);
}

QCoro::Task<> AccountView::resendVerification() {
    if (_verifying) co_return;
    setVerifying(true);
    QPointer<AccountView> self(this);
    try {
        const QString text = co_await _controller.resendEmailVerification();
        if (self) common::showAppMessage(self, text);
    } catch (const ApiException& e) {
        if (self) common::showAppMessage(self, e.message, true);
    } catch (...) {
        if (self) self->setVerifying(false);
        throw;
    }
    if (self) setVerifying(false);
}

QCoro::Task<> AccountView::archive(qint64 id) {
    QPointer<AccountView> self(this);
    try {
        co_await _controller.archivePublication(id);
    } catch (const ApiException& e) {
        if (self) common::showAppMessage(self, e.message, true);
        co_return;
    }
    if (self) common::showAppMessage(self, QStringLiteral("Публикация в архиве"));
}

QCoro::Task<> AccountView::signOut() {
    // The controller's notification replaces this view: a failure goes to the window.
    QPointer<QWidget> window(this->window());
    AppController& controller = _controller;
    try {
        co_await controller.logout();
    } catch (...) {
        qCWarning(lcController) << "sign-out did not remove the stored sign-in";
        if (window) {
            common::showAppMessage(window,
                                   QStringLiteral("Вы вышли из аккаунта, но сохранённый вход не удалось удалить с этого компьютера."),
                                   true);
        }
    }
}

QCoro::Task<> AccountView::refresh() {
    AppController& controller = _controller;
    try {
        co_await controller.refreshAccountVerification();
    } catch (const ApiException&) {
        co_return;  // ends the refresh without a message
    }
    co_await controller.loadMyPublications();
}

}  // namespace torvan::detail
