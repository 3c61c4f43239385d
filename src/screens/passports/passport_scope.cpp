/*
 * Sends the page's actions through one ActionRunner, so that run(), trigger() and dialog forms
 * share a single busy state, passed on as busyChanged(). trigger() is run() wrapped in a spawned
 * coroutine for callers that cannot await. The link helpers do not use the runner and report
 * straight on the page.
 */
#include "screens/passports/passport_scope.h"

#include "core/async.h"
#include "core/external_links.h"
#include "widgets/common/action_runner.h"
#include "widgets/common/app_message.h"
#include "widgets/common/change_outcome.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QUrl>
#include <QWidget>

namespace torvan::passports {

PassportScope::PassportScope(AppController& controller, QWidget* page)
    : QObject(page), _controller(controller), _page(page) {
    _runner = new common::ActionRunner(page, [this](bool busy) { emit busyChanged(busy); });
}

bool PassportScope::busy() const { return _runner->busy(); }

void PassportScope::addControl(QWidget* control) { _runner->addControl(control); }

QCoro::Task<bool> PassportScope::run(Action action, QString success) {
    // The page, and the scope with it, may be destroyed during the wait. The pointer then turns
    // null and is tested before _page is touched.
    QPointer<PassportScope> self(this);
    auto running = _runner->run([action = std::move(action)] { return common::settleReload(action); });
    const std::optional<common::ChangeOutcome> outcome = co_await std::move(running);
    if (!outcome || !self) co_return false;
    common::reportChange(self->_page, success, *outcome);
    co_return true;
}

void PassportScope::trigger(Action action, QString success) {
    // What the coroutine needs is passed as parameters, which are kept in its frame. Captures
    // would belong to the temporary lambda and be gone after this statement.
    async::spawn(this, [](QPointer<PassportScope> self, Action action, QString success) -> QCoro::Task<> {
        if (!self) co_return;
        auto running = self->run(std::move(action), std::move(success));
        co_await std::move(running);
    }(this, std::move(action), std::move(success)));
}

QString PassportScope::publicLink(const QString& publicPath) {
    const std::optional<QUrl> link = common::siteLink(publicPath);
    return link ? link->toString(QUrl::FullyEncoded) : QString();
}

void PassportScope::copyLink(const QString& link) {
    QGuiApplication::clipboard()->setText(link);
    common::showAppMessage(_page, QStringLiteral("Ссылка скопирована"));
}

void PassportScope::openUrl(const QString& address) {
    // Tolerant: a blank or a letter the service left unencoded is encoded;
    // openExternalUrl still hands on web, mail and telephone addresses only.
    const QUrl url(address.trimmed(), QUrl::TolerantMode);
    // The order matters: openExternalUrl() is reached with a parsed, non-empty address alone.
    if (!url.isValid() || url.isEmpty() || !openExternalUrl(url)) {
        common::showAppMessage(_page, QStringLiteral("Не удалось открыть ссылку"), true);
    }
}

}  // namespace torvan::passports
