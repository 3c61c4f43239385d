/*
 * Builds a dialog around one multi-line field and offers it as a coroutine that yields the entered
 * text. The two buttons only close the dialog as accepted or rejected; promptText waits for that,
 * then reads the outcome and the field from the dialog itself. Saving a blank field still counts
 * as an answer and yields an empty string, whereas a rejected dialog yields no value.
 */
#include "widgets/kit/text_prompt.h"

#include "widgets/kit/await_signal.h"
#include "widgets/kit/button.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/label.h"
#include "widgets/kit/text_field.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace torvan::kit {

TextPrompt::TextPrompt(const QString& title, const QString& fieldLabel, int maxLength, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("text-prompt"));
    setWindowTitle(title);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colors(this).surfaceContainerHigh);
    setPalette(pal);
    setAutoFillBackground(true);
    setMinimumWidth(420);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(16);
    auto* heading = new Label(title, TextRole::HeadlineSmall, ColorRole::OnSurface, this);
    heading->setObjectName(QStringLiteral("text-prompt-title"));
    heading->setWordWrap(true);
    column->addWidget(heading);
    _field = new TextField(fieldLabel, this);
    _field->setObjectName(QStringLiteral("text-prompt-field"));
    _field->setMultiLine(3, 7);
    _field->setMaxLength(maxLength);
    column->addWidget(_field);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    _cancel = new Button(QStringLiteral("Отмена"), Button::Variant::Text, this);
    _cancel->setObjectName(QStringLiteral("text-prompt-cancel"));
    _save = new Button(QStringLiteral("Сохранить"), Button::Variant::Filled, this);
    _save->setObjectName(QStringLiteral("text-prompt-save"));
    buttons->addWidget(_cancel);
    buttons->addWidget(_save);
    column->addLayout(buttons);
    connect(_cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(_save, &QAbstractButton::clicked, this, &QDialog::accept);
    // The editor is fetched after setMultiLine, since that call decides which kind of editor the
    // field holds.
    _field->editor()->setFocus();
}

QCoro::Task<std::optional<QString>> promptText(QWidget* parent, QString title, QString fieldLabel, int maxLength) {
    QPointer<TextPrompt> dialog = new TextPrompt(title, fieldLabel, maxLength, parent);
    // The dialog can be destroyed together with its parent during the wait; the QPointer then
    // reads as null instead of dangling.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    co_await signalOrDestroyed(dialog.data(), &QDialog::finished);
    // A dialog that vanished is treated like a cancelled one. The null test comes first because
    // result() is read through the pointer.
    if (!dialog || dialog->result() != QDialog::Accepted) co_return std::nullopt;
    co_return dialog->field()->text().trimmed();
}

}  // namespace torvan::kit
