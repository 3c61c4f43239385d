#pragma once
// Controls the passport's sections and dialogs share: a captioned select of
// codes, and tying a control to the page's busy state.

#include "screens/passports/section_labels.h"

#include <QWidget>

class QComboBox;
class QVBoxLayout;

namespace torvan::passports {

class PassportScope;

// A caption over a drop-down of codes. A value outside the choices shows no
// choice and stays the value until the user picks one.
class ChoiceSelect : public QWidget {
    Q_OBJECT
public:
    ChoiceSelect(const QString& caption, const QList<CodeLabel>& choices, const QString& value,
                 QWidget* parent = nullptr);

    QString value() const;
    QComboBox* box() const { return _box; }

signals:
    void valueChanged(const QString& value);

private:
    QComboBox* _box;
    QString _value;
};

// A column for a dialog's fields that scrolls when the window is too low for
// them and otherwise is as tall as they are. Its layout takes the fields.
QVBoxLayout* scrollingFields(QWidget* dialog, QVBoxLayout* into);

// Keeps `control` disabled while the page runs an action.
void disableWhileBusy(PassportScope& scope, QWidget* control);

}  // namespace torvan::passports

#include "core/json.h"

#include <qcorotask.h>

#include <functional>

namespace torvan::passports {

// A controller operation's task without its answer (the stored project is
// what the page shows).
QCoro::Task<> withoutAnswer(QCoro::Task<Json> task);

// Runs `action` through the page's runner from an open dialog or sheet and
// calls `close` only when it succeeded, so a refusal keeps the input there.
void submitFrom(PassportScope& scope, QWidget* dialog, std::function<QCoro::Task<>()> action, QString success,
                std::function<void()> close);

}  // namespace torvan::passports
