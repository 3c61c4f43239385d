/*
 * Ties a window's submit button to its request. A click goes through submit(), which checks the
 * fields, builds the action and spawns send(); that runs it through the runner, then closes the
 * window and reports the outcome, or leaves the window open and refreshes the button. The form
 * belongs to the window, which may go while the request runs.
 */
#include "widgets/common/dialog_form.h"

#include "core/async.h"
#include "widgets/common/action_runner.h"
#include "widgets/kit/button.h"
#include "widgets/kit/text_field.h"

#include <QDialog>

namespace torvan::common {

DialogForm::DialogForm(QWidget* window, kit::Button* submit, ActionRunner* runner)
    : QObject(window), _window(window), _submit(submit), _runner(runner), _report(window->parentWidget()) {
    if (!_runner) {
        // Guarded, so a busy change after the button is gone does nothing.
        QPointer<kit::Button> button(submit);
        _runner = new ActionRunner(window, [button](bool busy) {
            if (button) button->setBusy(busy);
        });
    }
    if (auto* dialog = qobject_cast<QDialog*>(window)) {
        QPointer<QDialog> guarded(dialog);
        _close = [guarded] {
            if (guarded) guarded->accept();
        };
    }
    connect(submit, &QAbstractButton::clicked, this, &DialogForm::submit);
}

void DialogForm::setSuccess(const QString& text) {
    _successFor = [text](const Json&) { return text; };
}

void DialogForm::require(kit::TextField* field, Filled filled) {
    _required.append({field, std::move(filled)});
    connect(field, &kit::TextField::textChanged, this, &DialogForm::updateSubmit);
    updateSubmit();
}

void DialogForm::addRules(kit::TextField* field, QList<Rule> rules, std::function<bool()> active) {
    _form.add(field, std::move(rules), std::move(active));
}

bool DialogForm::filled() const {
    for (const Required& required : _required) {
        const QString text = required.field->text();
        if (text.trimmed().isEmpty() || (required.filled && !required.filled(text))) return false;
    }
    return true;
}

void DialogForm::updateSubmit() {
    // A busy button is left alone; send() calls this again after a failed run.
    if (_submit && !_submit->isBusy()) _submit->setEnabled(filled());
}

void DialogForm::submit() {
    // validate() comes last, so rule messages appear only once the required fields are filled and
    // the runner is free.
    if (!_request || _runner->busy() || !filled() || !_form.validate()) return;
    async::spawn(this, send(_request()));
}

QCoro::Task<> DialogForm::send(Action action) {
    // The form goes with its window; what the end of the run needs is copied.
    QPointer<DialogForm> self(this);
    QPointer<QWidget> window = _window;
    QPointer<QWidget> report = _report;
    const std::function<void()> close = _close;
    const SuccessText successFor = _successFor;
    auto running = _runner->run(std::move(action));
    const std::optional<ChangeOutcome> outcome = co_await std::move(running);
    if (!outcome) {
        if (self) self->updateSubmit();
        co_return;
    }
    // Closing may delete the form, so from here on only the local copies are used.
    if (window && close) close();
    reportChange(report, successFor ? successFor(outcome->result) : QString(), *outcome);
}

}  // namespace torvan::common
