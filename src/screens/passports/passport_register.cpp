/*
 * Shows the controller's projects as cards and reports what the user chose through signals,
 * without opening or creating anything itself. The constructor puts the progress ring, the cards
 * and the placeholder into one column, and sync() decides which of them is seen. Nothing here
 * listens to the controller, so the owner calls sync() once after construction and again whenever
 * the list or the loading flag changes. The owner also passes on its busy state with setBusy().
 */
#include "screens/passports/passport_register.h"

#include "core/app_controller.h"
#include "screens/passports/passport_values.h"
#include "screens/passports/project_card.h"
#include "widgets/common/empty_state.h"
#include "widgets/common/page_scaffold.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/keyed_list.h"
#include "widgets/kit/label.h"
#include "widgets/kit/progress_ring.h"
#include "widgets/kit/pull_to_refresh.h"
#include "widgets/kit/row_column.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace torvan::passports {

PassportRegister::PassportRegister(AppController& controller, QWidget* parent)
    : QWidget(parent), _controller(controller) {
    setObjectName(QStringLiteral("passport-register"));
    const common::PageColumn page = common::makePageColumn(QStringLiteral("passport-register-scroll"), this);
    _refresh = page.refresh;
    QWidget* content = page.content;
    QVBoxLayout* column = page.layout;

    const common::PageHeader header = common::addPageHeader(page, QStringLiteral("Паспорта проектов"),
                                                            QStringLiteral("Стыки, НК, документы и история изменений"));
    header.title->setObjectName(QStringLiteral("passport-register-title"));
    _create = new kit::IconButton(QStringLiteral("add"), QStringLiteral("Создать проект"),
                                  kit::IconButton::Variant::Filled, content);
    _create->setObjectName(QStringLiteral("passport-create"));
    header.addAction(_create);

    // sync() shows and hides this box, not the ring inside, so the margins of 48 above and below
    // disappear together with the ring.
    _progressBox = new QWidget(content);
    auto* progressRow = new QHBoxLayout(_progressBox);
    progressRow->setContentsMargins(0, 48, 0, 48);
    _progress = new kit::ProgressRing(36, _progressBox);
    _progress->setObjectName(QStringLiteral("passport-register-progress"));
    progressRow->addWidget(_progress, 0, Qt::AlignCenter);
    column->addWidget(_progressBox);

    _column = new kit::RowColumn(content);
    _column->setObjectName(QStringLiteral("passport-project-cards"));
    _column->setSpacing(10);
    column->addWidget(_column);

    _empty = new common::EmptyState(QStringLiteral("folder_copy"), QStringLiteral("Пока нет проектов"),
                            QStringLiteral("Создайте первый паспорт и свяжите его с журналом сварочных работ."),
                            content);
    _empty->setObjectName(QStringLiteral("passport-register-empty"));
    column->addWidget(_empty);
    column->addStretch(1);

    _refresh->setObjectName(QStringLiteral("passport-register-refresh"));
    // Outside the page's runner: a failure is not reported, the list stays.
    _refresh->setOnRefresh([&controller] { return controller.loadWeldingProjects(); });
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_refresh);

    // The list is told where the records are, how to key them, how to make a card and how to
    // refill one. The key is the project's id; records without an id would share the key 0.
    _cards = new kit::KeyedList<ProjectCard, Json>(
        _column, [&controller]() -> const JsonList& { return controller.weldingProjects(); },
        [](const Json& project) { return json::intValue(json::at(project, "id"), 0); },
        [this](const Json& project) {
            auto* card = new ProjectCard(project);
            // The record is taken from the card at the click, since the refill below may have
            // replaced the one it was made with. While busy the click is dropped here, because
            // setBusy() does not disable the cards.
            connect(card, &kit::Card::clicked, this, [this, card] {
                if (!_busy) emit projectChosen(card->project());
            });
            return card;
        },
        [](ProjectCard* card, const Json& project) {
            card->setProject(project);
            return true;
        });

    connect(_create, &QAbstractButton::clicked, this, &PassportRegister::createRequested);
}

PassportRegister::~PassportRegister() = default;

// Loading outranks the rest: with three projects and a reload under way the ring alone is shown,
// then the three cards. A finished load without projects shows the placeholder. The cards are
// updated even while hidden.
void PassportRegister::sync() {
    const bool loading = _controller.projectsLoading();
    const bool any = !_controller.weldingProjects().empty();
    _cards->sync();
    _progressBox->setVisible(loading);
    _column->setVisible(!loading && any);
    _empty->setVisible(!loading && !any);
}

// The flag is stored for the click handlers of the cards, which test it at each click.
void PassportRegister::setBusy(bool busy) {
    _busy = busy;
    _create->setEnabled(!busy);
}

QList<ProjectCard*> PassportRegister::cards() const { return _cards->rows(); }

bool PassportRegister::showsProgress() const { return _progressBox->isVisibleTo(this); }

}  // namespace torvan::passports
