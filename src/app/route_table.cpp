/*
 * Turns routes into widgets. makePage() switches on the route's kind and passes on just the fields
 * that the screen needs; makeTabView() makes the bare tab bodies, which makePage() wraps in a
 * title bar when a tab is opened as a page. In-app navigation reaches the table through the
 * factory given to the navigator, and addresses reach it through deepLinkScreen(), so both end in
 * the same screens. Every call makes a new widget, and the table keeps none of them.
 */
#include "app/route_table.h"

#include "app/app_root.h"
#include "app/deep_link_route.h"
#include "app/pending_screens.h"
#include "app/publication_deep_link.h"
#include "core/app_controller.h"
#include "screens/admin/admin_screen.h"
#include "screens/community/community_screen.h"
#include "screens/compose/compose_screen.h"
#include "screens/engineering/engineering_screen.h"
#include "screens/engineering/workflow_card.h"
#include "screens/entertainment/entertainment_screen.h"
#include "screens/feed/feed_screen.h"
#include "screens/groups/team_tab.h"
#include "screens/messages/messages_screen.h"
#include "screens/news/news_screen.h"
#include "screens/normative/document_screen.h"
#include "screens/normative/dossier_screen.h"
#include "screens/normative/normative_screen.h"
#include "screens/notifications/notifications_screen.h"
#include "screens/passports/welding_project_passports.h"
#include "screens/profile/profile_screen.h"
#include "screens/publication/publication_detail_screen.h"
#include "screens/questions/questions_screen.h"
#include "screens/search/search_screen.h"
#include "screens/support/support_screen.h"
#include "screens/workspace/workspace_screen.h"
#include "widgets/nav/navigator.h"
#include "widgets/nav/titled_page.h"

