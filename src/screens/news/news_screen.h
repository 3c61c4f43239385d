#pragma once
// The page of one news category under an app bar with the category as title.
// The list is the controller's single news list; the page shows it only while
// it holds this category: while the list belongs to another category (or its
// load runs) the page shows its loading state, and when the page is shown
// again over another category's list it reloads its own. Every opening loads
// the category from page 1; "Показать ещё" appends the next page. A failed
// load with nothing on show shows its error and "Повторить".

#include "widgets/nav/titled_page.h"

#include <qcorotask.h>

class QWidget;

namespace torvan {

class AppController;
namespace common {
class EmptyState;
class PublicationList;
}

namespace kit {
class Button;
class LoadStateView;
class PullToRefresh;
}

namespace news {

class NewsScreen : public nav::TitledPage {
    Q_OBJECT
public:
    NewsScreen(AppController& controller, QString category, QWidget* parent = nullptr);

    QString category() const { return _category; }

    common::PublicationList* list() const { return _list; }
    kit::Button* loadMoreButton() const { return _more; }
    common::EmptyState* emptyState() const { return _empty; }
    QWidget* loadingState() const;
    kit::LoadStateView* states() const { return _states; }
    kit::PullToRefresh* refreshArea() const { return _refresh; }

    // The icon of the empty state for a category.
    static QString emptyIcon(const QString& category);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<> _load(bool append = false);
    // True when the controller's news list is this page's category.
    bool _holdsCategory() const;
    void sync();
    void _queueOwnLoad();

    AppController& _controller;
    QString _category;
    bool _shownBefore = false;
    bool _reloadQueued = false;
    common::PublicationList* _list = nullptr;
    kit::LoadStateView* _states = nullptr;
    QWidget* _moreRow = nullptr;
    kit::Button* _more = nullptr;
    common::EmptyState* _empty = nullptr;
    kit::PullToRefresh* _refresh = nullptr;
};

}  // namespace news
}  // namespace torvan
