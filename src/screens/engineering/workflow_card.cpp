/*
 * Shows the workflow record of one order as a column of sections and runs the actions on it. The
 * load and the actions that answer with a record all end in _setWorkflow(), which stores the whole
 * record, lets _sync() refresh the sections from it and then emits workflowChanged; no action
 * patches a section on its own. The actions share one ActionRunner, reached through _perform() or
 * through a dialog's form. The constructor's order matters: the runner comes before the body,
 * whose buttons register with it, and the loader comes after both.
 */
#include "screens/engineering/workflow_card.h"

#include "core/app_controller.h"
#include "core/async.h"
#include "core/external_links.h"
#include "screens/engineering/bid_parts.h"
#include "screens/engineering/dispute_parts.h"
#include "screens/engineering/result_parts.h"
#include "screens/engineering/workflow_controls.h"
#include "screens/engineering/workflow_dialogs.h"
#include "screens/engineering/workflow_header.h"
#include "screens/engineering/workflow_values.h"
#include "widgets/common/action_runner.h"
#include "widgets/common/app_message.h"
#include "widgets/common/dialog_form.h"
#include "widgets/common/empty_state.h"
#include "widgets/common/screen_load.h"
#include "widgets/common/section_header.h"
#include "widgets/kit/button.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/keyed_list.h"
#include "widgets/kit/load_state_view.h"
#include "widgets/kit/row_column.h"
#include "widgets/kit/text_field.h"

#include <QPointer>
#include <QVBoxLayout>