namespace torvan::app {

// Doesn't check whether the user may see the tab: it makes a MarketScreen for anyone who asks. The
// check for the market page is in makePage().
QWidget* makeTabView(AppController& controller, MainTab tab, QWidget* parent) {
    switch (tab) {
    case MainTab::Feed: return new feed::FeedScreen(controller, parent);
    case MainTab::Questions: return new questions::QuestionsScreen(controller, parent);
    case MainTab::Market: return new MarketScreen(controller, parent);
    case MainTab::Jobs: return new JobsScreen(controller, parent);
    // Leaves the switch for the return below, so that every path returns a view, even for a value
    // outside the enum. With no default case, a compiler that checks enum switches can point out a
    // tab added later and not handled here.
    case MainTab::Profile: break;
    }
    return new profile::ProfileScreen(controller, parent);
}

QWidget* makePage(AppController& controller, const nav::Route& route) {
    using Kind = nav::Route::Kind;
    // A tab body as a page gets an app bar of its own.
    const auto tabPage = [&controller](const QString& title, MainTab tab) {
        // The body is made without a parent and handed straight to the page that wraps it.
        return new nav::TitledPage(title, makeTabView(controller, tab, nullptr));
    };
    switch (route.kind) {
    // A new AppRoot, not the one TorvanApp keeps at the bottom of its navigator. To go back to
    // that one, use popToFirst().
    case Kind::Root: return new AppRoot(controller);
    case Kind::Publication:
        // With a record at hand the detail screen opens at once. With only an id,
        // PublicationDeepLink loads the record first and then calls makePage() again with it, so
        // the second pass takes this branch.
        if (route.record) {
            // The detail screen gets a function that makes the workflow card, so the engineering
            // class is named here and handed over as a plain QWidget.
            return new publication::PublicationDetailScreen(
                controller, *route.record, [](AppController& c, qint64 orderId, QWidget* parent) -> QWidget* {
                    return new engineering::EngineeringWorkflowCard(c, orderId, parent);
                });
        }
        return new PublicationDeepLink(controller, route.id);
    case Kind::Compose:
        // An empty type becomes nullopt, so the screen can tell "no type given" from a chosen
        // type.
        return new compose::ComposeScreen(controller, route.record,
                                          route.type.isEmpty() ? std::nullopt : std::optional<QString>(route.type));
    case Kind::Feed: return tabPage(QStringLiteral("Лента"), MainTab::Feed);
    case Kind::Questions: return tabPage(QStringLiteral("Вопросы"), MainTab::Questions);
    case Kind::News: return new news::NewsScreen(controller, route.category);
    case Kind::Jobs: return tabPage(QStringLiteral("Вакансии"), MainTab::Jobs);
    case Kind::Market:
        // Decided when the page is made: an admin gets the market, anyone else the feed under the
        // feed's own title. A page already open isn't changed if the role changes later.
        if (controller.isAdmin()) return tabPage(QStringLiteral("Маркет"), MainTab::Market);
        return tabPage(QStringLiteral("Лента"), MainTab::Feed);
    case Kind::Engineering: return new engineering::EngineeringScreen(controller);
    case Kind::Company: return new CompanyScreen(controller, route.id);
    case Kind::Community: return new community::CommunityScreen(controller, route.tab);
    case Kind::SpecialistPassport: return new SpecialistPassportScreen(controller, route.publicId, route.own);
    case Kind::Manufacturers: return new ManufacturersScreen(controller);
    case Kind::ServiceCenters:
        // Id 12 opens the screen for center 12; 0 or a negative id means no particular center and
        // becomes nullopt.
        return new ServiceCentersScreen(controller, route.id > 0 ? std::optional<qint64>(route.id) : std::nullopt);
    case Kind::Knowledge: return new KnowledgeScreen(controller);
    case Kind::KnowledgeResource:
        // The screen takes a Json and not an optional, so a route without a record passes an empty
        // object, {}.
        return new ResourceDetailScreen(controller, route.id, route.record.value_or(Json::object()));
    case Kind::Normatives: return new normative::NormativeScreen(controller);
    case Kind::NormativeDocument:
        return new normative::NormativeDocumentScreen(controller, route.publicId, route.asOf,
                                                     route.record.value_or(Json::object()));
    case Kind::NormativeDossier: return new normative::NormativeProfileDossierScreen(controller, route.publicId);
    case Kind::ProfessionalTests: return new ProfessionalTestsScreen(controller);
    case Kind::Entertainment: return new entertainment::EntertainmentScreen(controller);
    case Kind::MapDirectory: return new MapDirectoryScreen(controller);
    case Kind::Support: return new support::SupportScreen(controller);
    case Kind::Notifications: return new notifications::NotificationsScreen(controller);
    case Kind::WelderWorkspace:
        // The workspace asks this function for the tabs whose classes live in other sections. A
        // null answer means the table has no view for that tab, so a new tab of that kind needs a
        // line here.
        return new workspace::WelderWorkspaceScreen(controller, [](workspace::Tab tab, AppController& c) -> QWidget* {
            if (tab == workspace::TeamTab) return new groups::TeamTab(c);
            if (tab == workspace::PassportsTab) return new passports::WeldingProjectPassports(c);
            return nullptr;
        });
    case Kind::Billing: return new BillingScreen(controller);
    case Kind::Admin: return new admin::AdminScreen(controller);
    case Kind::Conversation: return new messages::MessagesScreen(controller, route.id);
    // Search shares the final return, which makes it the fallback for a kind that no case handles.
    // makePage() therefore never returns null.
    case Kind::Search: break;
    }
    return new search::SearchScreen(controller);
}

void installRouteTable(Navigator& navigator, AppController& controller) {
    // The lambda holds the controller by reference, so the controller must outlive the navigator's
    // use of the factory. In run() it does: it is declared before the window and so destroyed
    // after it.
    navigator.setPageFactory([&controller](const nav::Route& route) { return makePage(controller, route); });
}

// The address is resolved to a route first, so a deep link has no screens of its own. The caller
// gets a page without a parent and has to place it, as TorvanApp::openRoute() does by pushing it.
QWidget* deepLinkScreen(AppController& controller, const QUrl& uri) {
    return makePage(controller, resolveDeepLink(uri));
}

}  // namespace torvan::app
