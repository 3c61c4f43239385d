/*
 * Builds a dialog from a title, a content area and a row of buttons, and lets a coroutine wait for
 * the answer. The caller fills contentLayout(), adds buttons and then awaits run(), as confirm()
 * does here for a plain question. Buttons end the wait by accepting or rejecting the dialog, which
 * run() turns into true or false. The dialog is deleted on close, so pointers to it and its
 * children must not be used afterwards.
 */
#include "widgets/kit/alert_dialog.h"

#include "widgets/kit/await_signal.h"
#include "widgets/kit/label.h"
#include "widgets/kit/material_roles.h"
#include "widgets/kit/style_roles.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace torvan::kit {

namespace {
constexpr int kMinimumWidth = 320;
constexpr int kMaximumWidth = 560;
}  // namespace

AlertDialog::AlertDialog(const QString& title, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("alert-dialog"));
    setWindowTitle(title);
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumWidth(kMinimumWidth);
    setMaximumWidth(kMaximumWidth);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, roles::surface(this));
    setPalette(pal);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 20);
    layout->setSpacing(16);
    _title = new Label(title, TextRole::HeadlineSmall, ColorRole::OnSurface, this);
    _title->setObjectName(QStringLiteral("alert-dialog-title"));
    _title->setWordWrap(true);
    layout->addWidget(_title);
    _content = new QVBoxLayout;
    _content->setSpacing(12);
    // The stretch gives extra height to the content, so the title and the buttons keep theirs.
    layout->addLayout(_content, 1);
    _buttons = new QHBoxLayout;
    _buttons->setContentsMargins(0, 8, 0, 0);
    _buttons->setSpacing(8);
    // The stretch must be the first item: it takes the spare width, and the buttons added after it
    // line up at the right in the order of the calls.
    _buttons->addStretch(1);
    layout->addLayout(_buttons);
}

QString AlertDialog::title() const { return _title->text(); }

Button* AlertDialog::addCancelButton(const QString& text) {
    Button* button = addButton(text, Button::Variant::Text);
    button->setObjectName(QStringLiteral("alert-dialog-cancel"));
    // Rejecting makes run() complete with false.
    connect(button, &QAbstractButton::clicked, this, &QDialog::reject);
    return button;
}

Button* AlertDialog::addButton(const QString& text, Button::Variant variant) {
    auto* button = new Button(text, variant, this);
    _buttons->addWidget(button);
    return button;
}

QCoro::Task<bool> AlertDialog::run() {
    // open() returns at once instead of blocking, and a dialog that is already on screen is
    // awaited without being opened again.
    if (!isVisible()) open();
    // Resumed from inside the destructor when the dialog goes first: then
    // nothing of it may be touched.
    const bool finished = co_await signalOrDestroyed(this, &QDialog::finished);
    // The order of the test matters: when the dialog was destroyed, finished is false and result()
    // is never called on it.
    co_return finished && result() == QDialog::Accepted;
}

QList<AlertDialog*> AlertDialog::openDialogs(QWidget* context) {
    QList<AlertDialog*> open;
    // Without a context there is no window to compare with, so every visible alert dialog is
    // listed.
    QWidget* window = context ? context->window() : nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<AlertDialog*>(widget);
        // A dialog that has closed but is not yet deleted is still a top-level widget, so
        // visibility decides.
        if (!dialog || !dialog->isVisible()) continue;
        // A dialog without a parent cannot be tied to a window and is therefore listed for each
        // one.
        if (window && dialog->parentWidget() && dialog->parentWidget()->window() != window) continue;
        open.append(dialog);
    }
    return open;
}

QCoro::Task<bool> AlertDialog::confirm(QWidget* parent, QString title, QString message, QString confirmLabel,
                                       QColor confirmColor) {
    auto* dialog = new AlertDialog(title, parent);
    dialog->setObjectName(QStringLiteral("confirm-dialog"));
    auto* text = new Label(message, TextRole::BodyMedium, ColorRole::OnSurfaceVariant, dialog);
    text->setObjectName(QStringLiteral("confirm-dialog-message"));
    text->setWordWrap(true);
    dialog->contentLayout()->addWidget(text);
    dialog->addCancelButton(QStringLiteral("Отмена"));
    Button* confirmButton = dialog->addButton(confirmLabel);
    confirmButton->setObjectName(QStringLiteral("confirm-dialog-confirm"));
    // With an invalid colour the button keeps the look of its variant.
    if (confirmColor.isValid()) confirmButton->setAccentColor(confirmColor);
    // This is the only button connected to accept(), so the cancel button, Esc and the destruction
    // of the parent all give false.
    connect(confirmButton, &QAbstractButton::clicked, dialog, &QDialog::accept);
    auto running = dialog->run();
    // The dialog may be gone once this wait ends, so only the answer is passed on and nothing of
    // the dialog is touched.
    co_return co_await std::move(running);
}

}  // namespace torvan::kit
