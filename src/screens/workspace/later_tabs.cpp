/*
 * Supplies placeholder bodies for two of the workspace tabs and null for the others, chosen by a
 * switch over the tab.
 */
#include "screens/workspace/later_tabs.h"

#include "core/app_controller.h"
#include "widgets/common/empty_state.h"
#include "widgets/nav/route.h"

#include <QVBoxLayout>

namespace torvan::workspace {

PendingTab::PendingTab(const QString& icon, const QString& title, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("workspace-pending"));
    auto* layout = new QVBoxLayout(this);
    // Spare height is split 1 to 2, so the message sits above the middle: of 300 spare pixels, 100
    // go above it and 200 below.
    layout->addStretch(1);
    layout->addWidget(new common::EmptyState(icon, title, nav::kPendingSectionTitle, this));
    layout->addStretch(2);
}

// The placeholder is returned without a parent, so the caller takes it over and must also be ready
// for null.
QWidget* makeLaterTab(Tab tab, AppController&) {
    switch (tab) {
    case PassportsTab: return new PendingTab(QStringLiteral("folder_copy"), QStringLiteral("Паспорта"));
    // Made by the route table (passports::WeldingProjectPassports, groups::TeamTab);
    // these stand in for them alone.
    case TeamTab: return new PendingTab(QStringLiteral("groups"), QStringLiteral("Команда"));
    // Listed by name with no default, so a compiler that checks switches over enums can point out
    // a newly added tab.
    case TodayTab:
    case EditorTab:
    case JournalTab:
    case DefectsTab:
    case CalculatorsTab:
    case TabCount: break;
    }
    return nullptr;
}

}  // namespace torvan::workspace
