/*
 * Shows one profile's dossier and runs its workflow steps and document decisions. Each answer is
 * kept whole and the view is rebuilt from it, so buttons, decision fields and the approval lock
 * are replaced together. User actions go through one shared runner, whose tasks send the change,
 * load the dossier again and then report success. Tasks may outlive the page, so they hold a
 * guarded pointer and test it after a wait before touching members. The saved decision codes are
 * kept beside their fields to undo a refused choice.
 */
#include "screens/normative/dossier_screen.h"

#include "core/app_controller.h"
#include "core/async.h"
#include "core/formatting.h"
#include "screens/normative/document_values.h"
#include "screens/normative/dossier_view.h"
#include "screens/normative/normative_values.h"
#include "widgets/common/action_runner.h"
#include "widgets/common/app_message.h"
#include "widgets/common/choice_field.h"
#include "widgets/common/dialog_form.h"
#include "widgets/common/empty_state.h"
#include "widgets/common/form.h"
#include "widgets/common/page_scaffold.h"
#include "widgets/common/screen_load.h"
#include "widgets/kit/alert_dialog.h"
#include "widgets/kit/app_bar.h"
#include "widgets/kit/button.h"
#include "widgets/kit/load_state_view.h"
#include "widgets/kit/pull_to_refresh.h"
#include "widgets/kit/text_field.h"

#include <QVBoxLayout>

