/*
 * Keeps a searchable list of specialist cards in step with three inputs: the records, the query
 * and the loading flag. Each setter stores its value and ends in _refilter(), which syncs the
 * cards, counts the passing records and picks the loading ring, the empty view or the content. The
 * constructor connects nothing to the search field, so a query reaches the filter through
 * setQuery(). A card's request for details is passed on as the tab's own signal.
 */
#include "screens/engineering/specialists_tab.h"

#include "screens/engineering/center_values.h"
#include "screens/engineering/specialist_card.h"
#include "widgets/common/empty_state.h"
#include "widgets/common/page_scaffold.h"
#include "widgets/common/section_header.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/keyed_list.h"
#include "widgets/kit/load_state_view.h"
#include "widgets/kit/pull_to_refresh.h"
#include "widgets/kit/row_column.h"
#include "widgets/kit/style_roles.h"
#include "widgets/kit/text_field.h"

#include <QVBoxLayout>

#include <algorithm>

namespace torvan::engineering {

SpecialistsTab::SpecialistsTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("engineering-specialists"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    const common::PageColumn page = common::makePageColumn(QStringLiteral("engineering-specialists-scroll"), this);
    outer->addWidget(page.refresh);
    _refresh = page.refresh;
    _refresh->setObjectName(QStringLiteral("engineering-specialists-refresh"));

    _search = new kit::TextField(QStringLiteral("Имя, профессия или компетенция"), page.content);
    _search->setObjectName(QStringLiteral("engineering-specialists-search"));
    _search->setLeadingIcon(kit::icon(QStringLiteral("search"), kit::color(this, kit::ColorRole::OnSurfaceVariant)));
    page.layout->addWidget(_search);
    _header = new common::SectionHeader(QStringLiteral("Подтверждённые специалисты"), nullptr, page.content);
    _header->setObjectName(QStringLiteral("engineering-specialists-header"));
    page.layout->addWidget(_header);

    _states = new kit::LoadStateView(page.content);
    _states->setObjectName(QStringLiteral("engineering-specialists-states"));
    _states->setLoadingRing(36, 24);
    _column = new kit::RowColumn(_states);
    _column->setSpacing(10);
    _states->setContent(_column);
    auto* empty = new common::EmptyState(
        QStringLiteral("badge"), QStringLiteral("Подтверждённые специалисты не найдены"),
        QStringLiteral("В этот каталог попадают только профили с действующим проверенным документом."), _states);
    empty->setObjectName(QStringLiteral("engineering-specialists-empty"));
    _states->setEmptyView(empty);
    page.layout->addWidget(_states);
    page.layout->addStretch(1);

    // The getter returns a reference to the member, so new records have to be in _specialists
    // before sync() is called.
    _cards = new kit::KeyedList<SpecialistCard, Json>(
        _column, [this]() -> const JsonList& { return _specialists; }, kit::recordId,
        [this](const Json& specialist) {
            auto* card = new SpecialistCard(specialist, _column);
            connect(card, &SpecialistCard::detailsRequested, this, &SpecialistsTab::detailsRequested);
            return card;
        },
        [](SpecialistCard* card, const Json& specialist) {
            card->setSpecialist(specialist);
            return true;
        });
    // _refilter() counts with the same test; if the two differed, the header's number would not
    // match the cards on show.
    _cards->setShownWhen([this](const Json& specialist) { return specialistPasses(specialist, _query); });
    // Comes last because it uses the header, the states and the cards. _loading starts as true, so
    // the tab opens on the loading ring.
    _refilter();
}

QList<SpecialistCard*> SpecialistsTab::shownCards() const {
    QList<SpecialistCard*> shown;
    for (SpecialistCard* card : _cards->rows()) {
        // isHidden() looks at the card's own flag. isVisible() would also be false for a passing
        // card while the whole tab is off screen.
        if (!card->isHidden()) shown.append(card);
    }
    return shown;
}

void SpecialistsTab::setSpecialists(const JsonList& specialists) {
    // An equal list changes nothing, not even the loading state, which ends only through
    // setLoading(false).
    if (specialists == _specialists) return;
    _specialists = specialists;
    _refilter();
}

void SpecialistsTab::setLoading(bool loading) {
    _loading = loading;
    _refilter();
}

void SpecialistsTab::setQuery(const QString& query) {
    if (query == _query) return;
    _query = query;
    _refilter();
}

void SpecialistsTab::_refilter() {
    _cards->sync();
    const auto passing = std::count_if(_specialists.begin(), _specialists.end(),
                                       [this](const Json& specialist) { return specialistPasses(specialist, _query); });
    _header->setCount(QString::number(passing));
    // Loading wins over the count, so the empty view does not appear before an answer is in. The
    // header's number is updated all the same.
    if (_loading) {
        _states->showLoading();
    } else if (passing == 0) {
        _states->showEmpty();
    } else {
        _states->showContent();
    }
}

}  // namespace torvan::engineering
