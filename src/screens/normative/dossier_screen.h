#pragma once
// The dossier of one saved normative profile: its review state, revision and
// journal check, the readiness counts and blockers, the context of the
// calculation, the impact of the last one, the linked project passport, the
// pinned documents with their decisions, the journal and the review workflow.
// The whole answer is loaded again after every change (the ring meanwhile);
// a failed load shows "Не удалось открыть досье".

#include "core/json.h"
#include "widgets/nav/titled_page.h"

#include <QList>
#include <QPointer>
#include <qcorotask.h>

class QVBoxLayout;

namespace torvan {
class AppController;

namespace common {
class ActionRunner;
class ChoiceField;
class ScreenLoad;
}  // namespace common
namespace kit {
class Button;
class LoadStateView;
}  // namespace kit

namespace normative {

class NormativeProfileDossierScreen : public nav::TitledPage {
    Q_OBJECT
public:
    static constexpr int kMaxEvents = 20;

    NormativeProfileDossierScreen(AppController& controller, QString publicId, QWidget* parent = nullptr);

    // Loads the dossier again (also the pull on the list).
    QCoro::Task<> load();
    // A workflow step: asks first (remarks for "request_changes"), sends, reloads.
    void decide(const QString& action);
    // Saves `code` for a pinned document with its purpose and note unchanged.
    void saveDocumentDecision(const Json& document, const QString& code);

    const Json& dossier() const { return _dossier; }
    kit::LoadStateView* states() const { return _states; }
    common::ActionRunner* actions() const { return _actions; }
    // The view of the answer; its parts are named "normative-dossier-…".
    QWidget* view() const { return _view; }
    // The workflow button of `action`; null when it is not offered.
    kit::Button* actionButton(const QString& action) const;
    QList<common::ChoiceField*> decisionFields() const;

private:
    QCoro::Task<> _decide(QString action);
    QCoro::Task<> _send(QString action, QString comment);
    QCoro::Task<> _saveDecision(Json document, QString code);
    void _restoreDecisions();
    void _showDossier(Json dossier);
    void _updateApprove();

    AppController& _controller;
    QString _publicId;
    Json _dossier;
    kit::LoadStateView* _states;
    common::ScreenLoad* _loader;
    common::ActionRunner* _actions;
    QWidget* _column;
    QVBoxLayout* _columnLayout;
    QWidget* _view = nullptr;
    QPointer<kit::Button> _approve;
    bool _blocked = false;
    QList<std::pair<QPointer<common::ChoiceField>, QString>> _decisions;
};

}  // namespace normative
}  // namespace torvan
