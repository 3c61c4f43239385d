/*
 * Runs sign-in, registration and the confirmation code through one form. Two values choose the
 * mode, _registering and _challengeToken, and a present token outranks the other; applyMode()
 * derives the shown fields and texts from them, and the validation conditions read the same pair.
 * submit() validates, copies the fields and makes one of three controller calls through the action
 * runner. A login answered with a token moves the panel to the code step, while other successes
 * end with a message. While a request runs, the mode setters do nothing.
 */
#include "screens/profile/auth_panel.h"

#include "core/api_exception.h"
#include "core/app_controller.h"
#include "core/async.h"
#include "core/brand_colors.h"
#include "core/external_links.h"
#include "widgets/common/action_runner.h"
#include "widgets/common/app_message.h"
#include "widgets/kit/button.h"
#include "widgets/kit/form_keys.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/label.h"
#include "widgets/kit/scroll_page.h"
#include "widgets/kit/segmented_button.h"
#include "widgets/kit/text_field.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace torvan::profile {
namespace {

using common::makeField;
namespace rules = common::rules;

constexpr int kFormWidth = 440;
// The number is repeated in the text of the password rule below; change both together.
constexpr int kMinPassword = 10;
// A lower bound only, so a backup code longer than six characters passes as well.
constexpr int kMinCode = 6;

// A label that runs an action when clicked.
class ClickLabel : public kit::Label {
public:
    ClickLabel(const QString& text, std::function<void()> action, QWidget* parent)
        : kit::Label(text, parent), _action(std::move(action)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Acts on release, and only if the left button is let go inside the label, so a press can be
    // called off by dragging away, as with a button.
    void mouseReleaseEvent(QMouseEvent* event) override {
        QLabel::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) _action();
    }

private:
    std::function<void()> _action;
};

}  // namespace

