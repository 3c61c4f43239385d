#pragma once
// Where a screen goes: a route names a destination and its arguments. Screens
// open routes; the page of a route is made by the route table the window's
// navigator was given, so no screen knows another screen's class.

#include "core/json.h"

#include <QString>
#include <QVariant>
#include <qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

namespace torvan {

class Navigator;

namespace nav {

// Shown by a destination that is not available in this build yet.
inline const QString kPendingSectionTitle = QStringLiteral("Раздел скоро появится");

struct Route {
    enum class Kind {
        Root,               // the root page again
        Publication,        // `record` when at hand, else the page that loads `id`
        Compose,            // a new publication (of `type` when given), or `record` to edit
        Feed,
        Questions,
        News,               // with `category`
        Jobs,
        Market,             // the market for administrators, else the feed
        Engineering,
        Company,            // the company page of `id`
        Community,          // the community screen on `tab`
        SpecialistPassport, // `publicId`, or the user's own passport when `own`
        Manufacturers,
        ServiceCenters,     // with `id` of one centre, or 0 for the list
        Knowledge,
        KnowledgeResource,  // the resource `id`, shown from `record` until it loads
        Normatives,
        NormativeDocument,  // the card of `publicId` on the date `asOf`, shown from `record` until it loads
        NormativeDossier,   // the dossier of the normative profile `publicId`
        ProfessionalTests,
        Entertainment,
        MapDirectory,
        Support,
        Search,
        Notifications,
        WelderWorkspace,
        Billing,
        Admin,
        Conversation,       // the chat of conversation `id`
    };

    Kind kind = Kind::Search;
    qint64 id = 0;
    int tab = 0;
    QString category;
    QString type;
    QString publicId;
    bool own = false;
    QString asOf;  // a date as yyyy-MM-dd
    std::optional<Json> record;

    static Route to(Kind kind) {
        Route route;
        route.kind = kind;
        return route;
    }
    static Route publication(Json record);
    static Route publicationById(qint64 id);
    static Route compose(std::optional<Json> publication = std::nullopt, QString type = {});
    static Route news(QString category);
    static Route company(qint64 id);
    static Route community(int tab);
    static Route ownPassport();
    static Route passport(QString publicId);
    static Route serviceCenters(std::optional<qint64> id = std::nullopt);
    static Route conversation(qint64 id);
    static Route knowledgeResource(qint64 id, Json resource);
    static Route normativeDocument(QString publicId, QString asOf, Json document);
    static Route normativeDossier(QString publicId);

    bool operator==(const Route& other) const = default;
};

// Makes the page of a route; installed on a navigator by the application (its
// route table) or by a test (a recording one).
using PageFactory = std::function<QWidget*(const Route&)>;

// The page of `route` from the navigator's factory; null without one.
QWidget* makePage(Navigator* navigator, const Route& route);

// Pushes the page of `route` on the navigator that holds `from` (or on
// `navigator`). False when there is no navigator or no page.
bool open(QWidget* from, const Route& route);
bool open(Navigator* navigator, const Route& route);
// The same as a full-screen dialog page.
bool openDialog(QWidget* from, const Route& route);
// Pushes the page and completes with what it left with (none when nothing was pushed).
QCoro::Task<std::optional<QVariant>> openForResult(QWidget* from, Route route);
// The same as a full-screen dialog page.
QCoro::Task<std::optional<QVariant>> openDialogForResult(QWidget* from, Route route);

// A readable name of a kind, for messages and test output.
QString kindName(Route::Kind kind);

}  // namespace nav
}  // namespace torvan
