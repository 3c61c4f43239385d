#pragma once
// The tab "Реестр": the filters (family, collection, type, GOST subject), the
// search, the date statuses are asked for, and the list of documents with its
// pages. A first-page load (a filter, a search, a date, the screen's combined
// load) replaces the list; of overlapping ones only the newest is applied.
// "Показать еще" asks for the next page of the query of the list on show, and
// its answer is dropped when the list was replaced meanwhile.

#include "core/json.h"
#include "core/normative_document_query.h"
#include "screens/normative/registry_filters.h"

#include <QWidget>
#include <qcorotask.h>

#include <functional>
#include <optional>

class QToolButton;

namespace torvan {
class AppController;

namespace common {
class ChoiceField;
class NoticeBox;
}
namespace kit {
class Button;
class Label;
class LinearProgress;
class LoadStateView;
class PullToRefresh;
class RowColumn;
class TextField;
template <class Row, class Item>
class KeyedList;
}  // namespace kit

namespace normative {

class DocumentCard;

class RegistryTab : public QWidget {
    Q_OBJECT
public:
    // `asOf` is the first date statuses are asked for (yyyy-MM-dd).
    RegistryTab(AppController& controller, QString asOf, QWidget* parent = nullptr);

    // What a pull runs (the screen's combined load).
    void setOnRefresh(std::function<QCoro::Task<>()> refresh);

    const QString& asOf() const { return _asOf; }
    const RegistryFilters& filters() const { return _filters; }
    // The query of a first page with the current filters and `search`.
    NormativeDocumentQuery firstPageQuery(const QString& search) const;

    // A first-page load begins: the newest one; earlier ones will be dropped.
    quint64 beginFirstPage();
    // The answer of the first-page load `generation` asked with `query`.
    void applyFirstPage(quint64 generation, const NormativeDocumentQuery& query, const Json& answer);
    void failFirstPage(quint64 generation, const std::optional<QString>& message);
    // The answer of page `requestedPage` asked while the list was at
    // `listVersion`; dropped when the list was replaced since.
    void appendPage(quint64 listVersion, qint64 requestedPage, const Json& answer);
    quint64 listVersion() const { return _listVersion; }
    void setOverview(const Json& overview);

    // Page 1 with the filters and the search field's text.
    QCoro::Task<> loadDocuments();
    // The next page of the list on show.
    QCoro::Task<> loadMoreDocuments();
    QCoro::Task<> pickDate();

    const JsonList& documents() const { return _documents; }
    qint64 page() const { return _page; }
    qint64 pages() const { return _pages; }
    qint64 total() const { return _total; }
    bool documentsLoading() const { return _firstPageRunning; }

    common::ChoiceField* familyField() const { return _family; }
    common::ChoiceField* collectionField() const { return _collection; }
    common::ChoiceField* typeField() const { return _type; }
    common::ChoiceField* subjectField() const { return _subject; }
    kit::TextField* searchField() const { return _search; }
    QToolButton* searchButton() const { return _searchButton; }
    kit::Button* dateButton() const { return _date; }
    kit::LinearProgress* progress() const { return _progress; }
    kit::LoadStateView* states() const { return _states; }
    kit::Label* heading() const { return _heading; }
    kit::Button* moreButton() const { return _more; }
    QList<DocumentCard*> cards() const;
    kit::PullToRefresh* refreshArea() const { return _refresh; }

signals:
    void officialRequested(const torvan::Json& document);

private:
    void _applyPagination(const Json& answer, qint64 fallbackPage);
    void _chosen(const std::function<void()>& change);
    void _sync();
    void _syncFilters();

    AppController& _controller;
    QString _asOf;
    RegistryFilters _filters;
    Json _overview = Json::object();
    JsonList _documents;
    qint64 _page = 1;
    qint64 _pages = 1;
    qint64 _total = 0;
    std::optional<QString> _error;
    NormativeDocumentQuery _shownQuery;
    quint64 _generation = 0;       // of first-page loads
    quint64 _listVersion = 0;      // advances whenever the list is replaced or about to be
    bool _firstPageRunning = false;
    bool _loadingMore = false;

    kit::PullToRefresh* _refresh;
    common::ChoiceField* _family;
    common::ChoiceField* _collection;
    common::ChoiceField* _type;
    common::ChoiceField* _subject;
    kit::TextField* _search;
    QToolButton* _searchButton;
    kit::Button* _date;
    kit::LinearProgress* _progress;
    kit::LoadStateView* _states;
    QWidget* _list;
    kit::Label* _heading;
    kit::RowColumn* _column;
    kit::KeyedList<DocumentCard, Json>* _cards;
    kit::Button* _more;
};

}  // namespace normative
}  // namespace torvan
