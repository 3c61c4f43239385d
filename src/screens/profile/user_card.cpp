/*
 * Builds the user's card and keeps its header row up to date. The constructor creates the header,
 * the hidden edit form and the passport entry, then calls setUser to fill the header. The edit
 * button toggles the form through setEditing. Saving is left to the owner: the card emits
 * saveRequested, offers validate() and the field accessors, and setSaving locks the save button
 * meanwhile.
 */
#include "screens/profile/user_card.h"

#include "core/brand_colors.h"
#include "core/formatting.h"
#include "widgets/common/form.h"
#include "widgets/common/letter_avatar.h"
#include "widgets/kit/button.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/label.h"
#include "widgets/kit/text_field.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace torvan::profile {
namespace {

QString fieldText(const Json& user, const char* key) { return json::text(json::at(user, key)); }

// A label that keeps one line and ends with an ellipsis when it does not fit.
class ElidedLabel : public kit::Label {
public:
    using kit::Label::Label;
    // Keeps the whole clipped text in _full, apart from what the label displays, so the tooltip
    // and every later layout start from it and not from an already shortened string.
    void setFullText(const QString& text) {
        _full = common::clipForDisplay(text);
        setToolTip(kit::plainToolTip(_full));
        relayout();
    }
    QString fullText() const { return _full; }
    // A zero minimum width lets the layout make the label narrower than its text; QLabel's own
    // minimum would hold it at the text's width and nothing would ever be cut.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    // The cut depends on the width, so each resize computes it anew.
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        relayout();
    }

private:
    // Always elides from _full, so a label that was cut when narrow gets its characters back when
    // it widens. setText changes the size hint, but the zero minimum and the Ignored policy set in
    // the card keep that from changing the width again.
    void relayout() { setText(fontMetrics().elidedText(_full, Qt::ElideRight, qMax(0, width()))); }
    QString _full;
};

}  // namespace

UserCard::UserCard(const Json& user, QWidget* parent) : kit::Card(kit::Card::Variant::Outlined, parent) {
    setObjectName(QStringLiteral("profile-user-card"));

    auto* header = new QHBoxLayout;
    header->setSpacing(14);
    _avatar = new common::LetterAvatar(56, 24, 900, this);
    _avatar->setObjectName(QStringLiteral("profile-avatar"));
    header->addWidget(_avatar, 0, Qt::AlignTop);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    auto* name = new ElidedLabel(this);
    name->setObjectName(QStringLiteral("profile-name-label"));
    kit::setTextRole(name, kit::TextRole::TitleLarge);
    // The width hint follows the text as currently cut, so it is ignored: the label takes the
    // space left between the avatar and the edit button.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    _nameLabel = name;
    auto* email = new ElidedLabel(this);
    email->setObjectName(QStringLiteral("profile-email-label"));
    kit::setTextStyle(email, kit::TextRole::BodyMedium, kit::ColorRole::OnSurfaceVariant);
    email->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    _emailLabel = email;
    _cityLabel = new kit::Label(this);
    _cityLabel->setObjectName(QStringLiteral("profile-city-label"));
    kit::setTextStyle(_cityLabel, kit::TextRole::BodySmall, kit::ColorRole::OnSurfaceVariant);
    lines->addWidget(_nameLabel);
    lines->addWidget(_emailLabel);
    lines->addWidget(_cityLabel);
    header->addLayout(lines, 1);
    _editButton = new kit::IconButton(QStringLiteral("edit"), QStringLiteral("Редактировать"),
                                      kit::IconButton::Variant::Standard, this);
    _editButton->setObjectName(QStringLiteral("profile-edit"));
    // One button both opens and closes the form, depending on the current state.
    connect(_editButton, &QAbstractButton::clicked, this, [this] { setEditing(!_editing); });
    header->addWidget(_editButton, 0, Qt::AlignTop);
    contentLayout()->addLayout(header);

    _form = new QWidget(this);
    _form->setObjectName(QStringLiteral("profile-form"));
    auto* form = new QVBoxLayout(_form);
    form->setContentsMargins(0, 8, 0, 4);
    form->setSpacing(10);
    // Creates a field inside the form and appends it to the form's layout, so the order of the
    // calls below is the order on screen.
    const auto field = [this, form](const QString& label, const QString& objectName, const QString& value) {
        auto* f = new kit::TextField(label, _form);
        f->setObjectName(objectName);
        f->setText(value);
        form->addWidget(f);
        return f;
    };
    _name = field(QStringLiteral("Имя"), QStringLiteral("profile-name"), fieldText(user, "display_name"));
    _city = field(QStringLiteral("Город"), QStringLiteral("profile-city"), fieldText(user, "city"));
    _phone = field(QStringLiteral("Телефон"), QStringLiteral("profile-phone"), fieldText(user, "phone"));
    // This hint speaks to the input method, such as an on-screen keyboard. It is no validator, and
    // validate() does not look at the phone.
    _phone->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    _telegram = field(QStringLiteral("Telegram"), QStringLiteral("profile-telegram"), fieldText(user, "telegram"));
    _save = new kit::Button(QStringLiteral("save"), QStringLiteral("Сохранить"), kit::Button::Variant::Filled, _form);
    _save->setObjectName(QStringLiteral("profile-save"));
    // The signal carries no values and the form is not validated on the way; a receiver reads the
    // fields through their accessors.
    connect(_save, &QAbstractButton::clicked, this, &UserCard::saveRequested);
    form->addWidget(_save, 0, Qt::AlignLeft);
    // Matches the initial _editing value of false and the "edit" icon on the button.
    _form->hide();
    contentLayout()->addWidget(_form);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    contentLayout()->addWidget(divider);

    auto* passport = new kit::Card(kit::Card::Variant::Filled, this);
    passport->setObjectName(QStringLiteral("profile-passport"));
    // The inner card acts as one large button for the passport entry. Its transparent background
    // lets it blend into the outlined card around it.
    passport->setClickable(true);
    passport->setBackgroundColor(Qt::transparent);
    passport->contentLayout()->setContentsMargins(4, 8, 4, 8);
    auto* passportRow = new QHBoxLayout;
    passportRow->setSpacing(14);
    auto* badge = new kit::IconView(QStringLiteral("badge"), 28, passport);
    badge->setColor(QColor::fromRgba(brand::kTeal));
    passportRow->addWidget(badge, 0, Qt::AlignVCenter);
    auto* passportTexts = new QVBoxLayout;
    passportTexts->setSpacing(2);
    auto* passportTitle = new kit::Label(QStringLiteral("Паспорт специалиста"), passport);
    kit::setTextRole(passportTitle, kit::TextRole::TitleMedium);
    _passportHint = new kit::Label(QStringLiteral("Документы, компетенции и публичная проверяемая ссылка"), passport);
    kit::setTextStyle(_passportHint, kit::TextRole::BodySmall, kit::ColorRole::OnSurfaceVariant);
    _passportHint->setWordWrap(true);
    passportTexts->addWidget(passportTitle);
    passportTexts->addWidget(_passportHint);
    passportRow->addLayout(passportTexts, 1);
    passportRow->addWidget(new kit::IconView(QStringLiteral("chevron_right"), 24, kit::IconView::Role::OnSurfaceVariant,
                                             passport),
                           0, Qt::AlignVCenter);
    passport->contentLayout()->addLayout(passportRow);
    connect(passport, &kit::Card::clicked, this, &UserCard::passportRequested);
    contentLayout()->addWidget(passport);

    // Comes last because setUser writes to the labels and the avatar created above.
    setUser(user);
}

