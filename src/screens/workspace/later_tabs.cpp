#include "screens/workspace/later_tabs.h"

#include "core/app_controller.h"
#include "screens/workspace/sign_in_hint.h"
#include "widgets/common/area_subscription.h"
#include "widgets/common/empty_state.h"
#include "widgets/nav/route.h"

#include <QVBoxLayout>

namespace torvan::workspace {

PendingTab::PendingTab(const QString& icon, const QString& title, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("workspace-pending"));
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(new EmptyState(icon, title, nav::kPendingSectionTitle, this));
    layout->addStretch(2);
}

PendingTodayTab::PendingTodayTab(AppController& controller, QWidget* parent)
    : QWidget(parent), _controller(controller) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _hint = new SignInHint(QStringLiteral("shield"), QStringLiteral("Рабочая сводка"),
                           QStringLiteral("Войдите, чтобы видеть назначенные соединения, контроль, записи и паспорта проектов."),
                           true, this);
    _hint->setObjectName(QStringLiteral("today-sign-in"));
    connect(_hint, &SignInHint::signInRequested, this, &PendingTodayTab::signInRequested);
    layout->addWidget(_hint);
    _pending = new PendingTab(QStringLiteral("today"), QStringLiteral("Сегодня"), this);
    layout->addWidget(_pending);
    common::AreaSubscription::subscribe(this, controller, Area::Session, [this] { _sync(); });
    _sync();
}

void PendingTodayTab::_sync() {
    const bool signedIn = _controller.isSignedIn();
    _hint->setVisible(!signedIn);
    _pending->setVisible(signedIn);
}

QWidget* makeLaterTab(Tab tab, AppController& controller) {
    switch (tab) {
    case TodayTab: return new PendingTodayTab(controller);
    case PassportsTab: return new QWidget;  // made by the route table (passports::WeldingProjectPassports)
    case DefectsTab: return new PendingTab(QStringLiteral("troubleshoot"), QStringLiteral("Дефекты"));
    case CalculatorsTab: return new PendingTab(QStringLiteral("calculate"), QStringLiteral("Расчеты"));
    // Made by the route table (groups::TeamTab); this stands in for it alone.
    case TeamTab: return new PendingTab(QStringLiteral("groups"), QStringLiteral("Команда"));
    case EditorTab:
    case JournalTab:
    case TabCount: break;
    }
    return nullptr;
}

}  // namespace torvan::workspace
