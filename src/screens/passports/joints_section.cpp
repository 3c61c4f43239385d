#include "screens/passports/joints_section.h"

#include "screens/passports/passport_scope.h"

namespace torvan::passports {

JointsSection::JointsSection(PassportScope& scope, QWidget* parent) : QWidget(parent), _scope(scope) {}

void JointsSection::setProject(const Json& project) { Q_UNUSED(project) }

}  // namespace torvan::passports
