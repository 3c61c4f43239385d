#pragma once
// A modal dialog in the Material look: a title, the caller's content, and the
// actions at the bottom right (the dismissive one first). It opens over its
// window (window-modal) and is awaited; Esc and the window's close button
// dismiss it.
//
//     auto* dialog = new kit::AlertDialog(QStringLiteral("Новая группа"), this);
//     dialog->contentLayout()->addWidget(field);
//     dialog->addCancelButton(QStringLiteral("Отмена"));
//     auto* create = dialog->addButton(QStringLiteral("Создать"));
//     connect(create, &QAbstractButton::clicked, ...);   // accept() when done
//     const bool accepted = co_await dialog->run();
//
// The dialog deletes itself after it has closed.

#include "widgets/kit/button.h"

#include <qcorotask.h>
#include <QColor>
#include <QDialog>

class QHBoxLayout;
class QVBoxLayout;

namespace torvan::kit {

class Label;

class AlertDialog : public QDialog {
    Q_OBJECT
public:
    explicit AlertDialog(const QString& title, QWidget* parent);

    QString title() const;
    QVBoxLayout* contentLayout() const { return _content; }
    // A text button that closes the dialog without a result.
    Button* addCancelButton(const QString& text);
    // A button at the end of the row; the caller connects its click.
    Button* addButton(const QString& text, Button::Variant variant = Button::Variant::Filled);

    // Opens the dialog (window-modal) and completes when it closes: true when
    // accepted; false when dismissed or destroyed with its parent.
    QCoro::Task<bool> run();

    // The open dialogs over the window of `context`, oldest first.
    static QList<AlertDialog*> openDialogs(QWidget* context);

    // A confirmation: the message, "Отмена" and a filled button with the
    // confirm label in `confirmColor`. True only for the confirm button.
    static QCoro::Task<bool> confirm(QWidget* parent, QString title, QString message, QString confirmLabel,
                                     QColor confirmColor);

private:
    Label* _title;
    QVBoxLayout* _content;
    QHBoxLayout* _buttons;
};

}  // namespace torvan::kit