AuthPanel::AuthPanel(AppController& controller, QWidget* parent)
    : QWidget(parent), _controller(controller) {
    setObjectName(QStringLiteral("auth-panel"));

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("auth-content"));
    content->setMaximumWidth(kFormWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 24, 20, 24);
    column->setSpacing(12);

    auto* icon = new kit::IconView(QStringLiteral("account_circle"), 64, content);
    icon->setColor(QColor::fromRgba(brand::kRust));
    column->addWidget(icon, 0, Qt::AlignHCenter);

    _heading = new kit::Label(content);
    _heading->setObjectName(QStringLiteral("auth-heading"));
    kit::setTextRole(_heading, kit::TextRole::HeadlineSmall);
    _heading->setAlignment(Qt::AlignCenter);
    _heading->setWordWrap(true);
    column->addWidget(_heading);

    auto* subtitle = new kit::Label(QStringLiteral("Один аккаунт для сайта и приложения"), content);
    subtitle->setObjectName(QStringLiteral("auth-subtitle"));
    kit::setTextRole(subtitle, kit::TextRole::BodyMedium);
    subtitle->setAlignment(Qt::AlignCenter);
    subtitle->setWordWrap(true);
    column->addWidget(subtitle);

    _modeSwitch = new kit::SegmentedButton({QStringLiteral("Вход"), QStringLiteral("Регистрация")}, content);
    _modeSwitch->setObjectName(QStringLiteral("auth-mode"));
    // Set before the connection is made: setRegistering() uses _submitAction and the fields, which
    // do not exist yet at this point.
    _modeSwitch->setSelectedIndex(0);
    connect(_modeSwitch, &kit::SegmentedButton::selectionChanged, this,
            [this](int index) { setRegistering(index == 1); });
    column->addSpacing(4);
    column->addWidget(_modeSwitch);
    column->addSpacing(4);

    _nameField = makeField(QStringLiteral("Имя или никнейм"), QStringLiteral("auth-name"), content);
    _cityField = makeField(QStringLiteral("Город"), QStringLiteral("auth-city"), content);
    // A prefilled city meets the "required" rule until the user empties the field.
    _cityField->setText(QStringLiteral("Томск"));
    _emailField = makeField(QStringLiteral("Email"), QStringLiteral("auth-email"), content);
    _emailField->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    _passwordField = makeField(QStringLiteral("Пароль"), QStringLiteral("auth-password"), content);
    _passwordField->setPasswordMode(true);
    _repeatField = makeField(QStringLiteral("Повторите пароль"), QStringLiteral("auth-repeat"), content);
    _repeatField->setPasswordMode(true);
    // The kit's eye button carries a tooltip; the password field's has none.
    if (auto* eye = _passwordField->findChild<QToolButton*>(QStringLiteral("text-field-visibility"))) {
        // Both password fields name their eye button alike. After the renaming the two can be told
        // apart in a search from the panel, but the kit's own name no longer finds them.
        eye->setObjectName(QStringLiteral("auth-password-visibility"));
        eye->setToolTip({});
        // Clearing once is not enough if the tooltip is set again on a toggle. Qt calls slots in
        // the order of their connection, so this one runs after the handlers connected earlier.
        connect(eye, &QToolButton::toggled, eye, [eye] { eye->setToolTip({}); });
    }
    if (auto* eye = _repeatField->findChild<QToolButton*>(QStringLiteral("text-field-visibility"))) {
        eye->setObjectName(QStringLiteral("auth-repeat-visibility"));
    }
    for (auto* field : {_nameField, _cityField, _emailField, _passwordField, _repeatField}) {
        column->addWidget(field);
    }

    _consentRow = new QWidget(content);
    auto* consentLayout = new QVBoxLayout(_consentRow);
    consentLayout->setContentsMargins(0, 0, 0, 0);
    consentLayout->setSpacing(2);
    // The box carries no text of its own: a word-wrapping label beside it keeps
    // the whole sentence readable on narrow windows and toggles the box too.
    const QString consentText = QStringLiteral("Принимаю условия и обработку персональных данных");
    auto* consentLine = new QWidget(_consentRow);
    auto* consentLineLayout = new QHBoxLayout(consentLine);
    consentLineLayout->setContentsMargins(0, 0, 0, 0);
    _consentBox = new QCheckBox(consentLine);
    _consentBox->setObjectName(QStringLiteral("auth-consent"));
    // The box has no text that a screen reader could announce, so the sentence is given as its
    // accessible name.
    _consentBox->setAccessibleName(consentText);
    auto* consentLabel = new ClickLabel(consentText, [this] { _consentBox->toggle(); }, consentLine);
    consentLabel->setObjectName(QStringLiteral("auth-consent-text"));
    consentLabel->setWordWrap(true);
    consentLineLayout->addWidget(_consentBox, 0, Qt::AlignTop);
    consentLineLayout->addWidget(consentLabel, 1);
    consentLayout->addWidget(consentLine);
    auto* documents = new kit::Button(QStringLiteral("Открыть документы"), kit::Button::Variant::Text, _consentRow);
    documents->setObjectName(QStringLiteral("auth-consent-documents"));
    connect(documents, &QAbstractButton::clicked, this, [] {
        // Without a link the click does nothing.
        if (const auto link = common::siteLink(QStringLiteral("/legal/consent.html"))) openExternalUrl(*link);
    });
    consentLayout->addWidget(documents, 0, Qt::AlignLeft);
    column->addWidget(_consentRow);

    _codeField = makeField(QStringLiteral("Код подтверждения"), QStringLiteral("auth-code"), content);
    _codeField->setHelperText(QStringLiteral("6 цифр или резервный код"));
    // Only a hint for on-screen keyboards: letters can still be typed.
    _codeField->lineEdit()->setInputMethodHints(Qt::ImhPreferNumbers);
    column->addWidget(_codeField);

    _submitButton = new kit::Button(QStringLiteral("login"), QStringLiteral("Войти"), kit::Button::Variant::Filled,
                                    content);
    _submitButton->setObjectName(QStringLiteral("auth-submit"));
    // The runner reports the start and end of a request through this callback, so the controls
    // need no separate handling in submit().
    _submitAction = new common::ActionRunner(this, [this](bool busy) { setBusy(busy); });
    connect(_submitButton, &QAbstractButton::clicked, this, [this] { async::spawn(this, submit()); });
    column->addSpacing(4);
    column->addWidget(_submitButton);

    _backButton = new kit::Button(QStringLiteral("arrow_back"), QStringLiteral("Вернуться к email и паролю"),
                                  kit::Button::Variant::Text, content);
    _backButton->setObjectName(QStringLiteral("auth-back"));
    connect(_backButton, &QAbstractButton::clicked, this, &AuthPanel::leaveChallenge);
    column->addWidget(_backButton, 0, Qt::AlignHCenter);
    column->addStretch(1);

    // Centred column that scrolls when the window is short.
    auto* scroll = kit::centredScrollArea(content, QStringLiteral("auth-scroll"), this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    // Enter moves through the shown fields and submits from the last one.
    kit::chainEnterKeys({_nameField, _cityField, _emailField, _passwordField, _repeatField, _codeField}, [this] {
        // Enter does not pass through the submit button, so the button's busy state would not hold
        // it back.
        if (!busy()) async::spawn(this, submit());
    });

    // The fields of the shown mode are checked when the button is pressed.
    const auto signingIn = [this] { return !_challengeToken; };
    // A pending token turns off both conditions and leaves only the code rule, so a hidden field
    // cannot block the form. Registration checks five fields: name, city and repeat by this
    // condition, email and password by the other. Plain sign-in checks two, and the code step one.
    const auto registering = [this] { return _registering && !_challengeToken; };
    _form.add(_nameField, {rules::minLength(2, QStringLiteral("Укажите имя"))}, registering);
    _form.add(_cityField, {rules::required(QStringLiteral("Укажите город"))}, registering);
    _form.add(_emailField, {rules::email(QStringLiteral("Проверьте email"))}, signingIn);
    // Blanks count towards the ten characters, in line with submit(), which passes the password on
    // exactly as typed.
    _form.add(_passwordField,
              {rules::minLength(kMinPassword, QStringLiteral("Минимум 10 символов"), rules::Blanks::Counted)},
              signingIn);
    // Compares with the password as it stands at the check, so changing the first field after
    // filling in the second is noticed too.
    _form.add(_repeatField,
              {rules::custom([this](const QString& text) { return text == _passwordField->text(); },
                             QStringLiteral("Пароли не совпадают"))},
              registering);
    _form.add(_codeField, {rules::minLength(kMinCode, QStringLiteral("Введите код подтверждения"))},
              [this] { return _challengeToken.has_value(); });

    // Last, because it touches widgets made all through the constructor; the heading has no text
    // until now.
    applyMode();
}

