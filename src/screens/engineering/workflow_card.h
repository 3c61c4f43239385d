#pragma once
// The workflow block of an engineering order under its publication: it loads
// the order's workflow record once and replaces it with the record each of
// its actions returns. Header and stage progress, the stage and escrow
// controls, the bids with the bid form or the access banner and, once a
// contractor is chosen, the results: versions, the decision, the act, the
// dispute, reviews and the activity log. One action runs at a time; every
// control that starts one waits meanwhile.

#include "core/json.h"
#include "screens/engineering/workflow_dialogs.h"
#include "widgets/common/photo_picker.h"

#include <QWidget>
#include <qcorotask.h>

#include <functional>
#include <optional>

namespace torvan {

class AppController;

namespace common {
class ActionRunner;
class EmptyState;
class DialogForm;
class ScreenLoad;
class SectionHeader;
}  // namespace common
namespace kit {
class Button;
class LoadStateView;
class RowColumn;
template <class Row, class Item>
class KeyedList;
}  // namespace kit

namespace engineering {

class AcceptanceAct;
class AcceptanceActions;
class ActivityLog;
class BidAccessBanner;
class BidForm;
class BidTile;
class DeliverableTile;
class DisputePanel;
class ReviewTile;
class StageProgress;
class UploadActions;
class WorkflowControls;
class WorkflowHeader;

// Versions of the result: quality 92, at most 3000 pixels wide, any height.
inline constexpr int kResultPhotoWidth = 3000;
inline constexpr int kResultPhotoQuality = 92;

class EngineeringWorkflowCard : public QWidget {
    Q_OBJECT
public:
    EngineeringWorkflowCard(AppController& controller, qint64 orderId, QWidget* parent = nullptr);

    qint64 orderId() const { return _orderId; }
    const std::optional<Json>& workflow() const { return _workflow; }
    bool busy() const;
    void setPhotoPicker(common::PhotoPicker picker) { _picker = std::move(picker); }

    kit::LoadStateView* states() const { return _states; }
    WorkflowHeader* header() const { return _header; }
    StageProgress* progress() const { return _progress; }
    WorkflowControls* controls() const { return _controls; }
    common::SectionHeader* bidsTitle() const { return _bidsTitle; }
    QList<BidTile*> bidTiles() const;
    common::EmptyState* noBids() const { return _noBids; }
    BidForm* bidForm() const { return _bidForm; }
    BidAccessBanner* bidBanner() const { return _bidBanner; }
    QWidget* results() const { return _results; }
    common::SectionHeader* resultsTitle() const { return _resultsTitle; }
    QList<DeliverableTile*> deliverableTiles() const;
    common::EmptyState* noDeliverables() const { return _noDeliverables; }
    UploadActions* uploadActions() const { return _upload; }
    AcceptanceActions* decision() const { return _decision; }
    AcceptanceAct* act() const { return _act; }
    DisputePanel* dispute() const { return _dispute; }
    QList<ReviewTile*> reviewTiles() const;
    kit::Button* reviewButton() const { return _reviewButton; }
    ActivityLog* activity() const { return _activity; }

signals:
    // The record on show changed (a load or an action).
    void workflowChanged();

private:
    QWidget* _buildBody();
    QWidget* _buildResults(QWidget* parent);
    QCoro::Task<> load();
    void _setWorkflow(Json workflow);
    void _sync();

    // Runs a change through the card's runner; its record replaces the one on
    // show and `confirmation` is shown. True when it went through.
    QCoro::Task<bool> _perform(std::function<QCoro::Task<Json>()> action, QString confirmation);
    void _start(std::function<QCoro::Task<Json>()> action, QString confirmation);
    common::DialogForm* _dialogForm(QWidget* window, kit::Button* submit, const QString& success);
    FormMaker _forms();

    void updateWorkflow(const QString& stage, const QString& escrow);
    QCoro::Task<> submitBid();
    void reviewBid(qint64 bidId, const QString& status);
    QCoro::Task<> uploadDeliverable(bool camera);
    QCoro::Task<> decideDeliverable(qint64 deliverableId, QString decision);
    void openFile(const QString& fileUrl);
    QCoro::Task<> openDispute();
    QCoro::Task<> submitReview();

    AppController& _controller;
    qint64 _orderId;
    std::optional<Json> _workflow;
    common::PhotoPicker _picker;
    common::ActionRunner* _runner;
    common::ScreenLoad* _load;
    kit::LoadStateView* _states;

    // The view items of the lists, made from the record by _sync().
    JsonList _bidItems;
    JsonList _deliverables;
    JsonList _reviews;

    WorkflowHeader* _header = nullptr;
    StageProgress* _progress = nullptr;
    WorkflowControls* _controls = nullptr;
    common::SectionHeader* _bidsTitle = nullptr;
    kit::KeyedList<BidTile, Json>* _bidRows = nullptr;
    common::EmptyState* _noBids = nullptr;
    BidForm* _bidForm = nullptr;
    BidAccessBanner* _bidBanner = nullptr;
    QWidget* _results = nullptr;
    common::SectionHeader* _resultsTitle = nullptr;
    kit::KeyedList<DeliverableTile, Json>* _deliverableRows = nullptr;
    common::EmptyState* _noDeliverables = nullptr;
    UploadActions* _upload = nullptr;
    AcceptanceActions* _decision = nullptr;
    AcceptanceAct* _act = nullptr;
    DisputePanel* _dispute = nullptr;
    kit::KeyedList<ReviewTile, Json>* _reviewRows = nullptr;
    kit::Button* _reviewButton = nullptr;
    ActivityLog* _activity = nullptr;
};

}  // namespace engineering
}  // namespace torvan
