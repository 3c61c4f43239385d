#pragma once
// The one select of the client: a caption over a drop-down of code and label
// pairs, filling the width. A code outside the choices (a value the service
// sent that the table does not know) stays the value, shown as itself or as
// the text given for it, until the user picks another.
//
//   auto* kind = new common::ChoiceField(QStringLiteral("Тип"), kinds(), record.kind, this);
//   connect(kind, &common::ChoiceField::chosen, this, [this](const QString& code) { reload(code); });
//
// chosen() is the user's pick only; setCode() and setChoices() never emit it,
// so a screen may follow its data without answering itself.

#include "widgets/common/choice.h"

#include <QList>
#include <QString>
#include <QWidget>

class QComboBox;

namespace torvan::common {

// The application's field look for a drop-down: the kit's arrow instead of the
// native frame of the arrow button.
void styleDropDown(QComboBox* box);

class ChoiceField : public QWidget {
    Q_OBJECT
public:
    ChoiceField(const QString& caption, const QList<Choice>& choices, const QString& code,
                QWidget* parent = nullptr);

    QString code() const { return _code; }
    // Shows `code` as the value. One outside the choices is kept and shows as
    // `shownAs`, or as the code itself when that is empty.
    void setCode(const QString& code, const QString& shownAs = {});
    // Replaces the entries and keeps the value; the same entries change nothing.
    void setChoices(const QList<Choice>& choices);
    const QList<Choice>& choices() const { return _choices; }
    QComboBox* comboBox() const { return _box; }
    // An icon in front of the value (a location pin before a city).
    void setLeadingIcon(const QString& iconName);

signals:
    // The user picked `code` (also when it is the one shown).
    void chosen(const QString& code);

private:
    void _show();

    QComboBox* _box;
    QList<Choice> _choices;
    QString _code;
    QString _shownAs;
};

}  // namespace torvan::common