bool AuthPanel::busy() const { return _submitAction->busy(); }

// Ignored during a request, which has already taken its mode. Leaving registration clears only the
// repeated password; email and password are kept, so the user can switch modes without typing them
// again.
void AuthPanel::setRegistering(bool registering) {
    if (busy()) return;
    _registering = registering;
    if (!registering) _repeatField->clear();
    applyMode();
}

// The text fields stay editable during a request; that does no harm to it because submit() works
// on copies.
void AuthPanel::setBusy(bool busy) {
    _submitButton->setBusy(busy);
    _modeSwitch->setEnabled(!busy);
    _backButton->setEnabled(!busy);
}

// Dropping the token is what ends the code step. The email and password fields were only hidden,
// so their text is still there for another attempt.
void AuthPanel::leaveChallenge() {
    if (busy()) return;
    _challengeToken.reset();
    _codeField->clear();
    applyMode();
}

// Has to follow each change of _registering or _challengeToken, since nothing else updates the
// visible state. It hides fields without clearing them, so whoever changes the mode decides which
// text is dropped.
void AuthPanel::applyMode() {
    const bool challenge = _challengeToken.has_value();
    const bool registering = _registering && !challenge;
    _heading->setText(challenge     ? QStringLiteral("Подтверждение входа")
                      : registering ? QStringLiteral("Создать аккаунт")
                                    : QStringLiteral("Войти в Torvan"));
    _modeSwitch->setVisible(!challenge);
    // When the switch itself caused the change it already stands at this index; the call matters
    // when the mode was set in another way.
    _modeSwitch->setSelectedIndex(_registering ? 1 : 0);
    _nameField->setVisible(registering);
    _cityField->setVisible(registering);
    _emailField->setVisible(!challenge);
    _passwordField->setVisible(!challenge);
    _repeatField->setVisible(registering);
    _consentRow->setVisible(registering);
    _codeField->setVisible(challenge);
    _backButton->setVisible(challenge);
    if (challenge) {
        _submitButton->setText(QStringLiteral("Подтвердить вход"));
        _submitButton->setIconName(QStringLiteral("verified_user"));
    } else if (registering) {
        _submitButton->setText(QStringLiteral("Создать аккаунт"));
        _submitButton->setIconName(QStringLiteral("person_add"));
    } else {
        _submitButton->setText(QStringLiteral("Войти"));
        _submitButton->setIconName(QStringLiteral("login"));
    }
}

