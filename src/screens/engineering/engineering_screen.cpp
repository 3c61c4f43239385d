/*
 * Runs the engineering center's three tabs from one set of records held by the screen. load
 * fetches the parts, _apply stores those that arrived, and _sync pushes the stored state into the
 * tabs; it also runs whenever the load or an upload changes state. User actions run as coroutines
 * that open a sheet or send something, then either load again or replace one list and call _sync.
 * The screen may be destroyed while such a coroutine waits, so they hold a QPointer to it and test
 * that before touching members again.
 */
#include "screens/engineering/engineering_screen.h"

#include "core/app_controller.h"
#include "core/async.h"
#include "screens/engineering/admission_sheets.h"
#include "screens/engineering/admission_tab.h"
#include "screens/engineering/center_values.h"
#include "screens/engineering/order_board.h"
#include "screens/engineering/order_route_panel.h"
#include "screens/engineering/specialist_sheet.h"
#include "screens/engineering/specialists_tab.h"
#include "screens/engineering/status_banner.h"
#include "widgets/common/action_runner.h"
#include "widgets/common/app_message.h"
#include "widgets/common/screen_load.h"
#include "widgets/kit/app_bar.h"
#include "widgets/kit/button.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/pull_to_refresh.h"
#include "widgets/kit/tab_bar.h"
#include "widgets/kit/text_field.h"
#include "widgets/nav/route.h"

#include <QEvent>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace torvan::engineering {

namespace {

constexpr int kPictureSide = 2400;
constexpr int kPictureQuality = 88;
constexpr int kFloatingMargin = 16;

// A code missing from documentTypes is returned as it is, so the title is not lost for an unknown
// type.
QString documentLabel(const QString& code) {
    for (const DocumentType& type : documentTypes()) {
        if (type.code == code) return type.label;
    }
    return code;
}

}  // namespace

EngineeringScreen::EngineeringScreen(AppController& controller, QWidget* parent)
    : nav::TitledPage(QStringLiteral("Инженерный центр"), new QWidget, parent),
      _controller(controller),
      _picker(common::PhotoPicker::system({kPictureSide, kPictureSide, kPictureQuality}, false)) {
    setObjectName(QStringLiteral("engineering-screen"));
    _refreshButton = appBar()->addAction(QStringLiteral("refresh"), QStringLiteral("Обновить"),
                                         QStringLiteral("engineering-refresh"));
    connect(_refreshButton, &QAbstractButton::clicked, this, [this] { async::spawn(this, load()); });

    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _tabs = new kit::TabBar({QStringLiteral("Задачи"), QStringLiteral("Специалисты"), QStringLiteral("Мой допуск")}, body());
    _tabs->setObjectName(QStringLiteral("engineering-tabs"));
    _tabs->setKeyboardScope(this);
    layout->addWidget(_tabs);
    _pages = new QStackedWidget(body());
    _pages->setObjectName(QStringLiteral("engineering-pages"));
    layout->addWidget(_pages, 1);

    // The flag is stored before _sync, which hands it to the admission tab; the other order would
    // show the previous state.
    _uploads = new common::ActionRunner(this, [this](bool busy) {
        _uploading = busy;
        _sync();
    });
    // Has to exist before the admission tab, whose constructor takes it.
    _deletes = new common::ActionRunner(this);

    _board = new OrderBoard(_pages);
    _pages->addWidget(_board);
    _specialistsTab = new SpecialistsTab(_pages);
    _pages->addWidget(_specialistsTab);
    _admission = new AdmissionTab(_deletes, _pages);
    _pages->addWidget(_admission);
    // Pulling down on any of the tabs reloads all parts, just as the refresh button does.
    for (kit::PullToRefresh* area : {_board->refreshArea(), _specialistsTab->refreshArea(), _admission->refreshArea()}) {
        area->setOnRefresh([this] { return load(); });
    }

    // The button floats over the pages and belongs to no layout. The event filter on the body is
    // what moves it when the body's size changes.
    _newOrder = new kit::Button(QStringLiteral("add"), QStringLiteral("Новый заказ"), kit::Button::Variant::Filled, body());
    _newOrder->setObjectName(QStringLiteral("engineering-new-order"));
    body()->installEventFilter(this);
    connect(_newOrder, &QAbstractButton::clicked, this, [this] { async::spawn(this, createOrder()); });
    connect(_board->routePanel(), &OrderRoutePanel::createRequested, this, [this] { async::spawn(this, createOrder()); });
    connect(_tabs, &kit::TabBar::currentChanged, this, [this](int index) {
        _pages->setCurrentIndex(index);
        // Orders are created from the first tab, so the button hides on the others.
        _newOrder->setVisible(index == kOrdersTab);
    });

    connect(_board->searchField(), &kit::TextField::textChanged, this, &EngineeringScreen::_setSearch);
    connect(_specialistsTab->searchField(), &kit::TextField::textChanged, this, &EngineeringScreen::_setSearch);
    connect(_board, &OrderBoard::orderOpened, this,
            [this](const Json& order) { nav::open(this, nav::Route::publication(order)); });
    connect(_specialistsTab, &SpecialistsTab::detailsRequested, this,
            [this](const Json& specialist) { showSpecialistDetails(_controller, specialist, this); });
    connect(_admission, &AdmissionTab::qualificationRequested, this, [this] { async::spawn(this, _editQualification()); });
    connect(_admission, &AdmissionTab::documentRequested, this,
            [this] { async::spawn(this, _submitProfessionalDocument()); });
    connect(_admission, &AdmissionTab::competencyRequested, this, [this] { async::spawn(this, _addCompetency()); });
    connect(_admission, &AdmissionTab::deleteRequested, this, [this](qint64 id) {
        _deletes->trigger([this, id] { return _deleteCompetency(id); });
    });

    _load = new common::ScreenLoad(this, nullptr);
    // Connected before the first load starts, so that its state changes reach _sync. The _sync
    // below fills the tabs with the initial, empty state until then.
    connect(_load, &common::ScreenLoad::changed, this, &EngineeringScreen::_sync);
    _sync();
    async::spawn(this, load());
}

