/*
 * Builds route values and turns them into pages on a navigator's stack. Each named constructor
 * starts from `Route::to` and fills in the arguments of its kind, leaving the other fields at
 * their defaults. The open functions share one path: find the navigator, let `makePage` ask its
 * factory for the page, then push that page plainly or as a dialog. Without a navigator, a factory
 * or a page nothing is pushed, and the caller gets false or an empty result.
 */
#include "widgets/nav/route.h"

#include "widgets/nav/navigator.h"

#include <QLoggingCategory>

namespace torvan::nav {

Route Route::publication(Json record) {
    Route route = to(Kind::Publication);
    // The id has to be read before the next line moves the record away.
    route.id = json::integer(record, "id");
    route.record = std::move(record);
    return route;
}

Route Route::publicationById(qint64 id) {
    Route route = to(Kind::Publication);
    route.id = id;
    return route;
}

Route Route::compose(std::optional<Json> publication, QString type) {
    Route route = to(Kind::Compose);
    route.record = std::move(publication);
    route.type = std::move(type);
    return route;
}

Route Route::news(QString category) {
    Route route = to(Kind::News);
    route.category = std::move(category);
    return route;
}

Route Route::company(qint64 id) {
    Route route = to(Kind::Company);
    route.id = id;
    return route;
}

Route Route::community(int tab) {
    Route route = to(Kind::Community);
    route.tab = tab;
    return route;
}

Route Route::ownPassport() {
    Route route = to(Kind::SpecialistPassport);
    route.own = true;
    return route;
}

Route Route::passport(QString publicId) {
    Route route = to(Kind::SpecialistPassport);
    route.publicId = std::move(publicId);
    return route;
}

Route Route::serviceCenters(std::optional<qint64> id) {
    Route route = to(Kind::ServiceCenters);
    // No centre becomes id 0, which stands for the list, so passing 0 gives an equal route.
    route.id = id.value_or(0);
    return route;
}

Route Route::conversation(qint64 id) {
    Route route = to(Kind::Conversation);
    route.id = id;
    return route;
}

Route Route::knowledgeResource(qint64 id, Json resource) {
    Route route = to(Kind::KnowledgeResource);
    route.id = id;
    route.record = std::move(resource);
    return route;
}

Route Route::normativeDocument(QString publicId, QString asOf, Json document) {
    Route route = to(Kind::NormativeDocument);
    route.publicId = std::move(publicId);
    route.asOf = std::move(asOf);
    route.record = std::move(document);
    return route;
}

Route Route::normativeDossier(QString publicId) {
    Route route = to(Kind::NormativeDossier);
    route.publicId = std::move(publicId);
    return route;
}

QWidget* makePage(Navigator* navigator, const Route& route) {
    if (!navigator) return nullptr;
    if (!navigator->pageFactory()) {
        qWarning() << "no route table on the navigator for" << kindName(route.kind);
        return nullptr;
    }
    // The factory itself may answer null, so callers test the page before pushing it.
    return navigator->pageFactory()(route);
}

bool open(Navigator* navigator, const Route& route) {
    QWidget* page = makePage(navigator, route);
    if (!page) return false;
    // A page exists only if `makePage` had a navigator, so the pointer needs no second check here.
    navigator->push(page);
    return true;
}

bool open(QWidget* from, const Route& route) { return open(Navigator::of(from), route); }

bool openDialog(QWidget* from, const Route& route) {
    Navigator* navigator = Navigator::of(from);
    QWidget* page = makePage(navigator, route);
    if (!page) return false;
    navigator->pushDialog(page);
    return true;
}

// The route is taken by value so that the coroutine frame owns it and does not refer to a caller's
// temporary.
QCoro::Task<std::optional<QVariant>> openForResult(QWidget* from, Route route) {
    QPointer<Navigator> navigator = Navigator::of(from);
    QWidget* page = makePage(navigator, route);
    // An empty result means either that nothing was pushed or that the page left without a result;
    // the caller cannot tell these apart.
    if (!page) co_return std::nullopt;
    co_return co_await navigator->pushForResult(page);
}

QCoro::Task<std::optional<QVariant>> openDialogForResult(QWidget* from, Route route) {
    QPointer<Navigator> navigator = Navigator::of(from);
    QWidget* page = makePage(navigator, route);
    if (!page) co_return std::nullopt;
    co_return co_await navigator->pushDialogForResult(page);
}

QString kindName(Route::Kind kind) {
    // Indexed by the enum's value, so the names must stay in the order of `Route::Kind`; a kind
    // inserted in the middle needs its name at the same place.
    static const char* const names[] = {
        "Root",     "Publication",   "Compose",      "Feed",          "Questions",         "News",
        "Jobs",     "Market",        "Engineering",  "Company",       "Community",         "SpecialistPassport",
        "Manufacturers", "ServiceCenters", "Knowledge", "KnowledgeResource", "Normatives", "NormativeDocument", "NormativeDossier", "ProfessionalTests", "Entertainment",
        "MapDirectory", "Support",   "Search",       "Notifications", "WelderWorkspace",   "Billing",
        "Admin",    "Conversation",
    };
    const auto index = static_cast<std::size_t>(kind);
    // A value past the table is given as its number: 40 becomes "40".
    return index < std::size(names) ? QString::fromLatin1(names[index]) : QString::number(int(index));
}

}  // namespace torvan::nav
