/*
 * Joins the three tabs of the navigator and carries data between them. One combined load fetches
 * four answers and hands them to the tabs together, while a ring page covers the tabs. Evaluations
 * started from the form or from a saved profile go through one runner and end in the selection
 * tab. The coroutines hold a QPointer to the screen and check it after waiting, since the screen
 * may be destroyed meanwhile.
 */
#include "screens/normative/normative_screen.h"

#include "core/app_controller.h"
#include "core/async.h"
#include "screens/normative/normative_values.h"
#include "screens/normative/official_action.h"
#include "screens/normative/profile_dialog.h"
#include "screens/normative/profiles_tab.h"
#include "screens/normative/registry_tab.h"
#include "screens/normative/selection_tab.h"
#include "widgets/common/action_runner.h"
#include "widgets/common/app_message.h"
#include "widgets/common/screen_load.h"
#include "widgets/kit/button.h"
#include "widgets/kit/progress_ring.h"
#include "widgets/kit/tab_bar.h"

#include <QDateTime>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace torvan::normative {
namespace {

// The slot must outlive the task, as it is written only after the wait. When the task throws, the
// slot is left untouched.
QCoro::Task<> keep(QCoro::Task<Json> task, Json* slot) { *slot = co_await std::move(task); }

// The slot is made an array before the items are added, so an empty list becomes [] and not null.
QCoro::Task<> keepList(QCoro::Task<JsonList> task, Json* slot) {
    const JsonList items = co_await std::move(task);
    *slot = Json::array();
    for (const Json& item : items) slot->push_back(item);
}

// The four answers of the combined load under "overview", "classifiers",
// "documents" and "profiles"; the first failure when any fails.
QCoro::Task<Json> loadEverything(AppController& controller, NormativeDocumentQuery query) {
    Json all = Json::object();
    Json overview, classifiers, documents, profiles;
    // The tasks write into locals of this coroutine, so all four have to be finished before it
    // goes on or is left. The answers are moved into the combined object only after that.
    auto settled = async::whenAllSettled(keep(controller.loadNormativeOverview(), &overview),
                                         keep(controller.loadNormativeClassifiers(), &classifiers),
                                         keep(controller.loadNormativeDocuments(query), &documents),
                                         keepList(controller.loadNormativeProfiles(), &profiles));
    co_await std::move(settled);
    all["overview"] = std::move(overview);
    all["classifiers"] = std::move(classifiers);
    all["documents"] = std::move(documents);
    all["profiles"] = std::move(profiles);
    co_return all;
}

}  // namespace

NormativeScreen::NormativeScreen(AppController& controller, QWidget* parent)
    : nav::TitledPage(QStringLiteral("Нормативы"), new QStackedWidget, parent), _controller(controller) {
    setObjectName(QStringLiteral("normative-screen"));
    // The cast holds because the constructor itself passes a QStackedWidget to the base as the
    // body.
    _body = static_cast<QStackedWidget*>(body());
    auto* ringPage = new QWidget(_body);
    auto* ringLayout = new QVBoxLayout(ringPage);
    _ring = new kit::ProgressRing(36, ringPage);
    _ring->setObjectName(QStringLiteral("normative-loading"));
    ringLayout->addWidget(_ring, 0, Qt::AlignCenter);
    _body->addWidget(ringPage);

    _tabbed = new QWidget(_body);
    auto* layout = new QVBoxLayout(_tabbed);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _tabs = new kit::TabBar({QStringLiteral("Реестр"), QStringLiteral("Подбор"), QStringLiteral("Проекты")}, _tabbed);
    _tabs->setObjectName(QStringLiteral("normative-tabs"));
    layout->addWidget(_tabs);
    _pages = new QStackedWidget(_tabbed);
    _pages->setObjectName(QStringLiteral("normative-pages"));
    layout->addWidget(_pages, 1);
    _body->addWidget(_tabbed);

    // The date is worked out once, when the screen is built, and is the local date of the
    // controller's clock.
    const QString today = QDateTime::fromMSecsSinceEpoch(controller.now()).date().toString(QStringLiteral("yyyy-MM-dd"));
    // Pages are added in the order of the tab labels and of the kRegistryTab, kSelectionTab and
    // kProfilesTab constants, because the tab index is passed straight to the page stack.
    _registry = new RegistryTab(controller, today, _pages);
    _pages->addWidget(_registry);
    _selection = new SelectionTab(_pages);
    _pages->addWidget(_selection);
    // The runner is made before the profiles tab, which receives it. It is shared, so a recheck
    // started from a profile also makes the form's evaluate button busy.
    _evaluations = new common::ActionRunner(this, [this](bool busy) { _selection->evaluateButton()->setBusy(busy); });
    _evaluations->addControl(_selection->evaluateButton());
    _profiles = new ProfilesTab(controller, _evaluations, _pages);
    _pages->addWidget(_profiles);
    _saves = new common::ActionRunner(this);
    _saves->addControl(_selection->saveButton());
    connect(_tabs, &kit::TabBar::currentChanged, _pages, &QStackedWidget::setCurrentIndex);

    _registry->setOnRefresh([this] { return loadAll(); });
    connect(_registry, &RegistryTab::officialRequested, this, [this](const Json& document) {
        async::spawn(this, openNormativeOfficialAction(this, document, _controller.api().baseUrl(), _controller.now()));
    });
    connect(_selection, &SelectionTab::evaluateRequested, this, [this] { runEvaluation(); });
    connect(_selection, &SelectionTab::saveRequested, this,
            [this] { _saves->trigger([this] { return _saveProfile(); }); });
    // A recheck sends the context stored in the profile together with its id, so the form's
    // current values play no part.
    connect(_profiles, &ProfilesTab::recheckRequested, this, [this](const Json& profile) {
        runEvaluation(normativeMap(json::at(profile, "context")), json::optionalInteger(profile, "id"));
    });

    // The signal is connected before the load is started, so no change of state is missed. The
    // direct call at the end sets the first page shown.
    _allLoad = new common::ScreenLoad(this, nullptr);
    connect(_allLoad, &common::ScreenLoad::changed, this, [this] { _showLoading(); });
    async::spawn(this, loadAll());
    _showLoading();
}

