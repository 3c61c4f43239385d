/*
 * Shows the controller's welding defects as a keyed list of expandable cards under a process
 * choice, a search field and a notice. Choosing a process, sending the search and pulling to
 * refresh all lead to reload(), which asks the controller for a load and touches no widget itself.
 * The cards and the loading, empty or content view are brought into line in _sync, which runs at
 * the end of the constructor and from the Workspace subscription.
 */
#include "screens/workspace/defect_catalogue.h"

#include "core/app_controller.h"
#include "core/async.h"
#include "core/brand_colors.h"
#include "screens/workspace/defect_card.h"
#include "screens/workspace/defect_values.h"
#include "screens/workspace/notice_box.h"
#include "widgets/common/choice_field.h"
#include "widgets/common/area_subscription.h"
#include "widgets/common/empty_state.h"
#include "widgets/common/form.h"
#include "widgets/common/page_scaffold.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/keyed_list.h"
#include "widgets/kit/load_state_view.h"
#include "widgets/kit/pull_to_refresh.h"
#include "widgets/kit/row_column.h"
#include "widgets/kit/style_roles.h"
#include "widgets/kit/text_field.h"

#include <QVBoxLayout>

namespace torvan::workspace {

qint64 defectKey(const Json& entry) {
    if (const auto id = json::optionalInteger(entry, "id")) return *id;
    // The separator keeps different pairs apart: without it, name "ab" with code "c" and name "a"
    // with code "bc" would both become "abc".
    const QString key = json::displayText(entry, "name") + u'\x1f' + json::displayText(entry, "code");
    // The fixed seed gives an entry the same key on each reload, so its card is found again. An
    // entry without an id whose name or code changes gets another key and counts as a new one.
    return qint64(qHash(key, 0x5eed));
}

DefectCatalogue::DefectCatalogue(AppController& controller, QWidget* parent)
    : QWidget(parent), _controller(controller) {
    setObjectName(QStringLiteral("defect-catalogue"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    const common::PageColumn page = common::makePageColumn(QStringLiteral("defect-scroll"), this);
    _refresh = page.refresh;
    QWidget* content = page.content;
    QVBoxLayout* column = page.layout;

    _processSelect = new common::ChoiceField(QStringLiteral("Процесс"), defectProcessOptions(), QString(), content);
    _processSelect->setObjectName(QStringLiteral("defect-process"));
    connect(_processSelect, &common::ChoiceField::chosen, this, [this](const QString& code) {
        // Stored before the reload starts, since reload() reads _process and not the selector.
        _process = code;
        async::spawn(this, reload());
    });
    column->addWidget(_processSelect);

    _search = common::makeField(QStringLiteral("Признак, причина или название"), QStringLiteral("defect-search"), content);
    _search->setLeadingIcon(kit::icon(QStringLiteral("search"), kit::color(this, kit::ColorRole::OnSurfaceVariant)));
    _search->setTrailingIcon(kit::icon(QStringLiteral("arrow_forward"), kit::color(this, kit::ColorRole::OnSurfaceVariant)),
                             QStringLiteral("Найти"));
    // Typing alone loads nothing; the text is read from the field when the reload runs.
    connect(_search, &kit::TextField::trailingClicked, this, [this] { async::spawn(this, reload()); });
    connect(_search, &kit::TextField::submitted, this, [this] { async::spawn(this, reload()); });
    column->addWidget(_search);

    auto* notice = new NoticeBox(
        QStringLiteral("Справочник помогает подготовить проверку, но решение о приемке принимает ОТК или ответственное лицо."),
        {brand::kAdviceFill, brand::kAdviceInk, brand::kAdviceBar}, false, content);
    notice->setObjectName(QStringLiteral("defect-notice"));
    column->addWidget(notice);

    _states = new kit::LoadStateView(content);
    _states->setObjectName(QStringLiteral("defect-states"));
    _column = new kit::RowColumn;
    _column->setSpacing(9);
    _states->setContent(_column);
    _empty = new common::EmptyState(QStringLiteral("search_off"), QStringLiteral("Дефекты не найдены"));
    _empty->setObjectName(QStringLiteral("defect-empty"));
    _states->setEmptyView(_empty);
    column->addWidget(_states);
    column->addStretch(1);

    _refresh->setObjectName(QStringLiteral("defect-refresh"));
    // The task is handed to the refresh area instead of being spawned here as for the other
    // triggers.
    _refresh->setOnRefresh([this] { return reload(); });
    layout->addWidget(_refresh);

    // The list is read from the controller through a reference at each sync, so the controller has
    // to outlive this widget. A card whose key is still present gets the new entry through
    // setEntry, which leaves its open state alone.
    _cards = new kit::KeyedList<DefectCard, Json>(
        _column, [&controller]() -> const JsonList& { return controller.weldingDefects(); }, defectKey,
        [](const Json& entry) { return new DefectCard(entry); },
        [](DefectCard* card, const Json& entry) {
            card->setEntry(entry);
            return true;
        });
    // A few hundred cards: built over several turns, a turn well within a frame.
    _cards->setBuildBudget(40);

    // Comes after all the widgets are made, because _sync uses the cards and the state view.
    common::AreaSubscription::subscribe(this, controller, Area::Workspace, [this] { _sync(); });
    // The controller may already hold a catalogue or be loading one, so the first view does not
    // wait for a notification.
    _sync();
}

QList<DefectCard*> DefectCatalogue::cards() const { return _cards->rows(); }
bool DefectCatalogue::isBuilding() const { return _cards->isBuilding(); }

void DefectCatalogue::_sync() {
    _cards->sync();
    // Loading is tested before emptiness; otherwise a first load, with the list still empty, would
    // claim that no defects were found.
    if (_controller.defectsLoading()) {
        _states->showLoading();
    } else if (_controller.weldingDefects().empty()) {
        _states->showEmpty();
    } else {
        _states->showContent();
    }
}

// Only ApiException is swallowed; any other exception passes on to whoever awaits the task.
QCoro::Task<> DefectCatalogue::reload() {
    // A failed load keeps the previous list and shows nothing.
    try {
        auto loading = _controller.loadWeldingDefects(_process, _search->text());
        co_await std::move(loading);
    } catch (const ApiException&) {
    }
}

}  // namespace torvan::workspace
