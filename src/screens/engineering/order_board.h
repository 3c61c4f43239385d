#pragma once
// The first tab of the engineering center: the route panel, the admission
// banner, the search shared with the specialists, the city picker and the
// cards of the orders that pass both, in the order of the loaded list.

#include "core/json.h"

#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

class QToolButton;

namespace torvan {
namespace common {
class ChoiceField;
class EmptyState;
class PublicationList;
}  // namespace common
namespace kit {
class Label;
class LoadStateView;
class PullToRefresh;
class TextField;
}  // namespace kit

namespace engineering {

class OrderRoutePanel;
class StatusBanner;

class OrderBoard : public QWidget {
    Q_OBJECT
public:
    explicit OrderBoard(QWidget* parent = nullptr);

    kit::PullToRefresh* refreshArea() const { return _refresh; }
    OrderRoutePanel* routePanel() const { return _route; }
    StatusBanner* banner() const { return _banner; }
    kit::TextField* searchField() const { return _search; }
    common::ChoiceField* cityField() const { return _city; }
    kit::LoadStateView* states() const { return _states; }
    common::PublicationList* cards() const { return _cards; }
    kit::Label* heading() const { return _heading; }
    common::EmptyState* failure() const { return _failure; }

    // The loaded orders; the picker's entries follow them.
    void setOrders(const JsonList& orders);
    // The loading ring, the failure of the order request, or the board.
    void setLoadState(bool loading, const std::optional<QString>& error);
    // The query of the shared search (already trimmed and lower-cased).
    void setQuery(const QString& query);
    QString city() const { return _cityCode; }

signals:
    void orderOpened(const torvan::Json& order);

private:
    void _chooseCity(const QString& code);
    void _refilter();
    void _showState();

    kit::PullToRefresh* _refresh;
    OrderRoutePanel* _route;
    StatusBanner* _banner;
    kit::TextField* _search;
    QToolButton* _clear;
    common::ChoiceField* _city;
    kit::LoadStateView* _states;
    kit::Label* _heading;
    common::PublicationList* _cards;
    common::EmptyState* _failure = nullptr;

    JsonList _orders;
    // Per order: its city and its title, body and category joined and lower-cased.
    std::vector<QString> _cities;
    std::vector<QString> _haystacks;
    QStringList _cityEntries;
    QString _cityCode;
    QString _query;
    bool _loading = true;
    std::optional<QString> _error;
};

}  // namespace engineering
}  // namespace torvan
