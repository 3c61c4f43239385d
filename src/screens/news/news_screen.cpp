/*
 * Shows one category out of the controller's single news list, which another load can fill with a
 * different category. sync() compares the controller's category with the page's own and shows
 * either the list or, while they differ, a loading state. Loads start on the first show, on a
 * return over a foreign list, and from retry, pull and the button; their results arrive through
 * the news area subscription. When a foreign load settles over a visible page, a deferred check
 * asks for the page's category again.
 */
#include "screens/news/news_screen.h"

#include "widgets/nav/route.h"
#include "core/app_controller.h"
#include "core/async.h"
#include "widgets/common/area_subscription.h"
#include "widgets/common/empty_state.h"
#include "widgets/common/publication_list.h"
#include "widgets/kit/button.h"
#include "widgets/kit/load_state_view.h"
#include "widgets/kit/pull_to_refresh.h"
#include "widgets/kit/scroll_page.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace torvan::news {
namespace {

constexpr int kLoadingGap = 180;

}  // namespace

// The base class is initialised first, so it receives `category` as the title before the member
// moves from it.
NewsScreen::NewsScreen(AppController& controller, QString category, QWidget* parent)
    : nav::TitledPage(category, new QWidget, parent), _controller(controller), _category(std::move(category)) {
    setObjectName(QStringLiteral("news-screen"));

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("news-content"));
    content->setMaximumWidth(kit::kContentWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(10);

    _states = new kit::LoadStateView(content);
    _states->setObjectName(QStringLiteral("news-states"));
    // A gap and a centred progress ring: the first page is on its way.
    _states->setLoadingRing(36, kLoadingGap);
    _states->view(kit::LoadStateView::State::Loading)->setObjectName(QStringLiteral("news-loading"));
    connect(_states, &kit::LoadStateView::retryRequested, this, [this] {
        async::spawn(this, _load(false));
        sync();  // the ring at once, not at the notification's turn
    });
    column->addWidget(_states, 1);

    auto* shown = new QWidget(content);
    auto* shownColumn = new QVBoxLayout(shown);
    shownColumn->setContentsMargins(0, 0, 0, 0);
    shownColumn->setSpacing(10);
    _list = new common::PublicationList(shown);
    _list->setObjectName(QStringLiteral("news-list"));
    connect(_list, &common::PublicationList::opened, this, [this](const Json& publication) {
        nav::open(this, nav::Route::publication(publication));
    });
    shownColumn->addWidget(_list);

    _moreRow = new QWidget(shown);
    auto* moreLayout = new QHBoxLayout(_moreRow);
    moreLayout->setContentsMargins(0, 6, 0, 0);
    _more = new kit::Button(QStringLiteral("expand_more"), QStringLiteral("Показать ещё"), kit::Button::Variant::Filled,
                            _moreRow);
    _more->setObjectName(QStringLiteral("news-load-more"));
    connect(_more, &QAbstractButton::clicked, this, [this] {
        async::spawn(this, _load(true));
        sync();  // busy at once, not at the notification's turn
    });
    moreLayout->addWidget(_more, 0, Qt::AlignHCenter);
    shownColumn->addWidget(_moreRow);
    _states->setContent(shown);

    _empty = new common::EmptyState(emptyIcon(_category), QStringLiteral("Материалов пока нет"), std::nullopt, content);
    _empty->setObjectName(QStringLiteral("news-empty"));
    _states->setEmptyView(_empty);

    auto* scroll = kit::centredScrollArea(content, QStringLiteral("news-scroll"));
    _list->followScrollArea(scroll);

    _refresh = new kit::PullToRefresh(scroll, body());
    _refresh->setObjectName(QStringLiteral("news-refresh"));
    _refresh->setOnRefresh([this] { return _load(false); });
    auto* outer = new QVBoxLayout(body());
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_refresh);

    common::AreaSubscription::subscribe(this, controller, Area::News, [this] { sync(); });
    // Fills the page before its first show; _shownBefore is still false, so this call cannot queue
    // a load.
    sync();
}

QWidget* NewsScreen::loadingState() const { return _states->view(kit::LoadStateView::State::Loading); }

QString NewsScreen::emptyIcon(const QString& category) {
    if (category == QStringLiteral("События")) return QStringLiteral("event");
    if (category == QStringLiteral("Информация")) return QStringLiteral("info");
    return QStringLiteral("newspaper");
}

void NewsScreen::showEvent(QShowEvent* event) {
    nav::TitledPage::showEvent(event);
    if (!_shownBefore) {
        // Every opening reloads the category, once the first frame is out.
        _shownBefore = true;
        // With the page as the timer's context, the call is dropped if the page is destroyed
        // before the next turn.
        QTimer::singleShot(0, this, [this] { async::spawn(this, _load(false)); });
    } else if (!_holdsCategory()) {
        // Back on top over another category's list.
        async::spawn(this, _load(false));
    }
}

// Not a coroutine itself: it passes on the controller's task, so no frame of this page stays
// suspended during the load.
QCoro::Task<> NewsScreen::_load(bool append) {
    // Only the controller is used: the page may be gone when the load ends.
    return _controller.loadNews(append, _category);
}

void NewsScreen::_queueOwnLoad() {
    // Another category's load has settled over ours (start-up's own news load,
    // say): nobody else will ask for this page's category, so it asks again.
    if (_reloadQueued) return;
    // Several sync() calls within one turn queue a single check. The flag is lowered before the
    // check, so a later sync() can queue another.
    _reloadQueued = true;
    QTimer::singleShot(0, this, [this] {
        _reloadQueued = false;
        // The state may have changed since the check was queued, so it is tested afresh. A hidden
        // page does not ask, which keeps it from taking the list away from the page on show;
        // showEvent() makes up for it on return.
        if (!_holdsCategory() && !_controller.newsLoading() && isVisible()) async::spawn(this, _load(false));
    });
}

bool NewsScreen::_holdsCategory() const {
    // When the controller has no category yet, only a page with a blank category matches.
    return _controller.newsCategory().value_or(QString()) == _category.trimmed();
}

void NewsScreen::sync() {
    const bool own = _holdsCategory();
    const bool loading = _controller.newsLoading();
    if (!own && !loading && _shownBefore && isVisible()) _queueOwnLoad();
    // Static, so that the reference below has a lasting object to bind to.
    static const JsonList none;
    const JsonList& shown = own ? _controller.news() : none;
    // A notification that changes only the loading flag or the page count leaves the list as it
    // is. This comes before showList(), which is told whether the list is empty from the list's
    // new content.
    if (shown != _list->publications()) _list->setPublications(shown);
    if (own) {
        _states->showList(_controller.newsState(), _list->publications().empty());
    } else {
        _states->showLoading();
    }
    // On page 1 of 3 the button's row is shown, on page 3 of 3 it is hidden; over a foreign list
    // it is hidden too, since those page numbers belong to the other category.
    _moreRow->setVisible(own && _controller.newsPage() < _controller.newsPages());
    _more->setBusy(loading);
}

}  // namespace torvan::news
