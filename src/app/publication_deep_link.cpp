#include "app/publication_deep_link.h"

#include "app/route_table.h"
#include "widgets/nav/titled_page.h"
#include "core/app_controller.h"
#include "core/async.h"
#include "widgets/kit/button.h"
#include "widgets/kit/label.h"
#include "widgets/kit/load_state_view.h"
#include "widgets/kit/progress_ring.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QVBoxLayout>

namespace torvan::app {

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
    connect(_states, &kit::LoadStateView::retryRequested, this, &PublicationDeepLink::load);

    load();
}

void PublicationDeepLink::load() {
    const quint64 generation = ++_generation;
    _loading = true;
    // While a retry runs the failure view stays.
    if (!_failed) _states->showLoading();

    QPointer<PublicationDeepLink> self(this);
    auto run = [](QPointer<PublicationDeepLink> self, AppController* controller, qint64 id,
                  quint64 generation) -> QCoro::Task<> {
        std::optional<Json> publication;
        try {
            Json item = co_await controller->loadPublication(id);
            if (item.is_object() && !item.empty()) publication = std::move(item);
        } catch (const std::exception& error) {
            qWarning() << "publication" << id << "did not load:" << error.what();
        } catch (...) {
        }
        if (!self || generation != self->_generation) co_return;
        self->_loading = false;
        if (publication) {
            self->_failed = false;
            self->_detail = makePage(self->_controller, nav::Route::publication(std::move(*publication)));
            self->_states->setContent(self->_detail);
            self->_states->showContent();
        } else {
            self->_failed = true;
            self->_states->showError(kFailureText);
        }
        emit self->loadFinished();
    };
    async::spawn(this, run(self, &_controller, _publicationId, generation));
}

}  // namespace torvan::app
