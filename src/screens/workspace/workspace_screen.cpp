/*
 * Builds the seven-tab page and connects its tabs, which do not know each other: their signals
 * come here and become tab switches or calls on the editor. Pages are stacked in the order of the
 * Tab values, so one number selects both the tab and its page. Once the event loop runs again, a
 * coroutine loads the data the controller still lacks, and an error it throws is shown as a
 * message.
 */
#include "screens/workspace/workspace_screen.h"

#include "core/app_controller.h"
#include "core/async.h"
#include "screens/workspace/calculators.h"
#include "screens/workspace/defect_catalogue.h"
#include "screens/workspace/journal.h"
#include "screens/workspace/later_tabs.h"
#include "screens/workspace/record_editor.h"
#include "screens/workspace/today_tab.h"
#include "widgets/common/app_message.h"
#include "widgets/kit/app_bar.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/tab_bar.h"
#include "widgets/nav/navigator.h"

#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace torvan::workspace {

WelderWorkspaceScreen::WelderWorkspaceScreen(AppController& controller, TabMaker otherTabs, QWidget* parent)
    : nav::TitledPage(QStringLiteral("Рабочий стол"), new QWidget, parent), _controller(controller) {
    setObjectName(QStringLiteral("workspace-screen"));
    _newRecord = appBar()->addAction(QStringLiteral("note_add"), QStringLiteral("Новая запись"),
                                     QStringLiteral("workspace-new-record"));
    // _editor does not exist yet at this point; the lambda reads it only on a click, after the
    // constructor has set it. The form is reset before the switch, so the tab opens already empty.
    connect(_newRecord, &QAbstractButton::clicked, this, [this] {
        _editor->resetForm();
        showTab(EditorTab);
    });

    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _tabs = new kit::TabBar({QStringLiteral("Сегодня"), QStringLiteral("Техлист"), QStringLiteral("Журнал"),
                             QStringLiteral("Паспорта"), QStringLiteral("Дефекты"), QStringLiteral("Расчеты"),
                             QStringLiteral("Команда")});
    _tabs->setObjectName(QStringLiteral("workspace-tabs"));
    _tabs->setKeyboardScope(this);
    // Seven tabs do not fit a narrow window: the strip scrolls sideways.
    auto* strip = new QScrollArea(body());
    strip->setObjectName(QStringLiteral("workspace-tab-strip"));
    strip->setFrameShape(QFrame::NoFrame);
    strip->setWidgetResizable(true);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    strip->setWidget(_tabs);
    // 7 tabs of 96 pixels make 672. In a wider window the resizable scroll area stretches the
    // tabs; in a narrower one this minimum makes it scroll instead of squeezing them.
    _tabs->setMinimumWidth(7 * 96);
    strip->setFixedHeight(kit::TabBar::kHeight + 2);
    layout->addWidget(strip);

    _pages = new QStackedWidget(body());
    _pages->setObjectName(QStringLiteral("workspace-pages"));
    layout->addWidget(_pages, 1);

    _today = new TodayTabView(controller);
    _editor = new RecordEditor(controller);
    _journal = new Journal(controller);
    _defects = new DefectCatalogue(controller);
    _calculators = new Calculators;
    // The loop adds exactly one page per value, in rising order. showTab and tabBody use the tab
    // number as the stack index, so a skipped or reordered page would shift the later ones.
    for (int tab = 0; tab < TabCount; ++tab) {
        QWidget* page = nullptr;
        switch (Tab(tab)) {
        case TodayTab: page = _today; break;
        case EditorTab: page = _editor; break;
        case JournalTab: page = _journal; break;
        case DefectsTab: page = _defects; break;
        case CalculatorsTab: page = _calculators; break;
        default:
            // An empty std::function throws when called, hence the test first. A maker may also
            // return nullptr for a tab it does not build, and the next line then supplies the
            // placeholder.
            if (otherTabs) page = otherTabs(Tab(tab), controller);
            if (!page) page = makeLaterTab(Tab(tab), controller);
        }
        _pages->addWidget(page);
    }

    connect(_tabs, &kit::TabBar::currentChanged, _pages, &QStackedWidget::setCurrentIndex);
    connect(_today, &TodayTabView::tabRequested, this, &WelderWorkspaceScreen::showTab);
    connect(_today, &TodayTabView::newRecordRequested, this, [this] {
        _editor->resetForm();
        showTab(EditorTab);
    });
    // This only fills the form; the tab changes when the editor emits showRequested, connected
    // below.
    connect(_today, &TodayTabView::jointChosen, this, [this](const Json& item) { _editor->prefillFromJoint(item); });
    connect(_today, &TodayTabView::signInRequested, this, &WelderWorkspaceScreen::goToSignIn);
    connect(_editor, &RecordEditor::showRequested, this, [this] { showTab(EditorTab); });
    connect(_editor, &RecordEditor::saved, this, [this] { showTab(JournalTab); });
    // editRecord is a coroutine, so it is spawned with this page as its context and not awaited in
    // the slot.
    connect(_journal, &Journal::editRequested, this,
            [this](const Json& record) { async::spawn(this, _editor->editRecord(record)); });
    connect(_journal, &Journal::passportRequested, this, [this] { showTab(PassportsTab); });
    connect(_journal, &Journal::signInRequested, this, &WelderWorkspaceScreen::goToSignIn);
    showTab(TodayTab);

    // A zero timer fires only when control is back in the event loop, so building the page does
    // not wait for loading. With the page as context, the call is dropped if the page is destroyed
    // first.
    QTimer::singleShot(0, this, [this] {
        async::spawn(this, _loadInitial(), [this](const ApiException& e) { common::showAppMessage(this, e.message, true); });
    });
}

