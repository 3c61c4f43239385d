#pragma once
// The second tab of the engineering center: the search shared with the order
// board, the number of specialists that pass it and their cards, in the order
// of the answer. It shows no load error of its own: after a failed load the
// specialists of the last good one stay.

#include "core/json.h"

#include <QWidget>

namespace torvan {
namespace common {
class EmptyState;
class SectionHeader;
}  // namespace common
namespace kit {
class LoadStateView;
class PullToRefresh;
class RowColumn;
class TextField;
template <class Row, class Item>
class KeyedList;
}  // namespace kit

namespace engineering {

class SpecialistCard;

class SpecialistsTab : public QWidget {
    Q_OBJECT
public:
    explicit SpecialistsTab(QWidget* parent = nullptr);

    kit::PullToRefresh* refreshArea() const { return _refresh; }
    kit::TextField* searchField() const { return _search; }
    common::SectionHeader* header() const { return _header; }
    kit::LoadStateView* states() const { return _states; }
    // The cards that pass the search.
    QList<SpecialistCard*> shownCards() const;

    void setSpecialists(const JsonList& specialists);
    void setLoading(bool loading);
    void setQuery(const QString& query);

signals:
    void detailsRequested(const torvan::Json& specialist);

private:
    void _refilter();

    kit::PullToRefresh* _refresh;
    kit::TextField* _search;
    common::SectionHeader* _header;
    kit::LoadStateView* _states;
    kit::RowColumn* _column;
    kit::KeyedList<SpecialistCard, Json>* _cards;
    JsonList _specialists;
    QString _query;
    bool _loading = true;
};

}  // namespace engineering
}  // namespace torvan