namespace torvan::normative {
namespace {

// The minimum is checked on trimmed text, while the maximum is set on the field itself and so
// limits what is typed, spaces included.
constexpr int kMinRemarks = 3;
constexpr int kMaxRemarks = 5000;

const QString kUpdated = QStringLiteral("Статус комплекта обновлён.");

}  // namespace

NormativeProfileDossierScreen::NormativeProfileDossierScreen(AppController& controller, QString publicId,
                                                             QWidget* parent)
    : nav::TitledPage(QStringLiteral("Нормативное досье"), new kit::LoadStateView, parent),
      _controller(controller),
      _publicId(std::move(publicId)) {
    setObjectName(QStringLiteral("normative-dossier-screen"));
    // The cast holds because the initializer above passes a LoadStateView as the page's body.
    // Changing that widget means changing this line too.
    _states = static_cast<kit::LoadStateView*>(body());
    const common::PageColumn page = common::makePageColumn(QStringLiteral("normative-dossier-scroll"), _states);
    page.refresh->setObjectName(QStringLiteral("normative-dossier-refresh"));
    page.refresh->setOnRefresh([this] { return load(); });
    _states->setFillsSpace(true);
    _states->setContent(page.refresh);
    _column = page.content;
    _columnLayout = page.layout;
    // The stretch stays last and takes the spare height. _showDossier inserts the view at index 0,
    // above it.
    _columnLayout->addStretch(1);
    appBar()->watchScrollArea(page.scroll);
    _actions = new common::ActionRunner(this);
    // The approve button isn't among the runner's controls, so its enabled state has to be worked
    // out again here whenever the runner becomes busy or idle.
    connect(_actions, &common::ActionRunner::busyChanged, this, [this] { _updateApprove(); });
    _loader = new common::ScreenLoad(this, _states);
    _loader->setErrorView([](const ApiException& failure) -> QWidget* {
        auto* failed = new common::EmptyState(QStringLiteral("error_outline"), QStringLiteral("Не удалось открыть досье"),
                                              failure.message);
        failed->setObjectName(QStringLiteral("normative-dossier-failed"));
        return failed;
    });
    // Started last because load() uses _loader, and showing the answer uses _actions and
    // _columnLayout, which all have to exist by then.
    async::spawn(this, load());
}

QCoro::Task<> NormativeProfileDossierScreen::load() {
    auto loading = _loader->run([this] { return _controller.loadNormativeProfileDossier(_publicId); },
                                [this](Json dossier) { _showDossier(std::move(dossier)); });
    co_await std::move(loading);
}

void NormativeProfileDossierScreen::_showDossier(Json dossier) {
    _dossier = std::move(dossier);
    const Json profile = normativeMap(json::at(_dossier, "profile"));
    const QString name = normativeText(profile, "name");
    appBar()->setTitle(common::clipForDisplay(name.isEmpty() ? QStringLiteral("Нормативное досье") : name));
    // The old fields and buttons are children of this view and go with it, and the guarded
    // pointers to them turn null. On the first load the pointer is null and delete does nothing.
    delete _view;
    _decisions.clear();
    const DossierView view = makeDossierView(_dossier, kMaxEvents, _column);
    _view = view.widget;
    for (const auto& [field, document] : view.decisions) {
        // The code from the answer is remembered as the saved one, so _restoreDecisions can go
        // back to it after a refused change.
        _decisions.append({field, normativeText(document, "decision")});
        _actions->addControl(field);
        // The handler runs long after the local view description is gone, so it keeps its own copy
        // of the document, with the id, note and purpose that a save sends back.
        const Json pinned = document;
        connect(field, &common::ChoiceField::chosen, this,
                [this, pinned](const QString& code) { saveDocumentDecision(pinned, code); });
    }
    _blocked = !dossierBlockers(normativeMap(json::at(_dossier, "readiness"))).isEmpty();
    // Stays null when this profile doesn't offer approval, and _updateApprove then does nothing.
    _approve = nullptr;
    for (const DossierAction& action : offeredActions(profile)) {
        auto* button = new kit::Button(action.icon, action.label,
                                       action.filled ? kit::Button::Variant::Filled : kit::Button::Variant::Outlined,
                                       _view);
        button->setObjectName(QStringLiteral("normative-dossier-") + action.code);
        // "Подтвердить комплект" also waits for the blockers to go.
        if (action.code == QLatin1String("approve")) {
            // Kept out of addControl because being idle isn't enough for this button: blockers
            // must be gone as well.
            _approve = button;
        } else {
            _actions->addControl(button);
        }
        // The action belongs to a temporary list that ends with the loop, so the click handler
        // captures a copy of the code.
        const QString code = action.code;
        connect(button, &QAbstractButton::clicked, this, [this, code] { decide(code); });
        view.layout->addWidget(button);
    }
    _updateApprove();
    _columnLayout->insertWidget(0, _view);
}

void NormativeProfileDossierScreen::_updateApprove() {
    // Both conditions are needed: an idle page with one blocker keeps the button disabled, and so
    // does a page without blockers while an action runs.
    if (_approve) _approve->setEnabled(!_actions->busy() && !_blocked);
}

kit::Button* NormativeProfileDossierScreen::actionButton(const QString& action) const {
    // Finds the button by the object name given in _showDossier, so the prefix has to be the same
    // in both places.
    return _view ? _view->findChild<kit::Button*>(QStringLiteral("normative-dossier-") + action) : nullptr;
}

QList<common::ChoiceField*> NormativeProfileDossierScreen::decisionFields() const {
    QList<common::ChoiceField*> fields;
    for (const auto& [field, saved] : _decisions) {
        if (field) fields.append(field);
    }
    return fields;
}

void NormativeProfileDossierScreen::decide(const QString& action) {
    _actions->trigger([this, action] { return _decide(action); });
}

// Takes one of two paths. "request_changes" collects remarks and leaves sending and the success
// message to the dialog's form; any other step asks a yes-or-no question and then sends with an
// empty comment.
QCoro::Task<> NormativeProfileDossierScreen::_decide(QString action) {
    QPointer<NormativeProfileDossierScreen> self(this);
    if (action == QLatin1String("request_changes")) {
        auto* dialog = new kit::AlertDialog(QStringLiteral("Вернуть на доработку"), this);
        dialog->setObjectName(QStringLiteral("normative-dossier-remarks-dialog"));
        auto* remarks = common::makeField(QStringLiteral("Замечания эксперта"), QStringLiteral("normative-dossier-remarks"),
                                          dialog);
        remarks->setMultiLine(3, 7);
        remarks->setMaxLength(kMaxRemarks);
        remarks->setCounterVisible(true);
        dialog->contentLayout()->addWidget(remarks);
        dialog->addCancelButton(QStringLiteral("Отмена"));
        kit::Button* submit = dialog->addButton(QStringLiteral("Вернуть"));
        submit->setObjectName(QStringLiteral("normative-dossier-remarks-submit"));
        auto* form = new common::DialogForm(dialog, submit);
        // Shorter remarks cannot be sent: "Вернуть" waits for three characters.
        form->require(remarks, [](const QString& text) { return text.trimmed().size() >= kMinRemarks; });
        form->setSuccess(kUpdated);
        // The remarks are read when the form is submitted, and the returned task holds its own
        // trimmed copy, so it doesn't depend on the text field afterwards.
        form->onSubmit([this, remarks] {
            const QString typed = remarks->text().trimmed();
            return [this, typed] { return _send(QStringLiteral("request_changes"), typed); };
        });
        remarks->setFocus();
        auto running = dialog->run();
        co_await std::move(running);
        co_return;
    }
    QString confirmation;
    // The question is taken from the dossier now held, by the same rules that made the buttons. A
    // code that isn't offered finds no text and gets the general question below.
    for (const DossierAction& offered : offeredActions(normativeMap(json::at(_dossier, "profile")))) {
        if (offered.code == action) confirmation = offered.confirmation;
    }
    if (confirmation.isEmpty()) confirmation = QStringLiteral("Изменить статус комплекта?");
    auto asking = kit::AlertDialog::confirm(this, QStringLiteral("Нормативное досье"), confirmation,
                                            QStringLiteral("Продолжить"), QColor());
    const bool confirmed = co_await std::move(asking);
    // The page may be gone by the time the question is answered, so self is tested before any
    // member is used.
    if (!self || !confirmed) co_return;
    auto sending = _send(action, QString());
    co_await std::move(sending);
    if (self) common::showAppMessage(this, kUpdated);
}

QCoro::Task<> NormativeProfileDossierScreen::_send(QString action, QString comment) {
    QPointer<NormativeProfileDossierScreen> self(this);
    auto deciding = _controller.decideNormativeProfile(action, comment, _publicId);
    // If the request throws, the reload below is skipped, and so is the success message of the
    // caller.
    co_await std::move(deciding);
    if (!self) co_return;
    auto loading = load();
    co_await std::move(loading);
}

void NormativeProfileDossierScreen::saveDocumentDecision(const Json& document, const QString& code) {
    // The lambda copies both arguments, since the caller's references may not last until the task
    // is run.
    _actions->trigger([this, document, code] { return _saveDecision(document, code); });
}

// Parameters are taken by value because a coroutine can continue after its caller's arguments are
// gone.
QCoro::Task<> NormativeProfileDossierScreen::_saveDecision(Json document, QString code) {
    QPointer<NormativeProfileDossierScreen> self(this);
    try {
        // The arguments are easy to swap: decision, document id, profile id, note, purpose. The
        // last two are sent back as received so that a new decision doesn't change them.
        auto saving = _controller.saveNormativeProfileDocument(code, normativeText(document, "public_id"), _publicId,
                                                               normativeText(document, "note"),
                                                               normativeText(document, "purpose"));
        co_await std::move(saving);
    } catch (...) {
        // A refused decision: every select shows the saved decision again.
        if (self) self->_restoreDecisions();
        // Passed on so that the action still ends as failed; the reload and the success message
        // below are not reached.
        throw;
    }
    if (!self) co_return;
    auto loading = load();
    co_await std::move(loading);
    if (self) common::showAppMessage(this, QStringLiteral("Решение по документу сохранено."));
}

void NormativeProfileDossierScreen::_restoreDecisions() {
    for (const auto& [field, saved] : _decisions) {
        // Sets the same code and clipped text that the field was built with. Fields already
        // destroyed are skipped.
        if (field) field->setCode(saved, common::clipForDisplay(saved));
    }
}

}  // namespace torvan::normative
