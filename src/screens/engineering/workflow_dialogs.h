#pragma once
// The dialogs of the workflow card. Each sends from the open dialog through
// the card's form (one action of the card at a time): a refusal shows over
// the dialog, which keeps what was typed; success closes it.

#include "core/json.h"

#include <QString>
#include <qcorotask.h>

#include <functional>

class QWidget;

namespace torvan::common {
class DialogForm;
}
namespace torvan::kit {
class Button;
}

namespace torvan::engineering {

// The request a dialog sends, made from what was typed.
using Send = std::function<QCoro::Task<Json>()>;
// The form of a dialog on the card's runner; `success` shows on the card.
using FormMaker = std::function<common::DialogForm*(QWidget* window, kit::Button* submit, const QString& success)>;

struct TextDialog {
    QString title;
    QString firstLabel;
    bool required = false;
    // "" for one field only.
    QString secondLabel;
    QString success;
};

// One or two texts, sent trimmed: with a second field the first is a title
// (one line, at most 180 characters) and the second a comment (at most 2000);
// alone the first takes up to 2000 characters. "Продолжить" stays disabled
// while a required first text is blank.
QCoro::Task<> showTextDialog(QWidget* parent, FormMaker makeForm, TextDialog dialog,
                             std::function<Send(QString first, QString second)> send);

// "Открыть спор": a reason (the first preset) and the circumstances, at least
// 20 characters after trimming.
QCoro::Task<> showDisputeDialog(QWidget* parent, FormMaker makeForm,
                                std::function<Send(QString details, QString reason)> send);

// "Подтверждённый отзыв": a rating (5 preset) and a comment that is not blank.
QCoro::Task<> showReviewDialog(QWidget* parent, FormMaker makeForm,
                               std::function<Send(QString body, qint64 rating)> send);

}  // namespace torvan::engineering
