#include "screens/passports/passport_scope.h"

#include "core/api_client.h"
#include "core/async.h"
#include "core/external_links.h"
#include "widgets/common/action_runner.h"
#include "widgets/common/app_message.h"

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
    QPointer<PassportScope> self(this);
    auto running = _runner->run(std::move(action));
    const bool done = co_await std::move(running);
    if (!done || !self) co_return false;
    if (!success.isEmpty()) common::showAppMessage(self->_page, success);
    co_return true;
}

void PassportScope::trigger(Action action, QString success) {
    async::spawn(this, [](QPointer<PassportScope> self, Action action, QString success) -> QCoro::Task<> {
        if (!self) co_return;
        auto running = self->run(std::move(action), std::move(success));
        co_await std::move(running);
    }(this, std::move(action), std::move(success)));
}

QString PassportScope::publicLink(const QString& publicPath) {
    if (!publicPath.startsWith(u'/')) return {};
    return ApiClient::siteOrigin() + publicPath;
}

void PassportScope::copyLink(const QString& link) {
    QGuiApplication::clipboard()->setText(link);
    common::showAppMessage(_page, QStringLiteral("Ссылка скопирована"));
}

void PassportScope::openUrl(const QString& address) {
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.isEmpty() || !openExternalUrl(url)) {
        common::showAppMessage(_page, QStringLiteral("Не удалось открыть ссылку"), true);
    }
}

}  // namespace torvan::passports
