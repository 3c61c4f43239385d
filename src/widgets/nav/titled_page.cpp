/*
 * Lays out a page as an app bar above a body that takes the remaining height, and wires the bar's
 * leading action to the navigator. The action is created as "back" and turned into "close" when
 * the page is shown as a dialog.
 */
#include "widgets/nav/titled_page.h"

#include "widgets/nav/navigator.h"
#include "core/async.h"
#include "widgets/kit/app_bar.h"
#include "widgets/kit/icon_button.h"

#include <QVBoxLayout>

namespace torvan::nav {

TitledPage::TitledPage(const QString& title, QWidget* body, QWidget* parent)
    : QWidget(parent), _appBar(new kit::AppBar(title, this)), _body(body) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_appBar);
    layout->addWidget(body, 1);
    auto* back = _appBar->setLeadingAction(QStringLiteral("arrow_back"), QStringLiteral("Назад"),
                                           QStringLiteral("page-back"));
    connect(back, &QAbstractButton::clicked, this, [this] {
        // The navigator is looked up at the click, since the page is built before it is pushed.
        // `maybePop` lets the page's guard refuse.
        if (Navigator* navigator = Navigator::of(this)) async::spawn(this, async::discard(navigator->maybePop()));
    });
}

void TitledPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A full-screen dialog page closes instead of going back.
    if (Navigator::isDialogPage(this)) {
        _appBar->leadingAction()->setIconName(QStringLiteral("close"));
        _appBar->leadingAction()->setToolTip(QStringLiteral("Закрыть"));
    }
}

}  // namespace torvan::nav
