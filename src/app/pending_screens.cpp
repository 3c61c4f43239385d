#include "app/pending_screens.h"

#include "core/formatting.h"
#include "widgets/common/empty_state.h"

#include <QVBoxLayout>

namespace torvan {
namespace app {
namespace {

// Shared by all the placeholders; the heading above it comes from nav::kPendingSectionTitle.
const QString kPendingMessage = QStringLiteral("Этот раздел появится в одном из следующих обновлений.");

// Returns the widget without a parent, so each caller must hand it on at once: PendingBody to its
// layout, PendingPage to the TitledPage constructor. The object name is the same on every screen
// and so doesn't tell which section is showing.
common::EmptyState* placeholder(const QString& icon) {
    auto* state = new common::EmptyState(icon, nav::kPendingSectionTitle, kPendingMessage);
    state->setObjectName(QStringLiteral("pending-section"));
    return state;
}

}  // namespace

PendingBody::PendingBody(AppController& controller, const QString& icon, QWidget* parent)
    : QWidget(parent), _controller(controller) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding it to the layout also makes this widget its parent, which then deletes it.
    layout->addWidget(placeholder(icon));
}

// The placeholder is made while the base class arguments are evaluated, before any part of this
// page exists, so it can't be given the page as its parent here.
PendingPage::PendingPage(AppController& controller, const QString& title, const QString& icon, QWidget* parent)
    : nav::TitledPage(title, placeholder(icon), parent), _controller(controller) {}

}  // namespace app

// Has no title of its own: as a main tab it is shown bare, and makePage() wraps it in a TitledPage
// when it is opened as a page.
MarketScreen::MarketScreen(AppController& controller, QWidget* parent)
    : PendingBody(controller, QStringLiteral("storefront"), parent) {}
JobsScreen::JobsScreen(AppController& controller, QWidget* parent)
    : PendingBody(controller, QStringLiteral("work"), parent) {}

KnowledgeScreen::KnowledgeScreen(AppController& controller, QWidget* parent)
    : PendingPage(controller, QStringLiteral("База знаний"), QStringLiteral("library_books"), parent) {}
// The id and the record change nothing on the page; they are kept for the getters. The record is
// taken by value and moved in, so a caller's temporary isn't copied again.
ResourceDetailScreen::ResourceDetailScreen(AppController& controller, qint64 resourceId, Json initialResource,
                                           QWidget* parent)
    : PendingPage(controller, QStringLiteral("База знаний"), QStringLiteral("menu_book"), parent),
      _resourceId(resourceId), _initialResource(std::move(initialResource)) {}
ProfessionalTestsScreen::ProfessionalTestsScreen(AppController& controller, QWidget* parent)
    : PendingPage(controller, QStringLiteral("Тесты"), QStringLiteral("fact_check"), parent) {}
ManufacturersScreen::ManufacturersScreen(AppController& controller, QWidget* parent)
    : PendingPage(controller, QStringLiteral("Производители"), QStringLiteral("precision_manufacturing"), parent) {}
// An empty id means that no particular center was asked for; makePage() passes that for a route id
// of 0 or less.
ServiceCentersScreen::ServiceCentersScreen(AppController& controller, std::optional<qint64> serviceCenterId,
                                           QWidget* parent)
    : PendingPage(controller, QStringLiteral("Сервисы"), QStringLiteral("build_circle"), parent),
      _serviceCenterId(serviceCenterId) {}
MapDirectoryScreen::MapDirectoryScreen(AppController& controller, QWidget* parent)
    : PendingPage(controller, QStringLiteral("Карта активности"), QStringLiteral("map"), parent) {}
BillingScreen::BillingScreen(AppController& controller, QWidget* parent)
    : PendingPage(controller, QStringLiteral("Тарифы и подписки"), QStringLiteral("workspace_premium"), parent) {}
CompanyScreen::CompanyScreen(AppController& controller, qint64 companyId, QWidget* parent)
    : PendingPage(controller, QStringLiteral("Компания"), QStringLiteral("business"), parent),
      _companyId(companyId) {}
// The title is the same for the user's own passport and for another person's; ownPassport() is
// what tells them apart.
SpecialistPassportScreen::SpecialistPassportScreen(AppController& controller, QString publicId, bool ownPassport,
                                                   QWidget* parent)
    : PendingPage(controller, QStringLiteral("Паспорт специалиста"), QStringLiteral("badge"), parent),
      _publicId(std::move(publicId)), _ownPassport(ownPassport) {}

}  // namespace torvan
