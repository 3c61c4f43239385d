#pragma once
// The journal's two questions: the reason for voiding a record (at least ten
// characters) and whether to delete a draft.

#include <QDialog>
#include <qcorotask.h>

#include <optional>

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
    // The reason, trimmed, once accepted.
    QString reason() const;

    // The trimmed reason, or none when the dialog was cancelled or dismissed.
    static QCoro::Task<std::optional<QString>> ask(QWidget* parent);

private:
    void _confirmIfValid();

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
