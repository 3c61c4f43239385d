/*
 * Two window-modal questions laid out by hand, each with a static coroutine that builds the
 * dialog, opens it and completes once it has finished or been destroyed. The void question leaves
 * sending to a form bound to its confirming button, with the reason as the checked field. The
 * yes/no question joins its buttons directly to accept and reject, and the answer is read from the
 * dialog's result. Both dialogs are deleted on close, so the coroutines hold them through a
 * QPointer.
 */
#include "screens/workspace/journal_dialogs.h"

#include "core/app_controller.h"
#include "widgets/common/dialog_form.h"
#include "widgets/kit/await_signal.h"
#include "widgets/kit/button.h"
#include "widgets/kit/label.h"
#include "widgets/kit/text_field.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QTextEdit>
#include <QVBoxLayout>

namespace torvan::workspace {

namespace {

// The row is made without a parent; the addLayout call of either constructor gives it one. The
// stretch in front pushes both buttons to the right edge, the confirming one last.
QHBoxLayout* buttonRow(kit::Button* cancel, kit::Button* confirm) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(cancel);
    row->addWidget(confirm);
    return row;
}

// The lower bound of the reason. The upper bound, 1000 characters, is set on the field itself in
// the constructor.
common::Rule reasonRule() {
    return common::rules::minLength(10, QStringLiteral("Укажите не менее 10 символов"));
}

}  // namespace

VoidReasonDialog::VoidReasonDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("void-dialog"));
    setWindowTitle(QStringLiteral("Аннулировать запись?"));
    setMinimumWidth(420);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(12);
    column->addWidget(new kit::Label(QStringLiteral("Аннулировать запись?"), kit::TextRole::HeadlineSmall,
                                     kit::ColorRole::OnSurface, this));
    auto* text = new kit::Label(QStringLiteral("Запись останется в журнале вместе с историей и фотографиями."),
                                kit::TextRole::BodyMedium, kit::ColorRole::OnSurfaceVariant, this);
    text->setWordWrap(true);
    column->addWidget(text);
    _reason = common::makeField(QStringLiteral("Причина аннулирования"), QStringLiteral("void-reason"), this);
    _reason->setMultiLine(3, 5);
    _reason->setMaxLength(1000);
    column->addWidget(_reason);
    _cancel = new kit::Button(QStringLiteral("Отмена"), kit::Button::Variant::Text, this);
    _cancel->setObjectName(QStringLiteral("void-cancel"));
    _confirm = new kit::Button(QStringLiteral("Аннулировать"), kit::Button::Variant::Text, this);
    _confirm->setObjectName(QStringLiteral("void-confirm"));
    column->addLayout(buttonRow(_cancel, _confirm));
    // Cancel is the one button joined here. The confirming button is handed to the form in
    // voidRecord, because a click on it must send the reason first and not just close the dialog.
    connect(_cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    _reason->editor()->setFocus();
}

QString VoidReasonDialog::reason() const { return _reason->text().trimmed(); }

QCoro::Task<> VoidReasonDialog::voidRecord(AppController& controller, QWidget* report, qint64 recordId) {
    QPointer<VoidReasonDialog> dialog = new VoidReasonDialog(report);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* form = new common::DialogForm(dialog, dialog->confirmButton());
    form->addRules(dialog->reasonField(), {reasonRule()});
    form->setSuccess(QStringLiteral("Запись аннулирована"));
    // Two steps: the outer function reads the reason when the form submits, and the inner one
    // makes the call with its own copy of that text, so it doesn't touch the dialog. The
    // controller is held by reference and must outlive the open dialog.
    form->onSubmit([&controller, recordId, dialog = dialog.data()] {
        const QString reason = dialog->reason();
        return [&controller, recordId, reason] { return controller.voidWeldingRecord(recordId, reason); };
    });
    dialog->open();
    dialog->reasonField()->editor()->setFocus();
    // If `report` is destroyed first, it takes its child dialog along and `finished` may not come,
    // so the wait also ends on destruction. The dialog isn't used after this point.
    co_await kit::signalOrDestroyed(dialog.data(), &QDialog::finished);
}

ConfirmDialog::ConfirmDialog(const QString& title, const QString& text, const QString& confirm, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("confirm-dialog"));
    setWindowTitle(title);
    setMinimumWidth(360);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(12);
    column->addWidget(new kit::Label(title, kit::TextRole::HeadlineSmall, kit::ColorRole::OnSurface, this));
    auto* body = new kit::Label(text, kit::TextRole::BodyMedium, kit::ColorRole::OnSurfaceVariant, this);
    body->setObjectName(QStringLiteral("confirm-text"));
    body->setWordWrap(true);
    column->addWidget(body);
    _cancel = new kit::Button(QStringLiteral("Отмена"), kit::Button::Variant::Text, this);
    _cancel->setObjectName(QStringLiteral("confirm-cancel"));
    _confirm = new kit::Button(confirm, kit::Button::Variant::Text, this);
    _confirm->setObjectName(QStringLiteral("confirm-accept"));
    column->addLayout(buttonRow(_cancel, _confirm));
    connect(_cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(_confirm, &QAbstractButton::clicked, this, &QDialog::accept);
}

// The strings are taken by value, so they belong to the coroutine's frame and don't depend on the
// caller's temporaries.
QCoro::Task<bool> ConfirmDialog::ask(QWidget* parent, QString title, QString text, QString confirm) {
    QPointer<ConfirmDialog> dialog = new ConfirmDialog(title, text, confirm, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    co_await kit::signalOrDestroyed(dialog.data(), &QDialog::finished);
    // A null pointer means the dialog went away with its parent, which counts as no. Cancel and
    // Escape leave Rejected as the result and give no as well.
    co_return dialog && dialog->result() == QDialog::Accepted;
}

}  // namespace torvan::workspace
