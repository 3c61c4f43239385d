#pragma once
// A form in a dialog or sheet whose request runs from the open window.
//
// - Fields with rules (common::Form) are checked on submit; each shows its
//   first failing message and nothing is sent.
// - A required field keeps the submit disabled while it is blank (or while
//   its own test says it is not filled): the click that would do nothing
//   cannot be made.
// - The request runs through an ActionRunner: the form's own, which shows the
//   submit busy, or the page's when the page runs its actions one at a time.
//   A second click while it runs sends nothing.
// - On success the window closes and the success text shows on the report
//   host (the window's parent by default): a bar shown over the open window
//   would leave with it. A refusal is shown while the window stays open with
//   what was typed.
// - A change whose reload failed (ReloadError) went through: the window
//   closes, the success shows, and the reload's failure is queued after it.
//
//   auto* form = new common::DialogForm(dialog, submit);
//   form->require(name);
//   form->addRules(code, {common::rules::digits(QStringLiteral("Только цифры"))});
//   form->setSuccess(QStringLiteral("Группа создана"));
//   form->onSubmit([&controller, name] {
//       const QString typed = name->text().trimmed();       // read the fields at the click
//       return [&controller, typed] { return controller.createGroup(typed); };
//   });

#include "widgets/common/change_outcome.h"
#include "widgets/common/form.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace torvan::kit {
class Button;
class TextField;
}  // namespace torvan::kit

namespace torvan::common {

class ActionRunner;

class DialogForm : public QObject {
    Q_OBJECT
public:
    using Filled = std::function<bool(const QString& text)>;
    using SuccessText = std::function<QString(const Json& answer)>;

    // A child of `window` (a QDialog, a sheet). Without `runner` the form
    // makes its own, which shows `submit` busy while it runs.
    DialogForm(QWidget* window, kit::Button* submit, ActionRunner* runner = nullptr);

    // How the window closes on success; QDialog::accept() for a dialog.
    void setClose(std::function<void()> close) { _close = std::move(close); }
    // Where the success and a reload's failure show.
    void setReport(QWidget* host) { _report = host; }
    // The text shown on success; none by default.
    void setSuccess(const QString& text);
    // The text shown on success, made from the request's answer (null for a
    // request without one); it may act on the answer first (copy a link).
    void setSuccess(SuccessText successFor) { _successFor = std::move(successFor); }

    // The submit stays disabled while `field` is not filled: its trimmed text
    // is empty, or `filled` says no.
    void require(kit::TextField* field, Filled filled = {});
    // Rules checked on submit (see common::Form).
    void addRules(kit::TextField* field, QList<Rule> rules, std::function<bool()> active = {});

    // What a click sends: `request()` reads the fields and gives the action,
    // a function returning QCoro::Task<Json> or QCoro::Task<>. It is called
    // only when the fields are filled and pass their rules and no request of
    // the runner is on its way.
    template <typename Request>
    void onSubmit(Request request) {
        _request = [request]() -> Action {
            auto action = request();
            return [action] { return settleReload(action); };
        };
    }

    // The click of the submit: what a key that confirms the form calls too.
    void submit();
    bool filled() const;

private:
    using Action = std::function<QCoro::Task<ChangeOutcome>()>;
    struct Required {
        kit::TextField* field;
        Filled filled;
    };

    QCoro::Task<> send(Action action);
    void updateSubmit();

    QPointer<QWidget> _window;
    QPointer<kit::Button> _submit;
    ActionRunner* _runner;
    std::function<void()> _close;
    QPointer<QWidget> _report;
    SuccessText _successFor;
    Form _form;
    QList<Required> _required;
    std::function<Action()> _request;
};

}  // namespace torvan::common
