#pragma once
// Screens whose sections are not available in this build yet. Each one keeps
// the constructor its callers use and shows its title and a placeholder; a
// section's own screen replaces its entry here.

#include "widgets/nav/titled_page.h"
#include "core/json.h"
#include "widgets/nav/route.h"

#include <QWidget>

#include <optional>

namespace torvan {

class AppController;

namespace app {

// A tab body without an app bar of its own: the placeholder only.
class PendingBody : public QWidget {
    Q_OBJECT
public:
    PendingBody(AppController& controller, const QString& icon, QWidget* parent = nullptr);

protected:
    AppController& _controller;
};

// A full page with its own app bar around the placeholder.
class PendingPage : public nav::TitledPage {
    Q_OBJECT
public:
    PendingPage(AppController& controller, const QString& title, const QString& icon, QWidget* parent = nullptr);

protected:
    AppController& _controller;
};

}  // namespace app

// Tab bodies.
class MarketScreen : public app::PendingBody {
    Q_OBJECT
public:
    explicit MarketScreen(AppController& controller, QWidget* parent = nullptr);
};
class JobsScreen : public app::PendingBody {
    Q_OBJECT
public:
    explicit JobsScreen(AppController& controller, QWidget* parent = nullptr);
};

// Pages.
class KnowledgeScreen : public app::PendingPage {
    Q_OBJECT
public:
    explicit KnowledgeScreen(AppController& controller, QWidget* parent = nullptr);
};
class ResourceDetailScreen : public app::PendingPage {
    Q_OBJECT
public:
    ResourceDetailScreen(AppController& controller, qint64 resourceId, Json initialResource,
                         QWidget* parent = nullptr);
    qint64 resourceId() const { return _resourceId; }
    const Json& initialResource() const { return _initialResource; }

private:
    qint64 _resourceId;
    Json _initialResource;
};
class ProfessionalTestsScreen : public app::PendingPage {
    Q_OBJECT
public:
    explicit ProfessionalTestsScreen(AppController& controller, QWidget* parent = nullptr);
};
class ManufacturersScreen : public app::PendingPage {
    Q_OBJECT
public:
    explicit ManufacturersScreen(AppController& controller, QWidget* parent = nullptr);
};
class ServiceCentersScreen : public app::PendingPage {
    Q_OBJECT
public:
    explicit ServiceCentersScreen(AppController& controller, std::optional<qint64> serviceCenterId = std::nullopt,
                                  QWidget* parent = nullptr);
    std::optional<qint64> serviceCenterId() const { return _serviceCenterId; }

private:
    std::optional<qint64> _serviceCenterId;
};
class MapDirectoryScreen : public app::PendingPage {
    Q_OBJECT
public:
    explicit MapDirectoryScreen(AppController& controller, QWidget* parent = nullptr);
};
class BillingScreen : public app::PendingPage {
    Q_OBJECT
public:
    explicit BillingScreen(AppController& controller, QWidget* parent = nullptr);
};
class CompanyScreen : public app::PendingPage {
    Q_OBJECT
public:
    CompanyScreen(AppController& controller, qint64 companyId, QWidget* parent = nullptr);
    qint64 companyId() const { return _companyId; }

private:
    qint64 _companyId;
};
class SpecialistPassportScreen : public app::PendingPage {
    Q_OBJECT
public:
    SpecialistPassportScreen(AppController& controller, QString publicId, bool ownPassport,
                             QWidget* parent = nullptr);
    QString publicId() const { return _publicId; }
    bool ownPassport() const { return _ownPassport; }

private:
    QString _publicId;
    bool _ownPassport;
};

}  // namespace torvan