QCoro::Task<> AuthPanel::submit() {
    if (busy()) co_return;
    if (!_form.validate()) co_return;
    // The consent box is not part of _form, so it is checked here, after the fields: their errors
    // come first. The condition matches the one for the registration fields, so sign-in and the
    // code step do not ask for consent.
    if (_registering && !_challengeToken && !_consentBox->isChecked()) {
        common::showAppMessage(this, QStringLiteral("Примите условия и политику конфиденциальности."), true);
        co_return;
    }

    // The panel may be destroyed while the request is suspended. This pointer then turns null,
    // where a captured this would dangle.
    QPointer<AuthPanel> self(this);
    // A completed sign-in replaces this panel by the account view at once, so
    // its messages go to the window, which stays.
    QPointer<QWidget> window(this->window());
    _submitAction->setFallbackHost(window);
    AppController& controller = _controller;
    // The inputs are copied before the request starts, so edits made meanwhile do not mix into it.
    // The copy of the token also records, for the code after the await, which step this request
    // belonged to.
    const std::optional<QString> challenge = _challengeToken;
    const bool registering = _registering;
    const QString name = _nameField->text(), city = _cityField->text(), email = _emailField->text(),
                  password = _passwordField->text(), code = _codeField->text();
    // The next challenge when the service asks for a code; else none and the
    // user is signed in, told so here while still busy.
    auto running = _submitAction->run([=, &controller]() -> QCoro::Task<std::optional<QString>> {
        // The closure holds copies of the texts, the token and both guarded pointers, and does not
        // use this. Captures of a coroutine lambda live in the closure and not in the coroutine's
        // frame, so the closure has to exist until the task has ended.
        QString message;
        // The token is tested first, the same precedence as in applyMode().
        if (challenge) {
            co_await controller.verifyMfaLogin(*challenge, code);
            message = QStringLiteral("Вы вошли");
        } else if (registering) {
            // false does not mean a failed registration: the account exists either way, and the
            // value only tells whether the letter was sent. A failure arrives as an exception.
            const bool sent = co_await controller.registerAccount(name, city, email, password);
            message = sent ? QStringLiteral("Аккаунт создан. Подтвердите email по ссылке из письма.")
                           : QStringLiteral("Аккаунт создан. Отправьте письмо повторно из профиля.");
        } else {
            // A token means that the user is not signed in yet, so the task ends here without a
            // success message and without taking the session notice.
            if (auto asked = co_await controller.login(email, password)) co_return asked;
            message = QStringLiteral("Вы вошли");
        }
        if (const auto notice = controller.takeSessionNotice()) {
            // Keeps the punctuation right: "Вы вошли" has no full stop and gets ". " before the
            // notice, while the registration texts end in one and get only a space.
            message += (message.endsWith(u'.') ? QStringLiteral(" ") : QStringLiteral(". ")) + *notice;
        }
        // The panel is preferred while it exists, then the window; with both gone the message is
        // dropped.
        if (QWidget* host = self ? static_cast<QWidget*>(self.data()) : window.data()) {
            common::showAppMessage(host, message);
        }
        co_return std::nullopt;
    });
    // Two levels again: an empty outer value ends the method with the mode unchanged, so after a
    // rejected code the token is still there for another try. A filled outer value with an empty
    // inner one means success, and an inner text is the token for the code step.
    const auto next = co_await std::move(running);
    if (!next) co_return;  // failed, or the panel has gone
    if (*next) {
        _challengeToken = **next;
        // Clears what an earlier code step may have left, both the text and its error mark.
        _codeField->clear();
        _codeField->clearError();
        applyMode();
        // Comes after applyMode(), which makes the code field visible; before that it is hidden
        // and cannot take the input.
        _codeField->editor()->setFocus();
        common::showAppMessage(this, QStringLiteral("Введите код из приложения-аутентификатора."));
    } else if (challenge) {
        // The code was accepted, so its token is dropped and a panel that still exists does not
        // stay at the code step. After a plain sign-in or a registration no token is held and
        // nothing needs resetting.
        _challengeToken.reset();
        applyMode();
    }
}

}  // namespace torvan::profile