namespace torvan::engineering {

namespace {

constexpr int kGap = 12;

kit::RowColumn* rowColumn(QWidget* parent) {
    auto* column = new kit::RowColumn(parent);
    column->setSpacing(kGap);
    return column;
}

}  // namespace

EngineeringWorkflowCard::EngineeringWorkflowCard(AppController& controller, qint64 orderId, QWidget* parent)
    : QWidget(parent),
      _controller(controller),
      _orderId(orderId),
      _picker(common::PhotoPicker::system({kResultPhotoWidth, common::PhotoFit::kAnyHeight, kResultPhotoQuality},
                                          false)) {
    setObjectName(QStringLiteral("engineering-workflow-card"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _states = new kit::LoadStateView(this);
    _states->setLoadingRing(36);
    layout->addWidget(_states);
    // Bid tiles come and go with the record, so they are looked up at each change of the busy
    // state. The fixed buttons are registered with addControl() instead.
    _runner = new common::ActionRunner(this, [this](bool busy) {
        for (BidTile* tile : bidTiles()) tile->setBusy(busy);
    });
    _states->setContent(_buildBody());
    _load = new common::ScreenLoad(this, _states);
    // A failure without a message gives the view no second text, rather than a blank one.
    _load->setErrorView([this](const ApiException& failure) -> QWidget* {
        auto* failed = new common::EmptyState(QStringLiteral("cloud_off"), QStringLiteral("Этапы заказа недоступны"),
                                      failure.message.isEmpty() ? std::nullopt : std::optional<QString>(failure.message),
                                      _states);
        failed->setObjectName(QStringLiteral("workflow-failed"));
        return failed;
    });
    // Creating the card already sends the first request; the caller has no separate load to start.
    async::spawn(this, load());
}

bool EngineeringWorkflowCard::busy() const { return _runner->busy(); }

// The runner exists before _bidRows, and its callback asks for the tiles, so a null _bidRows
// answers with an empty list.
QList<BidTile*> EngineeringWorkflowCard::bidTiles() const { return _bidRows ? _bidRows->rows() : QList<BidTile*>(); }
QList<DeliverableTile*> EngineeringWorkflowCard::deliverableTiles() const { return _deliverableRows->rows(); }
QList<ReviewTile*> EngineeringWorkflowCard::reviewTiles() const { return _reviewRows->rows(); }

// Makes the sections once, in the order they appear on screen. Later records only fill them and
// show or hide them in _sync(), so a new section needs a part in both methods.
QWidget* EngineeringWorkflowCard::_buildBody() {
    auto* body = new QWidget(_states);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(kGap);
    // Sets the card off from the publication above it.
    column->addWidget(new common::Divider(body));
    column->addSpacing(4);
    _header = new WorkflowHeader(body);
    column->addWidget(_header);
    _progress = new StageProgress(body);
    column->addWidget(_progress);
    _controls = new WorkflowControls(body);
    column->addWidget(_controls);
    _runner->addControl(_controls->updateButton());
    connect(_controls, &WorkflowControls::updateRequested, this, &EngineeringWorkflowCard::updateWorkflow);

    _bidsTitle = new common::SectionHeader(QStringLiteral("Предложения подтверждённых специалистов"), nullptr, body);
    _bidsTitle->setObjectName(QStringLiteral("workflow-bids-title"));
    column->addWidget(_bidsTitle);
    kit::RowColumn* bids = rowColumn(body);
    column->addWidget(bids);
    // An item wraps the bid together with the viewer's customer flag, so the key is taken from the
    // inner bid record and not from the item itself.
    _bidRows = new kit::KeyedList<BidTile, Json>(
        bids, [this]() -> const JsonList& { return _bidItems; },
        [](const Json& item) { return kit::recordId(json::at(item, "bid")); },
        [this, bids](const Json& item) {
            auto* tile = new BidTile(bids);
            tile->setBid(json::at(item, "bid"), json::isTrue(item, "customer"));
            // A tile can be made while an action is running, for example when a load finishes in
            // between. It has missed the runner's callback, so it takes the current state here.
            tile->setBusy(_runner->busy());
            connect(tile, &BidTile::reviewRequested, this, &EngineeringWorkflowCard::reviewBid);
            return tile;
        },
        [](BidTile* tile, const Json& item) {
            tile->setBid(json::at(item, "bid"), json::isTrue(item, "customer"));
            return true;
        });
    _noBids = new common::EmptyState(QStringLiteral("chat"), QStringLiteral("Предложений пока нет"), std::nullopt, body);
    _noBids->setObjectName(QStringLiteral("workflow-no-bids"));
    column->addWidget(_noBids);
    _bidForm = new BidForm(body);
    column->addWidget(_bidForm);
    _runner->addControl(_bidForm->sendButton());
    connect(_bidForm, &BidForm::submitRequested, this, [this] { async::spawn(this, submitBid()); });
    _bidBanner = new BidAccessBanner(body);
    column->addWidget(_bidBanner);
    column->addWidget(_buildResults(body));
    return body;
}

// Everything that needs a contractor sits in _results: the versions, the acceptance, the dispute,
// the reviews and the activity log. One setVisible() in _sync() therefore hides them together,
// whatever their own visibility is.
QWidget* EngineeringWorkflowCard::_buildResults(QWidget* parent) {
    _results = new QWidget(parent);
    _results->setObjectName(QStringLiteral("workflow-results"));
    auto* column = new QVBoxLayout(_results);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kGap);
    _resultsTitle = new common::SectionHeader(QStringLiteral("Результаты и приёмка"), nullptr, _results);
    _resultsTitle->setObjectName(QStringLiteral("workflow-results-title"));
    column->addWidget(_resultsTitle);
    kit::RowColumn* versions = rowColumn(_results);
    column->addWidget(versions);
    _deliverableRows = new kit::KeyedList<DeliverableTile, Json>(
        versions, [this]() -> const JsonList& { return _deliverables; }, kit::recordId,
        [this, versions](const Json& item) {
            auto* tile = new DeliverableTile(versions);
            tile->setDeliverable(item);
            connect(tile, &DeliverableTile::openRequested, this, &EngineeringWorkflowCard::openFile);
            return tile;
        },
        [](DeliverableTile* tile, const Json& item) {
            tile->setDeliverable(item);
            return true;
        });
    _noDeliverables = new common::EmptyState(QStringLiteral("inventory_2"), QStringLiteral("Результат ещё не передан"),
                                     std::nullopt, _results);
    _noDeliverables->setObjectName(QStringLiteral("workflow-no-deliverables"));
    column->addWidget(_noDeliverables);

    _upload = new UploadActions(_results);
    column->addWidget(_upload);
    _runner->addControl(_upload->fileButton());
    _runner->addControl(_upload->cameraButton());
    connect(_upload, &UploadActions::fileRequested, this, [this] { async::spawn(this, uploadDeliverable(false)); });
    connect(_upload, &UploadActions::cameraRequested, this, [this] { async::spawn(this, uploadDeliverable(true)); });

    _decision = new AcceptanceActions(_results);
    column->addWidget(_decision);
    _runner->addControl(_decision->returnButton());
    _runner->addControl(_decision->acceptButton());
    connect(_decision, &AcceptanceActions::decisionRequested, this,
            [this](qint64 id, const QString& decision) { async::spawn(this, decideDeliverable(id, decision)); });

    _act = new AcceptanceAct(_results);
    column->addWidget(_act);

    _dispute = new DisputePanel(_results);
    column->addWidget(_dispute);
    _runner->addControl(_dispute->openButton());
    connect(_dispute, &DisputePanel::openRequested, this, [this] { async::spawn(this, openDispute()); });

    kit::RowColumn* reviews = rowColumn(_results);
    column->addWidget(reviews);
    _reviewRows = new kit::KeyedList<ReviewTile, Json>(
        reviews, [this]() -> const JsonList& { return _reviews; }, [](const Json&) { return qint64(0); },
        [reviews](const Json& item) {
            auto* tile = new ReviewTile(reviews);
            tile->setReview(item);
            return tile;
        },
        [](ReviewTile* tile, const Json& item) {
            tile->setReview(item);
            return true;
        });
    _reviewButton = new kit::Button(QStringLiteral("star"), QStringLiteral("Оставить подтверждённый отзыв"),
                                    kit::Button::Variant::Outlined, _results);
    _reviewButton->setObjectName(QStringLiteral("workflow-review"));
    // The alignment keeps the button at its natural width; without it the column would stretch it
    // across the card.
    column->addWidget(_reviewButton, 0, Qt::AlignLeft);
    _runner->addControl(_reviewButton);
    connect(_reviewButton, &QAbstractButton::clicked, this, [this] { async::spawn(this, submitReview()); });

    _activity = new ActivityLog(_results);
    column->addWidget(_activity);
    return _results;
}

QCoro::Task<> EngineeringWorkflowCard::load() {
    // The request captures the controller and the order id, not the card, so building it reads no
    // member of the card. The answer takes the same way through _setWorkflow() as the answer of an
    // action.
    auto loading = _load->run([&controller = _controller, id = _orderId] { return controller.loadEngineeringWorkflow(id); },
                              [this](Json workflow) { _setWorkflow(std::move(workflow)); });
    co_await std::move(loading);
}

// The signal comes last, so a listener finds the card already showing the new record.
void EngineeringWorkflowCard::_setWorkflow(Json workflow) {
    _workflow = std::move(workflow);
    _sync();
    emit workflowChanged();
}

// Needs a value in _workflow; _setWorkflow() stores one right before the call. `record` is a
// reference into it, so nothing in here may replace _workflow. Each section's visibility is set
// anew or left to the section with fresh data, so a part that the new record lacks does not linger
// from the previous one.
void EngineeringWorkflowCard::_sync() {
    const Json& record = *_workflow;
    const bool customer = permitted(record, "customer");
    const bool contractor = permitted(record, "contractor");
    const QString stage = stageOf(record);
    _header->setWorkflow(record);
    _progress->setStage(stage, previousStage(record));
    const bool controls = showsControls(record);
    // Controls about to be hidden are not filled and keep their former values until a record shows
    // them again.
    if (controls) _controls->setWorkflow(record, customer);
    _controls->setVisible(controls);

    _bidItems.clear();
    for (Json& bid : json::mapList(json::at(record, "bids"))) {
        // The flag is the same for the whole record: a customer looking at two bids gets two
        // items, both with "customer" true, and the title counts 2.
        _bidItems.push_back(Json{{"bid", std::move(bid)}, {"customer", customer}});
    }
    _bidsTitle->setCount(QString::number(_bidItems.size()));
    // The list reads _bidItems through its getter, so the items must be complete before sync().
    // The versions and reviews below follow the same order: assign first, then sync.
    _bidRows->sync();
    _bidRows->column()->setVisible(!_bidItems.empty());
    _noBids->setVisible(_bidItems.empty());
    const bool canBid = permitted(record, "can_bid");
    _bidForm->setVisible(canBid);
    // The banner is for outsiders while bids are being collected. A viewer who may not bid sees it
    // in the stage collecting_bids but in no other stage, and the customer and the contractor do
    // not see it at all.
    _bidBanner->setVisible(!canBid && stage == QStringLiteral("collecting_bids") && !customer && !contractor);
    _bidBanner->setSpecialistStatus(json::at(record, "specialist_status"));

    _results->setVisible(hasContractor(record));
    _deliverables = json::mapList(json::at(record, "deliverables"));
    _resultsTitle->setCount(QString::number(_deliverables.size()));
    _deliverableRows->sync();
    _deliverableRows->column()->setVisible(!_deliverables.empty());
    _noDeliverables->setVisible(_deliverables.empty());
    _upload->setVisible(permitted(record, "can_submit_deliverable"));
    // The decision always concerns the first version listed.
    const bool deciding = permitted(record, "can_review_deliverable") && !_deliverables.empty();
    // front() needs a list that is not empty, which `deciding` already includes.
    if (deciding) _decision->setDeliverable(_deliverables.front());
    _decision->setVisible(deciding);
    // The first acceptance marked "accepted" supplies the act. With the decisions returned,
    // accepted, accepted, the second entry is used and the third is not looked at.
    std::optional<Json> accepted;
    for (const Json& acceptance : json::mapList(json::at(record, "acceptances"))) {
        if (json::text(acceptance, "decision") == QStringLiteral("accepted")) {
            accepted = acceptance;
            break;
        }
    }
    if (accepted) _act->setAcceptance(*accepted);
    _act->setVisible(accepted.has_value());
    // The dispute and the right to open one go in together. Unlike its neighbours, the panel gets
    // no setVisible() here.
    _dispute->setDispute(json::at(record, "dispute"), permitted(record, "can_open_dispute"));
    _reviews = json::mapList(json::at(record, "reviews"));
    _reviewRows->sync();
    _reviewRows->column()->setVisible(!_reviews.empty());
    _reviewButton->setVisible(permitted(record, "can_review_project"));
    const JsonList activity = json::mapList(json::at(record, "activity"));
    _activity->setEntries(activity);
    _activity->setVisible(!activity.empty());
}

// Runs an action through the shared runner and gives true only if a record came back and the card
// still exists. Without a record the old workflow stays on screen and no confirmation appears. The
// arguments are taken by value because the coroutine's frame has to keep them across the wait.
QCoro::Task<bool> EngineeringWorkflowCard::_perform(std::function<QCoro::Task<Json>()> action, QString confirmation) {
    QPointer<EngineeringWorkflowCard> self(this);
    auto running = _runner->run([action] { return action(); });
    const std::optional<Json> record = co_await std::move(running);
    // The card may have been destroyed during the wait, so no member is touched before this check.
    if (!self || !record) co_return false;
    self->_setWorkflow(*record);
    common::showAppMessage(self, confirmation);
    co_return true;
}

// For callers that are no coroutines and have no use for the result: it is discarded, and the task
// goes on after this call returns.
void EngineeringWorkflowCard::_start(std::function<QCoro::Task<Json>()> action, QString confirmation) {
    async::spawn(this, async::discard(_perform(std::move(action), std::move(confirmation))));
}

// Connects a dialog's form to the card. The form works with the card's runner and reports on the
// card, and a successful answer refreshes the card just as a direct action does.
common::DialogForm* EngineeringWorkflowCard::_dialogForm(QWidget* window, kit::Button* submit, const QString& success) {
    auto* form = new common::DialogForm(window, submit, _runner);
    form->setReport(this);
    QPointer<EngineeringWorkflowCard> self(this);
    form->setSuccess([self, success](const Json& record) {
        // The dialog may outlive the card. Its success text is returned either way; only the
        // refresh is skipped.
        if (self) self->_setWorkflow(record);
        return success;
    });
    // busyChanged reports changes only, so a dialog opened during a running action has to copy the
    // present state first.
    submit->setBusy(_runner->busy());
    connect(_runner, &common::ActionRunner::busyChanged, submit, &kit::Button::setBusy);
    return form;
}

// Wraps _dialogForm() for the dialog functions, which create the window and the submit button
// themselves. The maker holds a plain pointer to the card and may be called only while the card
// lives.
FormMaker EngineeringWorkflowCard::_forms() {
    return [this](QWidget* window, kit::Button* submit, const QString& success) {
        return _dialogForm(window, submit, success);
    };
}

// Stage and escrow status are sent together in one body, even if only one of them has changed. The
// action holds its own copy of that body.
void EngineeringWorkflowCard::updateWorkflow(const QString& stage, const QString& escrow) {
    Json body = Json::object();
    body["stage"] = json::toStd(stage);
    body["escrow_status"] = json::toStd(escrow);
    _start([&controller = _controller, id = _orderId, body] { return controller.updateEngineeringWorkflow(id, body); },
           QStringLiteral("Условия заказа обновлены"));
}

QCoro::Task<> EngineeringWorkflowCard::submitBid() {
    const QString message = _bidForm->messageField()->text();
    // Only the check trims: a message of three spaces is refused before any request, while " ready
    // " is sent with its spaces.
    if (message.trimmed().isEmpty()) {
        common::showAppMessage(this, QStringLiteral("Опишите предложение по выполнению."), true);
        co_return;
    }
    // Amount and duration are optional values and do not stop the bid: an empty one is passed on
    // to the controller as it is.
    const std::optional<double> amount = typedAmount(_bidForm->amountField()->text());
    const std::optional<qint64> duration = typedDuration(_bidForm->durationField()->text());
    QPointer<EngineeringWorkflowCard> self(this);
    auto sending = _perform(
        [&controller = _controller, id = _orderId, amount, duration, message] {
            return controller.submitEngineeringBid(id, amount, duration, message);
        },
        QStringLiteral("Предложение отправлено"));
    // The message goes once it was sent; a refusal keeps it for another try.
    if (co_await std::move(sending) && self && self->_bidForm->messageField()->text() == message) {
        self->_bidForm->messageField()->clear();
    }
}

// The status goes to the controller unchanged. Only "accepted" brings the message that a
// contractor was chosen; any other status is confirmed as a declined bid.
void EngineeringWorkflowCard::reviewBid(qint64 bidId, const QString& status) {
    _start([&controller = _controller, id = _orderId, bidId, status] {
        return controller.reviewEngineeringBid(id, bidId, status);
    }, status == QStringLiteral("accepted") ? QStringLiteral("Подтверждённый исполнитель выбран")
                                           : QStringLiteral("Предложение отклонено"));
}

// The file is picked before the dialog asks for a title and a comment, so cancelling the pick ends
// the upload with no dialog shown. Both sources are asked for one file at most, which is why the
// first path is enough.
QCoro::Task<> EngineeringWorkflowCard::uploadDeliverable(bool camera) {
    QPointer<EngineeringWorkflowCard> self(this);
    // A refused picture is reported by the picker; the camera ends quietly where there is none.
    const QStringList picked = camera ? _picker.addFromCamera(this, {}, 1) : _picker.addFromGallery(this, {}, 1);
    // The card can go away while the picker is open, so it is checked before `this` is used again.
    if (!self || picked.isEmpty()) co_return;
    const QString file = picked.first();
    auto showing = showTextDialog(
        this, _forms(),
        {QStringLiteral("Новая версия результата"), QStringLiteral("Название комплекта"), true,
         QStringLiteral("Комментарий к версии"), QStringLiteral("Версия передана на приёмку")},
        [&controller = _controller, id = _orderId, file](QString title, QString comment) -> Send {
            // Mind the order: the dialog hands over title and comment, the controller takes
            // comment and title. Both are QString, so a mix-up would compile. The outer lambda
            // only binds the texts; the inner one starts the upload.
            return [&controller, id, file, title, comment] {
                return controller.uploadEngineeringDeliverable(id, file, comment, title);
            };
        });
    co_await std::move(showing);
}

// The id and the decision are fixed when the button is pressed. If a newer version arrives while
// the dialog is open, the answer still concerns the version it was opened for.
QCoro::Task<> EngineeringWorkflowCard::decideDeliverable(qint64 deliverableId, QString decision) {
    // Only "accepted" selects the texts for accepting; any other decision gets those for returning
    // the version, and is still sent to the controller as given.
    const bool accept = decision == QStringLiteral("accepted");
    auto showing = showTextDialog(
        this, _forms(),
        {accept ? QStringLiteral("Принять результат") : QStringLiteral("Вернуть на доработку"),
         QStringLiteral("Комментарий"), !accept, QString(),
         accept ? QStringLiteral("Результат принят, акт сформирован") : QStringLiteral("Версия возвращена на доработку")},
        [&controller = _controller, id = _orderId, deliverableId, decision](QString comment, QString) -> Send {
            // The dialog's second text has no name in the outer lambda, as its label is empty
            // here; only the comment is sent.
            return [&controller, id, deliverableId, comment, decision] {
                return controller.decideEngineeringDeliverable(id, deliverableId, comment, decision);
            };
        });
    co_await std::move(showing);
}

void EngineeringWorkflowCard::openFile(const QString& fileUrl) {
    const std::optional<QUrl> address = fileAddress(fileUrl);
    // The || stops at a missing address, so *address is read only when there is one. A text that
    // yields no address and a link that does not open end in the same message.
    if (!address || !openExternalUrl(*address)) {
        common::showAppMessage(this, QStringLiteral("Не удалось открыть файл."), true);
    }
}

// Details and reason are both QString and keep the same order from the dialog to the controller; a
// change on one side has to be made on the other as well.
QCoro::Task<> EngineeringWorkflowCard::openDispute() {
    auto showing = showDisputeDialog(
        this, _forms(),
        [&controller = _controller, id = _orderId](QString details, QString reason) -> Send {
            return [&controller, id, details, reason] { return controller.openEngineeringDispute(id, details, reason); };
        });
    co_await std::move(showing);
}

// Nothing is sent until the dialog calls the inner lambda, which carries the typed body and the
// chosen rating. The answer returns through the form to _setWorkflow(), and the new record decides
// whether the review button stays.
QCoro::Task<> EngineeringWorkflowCard::submitReview() {
    auto showing = showReviewDialog(
        this, _forms(),
        [&controller = _controller, id = _orderId](QString body, qint64 rating) -> Send {
            return [&controller, id, body, rating] { return controller.submitEngineeringReview(id, body, rating); };
        });
    co_await std::move(showing);
}

}  // namespace torvan::engineering
