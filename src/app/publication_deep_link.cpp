#include "app/publication_deep_link.h"

#include "app/route_table.h"
#include "widgets/nav/titled_page.h"
#include "core/app_controller.h"
#include "core/async.h"
#include "widgets/kit/button.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/label.h"
#include "widgets/kit/progress_ring.h"

#include <QLabel>
#include <QLoggingCategory>
#include <QPointer>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace torvan::app {

PublicationDeepLink::PublicationDeepLink(AppController& controller, qint64 publicationId, QWidget* parent)
    : QWidget(parent), _controller(controller), _publicationId(publicationId), _stack(new QStackedLayout(this)) {
    setObjectName(QStringLiteral("publication-deep-link"));

    _loadingView = new QWidget;
    auto* loadingLayout = new QVBoxLayout(_loadingView);
    auto* ring = new kit::ProgressRing(36, _loadingView);
    ring->setObjectName(QStringLiteral("deep-link-progress"));
    loadingLayout->addWidget(ring, 0, Qt::AlignCenter);
    _stack->addWidget(_loadingView);

    auto* failureBody = new QWidget;
    auto* failureLayout = new QVBoxLayout(failureBody);
    failureLayout->setSpacing(12);
    failureLayout->addStretch(1);
    auto* icon = new kit::IconView(QStringLiteral("link_off"), 42, kit::IconView::Role::OnSurfaceVariant, failureBody);
    failureLayout->addWidget(icon, 0, Qt::AlignHCenter);
    auto* text = new kit::Label(kFailureText, failureBody);
    text->setObjectName(QStringLiteral("deep-link-failure"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    QFont textFont = kit::font(16, 800);
    text->setFont(textFont);
    failureLayout->addWidget(text);
    _retry = new kit::Button(QStringLiteral("refresh"), QStringLiteral("Повторить"), kit::Button::Variant::Filled,
                             failureBody);
    _retry->setObjectName(QStringLiteral("deep-link-retry"));
    failureLayout->addWidget(_retry, 0, Qt::AlignHCenter);
    failureLayout->addStretch(1);
    _failureView = new nav::TitledPage(QStringLiteral("Torvan"), failureBody);
    _stack->addWidget(_failureView);
    connect(_retry, &QAbstractButton::clicked, this, &PublicationDeepLink::load);

    load();
}

void PublicationDeepLink::load() {
    const quint64 generation = ++_generation;
    _loading = true;
    // While a retry runs the failure view stays.
    if (!_failed) _stack->setCurrentWidget(_loadingView);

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
            self->_stack->addWidget(self->_detail);
            self->_stack->setCurrentWidget(self->_detail);
        } else {
            self->_failed = true;
            self->_stack->setCurrentWidget(self->_failureView);
        }
        emit self->loadFinished();
    };
    async::spawn(this, run(self, &_controller, _publicationId, generation));
}

}  // namespace torvan::app