bool EngineeringScreen::isLoading() const { return _load->loading(); }

QCoro::Task<> EngineeringScreen::load() {
    // Clears the orders' failure of the previous load, so the board does not go on showing it if
    // this one succeeds.
    _ordersError.reset();
    auto loading = _load->run([this] { return _controller.loadEngineeringCenterParts(); },
                              [this](Json parts) { _apply(std::move(parts)); });
    co_await std::move(loading);
}

void EngineeringScreen::_apply(Json parts) {
    // A part missing from the answer leaves the records of the earlier load in place, so one
    // failed part does not empty its tab.
    if (parts.contains("orders")) _orders = json::mapList(std::move(parts["orders"]));
    if (parts.contains("specialists")) {
        const Json& answer = parts["specialists"];
        _specialists = json::mapList(json::at(answer, "items"));
        _viewerStatus = json::object(answer, "viewer_status");
    }
    if (parts.contains("competencies")) _competencies = json::mapList(std::move(parts["competencies"]));
    if (parts.contains("documents")) _documents = json::mapList(std::move(parts["documents"]));
    // Only the first refusal outside the orders becomes a message. With refusals for orders,
    // documents and competencies in that order, the board gets the first, the message shows the
    // documents' text and the third is not shown.
    std::optional<QString> refusal;
    for (const Json& failed : json::mapList(json::at(parts, "refusals"))) {
        const QString message = json::text(failed, "message");
        if (json::text(failed, "part") == u"orders") {
            _ordersError = message;
        } else if (!refusal) {
            refusal = message;
        }
    }
    // The order board tells its own failure; another part's is a message.
    if (refusal) common::showAppMessage(this, *refusal, true);
}

void EngineeringScreen::_sync() {
    const bool loading = _load && _load->loading();
    // The orders' own refusal takes precedence; the error of the load as a whole is used only
    // without one.
    std::optional<QString> boardError = _ordersError;
    if (!boardError && _load) boardError = _load->error();
    _board->setOrders(_orders);
    _board->banner()->setStatus(_viewerStatus);
    _board->setLoadState(loading, boardError);
    _specialistsTab->setSpecialists(_specialists);
    _specialistsTab->setLoading(loading);
    _admission->setStatus(_viewerStatus);
    _admission->setCompetencies(_competencies);
    _admission->setUploading(_uploading);
}

// Both tabs share one search. Setting the other field's text emits textChanged and enters this
// method again, but by then both texts are equal, so the comparison ends the recursion after one
// round.
void EngineeringScreen::_setSearch(const QString& text) {
    for (kit::TextField* field : {_board->searchField(), _specialistsTab->searchField()}) {
        if (field->text() != text) field->setText(text);
    }
    const QString query = searchQuery(text);
    _board->setQuery(query);
    _specialistsTab->setQuery(query);
}

