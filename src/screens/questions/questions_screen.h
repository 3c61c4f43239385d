#pragma once
// The questions tab: a search field above the controller's question directory.
// The search filters the held list locally (title, body and tags); nothing is
// asked of the service. Pulling the list down reloads the directory.

#include "core/json.h"

#include <QWidget>

namespace torvan {

class AppController;
namespace common {
class PublicationList;
}

namespace kit {
class PullToRefresh;
class TextField;
}

namespace questions {

class QuestionsScreen : public QWidget {
    Q_OBJECT
public:
    explicit QuestionsScreen(AppController& controller, QWidget* parent = nullptr);

    // The search text, trimmed.
    QString query() const { return _query; }
    kit::TextField* searchField() const { return _search; }
    common::PublicationList* list() const { return _list; }
    kit::PullToRefresh* refreshArea() const { return _refresh; }

    // True when `question` matches `query` (already trimmed): its title, body
    // and tags, lower-cased, contain the query lower-cased.
    static bool matches(const Json& question, const QString& query);

private:
    void sync();
    void _setQuery(const QString& text);
    void _applyQuery();

    AppController& _controller;
    QString _query;
    // The directory the list was last built from.
    JsonList _shown;
    bool _built = false;
    kit::TextField* _search;
    common::PublicationList* _list;
    kit::PullToRefresh* _refresh;
};

}  // namespace questions
}  // namespace torvan
