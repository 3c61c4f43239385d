/*
 * Shows the feedback form and posts it as a support ticket. The constructor builds the three
 * fields, gives each a rule in _form, and routes both the button and the Enter key to send().
 * send() validates, posts through the ActionRunner, which drives the button's busy state, and
 * clears the subject and message on success. Alongside this, _syncUser follows the session and
 * fills and locks the e-mail of a signed-in user.
 */
#include "screens/support/support_screen.h"

#include "core/app_controller.h"
#include "core/async.h"
#include "widgets/common/action_runner.h"
#include "widgets/common/app_message.h"
#include "widgets/common/area_subscription.h"
#include "widgets/kit/button.h"
#include "widgets/kit/form_keys.h"
#include "widgets/kit/label.h"
#include "widgets/kit/scroll_page.h"
#include "widgets/kit/text_field.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

namespace torvan::support {
namespace {

constexpr int kContentWidth = 640;

}  // namespace

bool isEmailAddress(const QString& text) {
    // Unicode properties: "\s" also matches the no-break and other non-ASCII blanks.
    static const QRegularExpression pattern(QStringLiteral(R"(^[^@\s]+@[^@\s]+\.[^@\s]+$)"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern.match(text.trimmed()).hasMatch();
}

SupportScreen::SupportScreen(AppController& controller, QWidget* parent)
    : nav::TitledPage(QStringLiteral("Обратная связь"), new QWidget, parent), _controller(controller) {
    setObjectName(QStringLiteral("support-screen"));
    auto* content = new QWidget;
    content->setMaximumWidth(kContentWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(14);
    auto* intro = new kit::Label(QStringLiteral("Поможем с аккаунтом, публикацией, заказом или работой сервиса."),
                                 kit::TextRole::BodyLarge, kit::ColorRole::OnSurface, content);
    intro->setWordWrap(true);
    column->addWidget(intro);

    _email = common::makeField(QStringLiteral("Email для ответа"), QStringLiteral("support-email"), content);
    // The hint serves on-screen keyboards and does not check the address; the rule added to _form
    // below does that.
    _email->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    column->addWidget(_email);
    _subject = common::makeField(QStringLiteral("Тема"), QStringLiteral("support-subject"), content);
    // The upper limits are set on the fields themselves, so the form's rules need only the lower
    // ones.
    _subject->setMaxLength(kSubjectMax);
    column->addWidget(_subject);
    _message = common::makeField(QStringLiteral("Сообщение"), QStringLiteral("support-message"), content);
    _message->setMultiLine(7, 12);
    _message->setMaxLength(kMessageMax);
    column->addWidget(_message);

    _send = new kit::Button(QStringLiteral("send"), QStringLiteral("Отправить обращение"), kit::Button::Variant::Filled,
                            content);
    _send->setObjectName(QStringLiteral("support-send"));
    column->addWidget(_send, 0, Qt::AlignLeft);
    column->addStretch(1);

    using namespace common::rules;
    _form.add(_email, {custom(isEmailAddress, QStringLiteral("Укажите корректный email"))});
    _form.add(_subject, {minLength(5, QStringLiteral("Опишите тему подробнее"))});
    _form.add(_message, {minLength(20, QStringLiteral("Добавьте подробности"))});

    // The callback uses _send, so the button must exist before the runner does.
    _action = new common::ActionRunner(this, [this](bool busy) { _send->setBusy(busy); });
    connect(_send, &QAbstractButton::clicked, this, [this] { async::spawn(this, send()); });
    // Enter in the fields and a click lead to the same send(), which turns away a second call
    // while one is running, so neither path needs its own check.
    kit::chainEnterKeys({_email, _subject, _message}, [this] { async::spawn(this, send()); });

    auto* scroll = kit::centredScrollArea(content, QStringLiteral("support-scroll"));
    auto* outer = new QVBoxLayout(body());
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    // The subscription covers later changes of the session, and the direct call after it sets the
    // state for whoever is signed in now.
    common::AreaSubscription::subscribe(this, controller, Area::Session, [this] { _syncUser(); });
    _syncUser();
}

bool SupportScreen::sending() const { return _action->busy(); }

void SupportScreen::_syncUser() {
    const std::optional<Json>& user = _controller.user();
    // Needs a user whose "email" is a string. With a null or missing address the field keeps what
    // was typed and stays editable. After signing out the last address remains, but can be
    // changed.
    const bool hasEmail = user && json::at(*user, "email").is_string();
    if (hasEmail) _email->setText(json::text(*user, "email"));
    _email->lineEdit()->setReadOnly(hasEmail);
}

QCoro::Task<> SupportScreen::send() {
    // The busy test comes first, so a repeated Enter during sending does not run the validation
    // again.
    if (_action->busy() || !_form.validate()) co_return;
    Json body = Json::object();
    body["email"] = json::toStd(_email->text().trimmed());
    body["subject"] = json::toStd(_subject->text().trimmed());
    body["body"] = json::toStd(_message->text().trimmed());
    ApiClient& api = _controller.api();
    // The body is copied into the lambda and the screen is not captured, so building the request
    // does not depend on the page's fields.
    auto sending = _action->run([&api, body] { return api.postJson(QStringLiteral("/support/tickets"), body); });
    const std::optional<Json> answer = co_await std::move(sending);
    if (!answer) co_return;  // failed (its message is shown) or the screen has gone
    // Cleared only after an answer, so a failed attempt keeps the text for another try. The e-mail
    // is left for a further message.
    _subject->clear();
    _message->clear();
    // The service's own wording is preferred; the fixed text stands in when the message is empty.
    const QString message = json::text(*answer, "message");
    common::showAppMessage(this, message.isEmpty() ? QStringLiteral("Обращение принято") : message);
}

}  // namespace torvan::support
