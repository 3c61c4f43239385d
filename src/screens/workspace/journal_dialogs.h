#pragma once
// The journal's two questions: the reason for voiding a record (at least ten
// characters; the void is sent from the open dialog) and whether to delete a
// draft.

#include <QDialog>
#include <qcorotask.h>

#include <optional>

namespace torvan {
class AppController;
}
namespace torvan::kit {
class Button;
class TextField;
}  // namespace torvan::kit

namespace torvan::workspace {

class VoidReasonDialog : public QDialog {
    Q_OBJECT
public:
    explicit VoidReasonDialog(QWidget* parent = nullptr);
    kit::TextField* reasonField() const { return _reason; }
    kit::Button* confirmButton() const { return _confirm; }
    kit::Button* cancelButton() const { return _cancel; }
    // The reason as it is sent: trimmed.
    QString reason() const;

    // Asks for the reason over `report` and voids the record from the open
    // dialog: a refusal keeps the dialog and the reason, a success closes it
    // and says so on `report`. Completes when the dialog has closed.
    static QCoro::Task<> voidRecord(AppController& controller, QWidget* report, qint64 recordId);

private:
    kit::TextField* _reason;
    kit::Button* _confirm;
    kit::Button* _cancel;
};

class ConfirmDialog : public QDialog {
    Q_OBJECT
public:
    ConfirmDialog(const QString& title, const QString& text, const QString& confirm, QWidget* parent = nullptr);
    kit::Button* confirmButton() const { return _confirm; }
    kit::Button* cancelButton() const { return _cancel; }

    // True only when the confirming button was pressed.
    static QCoro::Task<bool> ask(QWidget* parent, QString title, QString text, QString confirm);

private:
    kit::Button* _confirm;
    kit::Button* _cancel;
};

}  // namespace torvan::workspace