void UserCard::setUser(const Json& user) {
    const Json& displayName = json::at(user, "display_name");
    const QString name = json::text(displayName);
    // The cast holds because the constructor stores only an ElidedLabel in _nameLabel and
    // _emailLabel; that class is local to this file, so the header declares them as plain labels.
    // The placeholder goes to the label alone: the avatar below gets the raw name, so an empty
    // name does not produce the placeholder's first letter.
    static_cast<ElidedLabel*>(_nameLabel)->setFullText(name.isEmpty() ? QStringLiteral("Без имени") : name);
    const QString email = fieldText(user, "email");
    static_cast<ElidedLabel*>(_emailLabel)->setFullText(email);
    // Without an e-mail the line is hidden and leaves no gap between name and city; a later record
    // that has one brings it back.
    _emailLabel->setVisible(!email.isEmpty());
    _cityLabel->setText(common::clipForDisplay(fieldText(user, "city")));
    // A missing or empty name shows the product's initial.
    _avatar->setLetter(common::avatarLetter(name));
}

// Gives the text before eliding, even when the screen shows a shortened one. For a user without a
// name this is the placeholder, not an empty string.
QString UserCard::nameText() const { return static_cast<ElidedLabel*>(_nameLabel)->fullText(); }
QString UserCard::emailText() const { return static_cast<ElidedLabel*>(_emailLabel)->fullText(); }
QString UserCard::cityText() const { return _cityLabel->text(); }
QString UserCard::avatarLetter() const { return _avatar->letter(); }

// Changes the flag, the form's visibility and the icon together so they cannot disagree. The
// fields are not touched, so closing the form and opening it again shows what was typed.
void UserCard::setEditing(bool editing) {
    _editing = editing;
    _form->setVisible(editing);
    _editButton->setIconName(editing ? QStringLiteral("close") : QStringLiteral("edit"));
}

// Disabling the button stops a second click from emitting saveRequested during a save. The fields
// and the edit button stay usable.
void UserCard::setSaving(bool saving) { _save->setEnabled(!saving); }

// Only the name is checked; city, phone and Telegram pass as typed. An empty failure text means
// success, and setting it also removes a message left by an earlier attempt. An empty name puts
// "Укажите имя" under the field and returns false.
bool UserCard::validate() {
    const QString failure =
        common::firstFailure(_name->text(), {common::rules::required(QStringLiteral("Укажите имя"))});
    _name->setErrorText(failure);
    return failure.isEmpty();
}

}  // namespace torvan::profile
