#pragma once
// A dialog that asks for one text: a title, a multi-line field with a counter
// and the buttons "Отмена" and "Сохранить".
//
//     std::optional<QString> reason = co_await kit::promptText(this, title, label);
//
// The text comes back trimmed after "Сохранить"; "Отмена", Esc or closing the
// window give nothing.

#include <qcorotask.h>
#include <QDialog>

#include <optional>

namespace torvan::kit {

class Button;
class TextField;

class TextPrompt : public QDialog {
    Q_OBJECT
public:
    TextPrompt(const QString& title, const QString& fieldLabel, int maxLength = 3000, QWidget* parent = nullptr);

    TextField* field() const { return _field; }
    Button* saveButton() const { return _save; }
    Button* cancelButton() const { return _cancel; }

private:
    TextField* _field;
    Button* _save;
    Button* _cancel;
};

// Opens a TextPrompt window-modal over `parent` and completes when it closes.
QCoro::Task<std::optional<QString>> promptText(QWidget* parent, QString title, QString fieldLabel,
                                               int maxLength = 3000);

}  // namespace torvan::kit
