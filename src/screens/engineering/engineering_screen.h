#pragma once
// The engineering center: the order board, the verified specialists and the
// admission of a specialist, in three tabs over one load of their data. The
// screen keeps what it loads to itself; a part of the load is kept when its
// own request succeeds, and only the newest load is applied.

#include "core/json.h"
#include "widgets/common/photo_picker.h"
#include "widgets/nav/titled_page.h"

#include <qcorotask.h>

#include <optional>

class QStackedWidget;

namespace torvan {

class AppController;

namespace common {
class ActionRunner;
class ScreenLoad;
}  // namespace common
namespace kit {
class Button;
class IconButton;
class TabBar;
}  // namespace kit

namespace engineering {

class AdmissionTab;
class OrderBoard;
class SpecialistsTab;

class EngineeringScreen : public nav::TitledPage {
    Q_OBJECT
public:
    static constexpr int kOrdersTab = 0;
    static constexpr int kSpecialistsTab = 1;
    static constexpr int kAdmissionTab = 2;

    explicit EngineeringScreen(AppController& controller, QWidget* parent = nullptr);

    // The one load of the screen's data; an overtaken load applies nothing.
    QCoro::Task<> load();
    // Opens the composer for a new order and reloads when it has closed.
    QCoro::Task<> createOrder();

    // Where the document upload takes its picture from.
    void setPhotoPicker(common::PhotoPicker picker) { _picker = std::move(picker); }

    bool isLoading() const;
    kit::TabBar* tabBar() const { return _tabs; }
    kit::IconButton* refreshButton() const { return _refreshButton; }
    kit::Button* newOrderButton() const { return _newOrder; }
    OrderBoard* board() const { return _board; }
    SpecialistsTab* specialists() const { return _specialistsTab; }
    AdmissionTab* admission() const { return _admission; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _apply(Json parts);
    void _sync();
    void _setSearch(const QString& text);
    void _placeNewOrder();
    QCoro::Task<> _editQualification();
    QCoro::Task<> _submitProfessionalDocument();
    QCoro::Task<> _addCompetency();
    QCoro::Task<> _deleteCompetency(qint64 competencyId);

    AppController& _controller;
    common::PhotoPicker _picker;
    common::ScreenLoad* _load;
    common::ActionRunner* _uploads;
    common::ActionRunner* _deletes;
    kit::TabBar* _tabs;
    QStackedWidget* _pages;
    kit::IconButton* _refreshButton;
    kit::Button* _newOrder;
    OrderBoard* _board;
    SpecialistsTab* _specialistsTab;
    AdmissionTab* _admission;

    JsonList _orders;
    JsonList _specialists;
    JsonList _competencies;
    JsonList _documents;
    Json _viewerStatus = Json{{"authenticated", false}, {"eligible", false}};
    std::optional<QString> _ordersError;
    bool _uploading = false;
};

}  // namespace engineering
}  // namespace torvan
