#pragma once
// Form validation: rules per field, checked when the form is submitted. Each
// field shows the message of its first failing rule under it (or none); the
// form reports whether all passed and the first failing message.
//
//   _form.add(_email, {rules::email(QStringLiteral("Проверьте email"))});
//   _form.add(_repeat, {rules::custom([this](const QString& t) { return t == _password->text(); }, ...)},
//             [this] { return _registering; });
//   if (!_form.validate()) co_return;

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace torvan::kit {
class TextField;
}

namespace torvan::common {

struct Rule {
    std::function<bool(const QString& text)> passes;
    QString message;  // shown when the text does not pass
};

namespace rules {

// Leading and trailing blanks count or not.
enum class Blanks { Trimmed, Counted };

// Something besides blanks.
Rule required(QString message);
// At least / at most `length` characters.
Rule minLength(int length, QString message, Blanks blanks = Blanks::Trimmed);
Rule maxLength(int length, QString message, Blanks blanks = Blanks::Trimmed);
// An "@" somewhere: the service checks the address itself.
Rule email(QString message);
// Only the digits 0–9 (blanks around them ignored); an empty text passes.
Rule digits(QString message);
Rule custom(std::function<bool(const QString& text)> passes, QString message);

}  // namespace rules

// The message of the first rule `text` fails; empty when it passes them all.
QString firstFailure(const QString& text, const QList<Rule>& rules);

class Form {
public:
    // `active`: whether the field takes part now (a field of another mode of
    // the form does not); always when not given.
    void add(kit::TextField* field, QList<Rule> rules, std::function<bool()> active = {});

    // Checks every active field: each shows its first failing message or no
    // error. True when all passed.
    bool validate();
    // The first failing message of the last validate(), in the order the
    // fields were added; empty when all passed.
    QString firstError() const { return _firstError; }
    // Clears the error line of every field.
    void clearErrors();

private:
    struct Entry {
        kit::TextField* field;
        QList<Rule> rules;
        std::function<bool()> active;
    };
    QList<Entry> _entries;
    QString _firstError;
};

// A kit text field with its label and object name, the way every form makes one.
kit::TextField* makeField(const QString& label, const QString& objectName, QWidget* parent);

}  // namespace torvan::common
