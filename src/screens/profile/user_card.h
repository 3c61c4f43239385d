#pragma once
// The signed-in user's card: avatar, name, e-mail and city, the profile form
// behind the edit button, and the entry to the own specialist passport.
// The form's fields are filled once, from the record given at construction;
// setUser later updates only the header row.

#include "core/json.h"
#include "widgets/kit/card.h"
#include "widgets/kit/label.h"

namespace torvan {

namespace common {
class LetterAvatar;
}

namespace kit {
class Button;
class IconButton;
class TextField;
}  // namespace kit

namespace profile {

class UserCard : public kit::Card {
    Q_OBJECT
public:
    explicit UserCard(const Json& user, QWidget* parent = nullptr);

    void setUser(const Json& user);

    bool editing() const { return _editing; }
    void setEditing(bool editing);
    void setSaving(bool saving);
    // Checks the form; a failing field shows its message under itself.
    bool validate();

    kit::TextField* nameField() const { return _name; }
    kit::TextField* cityField() const { return _city; }
    kit::TextField* phoneField() const { return _phone; }
    kit::TextField* telegramField() const { return _telegram; }

    QString nameText() const;
    QString emailText() const;
    QString cityText() const;
    QString avatarLetter() const;

signals:
    void saveRequested();
    void passportRequested();

private:
    bool _editing = false;
    common::LetterAvatar* _avatar;
    kit::Label* _nameLabel;
    kit::Label* _emailLabel;
    kit::Label* _cityLabel;
    kit::IconButton* _editButton;
    QWidget* _form;
    kit::TextField* _name;
    kit::TextField* _city;
    kit::TextField* _phone;
    kit::TextField* _telegram;
    kit::Button* _save;
    kit::Label* _passportHint;
};

}  // namespace profile
}  // namespace torvan
