#pragma once
// The owner's settings form of the specialist passport: availability and
// visibility, work formats, industries, regions, languages and four switches,
// with "Сохранить паспорт". Made once and filled after every load, so what the
// owner types survives a refused save.

#include "screens/specialist_passport/passport_values.h"

#include <QWidget>

#include <array>

class QCheckBox;

namespace torvan {
namespace common {
class ChoiceField;
}
namespace kit {
class Button;
class Switch;
class TextField;
}  // namespace kit

namespace specialist_passport {

class PassportSettingsForm : public QWidget {
    Q_OBJECT
public:
    explicit PassportSettingsForm(QWidget* parent = nullptr);

    // Shows the settings of a loaded passport.
    void applyPassport(const Json& passport);
    // What the form holds now, work formats in the order they were ticked.
    PassportSettings settings() const;
    kit::Button* saveButton() const { return _save; }

signals:
    // The owner picked an availability (the identity panel follows it).
    void availabilityChosen(const QString& code);
    void saveRequested();

private:
    void _tick(const QString& code, bool on);

    common::ChoiceField* _availability;
    common::ChoiceField* _visibility;
    QList<QCheckBox*> _formats;
    QStringList _formatOrder;
    kit::TextField* _industries;
    kit::TextField* _regions;
    kit::TextField* _languages;
    std::array<kit::Switch*, 4> _switches{};
    kit::Button* _save;
};

}  // namespace specialist_passport
}  // namespace torvan