bool EngineeringScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == body() && event->type() == QEvent::Resize) _placeNewOrder();
    // The event is only observed here and still goes on to the base class and the body.
    return nav::TitledPage::eventFilter(watched, event);
}

// Puts the button in the lower right corner at its preferred size: in a body of 800 × 600, a hint
// of 160 × 40 lands at 624, 544. raise keeps it above the pages, which are its siblings.
void EngineeringScreen::_placeNewOrder() {
    const QSize size = _newOrder->sizeHint();
    _newOrder->setGeometry(body()->width() - size.width() - kFloatingMargin,
                           body()->height() - size.height() - kFloatingMargin, size.width(), size.height());
    _newOrder->raise();
}

QCoro::Task<> EngineeringScreen::createOrder() {
    if (!_controller.isSignedIn()) {
        common::showAppMessage(this, QStringLiteral("Войдите в профиль, чтобы создать инженерный заказ."), true);
        co_return;
    }
    QPointer<EngineeringScreen> self(this);
    auto composing = nav::openDialogForResult(this, nav::Route::compose(std::nullopt, QStringLiteral("order")));
    co_await std::move(composing);
    // However the composer was left, the board is loaded again.
    if (!self) co_return;
    co_await self->load();
}

QCoro::Task<> EngineeringScreen::_editQualification() {
    QPointer<EngineeringScreen> self(this);
    auto editing = editQualification(_controller, this);
    const bool saved = co_await std::move(editing);
    // Leaving the sheet without saving changes nothing, so only a saved one causes a reload.
    if (saved && self) co_await self->load();
}

// Goes through sign-in, document type, picture source, picture and upload in that order. Leaving
// any of the choices ends it without a message, and nothing is sent before a picture is picked.
QCoro::Task<> EngineeringScreen::_submitProfessionalDocument() {
    if (!_controller.isSignedIn()) {
        common::showAppMessage(this, QStringLiteral("Войдите, чтобы отправить документ."), true);
        co_return;
    }
    QPointer<EngineeringScreen> self(this);
    auto typing = chooseDocumentType(this);
    const std::optional<QString> type = co_await std::move(typing);
    if (!type || !self) co_return;
    auto sourcing = chooseImageSource(this);
    // Three outcomes: true for the camera, false for the gallery, and no value when the choice was
    // left. Hence the test on the optional itself before its value is read.
    const std::optional<bool> camera = co_await std::move(sourcing);
    if (!camera || !self) co_return;
    // Only the picture picked here goes; one that cannot be read is refused with a message by the picker.
    const QStringList picked = *camera ? _picker.addFromCamera(this, {}, 1) : _picker.addFromGallery(this, {}, 1);
    // The picker call is not awaited, yet the screen is tested again before its members are used.
    if (!self || picked.isEmpty()) co_return;
    const QString file = picked.first();
    const QString code = *type;
    const QString title = documentLabel(code);
    // The strings are captured by value and the controller by reference, so the upload's callback
    // does not reach through the screen.
    auto uploading = _uploads->run([&controller = _controller, file, title, code] {
        return controller.uploadProfessionalDocument(file, title, code);
    });
    // A false result ends here, with neither the success message nor a reload.
    if (!co_await std::move(uploading) || !self) co_return;
    common::showAppMessage(this, QStringLiteral("Документ отправлен на проверку"));
    co_await load();
}

QCoro::Task<> EngineeringScreen::_addCompetency() {
    // The documents come from the last load. The sheet is given this list, so it is not opened
    // while the list is empty.
    if (_documents.empty()) {
        common::showAppMessage(this, QStringLiteral("Сначала подтвердите действующий профессиональный документ."), true);
        co_return;
    }
    QPointer<EngineeringScreen> self(this);
    auto adding = addCompetency(_controller, _documents, this);
    const std::optional<JsonList> competencies = co_await std::move(adding);
    // No value means the sheet gave no new list. Otherwise the result is the full list and
    // replaces the stored one, which saves a reload.
    if (!competencies || !self) co_return;
    _competencies = *competencies;
    _sync();
}

// The answer holds the competencies that remain, so the stored list is replaced whole and _sync
// passes it to the admission tab without another load.
QCoro::Task<> EngineeringScreen::_deleteCompetency(qint64 competencyId) {
    QPointer<EngineeringScreen> self(this);
    auto deleting = _controller.deleteEngineeringCompetency(competencyId);
    JsonList remaining = co_await std::move(deleting);
    if (!self) co_return;
    _competencies = std::move(remaining);
    _sync();
}

}  // namespace torvan::engineering