int WelderWorkspaceScreen::currentTab() const { return _tabs->currentIndex(); }

void WelderWorkspaceScreen::showTab(int tab) {
    _tabs->setCurrentIndex(tab);
    // The index is read back from the tab bar instead of reusing the argument, so the stack
    // follows what the bar accepted and the two cannot drift apart.
    _pages->setCurrentIndex(_tabs->currentIndex());
}

// QStackedWidget gives nullptr for an index outside its pages.
QWidget* WelderWorkspaceScreen::tabBody(int tab) const { return _pages->widget(tab); }

void WelderWorkspaceScreen::goToSignIn() {
    // The reference is taken before the pop, because popping may destroy this page and _controller
    // could then no longer be read through it. If another page is on top, nothing is popped and
    // only the main tab changes.
    AppController& controller = _controller;
    if (Navigator* navigator = Navigator::of(this); navigator && navigator->currentPage() == this) navigator->pop();
    controller.setNavigationIndex(MainTab::Profile);
}

QCoro::Task<> WelderWorkspaceScreen::_loadInitial() {
    // One after another; a failure ends the run (spawn shows it).
    AppController& controller = _controller;
    // The page can be closed during any await. The guard is checked after each one, so a closed
    // page starts no further loads, and the local controller reference avoids reading members of a
    // destroyed object.
    QPointer<WelderWorkspaceScreen> self(this);
    if (controller.weldingDefects().empty()) co_await controller.loadWeldingDefects();
    if (!self) co_return;
    // Defects load for everyone, the rest only when signed in. The sign-in is asked again before
    // each load because it can change while the previous one is awaited.
    if (controller.isSignedIn() && controller.weldingRecords().empty()) co_await controller.loadWeldingRecords();
    if (!self) co_return;
    if (controller.isSignedIn() && controller.welderDashboard().empty()) co_await controller.loadWelderDashboard();
    if (!self) co_return;
    // No guard follows this last load, since nothing after it uses the page.
    if (controller.isSignedIn() && controller.workgroups().empty()) co_await controller.loadWorkgroups();
}

}  // namespace torvan::workspace
