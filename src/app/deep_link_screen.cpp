/*
 * Builds the widget for a deep link: the address is resolved to a target, and the target's kind
 * picks the screen, with its id, category or tab passed along where the screen takes one. Some
 * screens are wrapped in a titled page. Nothing is shown or navigated here.
 */
#include "app/deep_link_screen.h"

#include "app/app_root.h"
#include "app/main_shell.h"
#include "app/deep_link_route.h"
#include "app/pending_screens.h"
#include "screens/feed/feed_screen.h"
#include "screens/news/news_screen.h"
#include "screens/questions/questions_screen.h"
#include "app/publication_deep_link.h"
#include "app/titled_page.h"
#include "core/app_controller.h"

namespace torvan::app {

// The page is created without a parent, so the caller has to give it one or delete it.
QWidget* _deepLinkScreen(AppController& controller, const QUrl& uri) {
    using Kind = DeepLinkTarget::Kind;
    const DeepLinkTarget target = resolveDeepLink(uri);
    switch (target.kind) {
    case Kind::Root: return new AppRoot(controller);
    case Kind::Publication: return new detail::PublicationDeepLink(controller, target.id);
    case Kind::Questions: return new TitledPage(QStringLiteral("Вопросы"), new QuestionsScreen(controller));
    case Kind::News: return new NewsScreen(controller, target.category);
    case Kind::Jobs: return new TitledPage(QStringLiteral("Вакансии"), new JobsScreen(controller));
    case Kind::Engineering: return new EngineeringScreen(controller);
    case Kind::Market:
        // The market and the feed are tab bodies; as a page they get an app bar of their own.
        if (controller.isAdmin()) return new TitledPage(QStringLiteral("Маркет"), new MarketScreen(controller));
        // Without administrator rights a market link leads to the feed, the same fallback the main
        // shell uses for its tabs. The right is read once, when the page is built.
        return new TitledPage(QStringLiteral("Лента"), new FeedScreen(controller));
    case Kind::Company: return new CompanyScreen(controller, target.id);
    case Kind::Community: return new CommunityScreen(controller, target.tab);
    case Kind::Manufacturers: return new ManufacturersScreen(controller);
    case Kind::ServiceCenters: return new ServiceCentersScreen(controller);
    case Kind::Knowledge: return new KnowledgeScreen(controller);
    case Kind::Normatives: return new NormativeScreen(controller);
    case Kind::ProfessionalTests: return new ProfessionalTestsScreen(controller);
    case Kind::Entertainment: return new EntertainmentScreen(controller);
    case Kind::MapDirectory: return new MapDirectoryScreen(controller);
    case Kind::Support: return new SupportScreen(controller);
    // Search leaves the switch for the return below, which also catches a kind that has no case,
    // so the result is never null.
    case Kind::Search: break;
    }
    return new SearchScreen(controller);
}

}  // namespace torvan::app
