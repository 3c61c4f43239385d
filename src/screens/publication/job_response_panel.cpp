/*
 * Creates both buttons up front and lets sync() choose between them by the publication's type and
 * by who is signed in. The session subscription calls sync() again later, so the choice follows a
 * sign-in or sign-out. The click handlers only show messages.
 */
#include "screens/publication/job_response_panel.h"

#include "widgets/nav/route.h"
#include "core/app_controller.h"
#include "widgets/common/app_message.h"
#include "widgets/common/area_subscription.h"
#include "widgets/kit/button.h"

#include <QVBoxLayout>

namespace torvan::publication {
namespace {

// Space between the page's content above and the panel's button.
constexpr int kTopGap = 18;

}  // namespace

JobResponsePanel::JobResponsePanel(AppController& controller, Json publication, QWidget* parent)
    : QWidget(parent), _controller(controller), _publication(std::move(publication)) {
    setObjectName(QStringLiteral("job-response-panel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, kTopGap, 0, 0);
    layout->setSpacing(0);
    _respond = new kit::Button(QStringLiteral("send"), QStringLiteral("Откликнуться"), kit::Button::Variant::Filled,
                               this);
    _respond->setObjectName(QStringLiteral("job-response-respond"));
    _applications = new kit::Button(QStringLiteral("group"), QStringLiteral("Отклики кандидатов"),
                                    kit::Button::Variant::Outlined, this);
    _applications->setObjectName(QStringLiteral("job-response-applications"));
    layout->addWidget(_respond);
    layout->addWidget(_applications);
    connect(_respond, &QAbstractButton::clicked, this, &JobResponsePanel::respond);
    connect(_applications, &QAbstractButton::clicked, this, &JobResponsePanel::openApplications);
    // The panel hides itself when it has nothing to offer, and still follows the session.
    common::AreaSubscription::subscribe(this, _controller, Area::Session, [this] { sync(); })->setHidesItself(true);
    // Sets the first state directly, without waiting for a session change.
    sync();
}

// Falls back to "user_id" only when the author object has no integer id. With no author id, no
// signed-in user or no user id the answer is false, so a signed-out visitor counts as a stranger.
bool JobResponsePanel::ownPublication() const {
    std::optional<qint64> authorId = json::optionalInteger(json::at(json::at(_publication, "author"), "id"));
    if (!authorId) authorId = json::optionalInteger(json::at(_publication, "user_id"));
    if (!authorId || !_controller.user()) return false;
    const std::optional<qint64> userId = json::optionalInteger(json::at(*_controller.user(), "id"));
    return userId && *userId == *authorId;
}

// For a vacancy, the owner gets the applications button and others the respond button; a resume
// offers its owner nothing. Other types hide both. The panel's own visibility is then taken with
// isVisibleTo(this), which ignores whether the panel itself is hidden; isVisible() would keep a
// once hidden panel hidden for good.
void JobResponsePanel::sync() {
    const QString type = json::displayText(json::at(_publication, "type"));
    const bool vacancy = type == QStringLiteral("vacancy");
    const bool resume = type == QStringLiteral("resume");
    const bool own = (vacancy || resume) && ownPublication();
    _applications->setVisible(vacancy && own);
    _respond->setVisible((vacancy || resume) && !own);
    // No branch restores the vacancy wording, because the publication is fixed at construction and
    // its type can't change between calls.
    if (resume) {
        _respond->setText(QStringLiteral("Предложить работу"));
        _respond->setIconName(QStringLiteral("work"));
    }
    // Nothing to offer: the panel takes no space.
    setVisible(_applications->isVisibleTo(this) || _respond->isVisibleTo(this));
}

void JobResponsePanel::respond() {
    // The button is also offered to signed-out visitors, since ownPublication() is false for them,
    // so the sign-in check has to happen at the click.
    if (!_controller.isSignedIn()) {
        common::showAppMessage(this, QStringLiteral("Войдите в профиль, чтобы отправить отклик."), true);
        return;
    }
    // The application form and the offer sheet come with the careers section.
    common::showAppMessage(this, nav::kPendingSectionTitle);
}

void JobResponsePanel::openApplications() { common::showAppMessage(this, nav::kPendingSectionTitle); }

}  // namespace torvan::publication
