/*
 * Loads one publication by its id and puts its page in place of the progress ring. The constructor
 * sets up the views and starts the first load; a retry goes through the same load(). ScreenLoad
 * runs the request and drives the state view, while publicationOrFailure() turns each kind of
 * failure into a single message for the user. The cause of a failure goes to the log where it is
 * known.
 */
#include "app/publication_deep_link.h"

#include "app/route_table.h"
#include "widgets/nav/titled_page.h"
#include "core/app_controller.h"
#include "core/async.h"
#include "widgets/common/screen_load.h"
#include "widgets/kit/button.h"
#include "widgets/kit/label.h"
#include "widgets/kit/load_state_view.h"
#include "widgets/kit/progress_ring.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QVBoxLayout>

namespace torvan::app {
namespace {

// The publication, or the page's one failure text whatever went wrong.
QCoro::Task<Json> publicationOrFailure(AppController* controller, qint64 id) {
    try {
        Json item = co_await controller->loadPublication(id);
        // An answer that isn't an object, or is an empty one such as {}, counts as a failure: the
        // detail page needs a record to show.
        if (item.is_object() && !item.empty()) co_return item;
        qWarning() << "publication" << id << "came without its record";
    } catch (const std::exception& error) {
        qWarning() << "publication" << id << "did not load:" << error.what();
    } catch (...) {
    }
    // Stands after the try block, since a throw inside it would be caught by the handlers above.
    // Both handlers and the empty answer end up here.
    throw ApiException(PublicationDeepLink::kFailureText);
}

}  // namespace

PublicationDeepLink::PublicationDeepLink(AppController& controller, qint64 publicationId, QWidget* parent)
    : QWidget(parent), _controller(controller), _publicationId(publicationId), _states(new kit::LoadStateView) {
    setObjectName(QStringLiteral("publication-deep-link"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_states);

    // Each state takes the whole page.
    _states->setFillsSpace(true);
    _states->progressRing()->setObjectName(QStringLiteral("deep-link-progress"));
    auto* failure = new kit::ErrorView(QStringLiteral("link_off"));
    failure->messageLabel()->setObjectName(QStringLiteral("deep-link-failure"));
    failure->retryButton()->setObjectName(QStringLiteral("deep-link-retry"));
    _states->setErrorView(new nav::TitledPage(QStringLiteral("Torvan"), failure));
    _load = new common::ScreenLoad(this, _states);
    // While a retry runs the failure view stays.
    _load->setKeepsError(true);
    // Must be set before load() below, so that a first load that fails already has its retry.
    _load->setRetry([this] { load(); });

    load();
}

bool PublicationDeepLink::isLoading() const { return _load->loading(); }

bool PublicationDeepLink::hasFailed() const { return _load->failure().has_value(); }

void PublicationDeepLink::load() { async::spawn(this, _open()); }

QCoro::Task<> PublicationDeepLink::_open() {
    // The page can be closed while the load is awaited; the pointer then turns null and the code
    // after co_await must not touch members.
    QPointer<PublicationDeepLink> self(this);
    // The request captures the controller and the id by value, not this, so it doesn't read the
    // page's members while it runs.
    auto loading = _load->run([controller = &_controller, id = _publicationId] { return publicationOrFailure(controller, id); },
                                [this](Json publication) {
                                    // The route must carry the record: makePage() then picks the
                                    // detail screen. With the id alone it would make another
                                    // PublicationDeepLink, which would load again.
                                    _detail = makePage(_controller, nav::Route::publication(std::move(publication)));
                                    _states->setContent(_detail);
                                });
    const common::ScreenLoad::Outcome outcome = co_await std::move(loading);
    // A dropped load was overtaken by a newer one, which reports its own end.
    if (self && outcome != common::ScreenLoad::Outcome::Dropped) emit loadFinished();
}

}  // namespace torvan::app