bool NormativeScreen::loading() const { return _allLoad->loading(); }

// The stack holds the page around the ring and not the ring itself, hence the parent widget.
void NormativeScreen::_showLoading() { _body->setCurrentWidget(_allLoad->loading() ? _ring->parentWidget() : _tabbed); }

QCoro::Task<> NormativeScreen::loadAll() {
    QPointer<NormativeScreen> self(this);
    // The query and generation are taken before the load and handed back with its answer or its
    // failure, so the registry can tell which request they belong to.
    const NormativeDocumentQuery query = _registry->firstPageQuery(QString());
    const quint64 generation = _registry->beginFirstPage();
    auto loading = _allLoad->run([this, query] { return loadEverything(_controller, query); },
                                 [this, generation, query](Json all) {
                                     _registry->setOverview(all["overview"]);
                                     _selection->setClassifiers(readClassifiers(all["classifiers"]));
                                     _registry->applyFirstPage(generation, query, all["documents"]);
                                     _profiles->setProfiles(normativeList(all["profiles"]));
                                 });
    const common::ScreenLoad::Outcome outcome = co_await std::move(loading);
    // The screen may be gone after the wait, so this check has to come before any member is
    // touched.
    if (!self) co_return;
    if (outcome == common::ScreenLoad::Outcome::Failed) _registry->failFirstPage(generation, _allLoad->error());
}

void NormativeScreen::runEvaluation(std::optional<Json> context, std::optional<qint64> profileId) {
    // The form is read when the evaluation is asked for, and the copy travels with the action, so
    // later edits of the form do not change what is sent.
    Json sent = context ? *context : _selection->context();
    _evaluations->trigger([this, sent, profileId] { return _evaluate(sent, profileId); });
}

QCoro::Task<> NormativeScreen::_evaluate(Json context, std::optional<qint64> profileId) {
    QPointer<NormativeScreen> self(this);
    auto evaluating = _controller.evaluateNormative(_registry->asOf(), std::move(context), profileId);
    const Json answer = co_await std::move(evaluating);
    if (!self) co_return;
    _selection->setEvaluation(normativeMap(json::at(answer, "evaluation")));
    // Changing the tab comes last, so the user is taken to the selection tab only once the new
    // result is in place. A throwing request leaves both the old result and the current tab.
    _tabs->setCurrentIndex(kSelectionTab);
}

QCoro::Task<> NormativeScreen::_saveProfile() {
    QPointer<NormativeScreen> self(this);
    if (!_controller.isSignedIn()) {
        common::showAppMessage(this, QStringLiteral("Войдите, чтобы сохранять профили проектов."));
        co_return;
    }
    // The projects are loaded only when the controller has none yet. A failure is swallowed and
    // the dialog still opens.
    if (_controller.weldingProjects().empty()) {
        try {
            auto loading = _controller.loadWeldingProjects();
            co_await std::move(loading);
        } catch (...) {
            // Without the projects the profile is saved on its own.
        }
        if (!self) co_return;
    }
    ProfileSave save;
    // The date is fixed when the dialog opens, while the context is a function that reads the form
    // at the moment it is called. The callbacks check the screen themselves, as they may run after
    // it is gone; the context is then an empty object.
    save.asOf = _registry->asOf();
    save.context = [self] { return self ? self->_selection->context() : Json::object(); };
    save.created = [self](Json answer) {
        if (self) self->_selection->setEvaluation(normativeMap(json::at(answer, "evaluation")));
    };
    save.reloaded = [self](JsonList profiles) {
        if (self) self->_profiles->setProfiles(std::move(profiles));
    };
    auto running = runProfileDialog(_controller, this, std::move(save));
    co_await std::move(running);
}

}  // namespace torvan::normative
