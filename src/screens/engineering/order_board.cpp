/*
 * Builds the orders tab as one scrolling column and narrows the loaded orders by city and by
 * search text. The setters and the city picker each change one input and then run _refilter, which
 * rebuilds the cards and the count and ends in _showState. setLoadState goes straight to
 * _showState, since loading and failure change what is shown but not which orders pass. The search
 * field does not filter by itself: its text has to come back through setQuery.
 */
#include "screens/engineering/order_board.h"

#include "screens/engineering/center_values.h"
#include "screens/engineering/order_route_panel.h"
#include "screens/engineering/status_banner.h"
#include "widgets/common/choice_field.h"
#include "widgets/common/empty_state.h"
#include "widgets/common/page_scaffold.h"
#include "widgets/common/publication_list.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/label.h"
#include "widgets/kit/load_state_view.h"
#include "widgets/kit/material_roles.h"
#include "widgets/kit/pull_to_refresh.h"
#include "widgets/kit/style_roles.h"
#include "widgets/kit/text_field.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace torvan::engineering {

namespace {

// Room below the last card for the floating "Новый заказ".
constexpr int kFloatingButtonRoom = 72;

}  // namespace

// _showState comes last because it works on _states, and on _cards once loading is over, so both
// must exist by then. _loading starts true, so a new board shows the loading ring until
// setLoadState says otherwise.
OrderBoard::OrderBoard(QWidget* parent) : QWidget(parent), _cityCode(kAllCities) {
    setObjectName(QStringLiteral("engineering-board"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    const common::PageColumn page = common::makePageColumn(QStringLiteral("engineering-board-scroll"), this);
    outer->addWidget(page.refresh);
    _refresh = page.refresh;
    _refresh->setObjectName(QStringLiteral("engineering-board-refresh"));

    _route = new OrderRoutePanel(page.content);
    page.layout->addWidget(_route);
    _banner = new StatusBanner(false, page.content);
    _banner->setObjectName(QStringLiteral("engineering-board-banner"));
    page.layout->addWidget(_banner);

    _search = new kit::TextField(QStringLiteral("Поиск заказов"), page.content);
    _search->setObjectName(QStringLiteral("engineering-board-search"));
    _search->setLeadingIcon(kit::icon(QStringLiteral("search"), kit::color(this, kit::ColorRole::OnSurfaceVariant)));
    // The button behind the trailing icon is kept so that it can be hidden while the field is
    // empty.
    _clear = _search->setTrailingIcon(kit::icon(QStringLiteral("close"), kit::color(this, kit::ColorRole::OnSurfaceVariant)),
                                      QStringLiteral("Очистить"));
    _clear->setObjectName(QStringLiteral("engineering-board-search-clear"));
    _clear->hide();
    // Clearing the field fires textChanged, so the next connection hides the button again.
    connect(_search, &kit::TextField::trailingClicked, _search, &kit::TextField::clear);
    connect(_search, &kit::TextField::textChanged, this, [this](const QString& text) { _clear->setVisible(!text.isEmpty()); });
    page.layout->addWidget(_search);

    _city = new common::ChoiceField(QStringLiteral("Город"), cityChoices({}), kAllCities, page.content);
    _city->setObjectName(QStringLiteral("engineering-board-city"));
    _city->setLeadingIcon(QStringLiteral("location_on"));
    connect(_city, &common::ChoiceField::chosen, this, &OrderBoard::_chooseCity);
    page.layout->addWidget(_city);

    _states = new kit::LoadStateView(page.content);
    _states->setObjectName(QStringLiteral("engineering-board-states"));
    _states->setLoadingRing(36, 24);
    auto* content = new QWidget(_states);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    _heading = new kit::Label(QString(), kit::TextRole::TitleMedium, content);
    _heading->setObjectName(QStringLiteral("engineering-board-heading"));
    column->addWidget(_heading);
    _cards = new common::PublicationList(content);
    _cards->setObjectName(QStringLiteral("engineering-board-cards"));
    _cards->followScrollArea(page.scroll);
    connect(_cards, &common::PublicationList::opened, this, &OrderBoard::orderOpened);
    column->addWidget(_cards);
    _states->setContent(content);
    auto* empty = new common::EmptyState(QStringLiteral("engineering"), QStringLiteral("Заказы не найдены"),
                                         std::nullopt, _states);
    empty->setObjectName(QStringLiteral("engineering-board-empty"));
    _states->setEmptyView(empty);
    page.layout->addWidget(_states);
    page.layout->addSpacing(kFloatingButtonRoom);
    page.layout->addStretch(1);
    _showState();
}

void OrderBoard::setOrders(const JsonList& orders) {
    // An unchanged reload leaves the cards alone. It also skips _showState, so the end of a load
    // has to be reported through setLoadState, not through this call.
    if (orders == _orders) return;
    _orders = orders;
    _cities.clear();
    _haystacks.clear();
    _cities.reserve(_orders.size());
    _haystacks.reserve(_orders.size());
    // _cities and _haystacks run parallel to _orders: index i means the same order in all three.
    // They must be rebuilt together, or _refilter would test one order and pass another.
    for (const Json& order : _orders) {
        _cities.push_back(json::text(order, "city"));
        _haystacks.push_back(orderHaystack(order));
    }
    _cityEntries = cityEntries(_orders);
    _city->setChoices(cityChoices(_cityEntries));
    // A city that no longer occurs shows as "Все города" and filters nothing.
    _city->setCode(_cityEntries.contains(_cityCode) ? _cityCode : kAllCities);
    // _cityCode is not reset here when its city is gone, so _refilter repeats the test against
    // _cityEntries.
    _refilter();
}

void OrderBoard::setLoadState(bool loading, const std::optional<QString>& error) {
    _loading = loading;
    _error = error;
    _showState();
}

// The query is matched exactly as given, and the haystacks are lower-cased, so a query with a
// capital letter would find nothing.
void OrderBoard::setQuery(const QString& query) {
    if (query == _query) return;
    _query = query;
    _refilter();
}

void OrderBoard::_chooseCity(const QString& code) {
    _cityCode = code;
    _refilter();
}

// Tests each order against both filters and keeps the loaded order. With cities A, B, A, the city
// A chosen and an empty query, orders 0 and 2 pass and the heading counts 2.
void OrderBoard::_refilter() {
    const bool anyCity = _cityCode == kAllCities || !_cityEntries.contains(_cityCode);
    JsonList passing;
    for (std::size_t i = 0; i < _orders.size(); ++i) {
        if (!anyCity && _cities[i] != _cityCode) continue;
        if (!_query.isEmpty() && !_haystacks[i].contains(_query)) continue;
        passing.push_back(_orders[i]);
    }
    // The count is of the orders that pass, not of those loaded, and is read before passing is
    // moved away.
    _heading->setText(QStringLiteral("Открытые задачи: ") + QString::number(passing.size()));
    // The cards must be set before _showState, which decides between the empty view and the
    // content by looking at them.
    _cards->setPublications(std::move(passing));
    _showState();
}

// Loading wins over a failure, and a failure wins over the cards, so orders kept from an earlier
// load stay hidden while the order request's error is set.
void OrderBoard::_showState() {
    if (_loading) {
        _states->showLoading();
    } else if (_error) {
        // A new view per failure: its message is the failure's.
        if (!_failure || _failure->message() != _error) {
            // A repeat of the same message reuses the existing view; only a different text builds
            // a new one.
            _failure = new common::EmptyState(QStringLiteral("cloud_off"), QStringLiteral("Заказы недоступны"),
                                              *_error, _states);
            _failure->setObjectName(QStringLiteral("engineering-board-failure"));
            _states->setErrorView(_failure);
        }
        _states->setState(kit::LoadStateView::State::Error);
    } else if (_cards->publications().empty()) {
        // Reached both when no orders were loaded and when the filters let none through.
        _states->showEmpty();
    } else {
        _states->showContent();
    }
}

}  // namespace torvan::engineering
