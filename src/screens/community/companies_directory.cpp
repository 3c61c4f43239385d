/*
 * Fills the tab with a single placeholder for the pending section; it starts no load and just
 * stores the controller reference, so the constructor has the same form as the other pages.
 */
#include "screens/community/companies_directory.h"

#include "widgets/common/empty_state.h"
#include "widgets/nav/route.h"

#include <QVBoxLayout>

namespace torvan {

CompaniesDirectory::CompaniesDirectory(AppController& controller, QWidget* parent)
    : QWidget(parent), _controller(controller) {
    setObjectName(QStringLiteral("companies-directory"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* state = new common::EmptyState(QStringLiteral("business"), nav::kPendingSectionTitle,
                                 QStringLiteral("Этот раздел появится в одном из следующих обновлений."), this);
    state->setObjectName(QStringLiteral("pending-section"));
    layout->addWidget(state);
}

}  // namespace torvan
